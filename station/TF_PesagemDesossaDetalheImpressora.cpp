// The weighing screen's printer: the port every label of the screen goes to,
// chosen in its printer form, the GRF packages the order's layouts need, and
// the preview drawn at the station printer's resolution.
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/ServicoDialogos.h"
#include "host/Query.h"
#include "labels/EnvioGRF.h"
#include "labels/PreviaEtiqueta.h"
#include "labels/TF_ImpressaoEtiquetaInternaGRF.h"
#include "labels/TF_PesagemQuarteioImpressora.h"
#include "labels/ResolucaoImpressora.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/TF_PesagemDesossaDetalhe.h"

void TF_PesagemDesossaDetalhe::CriaImpressora() {
  F_Impressora = new TF_PesagemQuarteioImpressora(this);
  ConectaProtegido(b_Impressora, &QToolButton::clicked, this, [this] { b_ImpressoraClick(); });
  ConectaProtegido(B_CarregarGRF, &QToolButton::clicked, this, [this] { B_CarregarGRFClick(); });
}

void TF_PesagemDesossaDetalhe::MostraImpressora() {
  F_Impressora->CarregaPortaTelaPesagem();
  TOpcoesPreviaZpl opcoes;
  opcoes.PontosPorMm = PontosPorMmDaResolucao(DpiDaResolucao(ResolucaoImpressoraEstacao(DataBase())));
  pnlUltimaEtiqueta->DefineOpcoes(opcoes);
}

QString TF_PesagemDesossaDetalhe::PortaImpressora() const { return F_Impressora->Porta().trimmed(); }

void TF_PesagemDesossaDetalhe::b_ImpressoraClick() { ExecutaDialogo(*F_Impressora); }

void TF_PesagemDesossaDetalhe::B_CarregarGRFClick() {
  const QVariant ordem = Ordem("ID_ORDEM_PRODUCAO");
  TEnvioGRF::PropoeLayoutsDaOrdem(ordem, TConfirmacaoPesagem(DataBase()).EtiquetaDestino(ordem).layout,
                                  contexto_.linha.idLayoutEtqEntradaDesossa);
  TF_ImpressaoEtiquetaInternaGRF grf(this);
  ExecutaDialogo(grf);
}

// Labels that name a whole load at the weighing screen: a hook rack ('G'),
// a pallet ('P'), a rail pallet weighed on the scale, and the grouped labels
// ("OP", "RP"). The reading rules and the recording live in TLeituraPallet
// and the confirmation unit; the screen hands them what it holds and shows
// what comes back. No question waits for the operator while a load's
// transaction is open: every box is validated and every weight decided
// before the recording starts, and its outcome is shown after it ended.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TF_Mensagem.h"
#include "framework/TNumEdit.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/DivisaoCarga.h"
#include "station/TF_PesagemDesossaDetalhe.h"

bool TF_PesagemDesossaDetalhe::RecusaLeituraEtiqueta() {
  const QVariant ordem = cmbOrdemProducao->currentData();
  const int linha = ordem.isValid() ? LinhaComOrdem(*Q_OrdemProducao, ordem) : -1;
  const auto daOrdem = [&](const char* campo) {
    return Q_OrdemProducao->ValorNaLinha(linha, Q_OrdemProducao->IndiceCampo(QLatin1String(campo)));
  };
  if (linha >= 0 && daOrdem("IGNORA_LEITURA_ETIQUETA").toInt() == 1) {
    TocarSom(1);
    TF_Mensagem mensagem;
    mensagem.DefinePainel(QStringLiteral("Leitura de Etiqueta desativada na Ordem de Produção (") +
                              daOrdem("ID_TABELA_PCP").toString() + QStringLiteral(") para esta Matéria-Prima!"),
                          14);
    ExecutaDialogo(mensagem);
    if (edtTaraGancheira->isEnabled()) edtTaraGancheira->setFocus();
    v_erro = true;
    return true;
  }
  if (utiliza_rendimento != 1 && Ordem("SITUACAO").toString() == QLatin1String("A")) {
    FechaTelaLoteEncerrado();
    v_erro = true;
    return true;
  }
  return false;
}

void TF_PesagemDesossaDetalhe::lerGancheira(const TCodigoRastreabilidade& codigo) {
  TLeituraPallet leitura(DataBase());
  const TEntradaValidacao entrada = EntradaValidacao();
  const TLeituraCarga lida = leitura.LeGancheira(codigo, entrada);
  if (lida.recusa) {
    MostraRecusaEtiqueta(*lida.recusa);
    return;
  }
  lendo_gancheira = true;
  erroEtqGancheira = false;
  TEntradaValidacao caixas = entrada;
  caixas.lendoGancheira = true;
  const TCaixasValidadas validadas = leitura.Valida(*lida.carga, caixas, std::nullopt);
  if (validadas.recusa) erroEtqGancheira = true;
  GravaCargaLida(*lida.carga, validadas);
  lendo_gancheira = false;
}

void TF_PesagemDesossaDetalhe::lerPallet(const TCodigoRastreabilidade& codigo) {
  ValidandoPallet = true;
  vLendoPallet = true;
  TLeituraPallet leitura(DataBase());
  const TEntradaValidacao entrada = EntradaValidacao();
  const TLeituraCarga lida =
      leitura.LePallet(codigo, entrada, Ordem("ID_FAMILIA").toDouble(), Ordem("DESC_FAMILIA").toString());
  ValidandoPallet = false;
  if (lida.recusa) {
    MostraRecusaEtiqueta(*lida.recusa);
    vLendoPallet = false;
    return;
  }
  if (lida.carga->EsperaBalanca()) {
    // The scale gives the load's weight; F5 shares it over the boxes.
    cdsPalletTendal = lida.carga;
    vLendoPalletTendal = true;
    Edit3->setText(lida.carga->caixas.first().codigo_produto);
    Edit3Exit();
    AguardaBalancaDaCarga();
    return;
  }
  lendo_pallet = true;
  GravaCargaLida(*lida.carga, leitura.Valida(*lida.carga, entrada, std::nullopt));
  lendo_pallet = false;
  vLendoPallet = false;
}

void TF_PesagemDesossaDetalhe::lerPalletAgrupadoPorLote(const TCodigoRastreabilidade& codigo) {
  const TEntradaValidacao entrada = EntradaValidacao();
  const TLeituraCarga lida = TLeituraPallet(DataBase()).LeAgrupado(codigo, entrada, entrada.idRecepcaoItemRastreado);
  if (lida.recusa) {
    MostraRecusaEtiqueta(*lida.recusa);
    return;
  }
  // The scale gives the quantity; F5 cuts it out of the label's boxes.
  cdsPalletAgrupadoPorLote = lida.carga;
  vLendoPalletAgrupadoPorLote = true;
  vTipoEtqAgrupadaPorLote = lida.carga->tipoEtqAgrupada;
  SelecionaOrdemDoAlimentador(*lida.carga);
  Edit3->setText(lida.carga->caixas.first().codigo_produto);
  Edit3Exit();
  // A grouped quantity is weighed without carriage or hook-rack tare.
  tarasPesagem.DefineTaraCarretilha(0);
  tarasPesagem.DefineTaraGancheira(0);
  PintaTaras();
  AguardaBalancaDaCarga();
}

// The order of the label's raw material is selected before the product's
// exit handler runs, as when the operator picks it; an order outside the
// table on screen is left alone.
void TF_PesagemDesossaDetalhe::SelecionaOrdemDoAlimentador(const TCarga& carga) {
  TEntradaOrdemAlimentador e;
  e.codigoEmpresa = Empresa().toDouble();
  e.dataDesossa = contexto_.dataDesossa;
  e.terminal = nomeTerminal;
  e.controlaProducaoTerminal = contexto_.controlaProducaoTerminal;
  e.validandoPallet = ValidandoPallet;
  const std::optional<double> ordem = OrdemDoAlimentador(carga, e, DataBase());
  if (ordem && OrdemDaTabela(*ordem)) SelecionaOrdem(*ordem);
}

void TF_PesagemDesossaDetalhe::AguardaBalancaDaCarga() {
  HabilitaF1(true);
  if (!ciclo.captura.Pesando) SpeedButton10Click();
}

void TF_PesagemDesossaDetalhe::GravaCargaLida(const TCarga& carga, const TCaixasValidadas& caixas) {
  if (caixas.recusa) {
    MostraRecusaEtiqueta(*caixas.recusa);
    AtualizaGrids();
    LimpaDados();
    return;
  }
  ConfirmaCarga(carga, caixas);
}

void TF_PesagemDesossaDetalhe::ConfirmaCarga(const TCarga& carga, const TCaixasValidadas& caixas) {
  TInstantaneoConfirmacao e = Instantaneo();
  e.pesagem.carga = caixas.caixas;
  e.pesagem.caixasCortadas = caixas.cortadas;
  if (carga.tipo == TTipoCarga::Agrupado) e.pesagem.tipoEtqAgrupada = vTipoEtqAgrupadaPorLote;
  // The load's boxes are its labels: each piece carries its own.
  e.leituraEm.reset();
  if (carga.EsperaBalanca()) e.leituraEm = ultimaLeituraEm_;
  const bool agrupado = carga.tipo == TTipoCarga::Agrupado;
  Pinta(UnidadeConfirmacao().ConfirmaCarga(e, agrupado ? caixas.palletsDesmontar : QList<double>{carga.idPallet}, !agrupado),
        e);
}

void TF_PesagemDesossaDetalhe::gravarPesagemPalletTendal(const QString&, double peso) {
  if (cdsPalletTendal) {
    const TCarga carga = *cdsPalletTendal;
    GravaCargaLida(carga, TLeituraPallet(DataBase()).Valida(carga, EntradaValidacao(), Gramas(peso)));
  }
  EncerraCarga();
}

void TF_PesagemDesossaDetalhe::gravarPesagemPalletAgrupadoPorLote(const QString&, double peso) {
  if (cdsPalletAgrupadoPorLote) {
    const TCarga carga = *cdsPalletAgrupadoPorLote;
    GravaCargaLida(carga, TLeituraPallet(DataBase()).ValidaAgrupado(carga, EntradaValidacao(), Gramas(peso)));
  }
  EncerraCarga();
}

void TF_PesagemDesossaDetalhe::EncerraCarga() {
  vLendoPalletTendal = false;
  vLendoPalletAgrupadoPorLote = false;
  vTipoEtqAgrupadaPorLote.clear();
  vLendoPallet = false;
  cdsPalletTendal.reset();
  cdsPalletAgrupadoPorLote.reset();
  Edit6->clear();
}

// Scale capture: the station's scales, one connection each, and what every
// reading does to the screen through the weighing cycle.
#include <QCheckBox>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QSerialPort>
#include <QTcpSocket>

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"
#include "labels/PortaImpressora.h"
#include "scale/InterpretacaoQuadro.h"
#include "station/EstadoDispositivos.h"
#include "station/PinturaPeso.h"
#include "station/SqlPesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaDetalhe.h"

using namespace pintura_peso;

// Keeps one connection per scale configured for the station and turns their readings into changes
// of the screen. CriaListaBalancas has to fill FListaDeBalanca first, because choosing a scale
// leads through CarregaBalancaSelecionada and ConectaBalanca to a position in that list, and
// TrocaBalanca makes that entry current. Each reading enters at Recebe, is judged by ciclo, and
// Aplica paints the outcome and may start a confirmation. VigiaBalanca, PintaEstadoBalanca and
// RecusaLeituraVelha judge the age of the weight on the clock of TConexaoBalanca::Relogio().
void TF_PesagemDesossaDetalhe::AjustaListaBalancas() {
  const bool visivel = ModoBalanca();
  cmbBalanca->setVisible(visivel);
  lblBalanca->setVisible(visivel);
  // A single scale leaves nothing to choose, so the list is locked and greyed. With no rows this
  // is false and the list stays enabled.
  const bool unica = qryBalanca->Linhas() == 1;
  cmbBalanca->setEnabled(!unica);
  cmbBalanca->setStyleSheet(unica ? QStringLiteral("QComboBox { background: #D4D0C8; }") : QString());
}

void TF_PesagemDesossaDetalhe::CriaListaBalancas() {
  // The ids are collected first, so the query has ended with its block before the settings of each
  // scale are loaded.
  QList<int> itens;
  {
    TQuery portas(sql_pesagem_desossa_detalhe::PortasBalanca);
    portas.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa()).Bind(QStringLiteral("ESTACAO"), contexto_.terminal);
    portas.Exec();
    while (portas.Next()) itens << portas.Value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt();
  }
  for (int id : std::as_const(itens)) {
    auto* conexao = new TConexaoBalanca(CarregaParametrizacaoPeriferico(Empresa().toInt(), contexto_.terminal, id), this);
    // Each connection is wired once, here. Changing scales switches them with Ativa and leaves the
    // signals alone.
    ConectaProtegido(conexao, &TConexaoBalanca::Leitura, this, [this](const TLeituraBalanca& l) { Recebe(l); });
    FListaDeBalanca.append(conexao);
  }
  if (itens.isEmpty())
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
}

// An index outside the list gives null instead of failing: with two scales, 0 and 1 find a
// connection and 2 gives null, which ConectaBalanca takes as no scale.
TConexaoBalanca* TF_PesagemDesossaDetalhe::BalancaDaLista(int Index) const { return FListaDeBalanca.value(Index, nullptr); }

// The fixed routines take their settings from the station's own scale row.
TParametrosRotinaFixa TF_PesagemDesossaDetalhe::RotinaFixaDaEstacao() const {
  return contexto_.rotinaFixa;
}

void TF_PesagemDesossaDetalhe::CarregaBalancaSelecionada() {
  parametroPeriferico = CarregaParametrizacaoPeriferico(
      Empresa().toInt(), contexto_.terminal, qryBalanca->Valor(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
  // The cycle gets the new scale's keys before the connection opens, so its first reading is not
  // judged by the previous scale's settings.
  AtualizaChavesCaptura();
  if (parametroPeriferico.TerminalSemPortaSerial != 0) return;
  ConectaBalanca();
}

void TF_PesagemDesossaDetalhe::cmbBalancaClick() {
  if (!qryBalanca->TemRegistro()) return;
  CarregaBalancaSelecionada();
  if (parametroPeriferico.TerminalSemPortaSerial != 0) return;
  if (parametroPeriferico.protocoloBalancaPrix == 1) {
    lblAguardandoPesagem->show();
    CheckBox1->setChecked(false);
    CheckBox1->hide();
  } else if (Funcionario("PERMITIR_PESAGEM_DESOSSA_AUT")) {
    CheckBox1->show();
    CheckBox1->setChecked(true);
    lblAguardandoPesagem->hide();
  } else {
    lblAguardandoPesagem->hide();
  }
}

// Choosing the current scale again changes nothing, so a weighing in progress keeps its
// comparison. Null leaves the station without a current scale.
void TF_PesagemDesossaDetalhe::TrocaBalanca(TConexaoBalanca* nova) {
  if (nova == balancaAtual_) return;
  if (balancaAtual_) {
    // Nova_Pesagem is remembered per scale. If A is left with false, coming back to A restores
    // false whatever happened on B; a scale with no entry yet takes over the present value.
    novaPesagemDaBalanca_[balancaAtual_] = ciclo.captura.Nova_Pesagem;
    balancaAtual_->Ativa(false);
    // One kind of device at a time: a serial scale and a network scale
    // never stay open together.
    if (nova && nova->Tcp() != balancaAtual_->Tcp()) balancaAtual_->Fecha();
  }
  balancaAtual_ = nova;
  if (!nova) return;
  ciclo.captura.Nova_Pesagem = novaPesagemDaBalanca_.value(nova, ciclo.captura.Nova_Pesagem);
  // The comparison and the listening time start afresh before the new scale is activated, so its
  // readings are not measured against those of the old one.
  ciclo.ZeraComparacao();
  ciclo.Escuta(TConexaoBalanca::Relogio());
  nova->Ativa(true);
}

void TF_PesagemDesossaDetalhe::ConectaBalanca() {
  TConexaoBalanca* conexao = BalancaDaLista(qryBalanca->Valor(QStringLiteral("INDICE")).toInt());
  TrocaBalanca(conexao);
  if (!conexao) return;
  conexao->Configura(parametroPeriferico, RotinaFixaDaEstacao());
  ssClientBalanca = conexao->Cliente();
  ComPortBalanca = conexao->Serial();
  // A serial scale missing from its port is looked for on the others.
  if (!conexao->Abre() && conexao->Tcp()) return;
  // Reached by a connection that opened, serial or network, and by a serial one that did not. A
  // network scale that failed to open has already returned.
  conexao->Detecta();
}

void TF_PesagemDesossaDetalhe::FechaBalancas() {
  // Letting go of the current scale first keeps balancaAtual_ from pointing at a deleted
  // connection. That call also stores an entry in novaPesagemDaBalanca_, so the map is cleared
  // last.
  TrocaBalanca(nullptr);
  qDeleteAll(FListaDeBalanca);
  FListaDeBalanca.clear();
  novaPesagemDaBalanca_.clear();
}

// ---- Readings ---------------------------------------------------------------

void TF_PesagemDesossaDetalhe::AtualizaChavesCaptura() {
  // The cycle works on copies: a changed check box, minimum weight or scale setting reaches these
  // keys when this runs, not by itself.
  ciclo.chaves.PesagemAutomatica = CheckBox1->isChecked();
  ciclo.chaves.PesagemManual = ChkPesagemManual->isChecked();
  ciclo.chaves.Prt1 = parametroPeriferico.protocoloBalancaPrix == 1;
  ciclo.chaves.PesoMinimoBalanca = PesoMinimoBalanca;
  ciclo.chaves.LimiteSemLeituraMs = parametroPeriferico.TempoMaximoSemLeitura;
}

void TF_PesagemDesossaDetalhe::Recebe(const TLeituraBalanca& leitura) {
  // An unreadable frame is not a reading: it neither freshens the weight nor counts toward stability.
  if (leitura.Legivel()) {
    // Set before Aplica, which may confirm at once: Instantaneo takes this time as the age of the
    // weight.
    ultimaLeituraEm_ = leitura.RecebidaEm;
    ultimaEstavel_ = leitura.RotinaGenerica ? leitura.Estavel : leitura.Fixa.Estavel;
  }
  Aplica(ciclo.Recebe(leitura, TarasDoCiclo()));
  PintaEstadoBalanca();
  // Sent for unreadable frames too, and after any confirmation that Aplica started has returned.
  emit LeituraMostrada(leitura.RecebidaEm);
}

// ---- Freshness of the weight ------------------------------------------------

bool TF_PesagemDesossaDetalhe::PesoDaBalanca() const {
  // True when the weight comes from a scale and not from typing. When false, the age checks here
  // let everything pass.
  return ModoBalanca() && !ciclo.chaves.PesagemManual && parametroPeriferico.TerminalSemPortaSerial == 0;
}

void TF_PesagemDesossaDetalhe::VigiaBalanca() {
  if (!PesoDaBalanca()) {
    PintaEstadoBalanca();
    return;
  }
  // One instant serves both tests, so they cannot disagree about the scale's silence.
  const qint64 agora = TConexaoBalanca::Relogio();
  if (ciclo.EsqueceSeSilenciosa(agora)) Edit2->SetValue(0);
  if (ciclo.Estado(agora) != TEstadoBalanca::Comunicando && confirmaHabilitado_ && !ciclo.ConfirmaSemBalanca())
    HabilitaConfirma(false);
  PintaEstadoBalanca();
}

void TF_PesagemDesossaDetalhe::PintaEstadoBalanca() {
  const TEstadoBalanca estado = ciclo.Estado(TConexaoBalanca::Relogio());
  const TAvisoBalanca aviso = AvisoBalanca(PesoDaBalanca(), ciclo.captura.Pesando, estado, ultimaEstavel_);
  // Texts are compared before they are set, so repeated calls do not restyle labels that already
  // show the right thing.
  if (aviso.semPeso && Label22->text() != kSemPeso) {
    Label8->setText(kSemPeso);
    Label22->setText(kSemPeso);
    EstiloPeso(Label22, kVermelho, kPontosLiquido);
  }
  lblEstadoBalanca->setVisible(!aviso.texto.isEmpty());
  if (lblEstadoBalanca->text() != aviso.texto) {
    lblEstadoBalanca->setText(aviso.texto);
    lblEstadoBalanca->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font: bold %3pt; }")
                                        .arg(Cor(aviso.fundo), aviso.fundo == TCorPeso::Amarelo ? QStringLiteral("black")
                                                                                                : QStringLiteral("white"))
                                        .arg(aviso.pontos));
  }
  PintaStatus(lblStatusBalanca,
              TextoStatusBalanca(PesoDaBalanca(), estado, balancaAtual_ && balancaAtual_->Reconectando()),
              !PesoDaBalanca() || estado == TEstadoBalanca::Comunicando);
  // Until a label goes through again.
  PintaStatus(lblStatusImpressora, TextoStatusImpressora(UltimaEscritaFalhou()), !UltimaEscritaFalhou());
}

bool TF_PesagemDesossaDetalhe::RecusaLeituraVelha() {
  if (!PesoDaBalanca() || ciclo.PesoFresco(TConexaoBalanca::Relogio())) return false;
  v_erro = true;
  // The button stays enabled only if the cycle allows confirming without the scale.
  // ConfirmaPesagem stops when this method returns true, and v_erro stays set.
  HabilitaConfirma(ciclo.ConfirmaSemBalanca());
  ExibeMensagem(MotivoPesoVelho(ciclo.Estado(TConexaoBalanca::Relogio())), 20);
  return true;
}

void TF_PesagemDesossaDetalhe::HabilitaConfirmaSemBalanca() { HabilitaConfirma(ciclo.ConfirmaSemBalanca()); }

void TF_PesagemDesossaDetalhe::Aplica(const TResultadoLeitura& r) {
  if (r.Mostra) {
    brutoMostrado_ = r.Bruto;
    Label8->setText(Peso3(r.Bruto));
    Label22->setText(Peso3(r.Liquido));
    EstiloPeso(Label22, Cor(r.Cor), kPontosLiquido);
  }
  HabilitaConfirma(r.ConfirmaHabilitado);
  if (r.Liberada) {
    // Edit2 must hold the weight before the confirmation below, because Instantaneo reads it from
    // there as well.
    Edit2->SetValue(ciclo.captura.Peso_Gravar);
    if (!r.ConfirmaAgora && CheckBox2->isChecked() && ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L"))
      leitor_usb = true;
    CheckBox2->setChecked(leitor_usb);
  }
  // A PRT1 answer goes straight to ConfirmaPesagem. B_ConfirmaClick would ask that scale for its
  // weight again instead of recording the one just received.
  if (!r.ConfirmaAgora) return;
  if (r.RespostaPrt1)
    ConfirmaPesagem();
  else
    B_ConfirmaClick();
}

// Scale capture: the station's scales, one connection each, and what every
// reading does to the screen through the weighing cycle.
#include <QCheckBox>
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QSerialPort>
#include <QTcpSocket>

#include "framework/ErroNaoTratado.h"
#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "host/Query.h"
#include "station/PinturaPeso.h"
#include "station/SqlPesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossa.h"
#include "station/TF_PesagemDesossaDetalhe.h"

using namespace pintura_peso;

void TF_PesagemDesossaDetalhe::AjustaListaBalancas() {
  const bool visivel = ModoBalanca();
  cmbBalanca->setVisible(visivel);
  lblBalanca->setVisible(visivel);
  const bool unica = qryBalanca->Linhas() == 1;
  cmbBalanca->setEnabled(!unica);
  cmbBalanca->setStyleSheet(unica ? QStringLiteral("QComboBox { background: #D4D0C8; }") : QString());
}

void TF_PesagemDesossaDetalhe::CriaListaBalancas() {
  QList<int> itens;
  {
    TQuery portas(sql_pesagem_desossa_detalhe::PortasBalanca);
    portas.Bind(QStringLiteral("CODIGO_EMPRESA"), Empresa()).Bind(QStringLiteral("ESTACAO"), Lista().NomeTerminal);
    portas.Exec();
    while (portas.Next()) itens << portas.Value(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt();
  }
  for (int id : std::as_const(itens)) {
    auto* conexao = new TConexaoBalanca(CarregaParametrizacaoPeriferico(Empresa().toInt(), Lista().NomeTerminal, id), this);
    ConectaProtegido(conexao, &TConexaoBalanca::Leitura, this, [this](const TLeituraBalanca& l) { Recebe(l); });
    FListaDeBalanca.append(conexao);
  }
  if (itens.isEmpty())
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
}

TConexaoBalanca* TF_PesagemDesossaDetalhe::BalancaDaLista(int Index) const { return FListaDeBalanca.value(Index, nullptr); }

// The fixed routines take their settings from the station's own scale row.
TParametrosRotinaFixa TF_PesagemDesossaDetalhe::RotinaFixaDaEstacao() const {
  TParametrosRotinaFixa rotina;
  const TDataSet& estacao = *Lista().Q_Parametro_Balanca;
  if (!estacao.TemRegistro()) return rotina;
  auto campo = [&estacao](const char* nome) { return estacao.Valor(QString::fromLatin1(nome)); };
  rotina.Balanca = campo("BALANCA").toString();
  rotina.InicioString = campo("INICIO_STRING").toInt();
  rotina.FimString = campo("FIM_STRING").toInt();
  rotina.PosicoesEstab = campo("POSICOES_ESTAB").toInt();
  rotina.PosicoesPeso = campo("POSICOES_PESO").toInt();
  rotina.TamanhoString = campo("TAMANHO_STRING").toInt();
  rotina.CaracterEstab = campo("CARACTER_ESTAB").toString();
  rotina.NumeroDecimais = int(Lista().numero_decimais);
  return rotina;
}

void TF_PesagemDesossaDetalhe::CarregaBalancaSelecionada() {
  parametroPeriferico = CarregaParametrizacaoPeriferico(
      Empresa().toInt(), Lista().NomeTerminal, qryBalanca->Valor(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).toInt());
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

void TF_PesagemDesossaDetalhe::TrocaBalanca(TConexaoBalanca* nova) {
  if (nova == balancaAtual_) return;
  if (balancaAtual_) {
    novaPesagemDaBalanca_[balancaAtual_] = ciclo.captura.Nova_Pesagem;
    balancaAtual_->Ativa(false);
    // One kind of device at a time: a serial scale and a network scale
    // never stay open together.
    if (nova && nova->Tcp() != balancaAtual_->Tcp()) balancaAtual_->Fecha();
  }
  balancaAtual_ = nova;
  if (!nova) return;
  ciclo.captura.Nova_Pesagem = novaPesagemDaBalanca_.value(nova, ciclo.captura.Nova_Pesagem);
  ciclo.ZeraComparacao();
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
  conexao->Detecta();
}

void TF_PesagemDesossaDetalhe::FechaBalancas() {
  TrocaBalanca(nullptr);
  qDeleteAll(FListaDeBalanca);
  FListaDeBalanca.clear();
  novaPesagemDaBalanca_.clear();
}

// ---- Readings ---------------------------------------------------------------

void TF_PesagemDesossaDetalhe::AtualizaChavesCaptura() {
  ciclo.chaves.PesagemAutomatica = CheckBox1->isChecked();
  ciclo.chaves.PesagemManual = ChkPesagemManual->isChecked();
  ciclo.chaves.Prt1 = parametroPeriferico.protocoloBalancaPrix == 1;
  ciclo.chaves.PesoMinimoBalanca = PesoMinimoBalanca;
}

void TF_PesagemDesossaDetalhe::Recebe(const TLeituraBalanca& leitura) {
  ultimaLeituraEm_ = leitura.RecebidaEm;
  if (leitura.RotinaGenerica)
    LeituraGenerica(leitura.Peso, leitura.Estavel);
  else
    LeituraFixa(leitura.Fixa);
  emit LeituraMostrada(leitura.RecebidaEm);
}

void TF_PesagemDesossaDetalhe::LeituraGenerica(double peso, bool estavel) {
  Aplica(ciclo.LeituraGenerica(peso, estavel, TarasDoCiclo()));
}

void TF_PesagemDesossaDetalhe::LeituraFixa(const TLeituraFixa& leitura) { Aplica(ciclo.LeituraFixa(leitura, TarasDoCiclo())); }

void TF_PesagemDesossaDetalhe::HabilitaConfirmaSemBalanca() { HabilitaConfirma(ciclo.ConfirmaSemBalanca()); }

void TF_PesagemDesossaDetalhe::Aplica(const TResultadoLeitura& r) {
  if (r.Mostra) {
    brutoMostrado_ = r.Bruto;
    Label8->setText(Peso3(r.Bruto));
    Label22->setText(Peso3(r.Liquido));
    EstiloPeso(Label22, Cor(r.Cor), 72);
  }
  HabilitaConfirma(r.ConfirmaHabilitado);
  if (r.Liberada) {
    Edit2->SetValue(ciclo.captura.Peso_Gravar);
    if (!r.ConfirmaAgora && CheckBox2->isChecked() && ModoLeitor() && parametroPeriferico.TipoLeitor == QLatin1String("L"))
      leitor_usb = true;
    CheckBox2->setChecked(leitor_usb);
  }
  if (!r.ConfirmaAgora) return;
  if (r.RespostaPrt1)
    ConfirmaPesagem();
  else
    B_ConfirmaClick();
}

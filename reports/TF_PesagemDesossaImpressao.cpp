/*
 * Lets the user choose layout and quality breakdown for one order, then previews, prints or
 * exports its weighing summary. All three actions end in B_VisualizaClick, which tells them apart
 * by the sender. Each click builds the options from the form and runs the query again, so the
 * output follows the data and choices of that moment.
 */
#include "reports/TF_PesagemDesossaImpressao.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/ServicoDialogos.h"
#include "framework/TF_Preview.h"
#include "host/U_TERVA.h"

TCF_PesagemDesossaImpressao::TCF_PesagemDesossaImpressao(QWidget* parent) : TF_Print_Form5(parent) {
  setObjectName(QStringLiteral("F_PesagemDesossaImpressao"));
  setWindowTitle(QStringLiteral("Impressão Pesagens Desossa"));
  auto* corpo = new QVBoxLayout(Corpo());
  RadioGroup1 = new QGroupBox(QStringLiteral("Tipo de Impressão do Relatório"), Corpo());
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  auto* tipos = new QHBoxLayout(RadioGroup1);
  rbAnalitico = new QRadioButton(QStringLiteral("&Analítico"), RadioGroup1);
  rbAnalitico->setObjectName(QStringLiteral("rbAnalitico"));
  // Both radio buttons share a parent, so checking one clears the other and Opcoes needs to test
  // rbSintetico only.
  rbAnalitico->setChecked(true);
  rbSintetico = new QRadioButton(QStringLiteral("&Sintético (Resumo)"), RadioGroup1);
  rbSintetico->setObjectName(QStringLiteral("rbSintetico"));
  tipos->addWidget(rbAnalitico);
  tipos->addWidget(rbSintetico);
  corpo->addWidget(RadioGroup1);
  ckBoxQuebra = new QCheckBox(QStringLiteral("Fazer Quebra Pela Qualidade da Carcaça"), Corpo());
  ckBoxQuebra->setObjectName(QStringLiteral("ckBoxQuebra"));
  ckBoxQuebra->setChecked(true);
  corpo->addWidget(ckBoxQuebra);
  B_Exportar->setText(QStringLiteral("E&xportar PDF"));
  B_Exportar->show();
}

TF_PesagemDesossaImpressao::TF_PesagemDesossaImpressao(const TFiltroResumo& ordem, QWidget* parent)
    : TCF_PesagemDesossaImpressao(parent),
      ordem_(ordem),
      conexao_(QStringLiteral("Relatorio"), {true, "DEBONING_REPORT_DB_HOST", "DEBONING_REPORT_DB_PORT"}) {
  EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
  EventoImprimeFilho = EventoVisualizaFilho;
  // The export button passes itself as the sender, which is how B_VisualizaClick knows to add the
  // charts and write a PDF.
  ConectaProtegido(B_Exportar, &QToolButton::clicked, this,
                   [this] { ExecutaProtegido(EventoVisualizaFilho, B_Exportar); });
}

TOpcoesRelatorio TF_PesagemDesossaImpressao::Opcoes() {
  if (!logotipoLido_) {
    // Set before the read, so a logo that came back empty or failed to load is not tried again on
    // later clicks.
    logotipoLido_ = true;
    logotipo_ = LogotipoEmpresa();
  }
  TOpcoesRelatorio o;
  o.tipo = rbSintetico->isChecked() ? TTipoRelatorio::Sintetico : TTipoRelatorio::Analitico;
  o.quebraQualidade = ckBoxQuebra->isChecked();
  o.logotipo = logotipo_;
  return o;
}

void TF_PesagemDesossaImpressao::B_VisualizaClick(QObject* sender) {
  TOpcoesRelatorio opcoes = Opcoes();
  TFiltroResumo filtro = ordem_;
  // The form's choice replaces the flag that came with the order, so the query's grouping and the
  // report's lines agree.
  filtro.quebraQualidade = opcoes.quebraQualidade;
  const TResumoPesagem resumo = LeResumoPesagem(conexao_.Conexao(), filtro);
  if (resumo.Vazio()) {
    MensagemSistema(QMessageBox::Information, QStringLiteral("Informação"), QStringLiteral("Não há nada a ser impresso!!!"));
    return;
  }
  opcoes.graficos = sender == B_Exportar;
  TRelatorioBandas relatorio;
  MontaRelatorioPesagem(relatorio, resumo, opcoes);
  if (sender == B_Imprime) {
    relatorio.Imprime(*ImpressoraPadrao());
  } else if (sender == B_Exportar) {
    // Order 1234 in the analytic layout gives PesagemDesossa_OP1234_analitico.pdf. The breakdown
    // is not part of the name, so exports that differ only in it use the same file name.
    arquivoPdf_ = PastaTemporaria() + QStringLiteral("PesagemDesossa_OP%1_%2.pdf")
                                          .arg(QString::number(ordem_.ordem, 'f', 0),
                                               opcoes.tipo == TTipoRelatorio::Analitico ? QStringLiteral("analitico")
                                                                                        : QStringLiteral("sintetico"));
    relatorio.Imprime(*ImpressoraPdf(arquivoPdf_));
    MensagemSistema(QMessageBox::Information, QStringLiteral("Informação"),
                    QStringLiteral("Relatório gravado em ") + arquivoPdf_);
  } else {
    TF_Preview preview(this);
    preview.Execute(relatorio);
  }
}

// The form is a local object, so it and its connection member end when this function returns.
void ExecutaImpressaoPesagem(const TFiltroResumo& ordem, QWidget* pai) {
  TF_PesagemDesossaImpressao relatorio(ordem, pai);
  ExecutaDialogo(relatorio);
}

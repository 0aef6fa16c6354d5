/*
 * Builds a report dialog whose toolbar runs the handlers a concrete screen supplies. The
 * constructor creates the buttons, connects them and fills in their texts through AplicaIdioma. A
 * click on B_Visualiza or B_Imprime goes to ExecutaProtegido, which holds BotaoClicado for as long
 * as the handler runs. B_Sair bypasses that guard and closes the window directly.
 */
#include "framework/TF_Print_Form5.h"

#include <QApplication>
#include <QToolButton>

#include "framework/TecladoFormulario.h"
#include "host/siLang.h"

namespace {

const TTextoTraduzido TextoTitulo{"Relatorio", "Reporte", "Report"};
const TTextoTraduzido TextoVisualiza{"&Visualiza", "&Ver", "&View"};
const TTextoTraduzido TextoImprime{"&Imprime", "&Imprime", "&Print"};
const TTextoTraduzido TextoEnvia{"&Envia", "&Envia", "&Send"};
const TTextoTraduzido DicaVisualiza{"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"};
const TTextoTraduzido DicaImprime{"Imprimir o relatório", "Imprimir el informe", "Print the report"};
const TTextoTraduzido DicaEnvia{"Enviar E-mail", "Enviar correo", "Send E-mail"};
const TTextoTraduzido DicaSair{"Fechar a janela", "Cierre la ventana", "Close the window"};

QToolButton* BotaoRelatorio(QToolButton* botao) {
  botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  botao->setMinimumSize(70, 26);
  QPalette paleta = botao->palette();
  paleta.setColor(QPalette::ButtonText, QColor(0, 0, 128));
  botao->setPalette(paleta);
  return botao;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName(QStringLiteral("F_Print_Form5"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  UsaTeclaEnter();
  // Captions and hints passed empty here are filled by AplicaIdioma. B_Exportar gets its texts at
  // creation because AplicaIdioma does not touch it.
  B_Visualiza = BotaoRelatorio(AdicionaBotao(QStringLiteral("B_Visualiza"), {}, {}));
  B_Imprime = BotaoRelatorio(AdicionaBotao(QStringLiteral("B_Imprime"), {}, {}));
  B_Exportar = BotaoRelatorio(AdicionaBotao(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                            QStringLiteral("Exportar")));
  B_Envia = BotaoRelatorio(AdicionaBotao(QStringLiteral("B_Envia"), {}, {}));
  B_Sair = BotaoRelatorio(AdicionaBotao(QStringLiteral("B_Sair"), {}, {}));
  B_Exportar->hide();
  B_Envia->hide();

  // The handler is read at click time, so a derived screen can assign it after this constructor
  // has finished.
  ConectaProtegido(B_Visualiza, &QToolButton::clicked, this,
                   [this] { ExecutaProtegido(EventoVisualizaFilho, B_Visualiza); });
  ConectaProtegido(B_Imprime, &QToolButton::clicked, this, [this] { ExecutaProtegido(EventoImprimeFilho, B_Imprime); });
  ConectaProtegido(B_Sair, &QToolButton::clicked, this, [this] { close(); });
  // Must follow the button creation, since it dereferences the buttons. A virtual call made here
  // reaches this class's version, not an override in a derived screen.
  AplicaIdioma(IdiomaAtivo());
}

void TF_Print_Form5::ExecutaProtegido(const TEvento& evento, QObject* sender) {
  // Runs before the guard is tested, so even a press that is then ignored takes the focus from the
  // field.
  if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
  if (BotaoClicado) return;
  BotaoClicado = true;
  // The destructor clears the flag on a normal return and on an exception alike; without it a
  // failed report would leave both buttons dead.
  struct TLibera {
    bool& clicado;
    ~TLibera() { clicado = false; }
  } libera{BotaoClicado};
  // Calling an empty std::function throws, so a button without a handler does nothing.
  if (evento) evento(sender);
}

bool TF_Print_Form5::TeclaEnter(QWidget* foco) {
  return TTecladoFormulario::TrataEnter(this, foco, TTecladoFormulario::TModo::Formulario);
}

void TF_Print_Form5::AplicaIdioma(int idioma) {
  TF_Global_Form5::AplicaIdioma(idioma);
  setWindowTitle(TextoTitulo.Em(idioma));
  B_Visualiza->setText(TextoVisualiza.Em(idioma));
  B_Visualiza->setToolTip(DicaVisualiza.Em(idioma));
  B_Imprime->setText(TextoImprime.Em(idioma));
  B_Imprime->setToolTip(DicaImprime.Em(idioma));
  B_Envia->setText(TextoEnvia.Em(idioma));
  B_Envia->setToolTip(DicaEnvia.Em(idioma));
  B_Sair->setText(TextoSair.Em(idioma));
  B_Sair->setToolTip(DicaSair.Em(idioma));
}

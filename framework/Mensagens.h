#pragma once
// Operator messages of the station: large bold type, centred, the error
// sound on show. Refusals are shown with these, never with platform boxes.
#include <QFont>
#include <QString>

// Modal results as the dialogs report them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// A bold face for text read standing, two metres from the screen: never
// below 16 points whatever a caller asks. The family is a preference; the
// platform picks a look-alike when it is absent.
QFont FonteOperador(const QString& familia, int pontos);

// The look of every operator message: a warm background framed in red, so a
// message is told from the screen beneath it at a glance.
void AplicaEstiloAlerta(QWidget* dialogo);
// A message button: large, bold, easy to hit with gloves.
void AplicaEstiloBotao(QWidget* botao);

class QLabel;
class QPushButton;
class QWidget;
// The building blocks of every message form: a centred, wrapping text in
// operator type, and a message button that Enter does not press by itself.
QLabel* CriaTextoOperador(QWidget* dono, const char* nome, const QString& familia, int pontos);
QPushButton* CriaBotaoOperador(QWidget* dono, const char* nome, const QString& texto);
// The button that answers a message: Enter presses it while it has the focus,
// as a gloved operator expects of the one button a message shows.
QPushButton* CriaBotaoResposta(QWidget* dono, const char* nome, const QString& texto);

// The weighing station's message: wraps inside its text area, returns when
// the operator confirms (button, F5 or the accelerator).
void ExibeMensagem(const QString& texto, int tamanhoFonte = 20);

// The message of the raw-material return and label generation.
int ExibeMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro);

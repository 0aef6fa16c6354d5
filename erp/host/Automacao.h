#pragma once
// Unattended runs: a short script of steps that drives the module's screens
// from outside, for end-to-end tests and demonstrations. The module knows
// nothing of it; the steps only find widgets by their object names.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

struct TPassoAutomacao {
  enum class Tipo { Espera, Clica, Modo, Digita, Tecla, Despeja, Retrata, Fecha };
  Tipo tipo = Tipo::Espera;
  int ms = 0;      // Espera
  QString nome;    // Clica, Modo, Digita: the widget's objectName
  QString texto;   // Digita: what is typed; Tecla: the key ("F5", "Alt+F10"); Retrata: the PNG file
};

// "wait:800;click:btnIniciar;dump;close" -> steps, or an error text.
std::optional<QList<TPassoAutomacao>> LeRoteiroAutomacao(const QString& texto, QString& erro);

// Closes whatever module window is open, now and every `ms` after, so a
// modal list and anything it opened all end.
void FechaJanelasApos(int ms);

// Runs the steps from timers, so it goes on inside every modal loop the
// screens open. A click waits up to kEsperaBotaoMs for its button to be
// visible and enabled (screens open at their own pace); a step that cannot
// be done ends the run as failed.
class TRoteiroAutomacao : public QObject {
  Q_OBJECT
 public:
  TRoteiroAutomacao(QList<TPassoAutomacao> passos, QObject* parent);
  void Inicia();
  bool Falhou() const { return falhou_; }

 private:
  static constexpr int kEsperaBotaoMs = 10000;

  void Proximo();
  // False while the step has to be tried again.
  bool Executa(const TPassoAutomacao& passo);
  // A hidden button is clicked only when `soVisivel` is false: the entry
  // mode group, which a plant on the second stock control hides.
  bool Clica(const QString& nome, bool soVisivel = true);
  bool Digita(const QString& nome, const QString& texto);
  void Retrata(const QString& arquivo);
  void Tecla(const QString& tecla);
  void Falha(const QString& texto);

  QList<TPassoAutomacao> passos_;
  qsizetype atual_ = 0;
  QElapsedTimer passoAtual_;
  bool falhou_ = false;
};

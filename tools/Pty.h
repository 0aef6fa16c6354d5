#pragma once
// A pseudo-terminal that stands in for a device's serial line: the simulator
// writes on the master side, the program under test opens the slave path.
#include <QString>

class TPseudoTerminal {
 public:
  // Opens the pair in raw mode; with link not empty, also makes a symlink to
  // the slave at that path (replacing an old one). Throws on failure.
  explicit TPseudoTerminal(const QString& link = {});
  ~TPseudoTerminal();
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  int Mestre() const { return mestre_; }
  QString Caminho() const { return caminho_; }
  // Writes without blocking; a full line drops the rest, as a real
  // device's output is lost when nobody reads it.
  void Escreve(const QByteArray& dados);

 private:
  int mestre_ = -1;
  int escravo_ = -1;  // held open so the master never sees a hang-up
  QString caminho_;
  QString link_;
};

// "\x02", "\r", "\n", "\t", "\\" and "\e" as C-style escapes in a text.
QByteArray DecodificaEscapes(const QString& texto);
// Control characters as escapes, for printing a frame on one line.
QString EscapaControles(const QByteArray& dados);

// SIGINT and SIGTERM end the event loop normally, so links are removed.
void EncerraComSinais();

#pragma once
// Frames as the supported indicators put them on the wire, and a weighing
// session (empty scale, a piece settling, steady, removed) to feed them.
#include <QByteArray>
#include <QList>
#include <QString>

enum class TFormato { Generico, Toledo, Lider, Digitron, Sequencia, Colchetes, Prt1 };

struct TLayoutQuadro {
  TFormato formato = TFormato::Generico;
  int inicio = 2;       // start character code (0 = none), generic layout
  int fim = 13;         // end character code (0 = none), generic layout
  int posicaoEstab = 2; // 1-based, counting the start character
  int posicaoPeso = 3;
  int tamanhoPeso = 6;
  int decimais = 3;
  char estavel = 'E';
  char instavel = 'I';
};

bool FormatoDoNome(const QString& nome, TFormato& formato);
QString NomesFormatos();

// One frame; empty when the format sends nothing for this reading (a
// settled-weight scale is silent until the weight settles).
QByteArray Quadro(const TLayoutQuadro& layout, double peso, bool estavel, int sequencia);

struct TLeituraSimulada {
  double peso;
  bool estavel;
  int peca;  // 1-based number of the piece on the scale, 0 when empty
};

// A repeating session over the given piece weights.
class TSessaoPesagem {
 public:
  explicit TSessaoPesagem(QList<double> pesos);
  TLeituraSimulada Proxima();

 private:
  QList<TLeituraSimulada> passos_;
  qsizetype indice_ = 0;
};

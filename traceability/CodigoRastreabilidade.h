#pragma once
// What a traceability code read at the weighing screen says, before any
// lookup: which of the six kinds of label it is and the fields its characters
// carry. Pure functions over the text, so the screen, the tools and the tests
// share one reading of every label.
#include <QString>
#include <optional>

enum class TTipoCodigo { Gancheira, Pallet, AgrupadoOrdem, AgrupadoRecepcao, Quarteio, Caixa };

// Piece types of a carcass-quarter label.
enum TTipoPeca : int { PECA_TRASEIRO = 1, PECA_PA = 2, PECA_DIANTEIRO = 3, PECA_PA_RENDIMENTO = 9 };

extern const QString MSG_CODIGO_INVALIDO;  // "Código de Barras Inválido!"

struct TCodigoRastreabilidade {
  // The trimmed code; for a quarter label its side letter is already the
  // side digit, so both spellings of one quarter read alike downstream.
  QString CodBarra;
  TTipoCodigo tipo = TTipoCodigo::Caixa;
  // The operator's message when the code cannot be read as its kind.
  QString erro;

  qint64 idGancheira = 0;        // hook rack
  qint64 idPallet = 0;           // pallet
  qint64 idChave = 0;            // ID_TABELA_PCP ("OP") or ID_RECEPCAO_PRODUTO ("RP")
  qint64 codigoProduto = 0;      // grouped labels
  qint64 idRegistroAbate = 0;    // quarter
  int banda = 0;                 // quarter: 0 none, 1, 2
  int tipoPeca = 0;              // quarter: the digit at position 16

  bool Recusado() const { return !erro.isEmpty(); }
};

// Reads a code as one of the six kinds. A box label is only recognised here:
// its box number needs the barcode layout (CortaNumeroCaixa).
TCodigoRastreabilidade DecodificaCodigo(const QString& codigo);

// The quarter label with the side letter at position 15 ('A', 'B') replaced
// by its digit; any other code comes back unchanged.
QString NormalizaBandaQuarteio(const QString& codigo);

// A label typed short, made the 16 characters of a full label
// (CompletarCodigoEtiqueta): zeros after its letter "R" or "A", or "R" and
// zeros before a code without one. A code of 16 or more comes back as it is.
QString CompletarCodigoEtiqueta(const QString& codigo);

// Sides and pieces a quarter may be weighed with (the decoder keeps any digit
// so the validation can name it in its refusal).
bool BandaValida(int banda);
bool PecaValida(int tipoPeca);
// The piece type under which the yield parameters list a piece (9 as 2).
int TipoPecaRendimento(int tipoPeca);

// One field of a barcode layout: 1-based start and number of characters.
struct TCampoCodigoBarras {
  int posicao = 0;
  int qtdDigitos = 0;
};

// The barcode layout of one code length as the box number needs it.
struct TLayoutNumeroCaixa {
  std::optional<TCampoCodigoBarras> numeroCaixa;
  std::optional<TCampoCodigoBarras> codigoFabrica;
  bool imprimeEmpresa = false;  // the factory code is printed inside the box number
};

// Expected length of the box number: the layout's digits, plus the factory
// code's when the company prints it (it follows the plain number).
int TamanhoNumeroCaixa(const TLayoutNumeroCaixa& layout);

// The box number cut out of a box label; empty when the code's length has no
// layout or the cut does not give exactly the expected length.
QString CortaNumeroCaixa(const QString& codigo, const TLayoutNumeroCaixa& layout);

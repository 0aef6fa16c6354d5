// The decoder over tables of codes: every kind, the edges of lengths and
// positions, both spellings of a quarter's side, and the box-number cut with
// and without the factory code.
#include <gtest/gtest.h>

#include <cstring>

#include "traceability/CodigoRastreabilidade.h"
#include "traceability/TEtiqueta.h"

namespace {

struct Caso {
  const char* codigo;
  TTipoCodigo tipo;
  const char* erro;  // empty: decoded
  qint64 id;         // the kind's key: rack, pallet, order table / reception, slaughter record
  qint64 produto;    // grouped: product code; quarter: side * 10 + piece
  const char* codBarra;
};

qint64 Chave(const TCodigoRastreabilidade& r) {
  switch (r.tipo) {
    case TTipoCodigo::Gancheira: return r.idGancheira;
    case TTipoCodigo::Pallet: return r.idPallet;
    case TTipoCodigo::AgrupadoOrdem:
    case TTipoCodigo::AgrupadoRecepcao: return r.idChave;
    case TTipoCodigo::Quarteio: return r.idRegistroAbate;
    case TTipoCodigo::Caixa: return 0;
  }
  return -1;
}

qint64 Segundo(const TCodigoRastreabilidade& r) {
  if (r.tipo == TTipoCodigo::Quarteio) return r.banda * 10 + r.tipoPeca;
  return r.codigoProduto;
}

const char* const INVALIDO = "Código de Barras Inválido!";
const char* const QUARTO_CURTO = "Código de Barras Inválido!\nCodBar deve ter 16 posições!";

TEST(DecodificaCodigo, EveryKindItsFieldsAndItsRefusals) {
  const Caso casos[] = {
      // Hook rack: positions 2 to 16, trimmed; whatever follows is ignored.
      {"G1", TTipoCodigo::Gancheira, "", 1, 0, "G1"},
      {"  G  42  \r\n", TTipoCodigo::Gancheira, "", 42, 0, "G  42"},
      {"G999999999999999", TTipoCodigo::Gancheira, "", 999999999999999, 0, "G999999999999999"},
      {"G000000000000007XYZ", TTipoCodigo::Gancheira, "", 7, 0, "G000000000000007XYZ"},
      {"G", TTipoCodigo::Gancheira, INVALIDO, 0, 0, "G"},
      {"G12A", TTipoCodigo::Gancheira, INVALIDO, 0, 0, "G12A"},
      {"g1", TTipoCodigo::Caixa, "", 0, 0, "g1"},
      // Pallet: positions 2 to the end, a number a key column can hold.
      {"P1", TTipoCodigo::Pallet, "", 1, 0, "P1"},
      {"P000000000000000000002", TTipoCodigo::Pallet, "", 2, 0, "P000000000000000000002"},
      {"P999999999999999", TTipoCodigo::Pallet, "", 999999999999999, 0, "P999999999999999"},
      {"P1000000000000000", TTipoCodigo::Pallet, INVALIDO, 0, 0, "P1000000000000000"},
      {"P", TTipoCodigo::Pallet, INVALIDO, 0, 0, "P"},
      {"P 1", TTipoCodigo::Pallet, INVALIDO, 0, 0, "P 1"},
      {"P-1", TTipoCodigo::Pallet, INVALIDO, 0, 0, "P-1"},
      // Grouped labels: 19 characters, nine digits of key and eight of product.
      {"OP00001234500004711", TTipoCodigo::AgrupadoOrdem, "", 12345, 4711, "OP00001234500004711"},
      {"RP00000000100002010", TTipoCodigo::AgrupadoRecepcao, "", 1, 2010, "RP00000000100002010"},
      {"OP99999999999999999", TTipoCodigo::AgrupadoOrdem, "", 999999999, 99999999, "OP99999999999999999"},
      {"OP0000123450000471", TTipoCodigo::AgrupadoOrdem, INVALIDO, 0, 0, "OP0000123450000471"},
      {"OP000012345000047110", TTipoCodigo::AgrupadoOrdem, INVALIDO, 0, 0, "OP000012345000047110"},
      {"RP0000000010000201X", TTipoCodigo::AgrupadoRecepcao, INVALIDO, 0, 0, "RP0000000010000201X"},
      {"OP 00012345000047 1", TTipoCodigo::AgrupadoOrdem, INVALIDO, 0, 0, "OP 00012345000047 1"},
      // Quarter: record 2-14, side 15 (A/1, B/2, 0), piece 16.
      {"R000000000050111", TTipoCodigo::Quarteio, "", 501, 11, "R000000000050111"},
      {"R0000000000501A1", TTipoCodigo::Quarteio, "", 501, 11, "R000000000050111"},
      {"R0000000000501B3", TTipoCodigo::Quarteio, "", 501, 23, "R000000000050123"},
      {"R000000000050102", TTipoCodigo::Quarteio, "", 501, 2, "R000000000050102"},
      {"R999999999999929", TTipoCodigo::Quarteio, "", 9999999999999, 29, "R999999999999929"},
      {"R0000000000501a1", TTipoCodigo::Quarteio, "Código de Barras com Banda (a) Inválida!", 0, 0, "R0000000000501a1"},
      {"R0000000000501AX", TTipoCodigo::Quarteio, "Código de Barras com Origem (X) Inválida!", 0, 0, "R00000000005011X"},
      {"R00000000005X111", TTipoCodigo::Quarteio, "Registro Abate(00000000005X1) Inválido!", 0, 0, "R00000000005X111"},
      {"R00000000005011", TTipoCodigo::Quarteio, QUARTO_CURTO, 0, 0, "R00000000005011"},
      {"R0000000000501111", TTipoCodigo::Quarteio, QUARTO_CURTO, 0, 0, "R0000000000501111"},
      // Box: anything else, cut later by its layout.
      {"00000101", TTipoCodigo::Caixa, "", 0, 0, "00000101"},
      {" 200200000101\t", TTipoCodigo::Caixa, "", 0, 0, "200200000101"},
      {"O1", TTipoCodigo::Caixa, "", 0, 0, "O1"},
      {" \r\n", TTipoCodigo::Caixa, INVALIDO, 0, 0, ""},
  };
  for (const Caso& c : casos) {
    const TCodigoRastreabilidade r = DecodificaCodigo(QString::fromUtf8(c.codigo));
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(r.tipo, c.tipo);
    EXPECT_EQ(r.erro, QString::fromUtf8(c.erro));
    EXPECT_EQ(r.CodBarra, QString::fromUtf8(c.codBarra));
    EXPECT_EQ(Chave(r), c.id);
    EXPECT_EQ(Segundo(r), c.produto);
  }
}

TEST(DecodificaCodigo, PieceTypesAndSidesTheQuarterRulesAccept) {
  // Any digit decodes, so the validation can name it; only 1 to 3 and the
  // sides 1 and 2 may be weighed; 9 counts as "PA" in the yield parameters.
  const struct {
    int valor;
    bool peca, banda;
    int rendimento;
  } casos[] = {{0, false, false, 0}, {1, true, true, 1}, {2, true, true, 2}, {3, true, false, 3},
               {4, false, false, 4}, {9, false, false, 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(PecaValida(c.valor), c.peca);
    EXPECT_EQ(BandaValida(c.valor), c.banda);
    EXPECT_EQ(TipoPecaRendimento(c.valor), c.rendimento);
  }
  const TCodigoRastreabilidade nove = DecodificaCodigo(QStringLiteral("R0000000000521B9"));
  EXPECT_FALSE(nove.Recusado());
  EXPECT_EQ(nove.tipoPeca, 9);
  EXPECT_EQ(nove.banda, 2);
  EXPECT_EQ(TipoPecaRendimento(nove.tipoPeca), PECA_PA);
  // Normalising touches only a quarter's side.
  EXPECT_EQ(NormalizaBandaQuarteio(QStringLiteral("G00000000000000A1")), QStringLiteral("G00000000000000A1"));
  EXPECT_EQ(NormalizaBandaQuarteio(QStringLiteral("RP000000001000A20")), QStringLiteral("RP000000001000A20"));
}

TEST(CortaNumeroCaixa, TheLayoutCutsTheBoxNumberAndTheFactoryCodeExtendsIt) {
  const TCampoCodigoBarras fabrica{13, 3};
  const struct {
    const char* codigo;
    std::optional<TCampoCodigoBarras> numero;
    std::optional<TCampoCodigoBarras> codigoFabrica;
    bool imprimeEmpresa;
    const char* esperado;
  } casos[] = {
      {"00000101", TCampoCodigoBarras{1, 8}, TCampoCodigoBarras{9, 3}, false, "00000101"},
      {"200200000101", TCampoCodigoBarras{5, 8}, fabrica, false, "00000101"},
      {" 200200000101 ", TCampoCodigoBarras{5, 8}, fabrica, false, "00000101"},
      // The factory code printed: 8 + 3 characters from position 5.
      {"300100000201001", TCampoCodigoBarras{5, 8}, fabrica, true, "00000201001"},
      {"300100000201001", TCampoCodigoBarras{5, 8}, fabrica, false, "00000201"},
      // Printed, but the code ends before the factory code: no box number.
      {"200200000101", TCampoCodigoBarras{5, 8}, fabrica, true, ""},
      // Printed, with a layout that has no factory code: the plain number.
      {"200200000101", TCampoCodigoBarras{5, 8}, std::nullopt, true, "00000101"},
      // Positions at and past the end.
      {"200200000101", TCampoCodigoBarras{12, 1}, std::nullopt, false, "1"},
      {"200200000101", TCampoCodigoBarras{12, 2}, std::nullopt, false, ""},
      {"200200000101", TCampoCodigoBarras{13, 1}, std::nullopt, false, ""},
      // Broken layouts cut nothing.
      {"200200000101", TCampoCodigoBarras{0, 8}, std::nullopt, false, ""},
      {"200200000101", TCampoCodigoBarras{1, 0}, std::nullopt, false, ""},
      {"200200000101", TCampoCodigoBarras{-3, 4}, std::nullopt, false, ""},
      {"200200000101", std::nullopt, fabrica, true, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    const TLayoutNumeroCaixa layout{c.numero, c.codigoFabrica, c.imprimeEmpresa};
    EXPECT_EQ(CortaNumeroCaixa(QString::fromLatin1(c.codigo), layout), QString::fromLatin1(c.esperado));
  }
}

TEST(LimparEtiqueta, EmptiesTheLabelAndKeepsTheKindOfReversal) {
  TEtiqueta e;
  e.tipoEstorno.Estono = TTipoEstorno::ULTIMA_PESAGEM;
  e.CodigoBarras = QStringLiteral("00000101");
  e.flagProdutoComposto = 1;
  e.idLoteEntrada = 101;
  e.numeroCaixa = QStringLiteral("00000101");
  e.peso = 12.5;
  e.dataProducao = QDate(2026, 12, 15);
  e.ConfimadoEstorno = true;
  LimparEtiqueta(e);
  EXPECT_EQ(e.tipoEstorno.Estono, TTipoEstorno::ULTIMA_PESAGEM);
  EXPECT_TRUE(e.CodigoBarras.isEmpty() && e.numeroCaixa.isEmpty());
  EXPECT_EQ(e.flagProdutoComposto, 0);
  EXPECT_EQ(e.idLoteEntrada, 0);
  EXPECT_EQ(e.peso, 0);
  EXPECT_TRUE(e.dataProducao.isNull());
  EXPECT_FALSE(e.ConfimadoEstorno);
}

// A short label is made 16 characters long after its letter, "R" going in
// front of a code without "R" or "A".
TEST(CompletarCodigoEtiqueta, PadsAfterTheLetterToSixteenCharacters) {
  const struct {
    const char* digitado;
    const char* completo;
  } casos[] = {
      {"1234567890", "R000001234567890"},  // ten digits: "R", five zeros
      {"A123", "A000000000000123"},        // "A", twelve zeros
      {"R521", "R000000000000521"},
      {"7", "R000000000000007"},
      {"B12", "R000000000000B12"},  // only "R" and "A" are kept as the letter
      {"R00000000005211A", "R00000000005211A"},  // already full
      {"12345678901234567", "12345678901234567"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    const QString completo = CompletarCodigoEtiqueta(QString::fromLatin1(c.digitado));
    EXPECT_EQ(completo, QString::fromLatin1(c.completo));
    if (std::strlen(c.digitado) < 16) {
      EXPECT_EQ(completo.size(), 16);
    }
  }
}

}  // namespace

// label-decode as the technician runs it: a process over demo codes, without
// and with the database, refused codes included.
#include <gtest/gtest.h>


#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

using TSaida = TSaidaFerramenta;

// The cases share one TTestDatabase through a static pointer, valid from SetUpTestSuite to
// TearDownTestSuite. Rows changed by one case would be seen by the cases after it, so a new case
// should leave the data as it found it.
class LabelDecode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banco = new TTestDatabase; }
  static void TearDownTestSuite() {
    delete banco;
    banco = nullptr;
  }
  // The database name goes to every run, so the cases differ only in their arguments. A codigo of
  // -1 is recorded with ADD_FAILURE, which does not stop the test: the result still comes back and
  // the caller's own expectations run on it.
  static TSaida Executa(const QStringList& argumentos) {
    TSaida s = ExecutaFerramenta(QStringLiteral("label-decode"), banco->Nome(), argumentos);
    if (s.codigo == -1) ADD_FAILURE() << s.erro.toStdString();
    return s;
  }
  static TTestDatabase* banco;
};
TTestDatabase* LabelDecode::banco = nullptr;

TEST_F(LabelDecode, EveryKindWithoutTheDatabase) {
  // Without --terminal the output holds only what the code itself spells out. In
  // OP00000000100003001 the first nine digits after the prefix give 1 and the last eight give
  // 3001. In R0000000000501A1 thirteen digits give 501, then A becomes BANDA=1 and the last digit
  // the piece type; B becomes 2.
  const TSaida s = Executa({QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("OP00000000100003001"),
                            QStringLiteral("RP00000000100002010"), QStringLiteral("R0000000000501A1"),
                            QStringLiteral("R0000000000521B9"), QStringLiteral("00000101")});
  EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
  // Lines come in the order of the arguments. The box line ends at its kind, since a bare box
  // number carries no further field.
  EXPECT_EQ(s.linhas, QStringList({
                          QStringLiteral("G1\tkind=hook-rack\tID_GANCHEIRA=1"),
                          QStringLiteral("P1\tkind=pallet\tID_PALLET=1"),
                          QStringLiteral("OP00000000100003001\tkind=order-group\tID_TABELA_PCP=1\tCODIGO_PRODUTO=3001"),
                          QStringLiteral("RP00000000100002010\tkind=reception-group\tID_RECEPCAO_PRODUTO=1\tCODIGO_PRODUTO=2010"),
                          QStringLiteral("R0000000000501A1\tkind=quarter\tID_REGISTRO_ABATE=501\tBANDA=1\tTIPO_PECA=1"),
                          QStringLiteral("R0000000000521B9\tkind=quarter\tID_REGISTRO_ABATE=521\tBANDA=2\tTIPO_PECA=9"),
                          QStringLiteral("00000101\tkind=box"),
                      }));
}

TEST_F(LabelDecode, RefusedCodesCarryTheOperatorsMessage) {
  // Each code breaks another rule: X spoils the thirteen register characters between the R and the
  // last two, the next code has 15 characters instead of 16, Pxx has no number, and the fourth has
  // a tab inside it. P1 comes last to show that a refusal does not stop the codes after it.
  const TSaida s = Executa({QStringLiteral("R00000000005X111"), QStringLiteral("R00000000005011"), QStringLiteral("Pxx"),
                            QStringLiteral("G1\t2"), QStringLiteral("P1")});
  EXPECT_EQ(s.codigo, 1);
  // Tabs separate the output fields, so the tab inside the fourth code is echoed as the four
  // characters \x09; printed raw it would look like an extra field.
  EXPECT_EQ(s.linhas, QStringList({
                          QString::fromUtf8("R00000000005X111\tkind=quarter\terror=Registro Abate(00000000005X1) Inválido!"),
                          QString::fromUtf8("R00000000005011\tkind=quarter\terror=Código de Barras Inválido! CodBar deve ter 16 posições!"),
                          QString::fromUtf8("Pxx\tkind=pallet\terror=Código de Barras Inválido!"),
                          QString::fromUtf8("G1\\x092\tkind=hook-rack\terror=Código de Barras Inválido!"),
                          QStringLiteral("P1\tkind=pallet\tID_PALLET=1"),
                      }));
}

TEST_F(LabelDecode, WithATerminalTheLookupsResolveEveryKind) {
  // The terminal is written in lower case here and must still be found. The exit code is 1 because
  // four codes are refused: 00000503, 0000050, G7 and P9.
  const TSaida s = Executa({QStringLiteral("--terminal"), QStringLiteral("demo-desossa"), QStringLiteral("--company"),
                            QStringLiteral("1"), QStringLiteral("200200000101"), QStringLiteral("00000201"),
                            QStringLiteral("00000503"), QStringLiteral("0000050"), QStringLiteral("R0000000000501A1"),
                            QStringLiteral("R000000000052111"), QStringLiteral("G1"), QStringLiteral("G7"), QStringLiteral("P1"),
                            QStringLiteral("P9"), QStringLiteral("RP00000000100002010")});
  EXPECT_EQ(s.codigo, 1) << s.erro.toStdString();
  // An error follows the fields known by then: 00000503 is well formed and keeps its NUMERO_CAIXA,
  // while 0000050 has seven digits and gets no field at all. The last eight digits of 200200000101
  // are the box number. R0000000000501A1 is looked up as R000000000050111, its A turned into 1,
  // and R000000000052111 shows its decoded fields alone, without an error.
  EXPECT_EQ(s.linhas, QStringList({
      QString::fromUtf8("200200000101\tkind=box\tNUMERO_CAIXA=00000101\tID_LOTE_ENTRADA=201\tCODIGO_PRODUTO=2002"
                        "\tDESC_PRODUTO=Contra-filé\tPESO=21.350"),
      QString::fromUtf8("00000201\tkind=box\tNUMERO_CAIXA=00000201\tID_LOTE_ENTRADA=221\tCODIGO_PRODUTO=2001"
                        "\tDESC_PRODUTO=Picanha\tPESO=14.320\tID_PALLET=1"),
      QString::fromUtf8("00000503\tkind=box\tNUMERO_CAIXA=00000503\terror=Etiqueta Inexistente!"),
      QString::fromUtf8("0000050\tkind=box\terror=Código de Barras Inválido!"),
      QStringLiteral("R0000000000501A1\tkind=quarter\tID_REGISTRO_ABATE=501\tBANDA=1\tTIPO_PECA=1\tCODIGO_PRODUTO=1001"
                     "\tID_LOTE_ENTRADA=101\tNUMERO_CAIXA=R000000000050111\tID_QUARTEIO=101"),
      QStringLiteral("R000000000052111\tkind=quarter\tID_REGISTRO_ABATE=521\tBANDA=1\tTIPO_PECA=1"),
      QStringLiteral("G1\tkind=hook-rack\tID_GANCHEIRA=1\tNUMERO_CAIXA=R000000000051111,R000000000051121,"
                     "R000000000051211,R000000000051221"),
      QString::fromUtf8("G7\tkind=hook-rack\tID_GANCHEIRA=7\terror=A Etiqueta de Gancheira não Encontrada no Sistema!"),
      QStringLiteral("P1\tkind=pallet\tID_PALLET=1\tNUMERO_CAIXA=00000201,00000202,00000203,00000204,00000205\tPESO_TOTAL=71.605"),
      QString::fromUtf8("P9\tkind=pallet\tID_PALLET=9\terror=Pallet não Encontrado!"),
      QStringLiteral("RP00000000100002010\tkind=reception-group\tID_RECEPCAO_PRODUTO=1\tCODIGO_PRODUTO=2010"
                     "\tNUMERO_CAIXA=00000401,00000402,00000403,00000404\tPESO_TOTAL=99.500"),
  }));
}

// Exit code 2 is for a wrong command line, apart from the 1 of refused codes.
TEST_F(LabelDecode, BadArgumentsStopBeforeAnyCode) {
  const TSaida ajuda = Executa({QStringLiteral("--help")});
  EXPECT_EQ(ajuda.codigo, 0);
  EXPECT_TRUE(ajuda.linhas.join(QLatin1Char('\n')).contains(QLatin1String("reception-group")));
  // mensagem is a fragment searched for in the error text, so the wording around it may change.
  // The --validate cases build on each other: each adds what the one before lacked, from the
  // terminal to the mode, a mode outside 0 to 3 and an order that does not exist, so that the next
  // check is the one that answers.
  const struct {
    QStringList argumentos;
    const char* mensagem;
  } casos[] = {
      {{QStringLiteral("--terminal"), QStringLiteral("NINGUEM"), QStringLiteral("--company"), QStringLiteral("1"),
        QStringLiteral("G1")},
       "no station"},
      {{QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("G1")}, "go together"},
      {{QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--company"), QStringLiteral("um"),
        QStringLiteral("G1")},
       "whole number"},
      {{}, "no CODE"},
      {{QStringLiteral("--validate"), QStringLiteral("00000101")}, "needs --terminal"},
      {{QStringLiteral("--validate"), QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--company"),
        QStringLiteral("1"), QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("00000101")},
       "needs --order and --mode"},
      {{QStringLiteral("--validate"), QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--company"),
        QStringLiteral("1"), QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("--mode"), QStringLiteral("4"),
        QStringLiteral("00000101")},
       "--mode is 0 to 3"},
      {{QStringLiteral("--validate"), QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--company"),
        QStringLiteral("1"), QStringLiteral("--order"), QStringLiteral("77"), QStringLiteral("--mode"), QStringLiteral("2"),
        QStringLiteral("00000101")},
       "no order 77"},
  };
  for (const auto& c : casos) {
    // The cases share the expectations below, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.mensagem);
    const TSaida s = Executa(c.argumentos);
    EXPECT_EQ(s.codigo, 2);
    // No line may appear even though most cases end in a well-formed code: the arguments are
    // judged before the first code is decoded.
    EXPECT_TRUE(s.linhas.isEmpty());
    EXPECT_TRUE(s.erro.contains(QLatin1String(c.mensagem))) << s.erro.toStdString();
  }
}

}  // namespace

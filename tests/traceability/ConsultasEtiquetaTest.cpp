// The lookups of a label's fields against the demo plant: the box number by
// the barcode layout (with the factory code printed inside it), the stock
// box, the hook rack, the quartering and the boxes of pallets and grouped
// labels, including the states that must hide a box.
#include <gtest/gtest.h>

#include "tests/support/TestDatabase.h"
#include "traceability/ConsultasEtiqueta.h"

namespace {

// One database copy per suite; `db` connects as the ERP's application user,
// `admin` prepares what the demo lacks.
class ConsultasEtiqueta : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    banco = new TTestDatabase;
    db = banco->Conecta(QStringLiteral("consultas"));
    admin = banco->ConectaAdmin(QStringLiteral("consultas_admin"));
  }
  static void TearDownTestSuite() {
    db.close();
    admin.close();
    db = admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("consultas"));
    QSqlDatabase::removeDatabase(QStringLiteral("consultas_admin"));
    delete banco;
    banco = nullptr;
  }
  static TTestDatabase* banco;
  static QSqlDatabase db;
  static QSqlDatabase admin;
};
TTestDatabase* ConsultasEtiqueta::banco = nullptr;
QSqlDatabase ConsultasEtiqueta::db;
QSqlDatabase ConsultasEtiqueta::admin;

QStringList Numeros(const QVector<TCaixaPallet>& caixas) {
  QStringList r;
  for (const TCaixaPallet& c : caixas) r.append(c.numero_caixa);
  return r;
}

TEST_F(ConsultasEtiqueta, StockBoxesByNumberHideWhatIsNoLongerInStock) {
  const struct {
    const char* numero;
    double empresa;
    double id;  // 0: no live box
  } casos[] = {
      {"00000101", 1, 201},
      {"00000503", 1, 0},  // cancelled
      {"00000101", 2, 0},  // another company's warehouses
      {"0000010", 1, 0},
      {"", 1, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    const auto lote = LoteEntrada(QString::fromLatin1(c.numero), c.empresa, db);
    EXPECT_EQ(lote ? lote->id_lote_entrada : 0, c.id);
  }
  const auto contraFile = LoteEntrada(QStringLiteral("00000101"), 1, db);
  ASSERT_TRUE(contraFile);
  EXPECT_EQ(contraFile->codigo_produto, QStringLiteral("2002"));
  EXPECT_EQ(contraFile->desc_produto, QStringLiteral("Contra-filé"));
  EXPECT_DOUBLE_EQ(contraFile->peso, 21.35);
  EXPECT_EQ(contraFile->id_quarteio, 0);
  EXPECT_EQ(LoteEntrada(QStringLiteral("00000501"), 1, db).value().bloqueado, 1);
  const auto doPallet = LoteEntrada(QStringLiteral("00000201"), 1, db);
  EXPECT_EQ(doPallet->id_pallet, 1);
  EXPECT_EQ(doPallet->desmontar_automatico, 1);
  EXPECT_EQ(LoteEntrada(QStringLiteral("00000401"), 1, db).value().id_recepcao_produto, 1);
  EXPECT_EQ(LoteEntrada(QStringLiteral("R000000000050111"), 1, db).value().id_quarteio, 101);

  // By its id the cancelled box is still found, as the undo needs it.
  const auto cancelada = LoteEntradaPorId(253, db);
  ASSERT_TRUE(cancelada);
  EXPECT_EQ(cancelada->numero_caixa, QStringLiteral("00000503"));
  EXPECT_EQ(cancelada->cancelado, 1);
  EXPECT_FALSE(LoteEntradaPorId(99999, db));

  TEtiqueta etiqueta;
  etiqueta.tipoEstorno.Estono = TTipoEstorno::ULTIMA_PESAGEM;
  PreencheEtiqueta(etiqueta, *cancelada);
  EXPECT_EQ(etiqueta.idLoteEntrada, 253);
  EXPECT_EQ(etiqueta.numeroCaixa, QStringLiteral("00000503"));
  EXPECT_DOUBLE_EQ(etiqueta.peso, 22.0);
  EXPECT_EQ(etiqueta.tipoEstorno.Estono, TTipoEstorno::ULTIMA_PESAGEM);
}

TEST_F(ConsultasEtiqueta, TheReversalDialogRowFillsTheLabelRecord) {
  TQuery q(QStringLiteral("select l.id_lote_entrada, l.numero_caixa, l.peso, l.data_producao, p.codigo_produto,"
                          " p.descricao as descricao_produto, l.numero_caixa as etiqueta_rastreabilidade"
                          " from terva_pcp.lote_entrada l join terva_ven.produto p using (sequencial_produto)"
                          " where l.id_lote_entrada = :id"),
           db);
  ASSERT_TRUE(q.Bind(QStringLiteral("id"), 201.0).Open());
  TEtiqueta e;
  e.idQuarteio = 7;  // a column the row lacks leaves its field empty
  PreencheEtiqueta(e, q);
  EXPECT_EQ(e.CodigoBarras, QStringLiteral("00000101"));
  EXPECT_EQ(e.idLoteEntrada, 201);
  EXPECT_EQ(e.codigoProduto, QStringLiteral("2002"));
  EXPECT_EQ(e.descricaoProduto, QStringLiteral("Contra-filé"));
  EXPECT_FALSE(e.dataProducao.isNull());
  EXPECT_EQ(e.idQuarteio, 0);
}

TEST_F(ConsultasEtiqueta, HookRackAndItsBoxes) {
  EXPECT_EQ(GancheiraDaEtiqueta(QStringLiteral("R000000000051111"), db), std::optional<double>(1));
  EXPECT_FALSE(GancheiraDaEtiqueta(QStringLiteral("00000101"), db));
  const auto gancheira = VerificaGancheira(1, db);
  ASSERT_TRUE(gancheira);
  EXPECT_TRUE(gancheira->data_desmontagem.isNull());
  EXPECT_FALSE(VerificaGancheira(2, db));
  EXPECT_EQ(EtiquetasGancheira(1, db), QStringList({QStringLiteral("R000000000051111"), QStringLiteral("R000000000051121"),
                                                    QStringLiteral("R000000000051211"), QStringLiteral("R000000000051221")}));
  EXPECT_TRUE(EtiquetasGancheira(2, db).isEmpty());
}

TEST_F(ConsultasEtiqueta, QuarterLabelsResolveToTheirQuarteringBox) {
  const struct {
    const char* codigo;
    const char* produto;  // empty: none found
    const char* caixa;
  } casos[] = {
      {"R0000000000501A1", "1001", "R000000000050111"},
      {"R000000000050111", "1001", "R000000000050111"},
      {"R0000000000501B3", "1002", "R000000000050123"},
      {"R000000000052111", "", ""},  // a carcass without quartering
      {"R000000000050131", "", ""},  // no such side
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    const TCodigoRastreabilidade quarto = DecodificaCodigo(QString::fromLatin1(c.codigo));
    ASSERT_FALSE(quarto.Recusado());
    const auto produto = BuscaProdutoQuarteio(quarto, 1, db);
    EXPECT_EQ(produto ? produto->codigo_produto : QString(), QString::fromLatin1(c.produto));
    const auto registro = RegistroQuarteio(double(quarto.idRegistroAbate), quarto.tipoPeca, quarto.banda, quarto.CodBarra, db);
    EXPECT_EQ(registro ? registro->CodBarra : QString(), QString::fromLatin1(c.caixa));
  }
  // No piece type: the quartering box numbered with the code itself.
  const auto porNumero = RegistroQuarteio(0, 0, 0, QStringLiteral("R000000000050213"), db);
  ASSERT_TRUE(porNumero);
  EXPECT_EQ(porNumero->id_lote_entrada, 107);
}

TEST_F(ConsultasEtiqueta, PalletsAndGroupedLabelsListTheirBoxes) {
  const QVector<TCaixaPallet> pallet = Pallet(1, 0, db);
  EXPECT_EQ(Numeros(pallet), QStringList({QStringLiteral("00000201"), QStringLiteral("00000202"), QStringLiteral("00000203"),
                                          QStringLiteral("00000204"), QStringLiteral("00000205")}));
  ASSERT_FALSE(pallet.isEmpty());
  EXPECT_NEAR(pallet.first().peso_total, 71.605, 1e-9);
  EXPECT_EQ(pallet.first().existe_produto_rendimento, 1);  // yield not in use
  EXPECT_EQ(Pallet(2, 0, db).size(), 6);
  EXPECT_TRUE(Pallet(3, 0, db).isEmpty());

  const struct {
    const char* codigo;
    double rastreio;
    int caixas;
    double idPallet;
  } casos[] = {
      {"OP00000000100003001", 0, 6, 0},
      {"OP00000000100003001", 1, 0, 0},  // the order's boxes carry no trace
      {"OP00000000200003001", 0, 0, 0},
      {"OP00000000100003002", 0, 0, 0},
      {"RP00000000100002010", 0, 4, 1},  // a reception's boxes stand under its id
      {"RP00000000100002010", 1, 4, 1},
      {"RP00000000100002010", 2, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    const QVector<TCaixaPallet> caixas = PalletAgrupadoPorLote(DecodificaCodigo(QString::fromLatin1(c.codigo)), c.rastreio, db);
    EXPECT_EQ(caixas.size(), c.caixas);
    if (!caixas.isEmpty()) {
      EXPECT_EQ(caixas.first().id_pallet, c.idPallet);
    }
  }
}

// What changes with the state of the stock: a weighed pallet box leaves the
// pallet, a reversed quartering no longer resolves.
TEST_F(ConsultasEtiqueta, WeighedBoxesAndReversedQuarteringsDropOut) {
  TTestDatabase::Executa(admin, QStringLiteral("insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, peso)"
                                               " values (990001, 221, 14.32)"));
  EXPECT_FALSE(Numeros(Pallet(1, 0, db)).contains(QStringLiteral("00000201")));
  EXPECT_EQ(Pallet(1, 0, db).size(), 4);

  TTestDatabase::Executa(admin, QStringLiteral("update terva_pcp.quarteio set data_estorno = now() where id_quarteio = 101"));
  const TCodigoRastreabilidade quarto = DecodificaCodigo(QStringLiteral("R000000000050111"));
  EXPECT_FALSE(RegistroQuarteio(double(quarto.idRegistroAbate), quarto.tipoPeca, quarto.banda, quarto.CodBarra, db));
  EXPECT_FALSE(BuscaProdutoQuarteio(quarto, 1, db));
}

// A company that prints its factory code inside the box number, with a
// 15-character layout: product (4), box number (8 from position 5), factory (3).
TEST_F(ConsultasEtiqueta, TheFactoryCodeLengthensTheBoxNumber) {
  const auto numero = [](const char* codigo) { return NumeroCaixaEtiqueta(QString::fromLatin1(codigo), 1, db); };
  EXPECT_EQ(numero("00000101"), QStringLiteral("00000101"));
  EXPECT_EQ(numero("200200000101"), QStringLiteral("00000101"));
  EXPECT_EQ(numero(" 200200000101\r"), QStringLiteral("00000101"));
  EXPECT_EQ(numero("0000010"), QString());  // no layout for 7 characters
  EXPECT_EQ(LocalizaParametros(QString(), QStringLiteral("12"), db)->posicao, 1);  // any field: the first
  EXPECT_EQ(LocalizaParametros(QStringLiteral("CODIGO_FABRICA"), QStringLiteral("12"), db)->qtdDigitos, 3);
  EXPECT_FALSE(LocalizaParametros(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("7"), db));

  TTestDatabase::Executa(admin, QStringLiteral(
      "insert into terva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)"
      " values (3, '15', 'Produto, caixa e fábrica');"
      "insert into terva_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, id_parametro_codigo_barras,"
      " sequencia, coluna_relacionada, posicao, qtd_digitos) values"
      " (6, 3, 1, 'CODIGO_PRODUTO', 1, 4), (7, 3, 2, 'NUMERO_CAIXA', 5, 8), (8, 3, 3, 'CODIGO_FABRICA', 13, 3);"
      "update terva_pcp.parametro_numero_etiqueta set imprime_empresa = 1 where codigo_empresa = 1"));
  TTestDatabase::Executa(admin, QStringLiteral(
      "create temp table caixa as select * from terva_pcp.lote_entrada where id_lote_entrada = 201;"
      "update caixa set id_lote_entrada = 901, numero_caixa = '00000901001';"
      "insert into terva_pcp.lote_entrada select * from caixa"));
  EXPECT_EQ(numero("200100000901001"), QStringLiteral("00000901001"));
  EXPECT_EQ(LoteEntrada(numero("200100000901001"), 1, db).value().id_lote_entrada, 901);
  // The shorter layouts can no longer hold the extended number.
  EXPECT_EQ(numero("00000101"), QString());
  EXPECT_EQ(numero("200200000101"), QString());
  // Another company keeps the plain number.
  EXPECT_EQ(NumeroCaixaEtiqueta(QStringLiteral("200100000901001"), 2, db), QStringLiteral("00000901"));
}

// A typed label is completed only where no barcode layout of its length cuts
// a box number of that length: the demo's 8-digit box numbers stand, a
// 12-digit code (its layout's box number has 8) and lengths without a layout
// are completed, "PA" never.
TEST_F(ConsultasEtiqueta, ATypedLabelIsCompletedWhereNoLayoutCutsItsLength) {
  const struct {
    const char* digitado;
    const char* esperado;
  } casos[] = {
      {"00009901", "00009901"},
      {"1234567890", "R000001234567890"},
      {"A123", "A000000000000123"},
      {"200200000101", "R000200200000101"},
      {"PA", "PA"},
      {"R000000000052111", "R000000000052111"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    EXPECT_EQ(CompletaEtiquetaDigitada(QString::fromLatin1(c.digitado), db), QString::fromLatin1(c.esperado));
  }
}

}  // namespace

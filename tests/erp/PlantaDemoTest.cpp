// The demo plant is a plant the station can run on: every label kind it reads
// resolves to stock, today's orders are there, the demo station has its
// scales, and the stored label queries run.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "tests/support/TestDatabase.h"

namespace {

// Runs the demo plant's checks against one test database and one connection, both opened once for
// the suite and shared by its tests. Each check is a query through Valor, whose first column is
// compared with a figure or text known from the demo data. NumeroCaixa sits in front of it for box
// labels, turning a scanned code into the number stored with the box. The statements written out
// here are selects and open no transaction, so a test that writes would change what the tests
// after it see.
class PlantaDemo : public ::testing::Test {
 protected:
  // Runs once before the first test. The connection is registered with Qt under the name "demo",
  // and teardown must use the same name.
  static void SetUpTestSuite() {
    banco = new TTestDatabase;
    db = banco->Conecta(QStringLiteral("demo"));
  }
  static void TearDownTestSuite() {
    db.close();
    // Assigning an empty QSqlDatabase gives up the static handle. Qt warns that a connection is
    // still in use if removeDatabase is called while a copy of it exists, so the handle goes first
    // and the database object last.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("demo"));
    delete banco;
    banco = nullptr;
  }
  // Runs a statement with one bound text value and gives its first column.
  static QVariant Valor(const QString& sql, const QString& valor = QString()) {
    QSqlQuery q(db);
    q.prepare(sql);
    // One bindValue fills every place where :v stands, so a statement may use it several times, as
    // the quarter label query does. A statement without :v is run with nothing bound.
    if (sql.contains(QLatin1String(":v"))) q.bindValue(QStringLiteral(":v"), valor);
    // A statement that yields no row counts as a failure too. The test goes on with an invalid
    // QVariant, which reads as 0 or as empty text, so a second failure usually follows from the
    // comparison.
    if (!q.exec() || !q.next()) {
      ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
      return {};
    }
    return q.value(0);
  }
  // The box number cut out of a box label by the barcode layout of its length.
  static QString NumeroCaixa(const QString& codigo) {
    // The layout is found by the length of the code: "00000101" looks up the key 8 and
    // "200200000101" the key 12. A length without a layout gives an empty string.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select i.posicao, i.qtd_digitos from terva_pcp.item_parametro_codigo_barras i"
                             " join terva_pcp.parametro_codigo_barras p"
                             " on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras"
                             " where p.campo_chave = :chave and i.coluna_relacionada = 'NUMERO_CAIXA'"));
    q.bindValue(QStringLiteral(":chave"), QString::number(codigo.size()));
    if (!q.exec() || !q.next()) return {};
    // posicao counts from 1 and mid() from 0, hence the minus one. With position 5 and 8 digits,
    // 200200000101 would become mid(4, 8), which is 00000101.
    return codigo.mid(q.value(0).toInt() - 1, q.value(1).toInt());
  }
  static TTestDatabase* banco;
  static QSqlDatabase db;
};
TTestDatabase* PlantaDemo::banco = nullptr;
QSqlDatabase PlantaDemo::db;

TEST_F(PlantaDemo, EveryLabelKindResolvesToLiveStock) {
  // Appended to queries that already have a where clause and name lote_entrada as l. A null flag
  // counts as not cancelled or not shipped.
  const QString vivas = QStringLiteral(" and coalesce(l.cancelado, 0) = 0 and coalesce(l.expedido, 0) = 0");
  // Box labels of both layouts
  for (const QString& codigo : {QStringLiteral("00000101"), QStringLiteral("200200000101")})
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada l where l.numero_caixa = :v") + vivas,
                    NumeroCaixa(codigo)).toInt(),
              1)
        << codigo.toStdString();
  // Quarter label: slaughter record (2-14), side (15), piece (16), with a live quartering box
  const QString quarto = QStringLiteral("R000000000050111");
  // The label splits into 0000000000501, 1 and 1, so it asks for record 501, side 1, piece 1. The
  // cast to numeric drops the leading zeros. Reversed quarters are left out through data_estorno,
  // and exactly one live box must remain.
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.quarteio q join terva_pcp.lote_entrada l"
                                 " on l.id_lote_entrada = q.id_lote_entrada join terva_pec.registro_abate r"
                                 " on r.id_registro_abate = q.id_registro_abate where q.data_estorno is null"
                                 " and q.id_registro_abate = cast(substr(:v, 2, 13) as numeric)"
                                 " and q.banda = cast(substr(:v, 15, 1) as numeric)"
                                 " and q.tipo_peca = cast(substr(:v, 16, 1) as numeric)") + vivas,
                  quarto).toInt(),
            1);
  // A carcass without quarter box, for automatic quartering
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.registro_abate r where r.id_registro_abate = 521"
                                 " and not exists (select 1 from terva_pcp.quarteio q where q.id_registro_abate = 521)"))
                .toInt(),
            1);
  // One scanned code, the query that resolves it through :v, and the number of live boxes
  // expected.
  struct Caso {
    const char* codigo;
    const char* sql;
    int caixas;
  };
  // The long codes carry two numbers after their two letters: nine digits from position 3 and
  // eight from position 12. OP00000000100003001 gives table 1 and product 3001, and
  // RP00000000100002010 gives reception 1 and product 2010. Product codes are compared as numbers,
  // so their leading zeros do not matter. The short codes are one letter followed by the id.
  const Caso casos[] = {
      {"G1", "select count(*) from terva_pcp.lote_entrada l join terva_pcp.gancheira g on g.id_gancheira = l.id_gancheira"
             " where g.id_gancheira = cast(trim(substr(:v, 2, 15)) as numeric) and g.data_desmontagem is null",
       4},
      {"P1", "select count(*) from terva_pcp.lote_entrada l where l.id_pallet = cast(substr(:v, 2) as numeric)", 5},
      // A rail pallet: its boxes are carcass quarters of existing slaughter records.
      {"P2", "select count(*) from terva_pcp.lote_entrada l join terva_pec.registro_abate r"
             " on r.id_registro_abate = cast(substr(l.numero_caixa, 2, 13) as numeric)"
             " where l.id_pallet = cast(substr(:v, 2) as numeric)",
       6},
      {"OP00000000100003001", "select count(*) from terva_pcp.lote_entrada l join terva_ven.produto p"
                              " on p.sequencial_produto = l.sequencial_produto"
                              " where l.id_tabela_pcp = cast(substr(:v, 3, 9) as numeric)"
                              " and cast(p.codigo_produto as numeric) = cast(substr(:v, 12, 8) as numeric)",
       6},
      {"RP00000000100002010", "select count(*) from terva_pcp.lote_entrada l join terva_ven.item_recepcao_produto i"
                              " on i.id_item_recepcao_produto = l.id_item_recepcao_produto join terva_ven.produto p"
                              " on p.sequencial_produto = l.sequencial_produto"
                              " where i.id_recepcao_produto = cast(substr(:v, 3, 9) as numeric)"
                              " and cast(p.codigo_produto as numeric) = cast(substr(:v, 12, 8) as numeric)",
       4},
      // The reception of order 6's product, read at that order.
      {"RP00000000200003001", "select count(*) from terva_pcp.lote_entrada l join terva_ven.item_recepcao_produto i"
                              " on i.id_item_recepcao_produto = l.id_item_recepcao_produto join terva_ven.produto p"
                              " on p.sequencial_produto = l.sequencial_produto"
                              " join terva_pcp.ordem_producao o on o.sequencial_produto = l.sequencial_produto"
                              " where i.id_recepcao_produto = cast(substr(:v, 3, 9) as numeric) and o.id_ordem_producao = 6"
                              " and cast(p.codigo_produto as numeric) = cast(substr(:v, 12, 8) as numeric)",
       3},
  };
  // The live-box condition is added here, so each query in the table must end inside its where
  // clause. A wrong count is reported with its code and the remaining cases still run.
  for (const Caso& c : casos)
    EXPECT_EQ(Valor(QString::fromLatin1(c.sql) + vivas, QString::fromLatin1(c.codigo)).toInt(), c.caixas) << c.codigo;
}

TEST_F(PlantaDemo, TodaysOrdersUsersAndTheDemoStation) {
  // Both the table's planned date and the order's own date must be the server's current date. Two
  // different production lines must have such orders.
  EXPECT_EQ(Valor(QStringLiteral("select count(distinct t.id_linha_producao) from terva_pcp.ordem_producao o"
                                 " join terva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp"
                                 " where t.data_programacao = current_date and o.data = current_date")).toInt(),
            2);
  EXPECT_EQ(Valor(QStringLiteral("select string_agg(tipo_processo || coalesce(possui_etapas_producao, 0), ','"
                                 " order by id_linha_producao) from terva_pcp.linha_producao l"
                                 " join terva_pcp.usuario_linha_producao u using (id_linha_producao)"
                                 " where u.usuario = upper(session_user)")).toString(),
            QStringLiteral("D0,I1"));
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_rh.funcionario where username in ('TERVA', 'SUPERVISOR')")).toInt(), 2);
  EXPECT_EQ(Valor(QStringLiteral(
                      "select string_agg(i.comunicacao || ':' || coalesce(i.ip || ':' || i.ip_porta, i.porta) || ':' || i.padrao,"
                      " ',' order by i.padrao desc) from terva_pcp.parametro_balanca p"
                      " join terva_pcp.parametro_balanca_item i on i.id_parametro_balanca = p.id_parametro_balanca"
                      " where upper(p.estacao) = :v and p.codigo_empresa = 1"),
                  QStringLiteral("DEMO-DESOSSA"))
                .toString(),
            QStringLiteral("I:127.0.0.1:9101:1,S:/tmp/deboning-scale-tty:0"));
}

// The label queries stored in the layouts run with the parameters the module
// binds, and return the columns the layouts name.
TEST_F(PlantaDemo, StoredLabelQueriesRunAndFeedTheirLayouts) {
  QSqlQuery zpl(db);
  // The statement is itself data: Valor fetches its text from the layout row, and it is then
  // prepared like any other query.
  zpl.prepare(Valor(QStringLiteral("select sql from terva_ven.layout_exp where id_layout_exp = 1")).toString());
  zpl.bindValue(QStringLiteral(":ID_LOTE_ENTRADA"), 201.0);
  // Stops the test on failure, because the checks below read the current row.
  ASSERT_TRUE(zpl.exec() && zpl.next()) << zpl.lastError().text().toStdString();
  const QString modelo = Valor(QStringLiteral("select layout_etiqueta from terva_ven.layout_exp where id_layout_exp = 1")).toString();
  // Each column the query returns must appear in the template between double angle brackets, such
  // as <<NUMERO_CAIXA>>. indexOf is case-sensitive here, so column names and placeholders must
  // agree in upper and lower case.
  for (int i = 0; i < zpl.record().count(); ++i)
    EXPECT_NE(modelo.indexOf(QStringLiteral("<<%1>>").arg(zpl.record().fieldName(i))), -1) << zpl.record().fieldName(i).toStdString();
  EXPECT_EQ(zpl.value(QStringLiteral("NUMERO_CAIXA")).toString(), QStringLiteral("00000101"));

  QSqlQuery linha(db);
  // Layout 2 is built from records and fields instead of one template text, so its names are read
  // from the field rows below.
  linha.prepare(Valor(QStringLiteral("select sql from terva_ven.layout_exp where id_layout_exp = 2")).toString());
  linha.bindValue(QStringLiteral(":ID_ORDEM_PRODUCAO"), 1.0);
  ASSERT_TRUE(linha.exec() && linha.next()) << linha.lastError().text().toStdString();
  // Every variable field of the record layouts names a column of its query.
  EXPECT_EQ(Valor(QStringLiteral("select string_agg(c.conteudo, ',' order by r.ordem, c.ordem) from terva_ven.layout_exp_campo c"
                                 " join terva_ven.layout_exp_registro r using (id_layout_exp_registro)"
                                 " where r.id_layout_exp = 2 and c.tipo = 'V'")).toString(),
            QStringLiteral("DESCRICAO,PESO,CODIGO_PRODUTO"));
  // These are the names just read from the layout, so the text above and this list must change
  // together. indexOf gives -1 for a column the query does not return.
  for (const QString& coluna : {QStringLiteral("DESCRICAO"), QStringLiteral("PESO"), QStringLiteral("CODIGO_PRODUTO")})
    EXPECT_GE(linha.record().indexOf(coluna), 0) << coluna.toStdString();

  QSqlQuery destino(db);
  destino.prepare(Valor(QStringLiteral("select sql from terva_ven.layout_exp where id_layout_exp = 3")).toString());
  // The lot is bound as text and must come back as "0001"; handled as a number it would lose its
  // zeros.
  destino.bindValue(QStringLiteral(":LOTE"), QStringLiteral("0001"));
  destino.bindValue(QStringLiteral(":DATA_PRODUCAO"), QDateTime::currentDateTime());
  destino.bindValue(QStringLiteral(":DATA_ABATE"), QDateTime::currentDateTime().addDays(-1));
  destino.bindValue(QStringLiteral(":DIA"), 1.0);
  ASSERT_TRUE(destino.exec() && destino.next()) << destino.lastError().text().toStdString();
  EXPECT_EQ(destino.value(QStringLiteral("LOTE")).toString(), QStringLiteral("0001"));
}

}  // namespace

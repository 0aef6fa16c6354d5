// The weighing report of an order: its totals against the database's own
// sums, its read-only connection, and its PDF read back as text.
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QRadioButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QTest>
#include <QToolButton>

#include "host/ConexaoPropria.h"
#include "host/Query.h"
#include "reports/ResumoPesagem.h"
#include "reports/TF_PesagemDesossaImpressao.h"
#include "tests/station/EstacaoFixture.h"

namespace {

TEST(FormatosRelatorio, GramsFromTheDatabaseAndTheReportsNumberFormats) {
  // Kilograms arrive as decimal text and become whole grams: a short fraction is filled up, so
  // "0.5" gives 500, and a text with no fraction is multiplied out, so "17" gives 17000. Empty
  // text counts as zero.
  const struct {
    const char* quilos;
    qint64 gramas;
  } gramas[] = {{"12.345", 12345}, {"0.5", 500}, {"17", 17000}, {"-1.2", -1200}, {"", 0}, {"1234567.891", 1234567891}};
  for (const auto& c : gramas) EXPECT_EQ(GramasDe(QString::fromLatin1(c.quilos)), c.gramas) << c.quilos;
  // A null value gives zero as well, which is what SQL returns for a sum over no rows.
  EXPECT_EQ(GramasDe(QVariant()), 0);
  // Halves round away from zero on both sides: 1234565 g with two decimals is 1,234.565 kg and
  // prints as 1,234.57, its negative as -1,234.57, while 1234564 g stays at 1,234.56. With no
  // decimals 1500 g prints as 2.
  const struct {
    qint64 gramas;
    int decimais;
    const char* texto;
  } pesos[] = {{12345, 3, "12.345"},         {1234567, 3, "1,234.567"}, {1234565, 2, "1,234.57"},
               {1234564, 2, "1,234.56"},     {0, 3, "0.000"},           {999999999, 3, "999,999.999"},
               {-1234565, 2, "-1,234.57"},   {5, 2, "0.01"},            {1500, 0, "2"}};
  for (const auto& c : pesos) EXPECT_EQ(FormataPeso(c.gramas, c.decimais), QString::fromLatin1(c.texto)) << c.gramas;
  // Piece counts print with two decimals unless the caller asks for another number.
  EXPECT_EQ(FormataPecas(3), QStringLiteral("3.00"));
  EXPECT_EQ(FormataPecas(1234, 0), QStringLiteral("1,234"));
  TProdutoResumo p;
  p.pecas = 3;
  p.taras = 1000;  // 333.33.. g: rounded to the gram
  EXPECT_EQ(p.TaraMedia(), 333);
  p.taras = 1001;  // 333.666..
  EXPECT_EQ(p.TaraMedia(), 334);
}

// Adds to the station fixture two ways of preparing an order, and a comparison of the summary with
// sums that PostgreSQL computes on its own from the same rows.
class TRelatorioNoBanco : public TEstacaoNoBanco {
 protected:
  // Yesterday's order 13, with two species and two qualities, closed.
  void PreparaOrdem13() {
    // The two conditions cut across each other: numbers above 8 change species and product, even
    // numbers change quality and tares. Number 10 gets both changes and number 9 just the first,
    // so a quality can occur under more than one species.
    Sql(QStringLiteral("update terva_pec.pesagem_desossa set id_especie_gado = 2, sequencial_produto = 202"
                       " where id_ordem_producao = 13 and numero > 8;"
                       "update terva_pec.pesagem_desossa set id_qualidade_carcaca = 2, tara_gancheira = 1.2, tara_carretilha = 0.5"
                       " where id_ordem_producao = 13 and numero % 2 = 0;"
                       "update terva_pcp.ordem_producao set situacao = 'A' where id_ordem_producao = 13"));
  }

  // Generates an order of `n` weighings over species, products, qualities and hours.
  void GeraOrdemGrande(int ordem, int n) {
    // All values derive from g, so a run can be repeated. For g = 1 the weight is 5 + 7919 / 1000
    // = 12.919 kg, the product 202 and the time 05:00:09. Multiples of 7 have no quality and
    // multiples of 5 no hook tare, to exercise the nulls. The space after each modulo sign
    // matters: QString::arg would read %13 as a place marker.
    Sql(QStringLiteral("insert into terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sequencial_produto,"
                       " quantidade, codigo_unidade_medida, situacao, id_procedencia, data, placa)"
                       " values (%1, 5, 1, 201, 9000, 'KG', 'A', 1, current_date - 1, 'ABC1D23');"
                       "insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto,"
                       " peso, data_movimento, id_especie_gado, id_qualidade_carcaca, tara_gancheira, tara_carretilha,"
                       " tara_balancim, nome_terminal, id_local_producao)"
                       " select 100000 + g, %1, g, 201 + g % 13, round((5 + (g * 7919 % 20000) / 1000.0)::numeric, 3),"
                       " current_date - 1 + time '05:00' + g * interval '9 seconds', 1 + g % 2,"
                       " case when g % 7 = 0 then null else 1 + g % 3 end,"
                       " case when g % 5 = 0 then null else 1.2 end, 0.5, (g % 3) / 10.0, 'DEMO-DESOSSA', 0"
                       " from generate_series(1, %2) g")
            .arg(ordem)
            .arg(n));
  }

  TResumoPesagem Resumo(int ordem, bool quebra) {
    // Company 1 and yesterday are fixed here, so an order prepared for a test must carry both or
    // the summary comes back empty.
    return LeResumoPesagem(DataBase(), {1, QDate::currentDate().addDays(-1), double(ordem), quebra});
  }

  // Every total of the summary equals the database's sum of the same group.
  void ConfereComSomasSql(const TResumoPesagem& r, int ordem, bool quebra) {
    // Each level below appends one more condition to this text, so species, product and quality
    // are summed over ever narrower sets of the same rows.
    const QString base = QStringLiteral(" from terva_pec.pesagem_desossa where id_ordem_producao = %1").arg(ordem);
    EXPECT_EQ(r.pecas, Valor(QStringLiteral("select count(*)") + base).toInt());
    // The sum travels as text so that GramasDe gets the exact decimal digits and no binary
    // fraction can shift a gram.
    EXPECT_EQ(r.peso, GramasDe(Valor(QStringLiteral("select sum(peso)::text") + base)));
    int especies = 0;
    for (const TEspecieResumo& e : r.especies) {
      ++especies;
      // Rows with no species are expected in a group with id 0, hence the coalesce; the quality
      // filter further down works the same way.
      const QString daEspecie = base + QStringLiteral(" and coalesce(id_especie_gado, 0) = %1").arg(e.id);
      EXPECT_EQ(e.pecas, Valor(QStringLiteral("select count(*)") + daEspecie).toInt());
      EXPECT_EQ(e.peso, GramasDe(Valor(QStringLiteral("select sum(peso)::text") + daEspecie)));
      for (const TProdutoResumo& p : e.produtos) {
        const QString doProduto = daEspecie + QStringLiteral(" and sequencial_produto = %1").arg(p.sequencial);
        EXPECT_EQ(p.pecas, Valor(QStringLiteral("select count(*)") + doProduto).toInt());
        EXPECT_EQ(p.peso, GramasDe(Valor(QStringLiteral("select sum(peso)::text") + doProduto)));
        // The database takes the three tares with null as zero, divides by the row count and
        // rounds to three decimals of a kilogram, which is the whole gram that TaraMedia returns.
        EXPECT_EQ(p.TaraMedia(),
                  GramasDe(Valor(QStringLiteral("select round(sum(coalesce(tara_gancheira, 0) + coalesce(tara_carretilha, 0)"
                                                " + coalesce(tara_balancim, 0)) / count(*), 3)::text") +
                                 doProduto)))
            << p.codigo.toStdString();
        // Without the quality break a product still has one quality entry, with id 0 and no
        // description, and there is no quality to compare with the database.
        if (!quebra) {
          EXPECT_EQ(p.qualidades.size(), 1);
          EXPECT_EQ(p.qualidades.value(0).id, 0);
          EXPECT_EQ(p.qualidades.value(0).descricao, QString());
          continue;
        }
        for (const TQualidadeResumo& q : p.qualidades) {
          const QString daQualidade = doProduto + QStringLiteral(" and coalesce(id_qualidade_carcaca, 0) = %1").arg(q.id);
          EXPECT_EQ(q.pecas(), Valor(QStringLiteral("select count(*)") + daQualidade).toInt());
          EXPECT_EQ(q.peso, GramasDe(Valor(QStringLiteral("select sum(peso)::text") + daQualidade)));
        }
      }
    }
    // The loop looks just at the species the summary contains; this count catches one that was
    // left out.
    EXPECT_EQ(especies, Valor(QStringLiteral("select count(distinct coalesce(id_especie_gado, 0))") + base).toInt());
  }

  static QString PdfComoTexto(const QString& arquivo) {
    QProcess p;
    // The -layout option keeps the columns of a line together and the final dash sends the text to
    // standard output. If the program cannot start, the result is empty and the callers' text
    // checks fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

TEST_F(TRelatorioNoBanco, DemoOrderTotalsEqualTheDatabaseWithAndWithoutTheQualityBreak) {
  PreparaOrdem13();
  for (bool quebra : {true, false}) {
    SCOPED_TRACE(quebra);
    const TResumoPesagem r = Resumo(13, quebra);
    // The size is asserted because the next lines index both species.
    ASSERT_EQ(r.especies.size(), 2);
    EXPECT_EQ(r.especies[0].descricao, QStringLiteral("Bovino"));
    EXPECT_EQ(r.especies[1].descricao, QStringLiteral("Bubalino"));
    EXPECT_EQ(r.especies[0].peso + r.especies[1].peso, r.peso);
    EXPECT_EQ(r.cabecalho.placa, QStringLiteral("QRT4E21"));
    ConfereComSomasSql(r, 13, quebra);
  }
  // Another company or another date: nothing.
  EXPECT_TRUE(LeResumoPesagem(DataBase(), {2, QDate::currentDate().addDays(-1), 13, true}).Vazio());
  // The filter needs company, date and order to agree: order 13 exists, yet today's date finds
  // nothing.
  EXPECT_TRUE(LeResumoPesagem(DataBase(), {1, QDate::currentDate(), 13, true}).Vazio());
}

TEST_F(TRelatorioNoBanco, AnOrderOfFiveThousandWeighingsAddsUpToTheGram) {
  // At 9 seconds apart, 5000 weighings span 12.5 hours, from just after 05:00 to 17:30 of the same
  // day.
  GeraOrdemGrande(900, 5000);
  for (bool quebra : {true, false}) {
    SCOPED_TRACE(quebra);
    const TResumoPesagem r = Resumo(900, quebra);
    EXPECT_EQ(r.pecas, 5000);
    ConfereComSomasSql(r, 900, quebra);
    // The hourly weights are a second split of the same rows, so they must add up to the order's
    // total with no gram lost between hours.
    qint64 porHora = 0;
    for (qint64 g : r.pesoPorHora) porHora += g;
    EXPECT_EQ(porHora, r.peso);
  }
}

TEST_F(TRelatorioNoBanco, TheReportConnectionIsReadOnlyAndFollowsItsServerSetting) {
  // The two names are environment variables that can redirect this connection; they are unset at
  // first, so the first part of the test talks to the test database.
  TConexaoPropria leitura(QStringLiteral("teste"), {true, "DEBONING_TEST_REPORT_HOST", "DEBONING_TEST_REPORT_PORT"});
  QSqlDatabase db = leitura.Conexao();
  EXPECT_EQ(TQuery(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"), db).Open(), true);
  try {
    // Exec has to throw here; the line after it is reached just when the server accepted the
    // write.
    TQuery(QStringLiteral("update terva_pcp.ordem_producao set observacao = 'x' where id_ordem_producao = 1"), db).Exec();
    ADD_FAILURE() << "a write went through the report's connection";
  } catch (const EBancoDados& e) {
    // SQLSTATE 25006 is PostgreSQL's code for a write in a read-only transaction, so another
    // error, such as a missing table, would not satisfy the test.
    EXPECT_EQ(e.SqlState(), QStringLiteral("25006"));
  }
  // The company and role of the shared session came along.
  EXPECT_EQ(TQuery(QStringLiteral("select terva.pkg_terva__get_empresa()"), db).Open(), true);
  // The connection is closed first so that the next Conexao has to open a new one, now with the
  // changed variables.
  leitura.Fecha();
  qputenv("DEBONING_TEST_REPORT_HOST", "127.0.0.1");
  qputenv("DEBONING_TEST_REPORT_PORT", "1");
  EXPECT_THROW(leitura.Conexao(), EBancoDados);
  // The variables belong to the whole process, so they are removed again for the tests that run
  // after this one.
  qunsetenv("DEBONING_TEST_REPORT_HOST");
  qunsetenv("DEBONING_TEST_REPORT_PORT");
}

TEST_F(TRelatorioNoBanco, ImprimeOnAClosedOrderGivesBothLayoutsAsPdfWithTheDatabaseTotals) {
  PreparaOrdem13();
  TF_PesagemDesossa& lista = AbreLista();
  // The list has to show yesterday before order 13 can be selected in it.
  lista.AdrockDateTimeEdit1->setDate(QDate::currentDate().addDays(-1));
  SelecionaOrdem(13);
  ASSERT_TRUE(lista.b_imprime->isEnabled());
  QStringList pdfs;
  // Replies are queued before the click because the dialogs block it. There is one Ok for each of
  // the two exports.
  dialogos.RespondeMensagem(QMessageBox::Ok);
  dialogos.RespondeMensagem(QMessageBox::Ok);
  // This runs while the dialog is open inside the click on b_imprime. The path is read after each
  // export, since the screen changes layout in between.
  dialogos.Responde(QStringLiteral("F_PesagemDesossaImpressao"), [&](QDialog& d) {
    auto& tela = static_cast<TF_PesagemDesossaImpressao&>(d);
    QTest::mouseClick(tela.B_Exportar, Qt::LeftButton);
    pdfs << tela.ArquivoPdf();
    QTest::mouseClick(tela.rbSintetico, Qt::LeftButton);
    QTest::mouseClick(tela.B_Exportar, Qt::LeftButton);
    pdfs << tela.ArquivoPdf();
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(lista.b_imprime, Qt::LeftButton);
  // The click returns after the dialog has closed, so both paths must be in the list before it is
  // indexed.
  ASSERT_EQ(pdfs.size(), 2);
  const QString total = FormataPeso(GramasDe(Valor(QStringLiteral(
      "select sum(peso)::text from terva_pec.pesagem_desossa where id_ordem_producao = 13"))));
  const int pecas = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 13")).toInt();
  const QString analitico = PdfComoTexto(pdfs[0]);
  const QString sintetico = PdfComoTexto(pdfs[1]);
  EXPECT_TRUE(analitico.contains(QStringLiteral("Resumo de Pesagem para Desossa - Analítico"))) << analitico.toStdString();
  EXPECT_TRUE(sintetico.contains(QStringLiteral("Resumo de Pesagem para Desossa - Sintético"))) << sintetico.toStdString();
  for (const QString& texto : {analitico, sintetico}) {
    EXPECT_TRUE(texto.contains(QStringLiteral("Espécie: Bovino")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Espécie: Bubalino")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Qualidade: Segunda")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Peso por Hora (Kg)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Peças por Produto")));
    EXPECT_TRUE(texto.contains(QStringLiteral("QRT4E21")));
    // The summary line: the database's count and sum.
    const QRegularExpression totalGeral(QStringLiteral("Total Geral:?\\s+%1(\\.00)?\\s+Peças\\s+").arg(pecas) +
                                        QRegularExpression::escape(total) + QStringLiteral("\\s+Kg"));
    // The pattern allows a missing colon and a piece count with or without .00, because the
    // layouts may write them differently. The total is escaped since its decimal point would
    // otherwise match any character.
    EXPECT_TRUE(totalGeral.match(texto).hasMatch()) << texto.toStdString();
  }
  // Every weight is listed in the analytic layout.
  QSqlQuery pesos(modulo_->Host());
  ASSERT_TRUE(pesos.exec(QStringLiteral("select peso::text from terva_pec.pesagem_desossa where id_ordem_producao = 13")));
  // The " -" after the weight ties the match to an entry in the list; the same figure in a total
  // line, followed by Kg, does not count.
  while (pesos.next())
    EXPECT_TRUE(analitico.contains(FormataPeso(GramasDe(pesos.value(0))) + QStringLiteral(" -")))
        << pesos.value(0).toString().toStdString();
  // After a failure the PDFs stay on disk so that they can be opened.
  if (!HasFailure())
    for (const QString& arquivo : pdfs) QFile::remove(arquivo);
}

TEST_F(TRelatorioNoBanco, AnOrderWithoutWeighingsPrintsNothing) {
  // Order 3 is given the same status as the other printed orders, which leaves the lack of
  // weighings as the reason for printing nothing.
  Sql(QStringLiteral("update terva_pcp.ordem_producao set situacao = 'A' where id_ordem_producao = 3"));
  TF_PesagemDesossaImpressao tela({1, QDate::currentDate(), 3, true});
  // The reply must be waiting before the click, because the message box blocks until it is
  // answered.
  dialogos.RespondeMensagem(QMessageBox::Ok);
  QTest::mouseClick(tela.B_Imprime, Qt::LeftButton);
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("Não há nada a ser impresso!!!")});
}

}  // namespace

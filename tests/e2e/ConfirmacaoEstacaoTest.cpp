// The station producing: the host program with the module, the network scale
// and the label printer simulators, each in its own process. The operator
// types the product, which opens the weighing, and the stable piece confirms
// itself;
// the database, the screen and the printer then hold the same weighing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/e2e/ExecutaHost.h"
#include "tests/support/Simuladores.h"

namespace {

class ConfirmacaoEstacao : public ::testing::Test {
 protected:
  void SetUp() override {
    pastaAnterior_ = QDir::currentPath();
    QDir::setCurrent(estacao_.path());  // the station's folder: its printer port file
  }
  void TearDown() override { QDir::setCurrent(pastaAnterior_); }

  QVariant Valor(const QString& consulta) {
    QVariant v;
    {
      QSqlDatabase admin = banco_.ConectaAdmin(QStringLiteral("admin"));
      v = TTestDatabase::Valor(admin, consulta);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return v;
  }
  void Sql(const QString& comando) {
    {
      QSqlDatabase admin = banco_.ConectaAdmin(QStringLiteral("admin"));
      TTestDatabase::Executa(admin, comando);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  }

  TTestDatabase banco_;
  QTemporaryDir estacao_, trabalhos_;
  QString pastaAnterior_;
};

TEST_F(ConfirmacaoEstacao, AStablePieceBecomesAWeighingOnScreenInTheDatabaseAndAtThePrinter) {
  TSimulador impressora(QStringLiteral("printer-sim"),
                        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), trabalhos_.path()});
  ASSERT_GT(impressora.Porta(), 0);
  QFile ini(QDir(estacao_.path()).filePath(QStringLiteral("PORTIMPRESSORA.INI")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("[F_PesagemDesossaDetalhe]\r\nPORTIMPRESSORA=tcp://127.0.0.1:%1\r\n")
                .arg(impressora.Porta())
                .toLatin1());
  ini.close();
  // 14.4 kg gross in the cuts' default container (the 12.5 kg cart): a Picanha of 1.9 kg.
  TSimuladorBalanca balanca({QStringLiteral("\\x02E014400\\x03")});
  Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = null where id_ordem_producao = 1;"
                     "update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1;"
                     "update terva_pcp.linha_producao set localiza_op_said_prod_codbarra = 1 where id_linha_producao = 1")
          .arg(balanca.Porta()));

  const int antes =
      Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 1")).toInt();
  QProcessEnvironment ambiente;
  ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-DESOSSA"));
  const TExecucaoHost r = ExecutaHost(
      banco_,
      {QStringLiteral("--auto"),
       QStringLiteral("click:btnIniciar;type:Edit3=2001;wait:2000;key:F5;wait:1000;dump;close")},
      ambiente);
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString() << r.saida.toStdString();

  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 1")).toInt(),
            antes + 1);
  EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', d.peso, p.codigo_produto, d.forma_entrada) "
                                 "from terva_pec.pesagem_desossa d join terva_ven.produto p "
                                 "on p.sequencial_produto = d.sequencial_produto where d.id_ordem_producao = 1 "
                                 "order by d.numero desc limit 1"))
                .toString(),
            QStringLiteral("1.900|2001|B"));
  EXPECT_TRUE(r.saida.contains(QStringLiteral("Label28\tPeso Confirmado!"))) << r.saida.toStdString();
  EXPECT_FALSE(r.saida.contains(QStringLiteral("window\t\t"))) << "no message box: " << r.saida.toStdString();

  const QStringList jobs = QDir(trabalhos_.path()).entryList({QStringLiteral("job-*.prn")}, QDir::Files);
  ASSERT_EQ(jobs.size(), 1);
  QFile job(QDir(trabalhos_.path()).filePath(jobs.first()));
  ASSERT_TRUE(job.open(QIODevice::ReadOnly));
  const QByteArray etiqueta = job.readAll();
  // The line's label of the order's newest weighing: its weight and product.
  EXPECT_TRUE(etiqueta.contains("^XA")) << etiqueta.toStdString();
  EXPECT_TRUE(etiqueta.contains("1.900") || etiqueta.contains("1,900")) << etiqueta.toStdString();
}

}  // namespace

// A label read at the station in the real host program: the operator picks
// "Leitor" (--auto mode:2), the serial reader (reader-sim on a pseudo-
// terminal named by the station's settings) sends a box's code, and the
// weighing is recorded against that box; the same code read again is
// refused, the box having left stock with its weighing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/e2e/ExecutaHost.h"
#include "tests/support/Simuladores.h"

namespace {

TEST(LeitorNoHost, ACodeFromTheReaderRecordsItsBoxAndIsRefusedTheSecondTime) {
  TTestDatabase banco;
  QTemporaryDir estacao, trabalhos;
  const QString pastaAnterior = QDir::currentPath();
  QDir::setCurrent(estacao.path());  // the station's folder: its printer port file
  TSimulador impressora(QStringLiteral("printer-sim"),
                        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), trabalhos.path()});
  QFile ini(QDir(estacao.path()).filePath(QStringLiteral("PORTIMPRESSORA.INI")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("[F_PesagemDesossaDetalhe]\r\nPORTIMPRESSORA=tcp://127.0.0.1:%1\r\n").arg(impressora.Porta()).toLatin1());
  ini.close();
  const QString link = estacao.filePath(QStringLiteral("leitor"));
  TSimulador leitor(QStringLiteral("reader-sim"), {QStringLiteral("--link"), link});
  TSimuladorBalanca balanca({QStringLiteral("\\x02E000000\\x03")});
  {
    QSqlDatabase admin = banco.ConectaAdmin(QStringLiteral("admin"));
    TTestDatabase::Executa(
        admin,
        QStringLiteral("update terva_pcp.ordem_producao set data_abate = null where id_ordem_producao = 1;"
                       "update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1;"
                       "update terva_pcp.parametro_balanca set tipo_leitor = 'S', porta_leitor = '%2',"
                       " string_inicio_leitor = chr(2), string_fim_leitor = chr(13) || chr(10) where id_parametro_balanca = 1;"
                       // The chamber's Contra-filé boxes are raw material of table 1, read without a check weighing.
                       "insert into terva_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 2002);"
                       "update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 1 where id_tabela_pcp = 1")
            .arg(balanca.Porta())
            .arg(link));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin"));
  QSqlDatabase db = banco.ConectaAdmin(QStringLiteral("verifica"));
  const auto pesagensDaCaixa = [&] {
    return TTestDatabase::Valor(db, QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_lote_entrada = 201"))
        .toInt();
  };

  QProcessEnvironment ambiente;
  ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-DESOSSA"));
  // Order 1 without a slaughter date opens on the scale; mode:2 is the operator's click on "Leitor".
  THostEmExecucao host(banco,
                       {QStringLiteral("--auto"), QStringLiteral("click:btnIniciar;wait:1000;dump;mode:2;wait:1500;dump;"
                                                                 "wait:12000;dump;close")},
                       ambiente);
  if (!host.EsperaSaida(QStringLiteral("lblStatusLeitor\tLeitor: funcionando"), 30000)) {
    const TExecucaoHost r = host.Termina();
    QDir::setCurrent(pastaAnterior);
    FAIL() << r.saida.toStdString() << r.erros.toStdString();
  }
  leitor.Processo().write("00000101\n");
  EXPECT_TRUE(EsperaAte([&] { return pesagensDaCaixa() == 1; }, 10000));
  // What the reader sends while the station still records and prints is
  // dropped with the rest of that reading: the operator reads again.
  for (int i = 0; i < 3; ++i) {
    EsperaAte([] { return false; }, 2000);
    leitor.Processo().write("00000101\n");
  }
  const TExecucaoHost r = host.Termina();
  QDir::setCurrent(pastaAnterior);
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();

  // Before the click the station was on the scale and its reader unused.
  const QString antes = r.saida.section(QStringLiteral("lblStatusLeitor\t"), 1, 1).section(QLatin1Char('\n'), 0, 0);
  EXPECT_EQ(antes, QStringLiteral("Leitor: não usado")) << r.saida.toStdString();
  EXPECT_EQ(pesagensDaCaixa(), 1);
  EXPECT_EQ(TTestDatabase::Valor(db, QStringLiteral("select concat_ws('|', peso, forma_entrada, etiqueta_rastreabilidade) "
                                                    "from terva_pec.pesagem_desossa where id_lote_entrada = 201"))
                .toString(),
            QStringLiteral("21.350|L|00000101"));
  EXPECT_EQ(TTestDatabase::Valor(db, QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 201")).toInt(), 1);
  // The box's weighing took it out of stock: the lookup no longer finds it.
  EXPECT_TRUE(r.saida.contains(QStringLiteral("Etiqueta Inexistente!"))) << r.saida.toStdString();
}

}  // namespace

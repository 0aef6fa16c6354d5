// scale-monitor the way a technician commissions a station: settings from
// the demo plant's database, frames from the simulator, on a console.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlDatabase>

#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

// Runs the scale-monitor tool as a child process and judges it by its exit status and printed
// lines. The first case chains three parts in a fixed order: the simulator starts and gets a port,
// that port is written into the settings row, and then the monitor finds the scale through the
// database. The second case pipes frames into standard input and needs neither database nor
// simulator. Both expect one output line per frame.
TEST(MonitorNoBanco, ReadsTheTerminalsScaleWithSettingsFromTheDatabaseOnAConsole) {
  TTestDatabase banco;
  TSimuladorBalanca balanca({QStringLiteral("\\x02E012500\\x03")});
  ASSERT_GT(balanca.Porta(), 0);
  {
    QSqlDatabase admin = banco.ConectaAdmin(QStringLiteral("monitor_admin"));
    TTestDatabase::Executa(admin, QStringLiteral("update terva_pcp.parametro_balanca_item set ip_porta = %1 "
                                                 "where id_parametro_balanca_item = 1")
                                      .arg(balanca.Porta()));
  }
  // The block above ends first so that its handle is gone: Qt warns and leaves queries unusable
  // when a connection is removed while a QSqlDatabase still refers to it.
  QSqlDatabase::removeDatabase(QStringLiteral("monitor_admin"));

  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  // A console: no display and no platform chosen.
  for (const char* nome : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) ambiente.remove(QLatin1String(nome));
  // libpq reads the PG* variables, so the child reaches this test's own database without a
  // connection argument.
  ambiente.insert(QStringLiteral("PGHOST"), TTestDatabase::Socket());
  ambiente.insert(QStringLiteral("PGPORT"), QString::number(TTestDatabase::Porta()));
  ambiente.insert(QStringLiteral("PGUSER"), QStringLiteral("terva"));
  ambiente.insert(QStringLiteral("PGDATABASE"), banco.Nome());
  QProcess monitor;
  monitor.setProcessEnvironment(ambiente);
  monitor.start(QStringLiteral(DEBONING_TOOLS_DIR "/scale-monitor"),
                {QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--frames"),
                 QStringLiteral("3"), QStringLiteral("--timeout"), QStringLiteral("5000")});
  ASSERT_TRUE(monitor.waitForFinished(20000));
  const QString saida = QString::fromUtf8(monitor.readAllStandardOutput());
  const QString erros = QString::fromUtf8(monitor.readAllStandardError());
  ASSERT_EQ(monitor.exitStatus(), QProcess::NormalExit) << erros.toStdString();
  EXPECT_EQ(monitor.exitCode(), 0) << erros.toStdString();
  const QStringList linhas = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The script holds one frame, yet three lines are due because the simulator repeats it. With
  // three decimals, 012500 reads as 12.500.
  ASSERT_EQ(linhas.size(), 3) << saida.toStdString() << erros.toStdString();
  for (const QString& linha : linhas)
    EXPECT_TRUE(linha.contains(QStringLiteral("weight=12.500 stable=yes taken=yes"))) << linha.toStdString();
}

// The monitor takes what the station takes: an indicator's error display
// keeps the last weight on the parser but is no reading, and it says so.
TEST(MonitorNoBanco, AFrameTheStationRefusesIsNotTakenByTheMonitor) {
  QProcess monitor;
  monitor.start(QStringLiteral(DEBONING_TOOLS_DIR "/scale-monitor"),
                {QStringLiteral("--stdin"), QStringLiteral("--end"), QStringLiteral("3"), QStringLiteral("--frames"),
                 QStringLiteral("3")});
  ASSERT_TRUE(monitor.waitForStarted());
  // The doubled backslashes send the escape as text, so the tool has to turn \x02 and \x03 into
  // bytes itself.
  monitor.write("\\x02E012345\\x03\\x02E------\\x03\\x02I012400\\x03\n");
  monitor.closeWriteChannel();
  ASSERT_TRUE(monitor.waitForFinished(10000));
  const QStringList linhas = QString::fromUtf8(monitor.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 3) << QString::fromUtf8(monitor.readAllStandardError()).toStdString();
  // Unstable is not refused: I012400 gives 12.400 with stable=no and is still taken. The dashes
  // alone give taken=no.
  const char* esperados[] = {"weight=12.345 stable=yes taken=yes", "taken=no", "weight=12.400 stable=no taken=yes"};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(linhas[i].contains(QLatin1String(esperados[i]))) << linhas[i].toStdString();
}

}  // namespace

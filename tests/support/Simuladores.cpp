/*
 * Starts the simulators and command-line tools as separate processes and connects tests to them. A
 * simulator announces its address on its first output line, which the constructor waits for, so
 * the port or path can be used once the object exists. Tools are instead run to their end, with
 * their output and exit status collected.
 */
#include "tests/support/Simuladores.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "scale/TF_ConfiguracaoPortaSerial.h"
#include "tests/support/TestDatabase.h"
#include "traceability/LeitorSerial.h"

TSimulador::TSimulador(const QString& programa, const QStringList& argumentos) {
  processo_.setProgram(QStringLiteral(DEBONING_TOOLS_DIR "/") + programa);
  processo_.setArguments(argumentos);
  processo_.start();
  // On a failed start the address stays empty and Porta() gives 0.
  if (!processo_.waitForStarted(5000)) return;
  QElapsedTimer relogio;
  relogio.start();
  while (relogio.elapsed() < 10000 && !processo_.canReadLine()) processo_.waitForReadyRead(100);
  const QStringList partes = QString::fromLatin1(processo_.readLine()).trimmed().split(QLatin1Char(' '));
  if (partes.size() == 2) endereco_ = partes[1];
}

TSimulador::~TSimulador() {
  // Asked to end first, and killed only if it is still running after 3 seconds.
  processo_.terminate();
  if (!processo_.waitForFinished(3000)) processo_.kill();
}

int TSimulador::Porta() const {
  return endereco_.contains(QLatin1Char(':')) ? endereco_.section(QLatin1Char(':'), -1).toInt() : 0;
}

QString TSimuladorBalanca::GravaRoteiro(QTemporaryFile& arquivo, const QStringList& quadros) {
  arquivo.open();
  arquivo.write(quadros.join(QLatin1Char('\n')).toLatin1() + '\n');
  // The simulator opens the file by name from another process, so the text must have left this
  // one's buffer.
  arquivo.flush();
  return arquivo.fileName();
}

// roteiro_ is declared before simulador_, so the script file exists before the process starts and
// is deleted only after it has ended. Port 0 asks for a free one.
TSimuladorBalanca::TSimuladorBalanca(const QStringList& quadros, const QStringList& opcoes)
    : simulador_(std::make_unique<TSimulador>(
          QStringLiteral("scale-sim"),
          QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--script"),
                      GravaRoteiro(roteiro_, quadros), QStringLiteral("--interval"), QStringLiteral("60")} +
              opcoes)) {}

TSimuladorLeitor::TSimuladorLeitor()
    : simulador_(std::make_unique<TSimulador>(QStringLiteral("reader-sim"), QStringList{QStringLiteral("--link"), Caminho()})) {}

QString TSimuladorLeitor::SqlLeitorDaEstacao(const QString& tipo, const QString& porta) {
  return QStringLiteral("update terva_pcp.parametro_balanca set tipo_leitor = '%1', porta_leitor = '%2',"
                        " string_inicio_leitor = chr(2), string_fim_leitor = chr(13) || chr(10)"
                        " where id_parametro_balanca = 1")
      .arg(tipo, porta);
}

bool EsperaAte(const std::function<bool()>& condicao, int ms) {
  QElapsedTimer relogio;
  relogio.start();
  // The condition is checked before the time, so one that already holds succeeds even with `ms` at
  // 0.
  while (!condicao()) {
    if (relogio.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TSaidaFerramenta ExecutaFerramenta(const QString& programa, const QString& banco, const QStringList& argumentos,
                                   const QProcessEnvironment& extra) {
  QProcess p;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("PGHOST"), TTestDatabase::Socket());
  ambiente.insert(QStringLiteral("PGPORT"), QString::number(TTestDatabase::Porta()));
  ambiente.insert(QStringLiteral("PGDATABASE"), banco);
  ambiente.insert(QStringLiteral("PGUSER"), QStringLiteral("terva"));
  // Inserted last, so the caller's values win over those above.
  ambiente.insert(extra);
  p.setProcessEnvironment(ambiente);
  p.start(QStringLiteral(DEBONING_TOOLS_DIR "/") + programa, argumentos);
  TSaidaFerramenta s;
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    s.erro = programa + QStringLiteral(" did not finish");
    return s;
  }
  // A crashed process has no meaningful exit code, hence -1.
  s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  s.linhas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  s.erro += QString::fromUtf8(p.readAllStandardError());
  return s;
}

TDialogosRoteirizados::TResposta ConfiguraVelocidadeLeitor(int velocidade, const TLeitorSerial& leitor, bool& fechada) {
  // `leitor` and `fechada` are held by reference and must outlive the queued answer. The cast is
  // unchecked, so it may be scripted only for the serial port set-up dialog.
  return [velocidade, &leitor, &fechada](QDialog& d) {
    auto& configuracao = static_cast<TF_ConfiguracaoPortaSerial&>(d);
    // Noted before OK is clicked, while the set-up is still up.
    fechada = !leitor.Aberto();
    configuracao.cmbVelocidade->setCurrentIndex(configuracao.cmbVelocidade->findData(velocidade));
    QTest::mouseClick(configuracao.SpeedButton2, Qt::LeftButton);
    return configuracao.result();
  };
}

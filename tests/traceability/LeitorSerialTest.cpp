// The serial barcode reader through reader-sim on a pseudo-terminal: codes
// without their delimiters, NULs dropped while a code is processed, what
// arrived meanwhile dropped, and a reader that goes away and comes back
// taken up again by itself, with its state in words.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include "framework/ServicoDialogos.h"
#include "scale/NomesPortas.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/Simuladores.h"
#include "traceability/LeitorSerial.h"

namespace {

TParametrizacaoPeriferico Estacao(const QString& porta) {
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.TipoLeitor = QStringLiteral("S");
  p.PortaComunicacaoLeitor = porta;
  p.StringInicioLeitor = QStringLiteral("\x02");
  p.StringFimLeitor = QStringLiteral("\r\n");
  p.BitsSegundosLeitor = 9600;
  p.BitsDadosLeitor = 8;
  p.BitsParadaLeitor = 1;
  return p;
}

class LeitorSerial : public ::testing::Test {
 protected:
  void SetUp() override { TServicoDialogos::Instala(&dialogos); }
  void TearDown() override { TServicoDialogos::Instala(nullptr); }
  TDialogosRoteirizados dialogos;
};

TEST(LeitorSerialPacote, CodeOfAPacket) {
  const QString inicio = QStringLiteral("\x02"), fim = QStringLiteral("\r\n");
  const struct {
    const char* pacote;
    const char* codigo;
  } casos[] = {
      {"\x02" "00000101\r\n", "00000101"},
      {"\x02\r\n", ""},
      {"00000101", "00000101"},  // no delimiters at all
      {"\x02" "\x02" "1\r\n", "\x02" "1"},  // only one start string is the delimiter
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(TLeitorSerial::CodigoDoPacote(QString::fromLatin1(c.pacote), inicio, fim, false), QString::fromLatin1(c.codigo));
  }
  // While a code is processed the NULs a reader sends are dropped.
  const QString comNulo = inicio + QStringLiteral("0000") + QChar(u'\0') + QStringLiteral("0101") + fim;
  EXPECT_EQ(TLeitorSerial::CodigoDoPacote(comNulo, inicio, fim, true), QStringLiteral("00000101"));
  EXPECT_EQ(TLeitorSerial::CodigoDoPacote(comNulo, inicio, fim, false).size(), 9);
}

TEST_F(LeitorSerial, CodesArriveAndALostReaderComesBack) {
  QTemporaryDir pasta;
  const QString link = pasta.filePath(QStringLiteral("leitor"));
  auto simulador = std::make_unique<TSimulador>(QStringLiteral("reader-sim"), QStringList{QStringLiteral("--link"), link});
  ASSERT_FALSE(simulador->Endereco().isEmpty());

  TLeitorSerial leitor;
  QStringList codigos;
  QStringList estados;
  QObject::connect(&leitor, &TLeitorSerial::Codigo, [&](const QString& c) { codigos << c; });
  QObject::connect(&leitor, &TLeitorSerial::EstadoMudou, [&](TEstadoLeitor e) { estados << TextoStatusLeitor(e); });
  ASSERT_TRUE(leitor.Abre(Estacao(link))) << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(leitor.Estado(), TEstadoLeitor::Funcionando);

  simulador->Processo().write("00000101\nR000000000050111\n");
  ASSERT_TRUE(EsperaAte([&] { return codigos.size() >= 2; }));
  EXPECT_EQ(codigos, (QStringList{QStringLiteral("00000101"), QStringLiteral("R000000000050111")}));

  // What arrives while a code is being processed (the user interface
  // thread busy with it) is dropped at its end.
  codigos.clear();
  leitor.Bloqueia();
  simulador->Processo().write("00000102\n");
  simulador->Processo().waitForBytesWritten(1000);
  QThread::msleep(400);
  leitor.Libera();
  simulador->Processo().write("00000103\n");
  ASSERT_TRUE(EsperaAte([&] { return codigos.contains(QStringLiteral("00000103")); }));
  EXPECT_EQ(codigos, QStringList{QStringLiteral("00000103")});

  // The reader goes away: the station says so and waits for it.
  simulador.reset();
  ASSERT_TRUE(EsperaAte([&] { return leitor.Estado() == TEstadoLeitor::Reconectando; }));
  EXPECT_EQ(TextoStatusLeitor(leitor.Estado()), QStringLiteral("Leitor: sem comunicação, tentando novamente"));
  simulador = std::make_unique<TSimulador>(QStringLiteral("reader-sim"), QStringList{QStringLiteral("--link"), link});
  ASSERT_TRUE(EsperaAte([&] { return leitor.Estado() == TEstadoLeitor::Funcionando; }, 10000));
  codigos.clear();
  simulador->Processo().write("00000104\n");
  ASSERT_TRUE(EsperaAte([&] { return codigos.contains(QStringLiteral("00000104")); }));
  EXPECT_TRUE(estados.contains(QStringLiteral("Leitor: funcionando")));

  leitor.Fecha();
  EXPECT_EQ(leitor.Estado(), TEstadoLeitor::Fechado);
  EXPECT_FALSE(leitor.Aberto());
}

}  // namespace

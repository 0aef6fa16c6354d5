// The database server restarted (the cluster stopped and started again)
// under the open weighing screen: the station reopens its connection with
// its session state, the operator reads only Portuguese, the next piece is
// recorded, and nothing half-written stays. It stops the cluster every test
// shares, so it runs alone.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/station/ConfirmacaoFixture.h"

namespace {

class TReinicioServidor : public TConfirmacaoNaTela {
 protected:
  static bool Cluster(const char* acao) {
    return QProcess::execute(QStringLiteral("bash"), {QStringLiteral(DEBONING_SOURCE_DIR "/scripts/db.sh"),
                                                       QString::fromLatin1(acao)}) == 0;
  }
};

TEST_F(TReinicioServidor, TheNextPieceIsRecordedAfterTheServerRestartsAndNothingIsHalfWritten) {
  // A piece every 0.4 s: light, then steady.
  TSimuladorBalanca balanca({Quadro(0.1, false), Quadro(0.1, false), Quadro(12.5, true), Quadro(12.5, true)},
                            {QStringLiteral("--interval"), QStringLiteral("100")});
  auto impressora = Impressora();
  TF_PesagemDesossaDetalhe& tela = AbrePesagem(balanca.Porta());
  for (int i = 0; i < 50; ++i) dialogos.RespondeMensagem(QMessageBox::Ok);
  // The error dialog's text is what the operator reads of a failure.
  QStringList erros;
  for (int i = 0; i < 20; ++i) {
    dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return 1; });
    dialogos.Responde(QStringLiteral("F_Erro"), [&erros](QDialog& d) {
      for (QPlainTextEdit* memo : d.findChildren<QPlainTextEdit*>()) erros << memo->toPlainText();
      return 1;
    });
  }
  tela.SpeedButton10->click();
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaOrdem3() == 1; }, 10000));

  ASSERT_TRUE(Cluster("stop"));
  QTest::qWait(1500);  // the station runs on while the server is away
  ASSERT_TRUE(Cluster("start"));

  // The next pieces are recorded without leaving the screen.
  ASSERT_TRUE(EsperaAte([&] { return PesagensDaOrdem3() >= 3; }, 30000))
      << dialogos.Mensagens().join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(EsperaAte([&] { return tela.lblStatusBanco->text() == QStringLiteral("Banco de dados: conectado"); },
                        5000));
  // The session state came back with the connection: the current company.
  tela.SpeedButton10->click();  // closes the weighing: no more pieces
  QTest::qWait(300);
  TQuery empresaDaSessao(QStringLiteral("select terva.pkg_terva__get_empresa() as e"));
  ASSERT_TRUE(empresaDaSessao.Open());
  EXPECT_EQ(empresaDaSessao.Value(QStringLiteral("e")).toInt(), 1);

  // Nothing half-written: no weighing points at a box that is not there,
  // no transaction was left prepared, and every weighing kept printed.
  const int pesagens = PesagensDaOrdem3();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa d where d.id_ordem_producao = 3 "
                                 "and d.id_lote_entrada is not null and not exists (select 1 from terva_pcp.lote_entrada l "
                                 "where l.id_lote_entrada = d.id_lote_entrada)"))
                .toInt(),
            0);
  EXPECT_EQ(TTestDatabase::TransacoesPreparadas(modulo_->Host()), 0);
  EXPECT_GE(Trabalhos(), pesagens);
  // What the operator read: Portuguese only, no statement, no server text.
  for (const QString& texto : dialogos.Mensagens() + dialogos.TextosExibidos() + erros) {
    EXPECT_FALSE(texto.contains(QStringLiteral("FATAL"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("terminating"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Comando:"))) << texto.toStdString();
  }
}

}  // namespace

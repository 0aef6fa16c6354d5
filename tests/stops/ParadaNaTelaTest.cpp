// The stop screen over the production entry list of the demo plant, driven
// by real key presses and clicks in a real event loop.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTreeView>

#include "host/Query.h"
#include "scale/TPacoteDados.h"
#include "stops/TF_ControleParadaProducao.h"
#include "tests/station/EstacaoFixture.h"

namespace {

// "hh:mm:ss" as seconds; -1 when it is not that.
int Segundos(const QString& cronometro) {
  // "00:00:02" is 2000 ms into the day and gives 2. A count of 24 hours or more is not a valid
  // QTime and gives -1 as well.
  const QTime t = QTime::fromString(cronometro, QStringLiteral("hh:mm:ss"));
  return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

// Each test scripts the answers first and only then does what brings the screen up, because the
// dialog service runs the answer while the dialog is being shown and fails the test when none is
// queued. What the screen did is then read from the service's records and from the stop rows in
// the database.
class TParadaNaTela : public TEstacaoNoBanco {
 protected:
  // Dereferences lista_ unchecked, so the tests call it only after AbreLista().
  TF_ControleParadaProducao& Parada() { return *lista_->ControleParadaProducao(); }

  // Rows below 1000 are left out of the count; the stop that one test inserts by hand has id 1000
  // so that it is counted. The condition is pasted after "and" as it stands, so one with an "or"
  // needs its own parentheses.
  int Paradas(const QString& condicao = QStringLiteral("true")) {
    return Valor(QStringLiteral("select count(*) from terva_pcp.controle_parada_producao where id_controle_parada_producao"
                                " >= 1000 and ") + condicao)
        .toInt();
  }

  // Clicks a tile of the stop screen by its caption, as the operator's finger does.
  static bool ClicaTile(QDialog& tela, const QString& nome, const QString& texto) {
    // The caption has to match exactly, accents included. A missing tile is a non-fatal failure:
    // the script goes on, and the dialog still gets its result.
    for (QPushButton* tile : tela.findChildren<QPushButton*>(nome))
      if (tile->text() == texto) {
        QTest::mouseClick(tile, Qt::LeftButton);
        return true;
      }
    ADD_FAILURE() << "no tile " << texto.toStdString();
    return false;
  }

  // The operator's answer to the stop screen: a category, a reason, "&Voltar".
  static int EscolheEVolta(QDialog& tela, const QString& categoria, const QString& motivo) {
    // The reason's tile is looked up only after the category was clicked. The value returned is
    // the result the dialog holds after the click on SpeedButton1, not one chosen by the script.
    ClicaTile(tela, QStringLiteral("lblDescricaoCategoriaParada"), categoria);
    ClicaTile(tela, QStringLiteral("lblDescricaoMotivo"), motivo);
    QTest::mouseClick(tela.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    return tela.result();
  }

  // Waits in the event loop until the stop screen was shown `vezes` times.
  bool EsperaTela(int vezes, int ms) {
    // The service notes the name before it runs the answer, but a screen raised by the event loop
    // is shown and answered within one pass of it, so the condition is next checked when the
    // answer is complete.
    return QTest::qWaitFor([&] { return dialogos.DialogosExibidos().count(QStringLiteral("F_ControleParadaProducao")) >= vezes; },
                           ms);
  }
};

TEST_F(TParadaNaTela, PararTurnsTheScreenRedAndItIsLeftOnlyWithACategoryAndAReason) {
  TF_PesagemDesossa& lista = AbreLista();
  QString cronometroInicial, cronometroDepois, operador, linha;
  qint64 esperouMs = 0;
  bool ficouSemMotivo = false;
  dialogos.RespondeMensagem(QMessageBox::Ok);  // the reason is required
  dialogos.RespondeMensagem(QMessageBox::Ok);  // still required with only a category
  dialogos.Responde(QStringLiteral("F_ControleParadaProducao"), [&](QDialog& tela) {
    auto* cronometro = tela.findChild<QLabel*>(QStringLiteral("lblCronometro"));
    cronometroInicial = cronometro->text();
    QElapsedTimer relogio;
    relogio.start();
    // The real wait is measured because a loaded machine can stretch the 2300 ms; the stopwatch is
    // compared with that measure.
    QTest::qWait(2300);
    esperouMs = relogio.elapsed();
    cronometroDepois = cronometro->text();
    operador = tela.findChild<QLabel*>(QStringLiteral("OPERADOR"))->text();
    linha = tela.findChild<QLabel*>(QStringLiteral("DESCRICAO_LINHA_PRODUCAO"))->text();
    auto* voltar = tela.findChild<QPushButton*>(QStringLiteral("SpeedButton1"));
    // Nothing is picked yet, so this click uses up the first scripted Ok.
    QTest::mouseClick(voltar, Qt::LeftButton);
    ClicaTile(tela, QStringLiteral("lblDescricaoCategoriaParada"), QStringLiteral("Manutenção"));
    // With a category but no reason, Escape is refused too and takes the second Ok.
    QTest::keyClick(&tela, Qt::Key_Escape);
    // Has to be read before the valid answer below, which ends the stop and would bring the count
    // of open rows to 0.
    ficouSemMotivo = tela.isVisible() && Paradas(QStringLiteral("data_hora_final is null")) == 1;
    return EscolheEVolta(tela, QStringLiteral("Manutenção"), QStringLiteral("Falha na balança"));
  });
  // No wait follows, so the screen must be shown, answered and closed inside this click.
  QTest::mouseClick(lista.btnParar, Qt::LeftButton);

  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_ControleParadaProducao")});
  // value(0) gives an empty string when no dialog was shown, so the check fails instead of reading
  // past the list.
  EXPECT_TRUE(dialogos.TextosExibidos().value(0).contains(QStringLiteral("Estação de Trabalho Parada")));
  // The stopwatch counts from the stop's start, which a loaded machine may
  // take a moment to show, and keeps time with the wall clock.
  const int inicial = Segundos(cronometroInicial);
  // The lower bound also catches the -1 of an unreadable stopwatch.
  EXPECT_TRUE(inicial >= 0 && inicial <= 2) << cronometroInicial.toStdString();
  const int avancou = Segundos(cronometroDepois) - inicial;
  // Both readings are cut to whole seconds, so they may differ by one from the time waited: 2300
  // ms counts as 2, and an advance of 1 to 3 passes.
  EXPECT_GE(avancou, int(esperouMs / 1000) - 1) << cronometroDepois.toStdString();
  EXPECT_LE(avancou, int(esperouMs / 1000) + 1) << cronometroDepois.toStdString();
  EXPECT_EQ(operador, QStringLiteral("TERVA"));
  EXPECT_EQ(linha, QStringLiteral("Desossa Bovinos - Linha 1"));
  EXPECT_TRUE(ficouSemMotivo);
  EXPECT_EQ(dialogos.Mensagens(), QStringList(2, QStringLiteral("ATENÇÃO! É obrigatório informar o motivo da parada!")));
  // One row, ended, with its reason, operator, station and the order's table.
  EXPECT_EQ(Paradas(), 1);
  // The wait of 2.3 s inside the script puts the stop's length above 2 s; the 10 s leave room for
  // a slow machine.
  EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is not null and id_categoria_parada_motivo = 3 and operador = 'TERVA'"
                                    " and estacao_trabalho = 'DEMO-DESOSSA' and id_tabela_pcp = 1 and id_linha_producao = 1"
                                    " and origem_parada = 0 and data_hora_final - data_hora_inicio between interval '2 s'"
                                    " and interval '10 s'")),
            1);
  EXPECT_EQ(Parada().Controle().Estado(), TControleParada::TEstado::Observando);
}

TEST_F(TParadaNaTela, PararWithoutAnActiveOrderOnlyWarns) {
  // Without today's weighings the station has no active order; they are removed before the list
  // opens.
  Sql(QStringLiteral("delete from terva_pec.pesagem_desossa where data_movimento >= current_date"));
  TF_PesagemDesossa& lista = AbreLista();
  dialogos.RespondeMensagem(QMessageBox::Ok);
  QTest::mouseClick(lista.btnParar, Qt::LeftButton);
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("ATENÇÃO! Não existe Ordem de Produção Ativa.")});
  // No answer is scripted for the stop screen, so showing it would also fail in the dialog
  // service.
  EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());
  EXPECT_EQ(Paradas(), 0);
}

TEST_F(TParadaNaTela, KeysClicksAndScaleFramesKeepTheIdleStopAwayAMouseMoveDoesNot) {
  TF_PesagemDesossa& lista = AbreLista();
  // Short enough for a test, yet more than twice the 300 ms between two activities below.
  Parada().DefineIntervaloOcioso(700);
  TPacoteDados balanca;
  // Nothing here connects this object to the list, so a frame it receives has to count as activity
  // by itself. The frame's literal below is split after \x02 because a hex escape takes in every
  // hex digit that follows and would swallow E012345.
  balanca.DefineDelimitadores(QStringLiteral("\x02"), QStringLiteral("\x03"));
  // Each kind of activity alone, for three times the idle interval.
  const std::function<void()> atividades[] = {
      [&] { QTest::keyClick(lista.cxGrid1, Qt::Key_Down); },
      [&] { QTest::mouseClick(lista.cxGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 10)); },
      [&] { QTest::mouseClick(lista.cxGrid1->viewport(), Qt::RightButton, {}, QPoint(20, 10)); },
      [&] { balanca.Recebe(QStringLiteral("\x02" "E012345\x03")); },
  };
  for (const auto& atividade : atividades) {
    // Seven rounds of 300 ms make 2100 ms, three times 700, while each single gap stays 400 ms
    // short of the idle interval.
    for (int i = 0; i < 7; ++i) {
      atividade();
      QTest::qWait(300);
    }
    EXPECT_EQ(Paradas(), 0);
  }
  EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());

  QDateTime mostrada;
  dialogos.Responde(QStringLiteral("F_ControleParadaProducao"), [&](QDialog& tela) {
    // Asked of the database as the script begins, so it marks the showing by the server's clock.
    mostrada = Valor(QStringLiteral("select localtimestamp")).toDateTime();
    return EscolheEVolta(tela, QStringLiteral("Pessoal"), QStringLiteral("Intervalo de refeição"));
  });
  // Each move goes 5 pixels further, so the pointer really changes place; the loop ends as soon as
  // the screen was shown.
  for (int i = 0; i < 10 && dialogos.DialogosExibidos().isEmpty(); ++i) {
    QTest::mouseMove(lista.cxGrid1->viewport(), QPoint(10 + i * 5, 10));
    QTest::qWait(200);
  }
  ASSERT_TRUE(EsperaTela(1, 3000));
  // Dated from the last activity, not from when the timer noticed.
  const QDateTime inicio = Valor(QStringLiteral("select data_hora_inicio from terva_pcp.controle_parada_producao"
                                                " where id_controle_parada_producao >= 1000")).toDateTime();
  // With an interval of 700 ms the start lies about that long before the showing, and 600 leaves a
  // margin. A start taken when the timer fired would be almost equal to mostrada and fail.
  EXPECT_LE(inicio, mostrada.addMSecs(-600));
  EXPECT_GE(inicio, mostrada.addSecs(-3));
  EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is not null and id_categoria_parada_motivo = 8")), 1);
}

TEST_F(TParadaNaTela, AnIdleStopWrittenDuringAWeighingTransactionStaysAfterItsRollbackAndShowsAfterIt) {
  AbreLista();
  // The wait of 1500 ms below is five times this, so the stop falls due while the transaction is
  // open.
  Parada().DefineIntervaloOcioso(300);
  const QString observacao = Valor(QStringLiteral("select observacao from terva_pcp.ordem_producao where id_ordem_producao = 1"))
                                 .toString();
  {
    TTransacao pesagem;
    // A change the rollback must undo, which sets it apart from the stop's row, which must stay.
    Sql(QStringLiteral("update terva_pcp.ordem_producao set observacao = 'em pesagem' where id_ordem_producao = 1"));
    QTest::qWait(1500);
    // Recorded on its own connection and committed there...
    EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is null")), 1);
    // ...but nothing to answer shows while the weighing's transaction is open.
    EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());
    pesagem.Rollback();
  }
  EXPECT_EQ(Valor(QStringLiteral("select observacao from terva_pcp.ordem_producao where id_ordem_producao = 1")).toString(),
            observacao);
  EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is null")), 1);
  // Scripted only now, so a screen shown during the transaction would have failed as unscripted,
  // but before EsperaTela() runs the event loop again.
  dialogos.Responde(QStringLiteral("F_ControleParadaProducao"), [&](QDialog& tela) {
    return EscolheEVolta(tela, QStringLiteral("Higienização"), QStringLiteral("Troca de facas"));
  });
  ASSERT_TRUE(EsperaTela(1, 3000));
  EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is not null and id_categoria_parada_motivo = 7")), 1);
}

TEST_F(TParadaNaTela, AStopLeftOpenComesBackAtOnceWithItsStartUnderTheNewOperator) {
  // The start is cut to the whole second, and the row belongs to another operator so that the
  // takeover by TERVA can be seen.
  Sql(QStringLiteral("insert into terva_pcp.controle_parada_producao (id_controle_parada_producao, id_linha_producao,"
                     " id_tabela_pcp, estacao_trabalho, data_hora_inicio, operador, origem_parada)"
                     " values (1000, 1, 1, 'DEMO-DESOSSA', date_trunc('second', localtimestamp) - interval '1 hour 5 minutes',"
                     " 'OUTRO', 0)"));
  const QDateTime inicio =
      Valor(QStringLiteral("select data_hora_inicio from terva_pcp.controle_parada_producao where id_controle_parada_producao = 1000"))
          .toDateTime();
  QString cronometro, desde, operadorNaTela;
  // Scripted before AbreLista(), since the open stop may bring the screen up as soon as the list
  // opens.
  dialogos.Responde(QStringLiteral("F_ControleParadaProducao"), [&](QDialog& tela) {
    cronometro = tela.findChild<QLabel*>(QStringLiteral("lblCronometro"))->text();
    desde = tela.findChild<QLabel*>(QStringLiteral("DATA_HORA_INICIO"))->text();
    operadorNaTela = tela.findChild<QLabel*>(QStringLiteral("OPERADOR"))->text();
    return EscolheEVolta(tela, QStringLiteral("Falta de Matéria-Prima"), QStringLiteral("Aguardando carcaças da câmara"));
  });
  AbreLista();
  ASSERT_TRUE(EsperaTela(1, 2000));
  // The prefix accepts 01:05:00 to 01:05:09, which covers the cut fraction and the time the list
  // takes to open.
  EXPECT_TRUE(cronometro.startsWith(QStringLiteral("01:05:0"))) << cronometro.toStdString();
  EXPECT_EQ(desde, inicio.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
  EXPECT_EQ(operadorNaTela, QStringLiteral("TERVA"));
  EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is not null and operador = 'TERVA' and id_categoria_parada_motivo = 4")),
            1);
}

TEST_F(TParadaNaTela, LogoffAsksAndEndsOnlyThroughTheApplicationLeavingTheStopOpen) {
  TF_PesagemDesossa& lista = AbreLista();
  int encerramentos = 0;
  // Replaces the real ending of the application with a counter, so the test program goes on
  // running.
  Parada().EncerraAplicacao = [&] { ++encerramentos; };
  // Answers are used in the order queued: the first click on B_Logoff gets No, the second Yes.
  dialogos.RespondeMensagem(QMessageBox::No);
  dialogos.RespondeMensagem(QMessageBox::Yes);
  dialogos.Responde(QStringLiteral("F_ControleParadaProducao"), [&](QDialog& tela) {
    auto* logoff = tela.findChild<QPushButton*>(QStringLiteral("B_Logoff"));
    QTest::mouseClick(logoff, Qt::LeftButton);
    EXPECT_EQ(encerramentos, 0);
    QTest::mouseClick(logoff, Qt::LeftButton);
    // No category or reason was given, so the stop's row must still be open afterwards.
    return QDialog::Rejected;
  });
  QTest::mouseClick(lista.btnParar, Qt::LeftButton);
  EXPECT_EQ(encerramentos, 1);
  EXPECT_EQ(dialogos.Mensagens(), QStringList(2, QStringLiteral("Confirma o Logoff da Aplicação?")));
  EXPECT_EQ(Paradas(QStringLiteral("data_hora_final is null")), 1);
}

}  // namespace

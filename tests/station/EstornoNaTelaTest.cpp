// F10 and Alt+F10 on the weighing screen of order 2 of the demo plant (three
// scale weighings of Contra-filé), driven by the keys: the answers to the
// questions, the hook rack, the reversal dialog, and the failures, the last
// ones with the real dialogs in a real event loop.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "framework/ErroNaoTratado.h"
#include "framework/TF_Mensagem.h"
#include "station/GravacaoPesagem.h"
#include "station/PinturaPeso.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "station/TF_PesagemDesossaDetalheEstorno.h"
#include "tests/station/EstacaoFixture.h"
#include "tests/support/PesagemDemo.h"

namespace {

// Drives the weighing screen from the order list it belongs to and checks each reversal twice, in
// the widgets and by SQL in the database copy. In this fixture the scripted dialog service
// answers, so a test queues its answers before it sends the key that asks for them. The derived
// EstornoNoLacoReal takes that service away and lets a timer work the real modal windows while the
// key press is still being handled. Weighings a test adds go into the database before AbrePesagem,
// so the screen opens on them.
class EstornoNaTela : public TEstacaoNoBanco {
 protected:
  // No scale: reversals need none, and an absent network scale would warn
  // in the middle of a test.
  void SetUp() override {
    // The base set-up creates modulo_, which Sql goes through, so it has to run before the update.
    // The flag is then in the database before any test opens a screen.
    TEstacaoNoBanco::SetUp();
    Sql(QStringLiteral("update terva_pcp.parametro_balanca set terminal_sem_porta_serial = 1"));
  }
  void TearDown() override {
    // The screen goes while the list and the module it was made with still exist; the base
    // tear-down destroys those two. The global points to the same object, so it is cleared along
    // with it.
    detalhe_.reset();
    F_PesagemDesossaDetalhe = nullptr;
    // EstornoNoLacoReal installs a handler that captures the fixture and writes to its erros list;
    // left in place it would outlive both.
    DefineManipuladorErros({});
    TEstacaoNoBanco::TearDown();
  }

  // The order is selected before CriaPesagem because the screen is made for the list's current
  // order. detalhe_ owns the screen; the global only borrows it.
  TF_PesagemDesossaDetalhe& AbrePesagem() {
    AbreLista();
    SelecionaOrdem(2);
    detalhe_ = lista_->CriaPesagem();
    F_PesagemDesossaDetalhe = detalhe_.get();
    detalhe_->setAttribute(Qt::WA_DontShowOnScreen);
    detalhe_->show();
    return *detalhe_;
  }

  // A box read on the reader and weighed for order 2 by the real recorder.
  void PesaCaixa(double idLote, const QString& numero) {
    // Records one piece of product 202. Both box ids name the same box and the label carries its
    // number, so the weighing is tied to that box and the recorder cancels it.
    TPesagemConfirmada p = PesagemDemo(QLatin1Char('L'), 2, 202, 21.35);
    p.idLoteEntrada = p.idLoteEntradaEtiqueta = idLote;
    p.etiquetaRastreabilidade = numero;
    // The label goes to a file in the fixture's temporary directory, so recording needs no
    // printer.
    TSaidaEtiquetaPorta saida(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("impressora.txt")));
    const TResultadoGravacao r = TGravacaoPesagem(saida, DataBase()).Grava(p);
    // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(r.pecas.size(), 1) << r.erro.toStdString();
  }

  // Counts every weighing of order 2, the three demo ones included: a test that adds one box
  // expects 4 before its reversal and 3 after.
  int Pesagens() { return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 2")).toInt(); }
  // Gives 1 for a box consumed by a weighing and 0 for a live one; a null column reads as 0 too.
  int Cancelado(int idLote) {
    return Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = %1").arg(idLote)).toInt();
  }

  // The reversal dialog answered by a script that types a code and leaves
  // the field, then presses a key.
  void RespondeEstorno(const QString& codigo, Qt::Key tecla, QStringList* detalhes = nullptr) {
    // Captured by copy because the script runs later, when the screen opens the dialog. Only the
    // pointer is copied for detalhes, so the caller's list must still exist at that point.
    dialogos.Responde(QStringLiteral("F_PesagemDesossaDetalheEstorno"), [=](QDialog& d) {
      auto& dialogo = static_cast<TF_PesagemDesossaDetalheEstorno&>(d);
      dialogo.show();
      EXPECT_TRUE(dialogo.chkManual->isChecked()) << "a station without a serial reader types the code";
      QTest::keyClicks(dialogo.edtEtiqueta, codigo);
      QTest::keyClick(dialogo.edtEtiqueta, Qt::Key_Return);
      // The texts are taken before the closing key, while the dialog still shows what the lookup
      // found.
      if (detalhes)
        *detalhes = {dialogo.lblProduto->text(), dialogo.lblNumeroSerie->text(), dialogo.lblPesoLiquido->text(),
                     dialogo.lblEtiqueta->text()};
      QTest::keyClick(&dialogo, tecla);
      return dialogo.result();
    });
  }

  QTemporaryDir pasta_;
  std::unique_ptr<TF_PesagemDesossaDetalhe> detalhe_;
};

// The same three weighings serve both answers. After No the database and the grid still hold 3.
// After Yes the newest is deleted, so the highest number left is 2 and the screen offers 3 as the
// next carcass number again.
TEST_F(EstornoNaTela, F10AnsweredNoChangesNothingAndYesTakesTheLastWeighingOffGridAndTotals) {
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  ASSERT_EQ(tela.DBGrid1->model()->rowCount(), 3);
  const QString registrado = tela.pnlTotalOP.pesoRegistrado->text();
  const int quantidade = tela.pnlTotalOP.qtdeRegistrada->text().toInt();

  dialogos.RespondeMensagem(QMessageBox::No);
  QTest::keyClick(&tela, Qt::Key_F10);
  EXPECT_EQ(dialogos.Mensagens(), QStringList{QStringLiteral("Deseja estornar a ultima pesagem?")});
  EXPECT_EQ(Pesagens(), 3);
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 3);
  EXPECT_EQ(tela.SpeedButton10->text(), pintura_peso::kAbrir) << "the weighing is closed all the same";

  dialogos.RespondeMensagem(QMessageBox::Yes);
  QTest::keyClick(&tela, Qt::Key_F10);
  EXPECT_EQ(Pesagens(), 2);
  EXPECT_EQ(Valor("select max(numero) from terva_pec.pesagem_desossa where id_ordem_producao = 2").toInt(), 2);
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(tela.pnlTotalOP.qtdeRegistrada->text().toInt(), quantidade - 1);
  EXPECT_NE(tela.pnlTotalOP.pesoRegistrado->text(), registrado);
  EXPECT_EQ(tela.Edit1->text(), "3") << "the next carcass number";
  EXPECT_EQ(tela.Etiqueta.idPesagemDesossa, 0) << "the record is cleared after the reversal";
}

// The box's weighing is the fourth and newest, so the undo takes that one, 4 to 3, and sets the
// box's cancelado from 1 back to 0. SpeedButton11 is clicked here in place of the F10 key.
TEST_F(EstornoNaTela, F10OnALeitorWeighingBringsItsBoxBack) {
  PesaCaixa(201, QStringLiteral("00000101"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  ASSERT_EQ(Cancelado(201), 1);
  dialogos.RespondeMensagem(QMessageBox::Yes);
  QTest::mouseClick(tela.SpeedButton11, Qt::LeftButton);
  EXPECT_EQ(Pesagens(), 3);
  EXPECT_EQ(Cancelado(201), 0);
  EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 3);
}

// The last weighing's label is a quarter box hung on hook rack 1 with three
// others: F10 offers the whole rack.
TEST_F(EstornoNaTela, F10OnAHookRackBoxOffersTheRack) {
  // Both cases work on the one weighing inserted below, so the refusal has to come first: it
  // leaves 4 weighings and the box cancelled, and the acceptance then still finds something to
  // undo.
  const struct {
    const char* nome;
    QMessageBox::StandardButton resposta;
    int pesagensDepois;
    int canceladoDepois;
  } casos[] = {{"refused", QMessageBox::No, 4, 1}, {"accepted", QMessageBox::Yes, 3, 0}};
  // Written by SQL instead of the recorder: the box is marked cancelled as if consumed, and a
  // weighing numbered 4, after the three demo ones, takes the box number as its label.
  Sql("update terva_pcp.lote_entrada set cancelado = 1 where numero_caixa = 'R000000000051111';"
      "insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, peso, "
      "forma_entrada, etiqueta_rastreabilidade, id_lote_entrada) select nextval('terva_pec.sq_pesagem_desossa'), 2, 4, "
      "202, 60, 'A', numero_caixa, id_lote_entrada from terva_pcp.lote_entrada where numero_caixa = 'R000000000051111'");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TF_PesagemDesossaDetalhe& tela = AbrePesagem();
    // Cleared before the answers are queued, so the count of two messages below covers this round
    // alone.
    dialogos.Limpa();
    // The first answer goes to the question about undoing the last weighing, the second to the
    // question about the whole rack.
    dialogos.RespondeMensagem(QMessageBox::Yes);
    dialogos.RespondeMensagem(c.resposta);
    QTest::keyClick(&tela, Qt::Key_F10);
    ASSERT_EQ(dialogos.Mensagens().size(), 2);
    EXPECT_EQ(dialogos.Mensagens()[1], QStringLiteral("Esta etiqueta está na gancheira 1. Serão estornadas todas as "
                                                      "etiquetas desta gancheira.\rDeseja continuar?"));
    EXPECT_EQ(Pesagens(), c.pesagensDepois);
    EXPECT_EQ(Valor("select cancelado from terva_pcp.lote_entrada where numero_caixa = 'R000000000051111'").toInt(),
              c.canceladoDepois);
    // Counts the cancelled boxes of the whole rack. The expected 1 is the weighed box alone, and 0
    // after the acceptance shows that reversing the rack cancels none of the others.
    EXPECT_EQ(Valor("select count(*) from terva_pcp.lote_entrada where id_gancheira = 1 and cancelado = 1").toInt(),
              c.canceladoDepois)
        << "the other boxes of the rack are live throughout";
  }
}

// The typed code is the product code 2002 followed by the box number 00000102, and the dialog
// shows the two apart. F5 confirms. Alt+F10 asks no question first, so the reversal dialog is the
// only one shown.
TEST_F(EstornoNaTela, TheDialogReversesATypedLabelAndShowsItsDetails) {
  PesaCaixa(202, QStringLiteral("00000102"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  QStringList detalhes;
  RespondeEstorno(QStringLiteral("200200000102"), Qt::Key_F5, &detalhes);
  QTest::keyClick(&tela, Qt::Key_F10, Qt::AltModifier);
  EXPECT_EQ(dialogos.DialogosExibidos(), QStringList{QStringLiteral("F_PesagemDesossaDetalheEstorno")});
  EXPECT_EQ(detalhes, (QStringList{"2002 - Contra-filé", "00000102", "22.100", "200200000102"}));
  EXPECT_EQ(Pesagens(), 3);
  EXPECT_EQ(Cancelado(202), 0);
  // Estorna acts only on a label with this flag set, so the screen's record must not keep it once
  // the reversal is done.
  EXPECT_FALSE(tela.Etiqueta.ConfimadoEstorno);
}

// Another station reverses the weighing while the dialog is up: OK says so
// and changes nothing more.
TEST_F(EstornoNaTela, AWeighingAnotherStationReversedFirstIsToldSo) {
  PesaCaixa(202, QStringLiteral("00000102"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  dialogos.Responde(QStringLiteral("F_PesagemDesossaDetalheEstorno"), [&](QDialog& d) {
    auto& dialogo = static_cast<TF_PesagemDesossaDetalheEstorno&>(d);
    dialogo.show();
    QTest::keyClicks(dialogo.edtEtiqueta, QStringLiteral("200200000102"));
    QTest::keyClick(dialogo.edtEtiqueta, Qt::Key_Return);
    // The second reversal object stands for the other station. It runs after the dialog has looked
    // the label up and before F5, so the dialog confirms a label that was valid when read.
    TEstornoPesagem outra(DataBase());
    std::optional<TEtiqueta> e = outra.Etiqueta(QLatin1Char('C'), QStringLiteral("00000102"), 2);
    // EXPECT with an if, because a failing ASSERT returns without a value and this lambda has to
    // return the dialog's result.
    EXPECT_TRUE(e);
    if (e) {
      e->ConfimadoEstorno = true;
      EXPECT_EQ(outra.Estorna(*e, {}).situacao, TSituacaoEstorno::Estornado);
    }
    QTest::keyClick(&dialogo, Qt::Key_F5);
    return dialogo.result();
  });
  dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return int(QDialog::Accepted); });
  QTest::keyClick(&tela, Qt::Key_F10, Qt::AltModifier);
  EXPECT_EQ(dialogos.DialogosExibidos(),
            (QStringList{QStringLiteral("F_PesagemDesossaDetalheEstorno"), QStringLiteral("F_Mensagem")}));
  EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('|')).contains(kJaEstornada))
      << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
  // The fourth weighing went with the other station's reversal; the dialog's own attempt takes no
  // further one.
  EXPECT_EQ(Pesagens(), 3);
  EXPECT_EQ(Cancelado(202), 0);
  EXPECT_FALSE(tela.Etiqueta.ConfimadoEstorno);
}

TEST_F(EstornoNaTela, RefusalsAndCancelReverseNothing) {
  // Two weighings are added to the three of the demo, so each case below must leave 5 weighings
  // and both boxes cancelled, a sum of 2.
  PesaCaixa(203, QStringLiteral("00000103"));
  // A box hung on a hook rack and weighed by itself.
  Sql("update terva_pcp.lote_entrada set id_gancheira = 1 where id_lote_entrada = 204");
  PesaCaixa(204, QStringLiteral("00000104"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  // An earlier F10 answered No leaves nothing for the cancelled dialog to act on.
  dialogos.RespondeMensagem(QMessageBox::No);
  QTest::keyClick(&tela, Qt::Key_F10);
  const struct {
    // The first code is a valid label given up with F4; the others are confirmed with F5 and must
    // be refused with the message in the row.
    const char* codigo;
    Qt::Key tecla;
    const char* mensagem;
  } casos[] = {
      {"00000103", Qt::Key_F4, nullptr},
      {"00000104", Qt::Key_F5,
       "A Etiqueta lida pertence à Gancheira 1.\rPara estornar informe a etiqueta da Gancheira!"},
      {"00000199", Qt::Key_F5, "Etiqueta não Encontrada !"},
      {"G77", Qt::Key_F5, "Etiqueta não Encontrada !"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    dialogos.Limpa();
    RespondeEstorno(QString::fromUtf8(c.codigo), c.tecla);
    // A refusal opens F_Mensagem, which needs an answer queued; the cancelled case must get by
    // without one.
    if (c.mensagem) dialogos.Responde(QStringLiteral("F_Mensagem"), [](QDialog&) { return int(QDialog::Accepted); });
    QTest::mouseClick(tela.btnEstornarEtiquetas, Qt::LeftButton);
    if (c.mensagem) {
      // Only the part before the first carriage return is compared: for 00000104 that is the
      // sentence naming Gancheira 1.
      EXPECT_TRUE(dialogos.TextosExibidos().join(QLatin1Char('\n')).contains(QString::fromUtf8(c.mensagem).split('\r')[0]))
          << dialogos.TextosExibidos().join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(dialogos.Sons().value(0), TSom::Erro);
    }
    EXPECT_EQ(Pesagens(), 5);
    EXPECT_EQ(Cancelado(203) + Cancelado(204), 2);
  }
}

// ---- The real dialogs in a real event loop ------------------------------------------

class EstornoNoLacoReal : public EstornoNaTela {
 protected:
  // The base set-up installs the scripted dialogs, so they are removed after it; from here on the
  // real windows open. Errors that reach the handler are kept as text in erros for the test to
  // check.
  void SetUp() override {
    EstornoNaTela::SetUp();
    DefineManipuladorErros([this](QObject*, const std::exception& erro) { erros << TextoDoErro(erro); });
    TServicoDialogos::Instala(nullptr);
  }
  // An operator acting on whatever modal window comes up, one step per
  // window: a step that fits the window is acted outside the timer, since
  // its action may open the next window in a loop of its own.
  struct TPasso {
    // Tells whether the window is the one this step is meant for; while it says no, the step
    // waits.
    std::function<bool(QWidget*)> casa;
    std::function<void(QWidget*)> age;
  };
  void Opera(QList<TPasso> passos) {
    passos_ = std::move(passos);
    // Drops the connection made by an earlier call; otherwise one tick would run both handlers.
    operador_.disconnect();
    operador_.setInterval(30);
    QObject::connect(&operador_, &QTimer::timeout, [this] {
      QWidget* janela = QApplication::activeModalWidget();
      // A tick passes until the active modal window fits the first step, so steps run strictly in
      // order and one that never fits stays in passos_. emAndamento_ stops further ticks from
      // taking the next step while one is still queued.
      if (!janela || passos_.isEmpty() || emAndamento_ || !passos_.first().casa(janela)) return;
      const TPasso passo = passos_.takeFirst();
      emAndamento_ = true;
      // Posted with the window as context, so the action is dropped if the window is destroyed
      // first.
      QTimer::singleShot(0, janela, [this, passo, janela] {
        // Cleared before acting, not after: the action may open another window and return only
        // when that closes, and the timer must be free to take the next step meanwhile.
        emAndamento_ = false;
        passo.age(janela);
      });
    });
    operador_.start();
  }
  void TearDown() override {
    // Stopped first, so no tick acts on windows while the base tear-down destroys them.
    operador_.stop();
    EstornoNaTela::TearDown();
  }
  static TPasso Responde(QMessageBox::StandardButton botao) {
    // Fits only a message box that offers the wanted button, which is what lets the action cast
    // without checking again.
    return {[botao](QWidget* w) {
              auto* caixa = qobject_cast<QMessageBox*>(w);
              return caixa && caixa->button(botao);
            },
            [botao](QWidget* w) { QTest::mouseClick(static_cast<QMessageBox*>(w)->button(botao), Qt::LeftButton); }};
  }
  bool emAndamento_ = false;
  QStringList erros;
  QList<TPasso> passos_;
  QTimer operador_;
};

TEST_F(EstornoNoLacoReal, AnUnknownLabelIsRefusedInsideTheDialogAndCancelLeavesAllAsItWas) {
  PesaCaixa(205, QStringLiteral("00000105"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  QString mensagem;
  bool dialogoAberto = false;
  const auto eDialogo = [](QWidget* w) { return qobject_cast<TF_PesagemDesossaDetalheEstorno*>(w) != nullptr; };
  // Return in the first step opens the message, so that step ends only after the second has closed
  // it. The third then finds the reversal dialog on top again. All of it runs inside the keyClick
  // below, which keeps the captured locals alive.
  Opera({
      {eDialogo,
       [&](QWidget* w) {
         auto* d = static_cast<TF_PesagemDesossaDetalheEstorno*>(w);
         QTest::keyClicks(d->edtEtiqueta, QStringLiteral("00000198"));
         QTest::keyClick(d->edtEtiqueta, Qt::Key_Return);
       }},
      {[](QWidget* w) { return qobject_cast<TF_Mensagem*>(w) != nullptr; },
       [&](QWidget* w) {
         for (QLabel* l : w->findChildren<QLabel*>()) mensagem += l->text();
         QTest::keyClick(w, Qt::Key_F5);
       }},
      {eDialogo,
       [&](QWidget* w) {
         auto* d = static_cast<TF_PesagemDesossaDetalheEstorno*>(w);
         dialogoAberto = d->isVisible();
         EXPECT_FALSE(d->SpeedButton2->isEnabled());
         QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
       }},
  });
  QTest::keyClick(&tela, Qt::Key_F10, Qt::AltModifier);
  EXPECT_TRUE(passos_.isEmpty()) << passos_.size() << " steps left";
  EXPECT_TRUE(mensagem.contains(QStringLiteral("Etiqueta não Encontrada !"))) << mensagem.toStdString();
  EXPECT_TRUE(dialogoAberto) << "the refusal keeps the dialog open";
  EXPECT_EQ(Pesagens(), 4);
  EXPECT_EQ(Cancelado(205), 1);
  EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(EstornoNoLacoReal, ADatabaseErrorInTheUndoReachesTheErrorHandlerAndRollsTheBlockBack) {
  PesaCaixa(206, QStringLiteral("00000106"));
  TF_PesagemDesossaDetalhe& tela = AbrePesagem();
  {
    // The trigger refuses only a change of cancelado from 1 to 0, the update that brings the box
    // back. The inner block ends the life of admin before removeDatabase, since Qt wants no
    // connection object left in use at that point.
    QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_tela"));
    TTestDatabase::Executa(admin, QStringLiteral(
        "create function public.recusa_reativacao() returns trigger language plpgsql as $$ begin "
        "raise exception 'caixa travada para teste'; end $$;"
        "create trigger tg_recusa after update of cancelado on terva_pcp.lote_entrada for each row "
        "when (old.cancelado = 1 and new.cancelado = 0) execute function public.recusa_reativacao()"));
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin_tela"));

  Opera({Responde(QMessageBox::Yes)});
  QTest::keyClick(&tela, Qt::Key_F10);
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].contains(QStringLiteral("caixa travada para teste"))) << erros[0].toStdString();
  EXPECT_EQ(Pesagens(), 4);
  EXPECT_EQ(Cancelado(206), 1);
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
  EXPECT_EQ(tela.Etiqueta.idPesagemDesossa, 0) << "the record is cleared even when the block failed";

  // The screen goes on: the plain weighing before it can be undone.
  Sql("delete from terva_pec.pesagem_desossa where id_lote_entrada = 206");
  // The row was deleted behind the screen's back, so the grids are reloaded. The newest weighing
  // is now a demo one with no cancelled box to revive, so the trigger, still in place, does not
  // fire: 3 weighings become 2 and erros stays at one.
  tela.AtualizaGrids();
  Opera({Responde(QMessageBox::Yes)});
  QTest::mouseClick(tela.SpeedButton11, Qt::LeftButton);
  EXPECT_EQ(Pesagens(), 2);
  EXPECT_EQ(erros.size(), 1);
}

}  // namespace

// The operator message forms, driven through the scripted dialog service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSoundEffect>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "framework/Mensagens.h"
#include "framework/ServicoDialogos.h"
#include "framework/Sons.h"
#include "framework/TF_ImpressaoEtiquetasMensagem.h"
#include "framework/TF_Mensagem.h"
#include "framework/TF_MensagemPadrao.h"
#include "framework/TF_MensagensPesagemDesossa.h"
#include "tests/framework/Janela.h"
#include "tests/support/DialogosRoteirizados.h"

namespace {

// Shows the message forms and answers them from scripts, checking layout, keys, results and
// sounds. Each test registers a lambda under the form's name; it runs while the dialog is up, acts
// as the operator and hands back the form's result, which the showing call then returns. The
// scripted service also records texts and sounds, and Limpa empties that record between cases. The
// sound player tests at the end use no fixture and work on TSons directly.
class Mensagens : public ::testing::Test {
 protected:
  void SetUp() override { TServicoDialogos::Instala(&dialogos); }
  void TearDown() override { TServicoDialogos::Instala(nullptr); }
  TDialogosRoteirizados dialogos;
};

TEST_F(Mensagens, ExibeMensagemWrapsInTheLinesPanelAndF5ConfirmsEscDoesNot) {
  const QString texto = QStringLiteral(
      "O produto lido não pertence à ordem de produção selecionada. Verifique a etiqueta e leia novamente. "
      "Se o problema continuar, chame o encarregado da linha.");
  bool aindaAbertoAposEsc = false;
  QList<TSom> sonsAoExibir;
  dialogos.Responde(QStringLiteral("F_Mensagem"), [&](QDialog& d) {
    auto& m = static_cast<TF_Mensagem&>(d);
    // Copied inside the answer to prove that the sound had been asked for by the time the message
    // was up, not after it closed.
    sonsAoExibir = dialogos.Sons();
    EXPECT_FALSE(m.Panel1->isVisible());
    EXPECT_TRUE(m.lblPnlMsg->wordWrap());
    EXPECT_EQ(m.lblPnlMsg->width(), 748);
    // Laid out at the label's own width, the text must need more than two line heights; a label
    // that did not wrap would stay at one.
    EXPECT_GT(m.lblPnlMsg->heightForWidth(748), QFontMetrics(m.lblPnlMsg->font()).height() * 2)
        << "several sentences take several lines";
    EXPECT_EQ(m.lblPnlMsg->font().pointSize(), 22);
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    // Shortcuts need an active window, so the form is shown and activated for real before the keys
    // are sent.
    AtivaDeVerdade(m);
    QTest::keyClick(&m, Qt::Key_Escape);
    // Must be read before F5, which closes the form.
    aindaAbertoAposEsc = m.isVisible();
    QTest::keyClick(&m, Qt::Key_F5);
    EXPECT_FALSE(m.isVisible());
    return m.result();
  });
  ExibeMensagem(texto, 22);
  EXPECT_TRUE(aindaAbertoAposEsc);
  ASSERT_EQ(dialogos.TextosExibidos().size(), 1);
  EXPECT_TRUE(dialogos.TextosExibidos().first().contains(texto));
  EXPECT_EQ(sonsAoExibir, QList<TSom>{TSom::Erro});
}

// A gloved operator answers the one button a message shows with Enter: the
// key goes where the keyboard's focus really is on the shown form. (The
// weighing refusal form keeps the forms' Enter, which moves to the next field.)
TEST_F(Mensagens, EnterPressesTheButtonThatAnswersTheMessage) {
  struct TCaso {
    const char* nome;
    std::function<QDialog*()> cria;
    int resultado;
  };
  // Owns the form of the current case; each reset deletes the previous one, whose dialog has
  // finished by then.
  std::unique_ptr<QDialog> dono;
  const TCaso casos[] = {
      {"ExibeMensagem",
       [] {
         auto* m = new TF_Mensagem;
         m->DefineLinhas(QStringLiteral("Peso Inválido !!!"), 20);
         return m;
       },
       mrOk},
      {"ExibeMensagemPadrao",
       [] {
         auto* m = new TF_MensagemPadrao;
         // With Sim and Não hidden, OK is the one button left to answer Enter.
         m->btnSim->hide();
         m->btnNao->hide();
         return m;
       },
       mrOk},
  };
  for (const TCaso& caso : casos) {
    dono.reset(caso.cria());
    bool fechouComEnter = false;
    // The script is found by object name, so asking the form for it lets one loop serve both
    // types.
    dialogos.Responde(dono->objectName(), [&](QDialog& d) {
      AtivaDeVerdade(d);
      QWidget* foco = QApplication::focusWidget();
      EXPECT_NE(foco, nullptr) << caso.nome;
      // EXPECT_NE does not stop the test, so a missing focus must be kept away from keyClick.
      if (foco) QTest::keyClick(foco, Qt::Key_Return);
      fechouComEnter = !d.isVisible();
      return d.result();
    });
    EXPECT_EQ(ExecutaDialogo(*dono), caso.resultado) << caso.nome;
    EXPECT_TRUE(fechouComEnter) << caso.nome;
  }
}

TEST_F(Mensagens, PanelModeShowsOneLineAndConfirmsWithF5) {
  TF_Mensagem m;
  // The one-line counterpart of DefineLinhas: Panel1 carries the text, and the lines panel and
  // SpeedButton2 stay hidden.
  m.DefinePainel(QStringLiteral("Caixa já pesada"), 30);
  dialogos.Responde(QStringLiteral("F_Mensagem"), [&](QDialog& d) {
    EXPECT_TRUE(m.Panel1->isVisible());
    EXPECT_EQ(m.Panel1->text(), QStringLiteral("Caixa já pesada"));
    EXPECT_EQ(m.Panel1->font().pointSize(), 30);
    // The caption fits the panel's width: laid out there, it takes one line.
    const QFontMetrics metricas(m.Panel1->font());
    const QRect area = m.Panel1->contentsRect();
    // The height of 10000 leaves the measurement free to grow, so a caption that wrapped would
    // show up as extra height.
    EXPECT_LT(metricas.boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, m.Panel1->text()).height(),
              2 * metricas.lineSpacing());
    EXPECT_LE(metricas.height(), area.height()) << "the line must not be cut";
    EXPECT_FALSE(m.pnlMsgLinhas->isVisible());
    EXPECT_FALSE(m.Label1->isVisible());
    EXPECT_TRUE(m.SpeedButton1->isVisible());
    EXPECT_FALSE(m.SpeedButton2->isVisible());
    QTest::keyClick(&d, Qt::Key_F5);
    return d.result();
  });
  EXPECT_EQ(ExecutaDialogo(m), mrOk);
  EXPECT_EQ(dialogos.Sons(), QList<TSom>{TSom::Erro});
}

TEST_F(Mensagens, ExibeMensagemPadraoPlaysTheErrorSoundOnlyWhenAsked) {
  for (const bool som : {true, false}) {
    dialogos.Limpa();
    dialogos.Responde(QStringLiteral("F_MensagemPadrao"), [](QDialog& d) {
      auto& m = static_cast<TF_MensagemPadrao&>(d);
      EXPECT_TRUE(m.btnOk->isVisible());
      EXPECT_FALSE(m.btnSim->isVisible());
      EXPECT_EQ(m.lblMsg->text(), QStringLiteral("Retorno gravado."));
      m.btnOk->click();
      return m.result();
    });
    // The text is passed with blanks around it and the label is expected without them.
    EXPECT_EQ(ExibeMensagemPadrao(QStringLiteral("  Retorno gravado.  "), 18, som), mrOk);
    EXPECT_EQ(dialogos.Sons().size(), som ? 1 : 0);
  }
}

TEST_F(Mensagens, ImpressaoEtiquetasAnswersByButtonAndEscMeansNo) {
  struct TCaso {
    const char* nome;
    std::function<void(TF_ImpressaoEtiquetasMensagem&)> acao;
    int resultado;
    // The field resultado and the value the dialog returns are different answers: "sim" gives
    // mrYes in the field but mrOk from the dialog, "nao" gives mrNo and mrCancel. OK and Sim can
    // be told apart only by the field.
    int modal;
  };
  const TCaso casos[] = {
      {"ok", [](auto& m) { m.SpeedButton1->click(); }, mrOk, mrOk},
      {"sim", [](auto& m) { m.SpeedButton2->click(); }, mrYes, mrOk},
      {"nao", [](auto& m) { m.SpeedButton3->click(); }, mrNo, mrCancel},
      {"esc",
       [](auto& m) {
         AtivaDeVerdade(m);
         QTest::keyClick(&m, Qt::Key_Escape);
       },
       mrNo, mrCancel},
  };
  for (const TCaso& caso : casos) {
    // Without this, sounds recorded in the previous case would break the comparison with a single
    // TSom::Erro.
    dialogos.Limpa();
    TF_ImpressaoEtiquetasMensagem m;
    m.Label1->setText(QStringLiteral("Imprimir a segunda via?"));
    QList<TSom> sonsAoExibir;
    dialogos.Responde(QStringLiteral("F_ImpressaoEtiquetasMensagem"), [&](QDialog&) {
      sonsAoExibir = dialogos.Sons();
      caso.acao(m);
      return m.result();
    });
    EXPECT_EQ(ExecutaDialogo(m), caso.modal) << caso.nome;
    EXPECT_EQ(m.resultado, caso.resultado) << caso.nome;
    EXPECT_EQ(sonsAoExibir, QList<TSom>{TSom::Erro}) << caso.nome;
  }
}

TEST_F(Mensagens, PesagemDesossaIsAlwaysARefusalLoggedOnlyThroughCancelar) {
  {
    TF_MensagensPesagemDesossa m;
    m.B_Continuar->hide();
    dialogos.Responde(QStringLiteral("F_MensagensPesagemDesossa"), [&](QDialog&) {
      AtivaDeVerdade(m);
      QTest::keyClick(&m, Qt::Key_Escape);
      EXPECT_TRUE(m.isVisible()) << "Esc does nothing here";
      m.B_Cancelar->click();
      return m.result();
    });
    ExecutaDialogo(m);
    // Both ways out count as cancelled; what separates them is RegistraLog, true after B_Cancelar
    // and false after the window's close button.
    EXPECT_TRUE(m.Cancelou);
    EXPECT_TRUE(m.RegistraLog);
  }
  {
    TF_MensagensPesagemDesossa m;
    m.B_Continuar->hide();
    dialogos.Responde(QStringLiteral("F_MensagensPesagemDesossa"), [&](QDialog&) {
      m.close();  // the window's close button
      return m.result();
    });
    ExecutaDialogo(m);
    EXPECT_TRUE(m.Cancelou);
    EXPECT_FALSE(m.RegistraLog);
  }
}

TEST(Sons, TheProjectShipsBothSoundsAndAMissingFolderMeansTheBeep) {
  TSons sons;
  sons.DefinePasta(QStringLiteral(DEBONING_SOURCE_DIR "/framework/sounds"));
  EXPECT_TRUE(sons.Arquivo(TSom::Erro).endsWith(QStringLiteral("/Erro.wav")));
  EXPECT_TRUE(sons.Arquivo(TSom::Ok).endsWith(QStringLiteral("/ok.wav")));
  sons.DefinePasta(QStringLiteral("/nonexistent/sounds"));
  EXPECT_TRUE(sons.Arquivo(TSom::Erro).isEmpty());
  sons.Toca(TSom::Erro);  // only the beep: no player for a missing file
  // Arquivo gave an empty path, so Toca created no player.
  EXPECT_EQ(sons.Efeitos(), 0);
  // An empty folder name makes DefinePasta read this variable, so it has to be set before that
  // call.
  qputenv("DEBONING_SOUND_DIR", DEBONING_SOURCE_DIR "/framework/sounds");
  sons.DefinePasta({});
  EXPECT_EQ(sons.Pasta(), QStringLiteral(DEBONING_SOURCE_DIR "/framework/sounds"));
  // The environment belongs to the whole process, and tests that run later must not inherit the
  // folder.
  qunsetenv("DEBONING_SOUND_DIR");
}

// The players hang on the application object, which outlives the module;
// the unload must take them down itself.
TEST(Sons, APlayedSoundKeepsOnePlayerPerFileUntilReleased) {
  // Players from elsewhere may already hang on the application, so only those added after this
  // snapshot are examined.
  const QList<QSoundEffect*> antes = qApp->findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly);
  TSons sons;
  sons.DefinePasta(QStringLiteral(DEBONING_SOURCE_DIR "/framework/sounds"));
  sons.Toca(TSom::Erro);
  sons.Toca(TSom::Erro);
  sons.Toca(TSom::Ok);
  // Three plays but two files: the second TSom::Erro reuses the first one's player.
  ASSERT_EQ(sons.Efeitos(), 2);
  QList<QPointer<QSoundEffect>> vivos;
  for (QSoundEffect* jogador : qApp->findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly))
    if (!antes.contains(jogador)) vivos << jogador;
  ASSERT_EQ(vivos.size(), 2);
  sons.Libera();
  EXPECT_EQ(sons.Efeitos(), 0);
  // QPointer turns null when its object is destroyed, so it can be asked after Libera. No event
  // loop runs in between, so the players have to be deleted at once and not by a deferred delete.
  for (const auto& jogador : vivos) EXPECT_TRUE(jogador.isNull());
}

}  // namespace

#pragma once
// Widget-test helpers: a window that really is shown and active on the
// offscreen platform, so focus changes and shortcuts behave as on a screen.
#include <QDialog>
#include <QTest>

inline void AtivaDeVerdade(QWidget& janela) {
  janela.hide();
  janela.setAttribute(Qt::WA_DontShowOnScreen, false);
  janela.show();
  janela.activateWindow();
  QApplication::setActiveWindow(&janela);
  (void)QTest::qWaitForWindowActive(&janela);
}

// Test entry point: a real QApplication on the offscreen platform, so widget
// tests and database tests share one runtime.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/TestDatabase.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The programs the tests start (host, tools) log in as a station does, with
  // the station login's password in their environment.
  if (qEnvironmentVariableIsEmpty("PGPASSWORD")) qputenv("PGPASSWORD", TTestDatabase::Senha().toUtf8());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#pragma once
// A suite bound to one database copy the way the host binds the module,
// each test inside a transaction rolled back at its end, so the tests of a
// suite never see each other's rows and the copy is made once.
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include "tests/support/TestDatabase.h"

class TSuiteEmTransacao : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo_ = new TModuloNoBanco();
    PermiteArranjarDentroDaTransacao();
  }
  static void TearDownTestSuite() {
    delete modulo_;
    modulo_ = nullptr;
  }
  void SetUp() override { Sql("BEGIN"); }
  void TearDown() override { Sql("ROLLBACK"); }

  static void Sql(const QString& comando) { TTestDatabase::Executa(modulo_->Host(), comando); }
  static QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }

  inline static TModuloNoBanco* modulo_ = nullptr;

 private:
  // The tests arrange the plant's configuration inside their transaction,
  // on the station's connection, so that the rollback undoes it: in this
  // suite's own copy the station's role may write the host's tables. What
  // the station may write in a plant is the privilege test's and the
  // recording suites', which run on the station's rights alone.
  static void PermiteArranjarDentroDaTransacao() {
    TTestDatabase::PermiteEstacaoEscrever(modulo_->Host(), QStringLiteral("all tables in schema terva, terva_pcp, terva_pec,"
                                                                          " terva_ven, terva_mat, terva_fis, terva_rh"));
  }
};

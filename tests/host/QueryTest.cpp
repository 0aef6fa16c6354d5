// The transaction and savepoint guards every multi-statement write uses.
#include <gtest/gtest.h>

#include "host/Query.h"
#include "tests/support/TestDatabase.h"

namespace {

// Checks the guards by counting rows in a table whose unique column lets a repeated insert fail on
// demand. The table is emptied before each test, and the static module supplies the connection
// that both the guards and the queries use.
class Transacoes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo = new TModuloNoBanco;
    TTestDatabase::CriaTabelaDaEstacao(modulo->Host(), QStringLiteral("terva.guarda_teste (n numeric unique)"));
  }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override { TTestDatabase::Executa(modulo->Host(), "delete from terva.guarda_teste"); }
  static void Insere(int n) {
    TQuery(QStringLiteral("insert into terva.guarda_teste values (:n)")).Bind(QStringLiteral("n"), n).Exec();
  }
  static int Linhas() { return TTestDatabase::Valor(modulo->Host(), "select count(*) from terva.guarda_teste").toInt(); }
  static TModuloNoBanco* modulo;
};
TModuloNoBanco* Transacoes::modulo = nullptr;

TEST_F(Transacoes, NestedGuardsCommitOnlyAtTheOutermost) {
  {
    TTransacao externa;
    {
      TTransacao interna;
      EXPECT_FALSE(interna.Dono());
      // The inner guard is not the owner, and leaving it without a Commit does not undo its row:
      // the outer Commit keeps 1 and 2.
      Insere(1);
    }
    EXPECT_TRUE(TransacaoAtiva());
    Insere(2);
    externa.Commit();
  }
  EXPECT_FALSE(TransacaoAtiva());
  EXPECT_EQ(Linhas(), 2);
}

TEST_F(Transacoes, AnExceptionRollsEverythingBack) {
  try {
    TTransacao externa;
    Insere(1);
    TTransacao interna;
    Insere(1);  // unique violation
    FAIL() << "no error";
  } catch (const EBancoDados& e) {
    // 23505 is PostgreSQL's code for a unique violation.
    EXPECT_EQ(e.SqlState(), QStringLiteral("23505"));
  }
  EXPECT_FALSE(TransacaoAtiva());
  EXPECT_EQ(Linhas(), 0);
}

TEST_F(Transacoes, ASavepointKeepsTheTransactionAliveAfterAHandledError) {
  {
    TTransacao t;
    Insere(1);
    {
      TSavepoint sp;
      // The savepoint guard is left without any call, and its end must clear the error; otherwise
      // the insert of 2 would be refused.
      EXPECT_THROW(Insere(1), EBancoDados);
    }
    Insere(2);
    t.Commit();
  }
  EXPECT_EQ(Linhas(), 2);
}

TEST_F(Transacoes, SameNamedParameterUsedTwiceIsOneValue) {
  TQuery q(QStringLiteral("select :a::int + :b::int + :a::int"));
  // A name may be bound with or without its colon. The sum is 1 + 10 + 1 = 12.
  q.Bind(QStringLiteral("a"), 1).Bind(QStringLiteral(":b"), 10);
  ASSERT_TRUE(q.Open());
  EXPECT_EQ(q.Value(0).toInt(), 12);
}

}  // namespace

// The ERP's package state (current company, box-change flags) kept in
// session settings must read as the module last set it, also after the
// transaction or the savepoint it was set in is rolled back.
#include <gtest/gtest.h>

#include <functional>

#include "host/DataModule_Library.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "tests/support/TestDatabase.h"

namespace {

// Runs guards and state setters against a real database and reads the result back on the same
// session. One module serves the whole suite, so company, flag and reason outlive a test and SetUp
// puts them back to 1/0/nenhum. The cases set values inside transactions and savepoints, undo
// these, and expect the last values set, not those the rollback would restore. The table with one
// row shows the opposite rule for ordinary writes: they stay only when the outermost guard
// commits.
class EstadoSessao : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo = new TModuloNoBanco;
    TTestDatabase::CriaTabelaDaEstacao(modulo->Host(), QStringLiteral("terva.estado_teste (descricao varchar(40))"));
    // The helpers below read and update this table without a where clause, so they rely on it
    // holding exactly one row.
    TTestDatabase::Executa(modulo->Host(), QStringLiteral("insert into terva.estado_teste values ('Consumo na Desossa')"));
  }
  static void TearDownTestSuite() {
    delete modulo;
    modulo = nullptr;
  }
  void SetUp() override {
    DataModule_Library->SetEmpresa(1);
    DefineFlag(0);
    DefineMotivo(QStringLiteral("nenhum"));
  }
  static void DefineFlag(int valor) {
    DefineEstadoSessao("terva_pcp.pkg_lote_entrada__set_v_cancelando_impressao", valor);
  }
  static void DefineMotivo(const QString& motivo) {
    DefineEstadoSessao("terva_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao", motivo);
  }
  // Read on the same session, the way the database's own routines read it.
  static QString Estado() {
    // Gives one text such as "2/0/nenhum". Joining a null with || would make the whole result
    // null, hence the coalesce on the reason.
    TQuery q(QStringLiteral(
        "SELECT terva.pkg_terva__get_empresa() || '/' || terva_pcp.pkg_lote_entrada__get_v_cancelando_impressao() "
        "|| '/' || coalesce(terva_pcp.pkg_lote_entrada__get_v_motivo_nao_impressao(), '-')"));
    q.Open();
    return q.Value(0).toString();
  }
  // The division by zero makes PostgreSQL refuse further statements in the open transaction until
  // a rollback. The exception is swallowed so that the caller can go on from that state.
  static void Falha() {
    try {
      TQuery(QStringLiteral("SELECT 1/0")).Exec();
    } catch (const EBancoDados&) {
    }
  }
  static TModuloNoBanco* modulo;
};
TModuloNoBanco* EstadoSessao::modulo = nullptr;

struct TCaso {
  const char* nome;
  std::function<void()> passos;
  const char* esperado;  // company/flag/reason afterwards
};

TEST_F(EstadoSessao, WhatTheModuleSetSurvivesEveryRollback) {
  const TCaso casos[] = {
      {"company set in a transaction rolled back",
       [] {
         TTransacao t;
         DataModule_Library->SetEmpresa(2);
         // PostgreSQL undoes settings changed in a transaction along with it, so the company would
         // fall back to 1 unless it is set again after the rollback.
         t.Rollback();
       },
       "2/0/nenhum"},
      {"company and flags set in a transaction an error unwinds",
       [] {
         try {
           TTransacao t;
           DataModule_Library->SetEmpresa(3);
           DefineFlag(1);
           DefineMotivo(QStringLiteral("etiqueta rasgada"));
           // The exception leaves the guard without a Commit, so its destructor does the rollback
           // while the stack unwinds.
           throw ETerva(QStringLiteral("recusa"));
         } catch (const ETerva&) {
         }
       },
       "3/1/etiqueta rasgada"},
      {"flag reset inside a transaction rolled back stays reset",
       [] {
         DefineFlag(1);
         TTransacao t;
         // A plain rollback would bring back the 1 set before the transaction; the later 0 has to
         // win.
         DefineFlag(0);
         t.Rollback();
       },
       "1/0/nenhum"},
      {"company set under a savepoint rolled back, then committed",
       [] {
         TTransacao t;
         DataModule_Library->SetEmpresa(4);
         TSavepoint sp;
         DataModule_Library->SetEmpresa(5);
         Falha();
         // The savepoint's rollback makes the transaction usable again and would by itself return
         // the company to 4. The check on the next line wants 5 before the commit.
         sp.Desfaz();
         EXPECT_EQ(Estado().toStdString(), "5/0/nenhum") << "inside the transaction, after the savepoint";
         t.Commit();
       },
       "5/0/nenhum"},
      {"savepoint rolled back, then the whole transaction",
       [] {
         TTransacao t;
         TSavepoint sp;
         DataModule_Library->SetEmpresa(6);
         sp.Desfaz();
         // State set again after the savepoint is still part of the transaction, so this second
         // rollback removes it once more and it must be set yet again.
         t.Rollback();
       },
       "6/0/nenhum"},
      {"commit of an aborted transaction",
       [] {
         TTransacao t;
         DataModule_Library->SetEmpresa(7);
         Falha();
         // PostgreSQL answers a commit of a failed transaction with a rollback and no error; the
         // guard has to turn that into an exception.
         EXPECT_THROW(t.Commit(), EBancoDados);
       },
       "7/0/nenhum"},
      {"committed as usual",
       [] {
         TTransacao t;
         DataModule_Library->SetEmpresa(8);
         t.Commit();
       },
       "8/0/nenhum"},
  };
  for (const TCaso& caso : casos) {
    // The framework calls SetUp once per test, so each case asks for its own fresh start.
    SetUp();
    caso.passos();
    EXPECT_FALSE(TransacaoAtiva()) << caso.nome;
    EXPECT_EQ(Estado().toStdString(), std::string(caso.esperado)) << caso.nome;
    // The host's own accessor must agree with the session; the expected company is the part before
    // the first slash, 3 in "3/1/etiqueta rasgada".
    EXPECT_EQ(RetornaEmpresa().toInt(), QString::fromLatin1(caso.esperado).section('/', 0, 0).toInt()) << caso.nome;
  }
}

TEST_F(EstadoSessao, AnotherConnectionNeitherSeesNorGetsThisSessionsState) {
  DataModule_Library->SetEmpresa(9);
  QSqlDatabase outra = modulo->Banco().Conecta(QStringLiteral("outra_estado"));
  TTestDatabase::Executa(outra, QStringLiteral("select terva.pkg_terva__set_empresa(2)"));
  TTestDatabase::Executa(outra, QStringLiteral("begin"));
  {
    // A guard on the other connection re-applies only that connection's own state.
    TTransacao t(outra);
    // Company 2 was set before the begin, so the rollback alone keeps it. Applying the module's
    // state to this connection would turn it into 9.
    t.Rollback();
  }
  EXPECT_EQ(TTestDatabase::Valor(outra, QStringLiteral("select terva.pkg_terva__get_empresa()")).toInt(), 2);
  EXPECT_EQ(RetornaEmpresa().toInt(), 9);
  outra.close();
  // Qt wants no handle left on a connection when it is removed, so the variable is emptied first.
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("outra_estado"));
}

}  // namespace

namespace {

QString DescricaoMovimento() {
  TQuery q(QStringLiteral("select descricao from terva.estado_teste"));
  q.Open();
  return q.Value(0).toString();
}

// Inside a guard the update shares its fate; outside one it commits at once, which is how the test
// below puts the old text back.
void RenomeiaMovimento(const QString& descricao) {
  TQuery(QStringLiteral("update terva.estado_teste set descricao = :d"))
      .Bind(QStringLiteral("d"), descricao)
      .Exec();
}

}  // namespace

// Only a Commit() keeps what a guard wrote: a path that returns early, and a
// nested guard's own Commit(), leave the outermost guard to roll it all back.
TEST_F(EstadoSessao, AGuardLeftWithoutCommitWritesNothing) {
  const QString antes = DescricaoMovimento();
  const struct {
    const char* nome;
    std::function<void()> passos;
    bool grava;
  } casos[] = {
      {"left without Commit", [] { TTransacao t; RenomeiaMovimento(QStringLiteral("sem commit")); }, false},
      {"inner guard committed, outer left",
       [] {
         TTransacao fora;
         TTransacao dentro;
         RenomeiaMovimento(QStringLiteral("so o de dentro"));
         // The inner Commit does not end the transaction. The outer guard then goes out of scope
         // uncommitted and takes the update with it.
         dentro.Commit();
       },
       false},
      {"committed",
       [] {
         TTransacao t;
         RenomeiaMovimento(QStringLiteral("gravado"));
         t.Commit();
       },
       true},
  };
  for (const auto& caso : casos) {
    RenomeiaMovimento(antes);
    caso.passos();
    EXPECT_FALSE(TransacaoAtiva()) << caso.nome;
    EXPECT_EQ(DescricaoMovimento() != antes, caso.grava) << caso.nome;
  }
  RenomeiaMovimento(antes);
}

// The state set again after a savepoint rolled back runs inside the caller's
// transaction: a setter that fails there is logged and leaves the
// transaction usable, so what the caller does next is still committed.
TEST_F(EstadoSessao, ASetterFailingAfterASavepointLeavesTheTransactionUsable) {
  {
    QSqlDatabase admin = modulo->Banco().ConectaAdmin(QStringLiteral("admin_estado"));
    // With true as second argument, current_setting gives null for a setting that does not exist,
    // so this setter succeeds until the test turns the refusal on.
    TTestDatabase::Executa(admin, QStringLiteral(
        "create function public.set_estado_teste(v numeric) returns void language plpgsql as $$ begin "
        "if current_setting('teste.recusa_setter', true) = '1' then raise exception 'setter recusado'; end if; end $$"));
    admin.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("admin_estado"));
  DefineEstadoSessao("public.set_estado_teste", 1);
  {
    TTransacao t;
    // The last argument limits the setting to this transaction. It is made before the savepoint,
    // so undoing the savepoint leaves the refusal in force while the setters run again.
    TQuery(QStringLiteral("select set_config('teste.recusa_setter', '1', true)")).Exec();
    TSavepoint sp;
    DataModule_Library->SetEmpresa(4);
    Falha();
    sp.Desfaz();
    RenomeiaMovimento(QStringLiteral("depois do setter recusado"));
    t.Commit();
  }
  EXPECT_EQ(DescricaoMovimento(), QStringLiteral("depois do setter recusado"));
  EXPECT_EQ(Estado().toStdString(), "4/0/nenhum") << "the other setters ran again";
}

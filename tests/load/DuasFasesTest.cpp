// Two-phase recording with the real server and printer ports: a recording is
// prepared before its labels go out and committed after the printer took
// them; what a station leaves prepared is resolved at a station's start from
// the print journal; the order's numbers never wait for another station's
// printer.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "labels/PortaImpressora.h"
#include "station/GravacaoPesagem.h"
#include "tests/support/PesagemDemo.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

// Labels sent through a port, with a hook before each one is sent.
class TSaidaComGancho : public TSaidaEtiqueta {
 public:
  TSaidaComGancho(QString porta, int etiquetas = 1) : porta_(std::move(porta)), etiquetas_(etiquetas) {}
  QList<QByteArray> Monta(const TPesagemConfirmada& p, const QList<TPecaGravada>& pecas, QSqlDatabase& db) override {
    QList<QByteArray> lista;
    for (int i = 1; i <= etiquetas_; ++i)
      lista << QByteArray::number(i) + ':' + TSaidaEtiquetaPorta(porta_).Monta(p, pecas, db).first();
    return lista;
  }
  void Envia(const QByteArray& etiqueta) override {
    ++enviadas;
    if (antes) antes(enviadas);
    TSaidaEtiquetaPorta(porta_).Envia(etiqueta);
  }
  std::function<void(int)> antes;
  int enviadas = 0;

 private:
  QString porta_;
  int etiquetas_;
};

class DuasFases : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    admin_ = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_duas_fases"));
    DefineLimiteImpressoraMs(1500);
  }
  void TearDown() override {
    // Nothing prepared may outlive the test's database.
    for (const QString& gid : Preparadas()) TTestDatabase::Executa(admin_, QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
    DefineLimiteImpressoraMs(10000);
    for (const QString& nome : conexoes_) QSqlDatabase::removeDatabase(nome);
    admin_.close();
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin_duas_fases"));
    modulo_.reset();
  }

  QStringList Preparadas() {
    QStringList gids;
    QSqlQuery q(admin_);
    q.exec(QStringLiteral("select gid from pg_prepared_xacts where database = current_database()"));
    while (q.next()) gids << q.value(0).toString();
    return gids;
  }
  int Valor(const QString& sql) { return TTestDatabase::Valor(admin_, sql).toInt(); }
  QString Porta(const QString& arquivo) { return QStringLiteral("file:") + pasta_.filePath(arquivo); }
  QByteArray Impresso(const QString& arquivo) {
    QFile f(pasta_.filePath(arquivo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QSqlDatabase Estacao(const QString& nome) {
    conexoes_ << nome;
    return modulo_->Banco().Conecta(nome);
  }

  // A recording another station left prepared, with the journal row its
  // label had reached ('P' printed, 'I' being printed, none: never sent).
  QString DeixaPreparada(const QString& estacao, const QString& passo, double idOrdem, double produto, double peso) {
    QSqlDatabase db = Estacao(QStringLiteral("preparando_%1").arg(conexoes_.size()));
    TTestDatabase::Executa(db, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
    // The station's reservation of the order's number, as the recorder makes it.
    TTestDatabase::Executa(db, QStringLiteral("select terva_pec.pkg_pesagem_desossa__reserva_numeros(%1, 1, 2000)").arg(idOrdem));
    TSaidaEtiquetaPorta nada(Porta(QStringLiteral("nada.txt")));
    TGravacaoPesagem gravacao(nada, db);
    const QString gid = QStringLiteral("pesagem:%1:%2:%3:1:%4")
                              .arg(estacao)
                              .arg(idOrdem)
                              .arg(modulo_->Banco().Nome())
                              .arg(++preparadas_);
    TTransacao t(db);
    const TResultadoGravacao r = gravacao.GravaPecas(PesagemDemo(QLatin1Char('B'), idOrdem, produto, peso, estacao));
    EXPECT_EQ(r.pecas.size(), 1);
    t.Prepara(gid);
    if (!passo.isEmpty())
      TTestDatabase::Executa(
          admin_, QStringLiteral("insert into terva_pec.diario_impressao (gid, estacao, passo, etiqueta, pesagens, caixas) "
                                 "values ('%1', '%2', '%3', 'ETIQUETA %4\n'::bytea, '{%4}', %5)")
                      .arg(gid, estacao, passo)
                      .arg(r.pecas.first().idPesagemDesossa, 0, 'f', 0)
                      .arg(r.pecas.first().idLoteEntradaNovo != 0
                               ? QStringLiteral("'{%1}'").arg(r.pecas.first().idLoteEntradaNovo, 0, 'f', 0)
                               : QStringLiteral("'{}'")));
    db.close();  // the station is gone
    return gid;
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QSqlDatabase admin_;
  QTemporaryDir pasta_;
  QStringList conexoes_;
  int preparadas_ = 0;
};

TEST_F(DuasFases, ALabelGoesOutWhileTheRecordingIsPreparedAndIsCommittedAfter) {
  ASSERT_TRUE(TGravacaoPesagem::DuasFases(modulo_->Host()));
  TSaidaComGancho saida(Porta(QStringLiteral("etiqueta.txt")));
  QStringList vistas;
  saida.antes = [&](int) { vistas = Preparadas(); };
  TGravacaoPesagem gravacao(saida, modulo_->Host());
  const int antes = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"));

  const TResultadoGravacao r = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 15, 101, 61.5, QStringLiteral("EST-1")));

  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_EQ(vistas.size(), 1) << "the label is sent while the recording is prepared";
  EXPECT_TRUE(vistas.first().startsWith(QStringLiteral("pesagem:EST-1:15:")));
  EXPECT_TRUE(Preparadas().isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")), antes + 1);
  EXPECT_EQ(Impresso(QStringLiteral("etiqueta.txt")), r.impresso);
  EXPECT_EQ(TTestDatabase::Valor(admin_, QStringLiteral("select passo from terva_pec.diario_impressao where gid = '%1'")
                                             .arg(vistas.first()))
                .toString(),
            QStringLiteral("P"));
}

// The printer refuses, or a later label fails after the first went out: the
// weighing stays exactly when a whole label of it was printed.
TEST_F(DuasFases, APrinterFailureRollsBackUnlessALabelAlreadyWentOut) {
  struct TCaso {
    const char* nome;
    int etiquetas;
    int falhaNa;  // the label whose sending fails
    bool fica;
  } casos[] = {{"the only label refused", 1, 1, false},
               {"the second label refused after the first printed", 2, 2, true},
               {"the first of two refused", 2, 1, false}};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString arquivo = QStringLiteral("caso-%1.txt").arg(c.falhaNa * 10 + c.etiquetas);
    TSaidaComGancho saida(Porta(arquivo), c.etiquetas);
    saida.antes = [&](int n) {
      if (n == c.falhaNa) throw ETerva(QStringLiteral("Impressora não responde"));
    };
    TGravacaoPesagem gravacao(saida, modulo_->Host());
    const int antes = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"));

    const TResultadoGravacao r = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 1, 101, 2.5, QStringLiteral("EST-2")));

    EXPECT_TRUE(Preparadas().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")), antes + (c.fica ? 1 : 0));
    EXPECT_EQ(r.Falhou(), !c.fica);
    if (c.fica) {
      ASSERT_TRUE(r.recusa);
      EXPECT_TRUE(r.recusa->mensagem.startsWith(kEtiquetaIncompleta)) << r.recusa->mensagem.toStdString();
      EXPECT_EQ(r.pecas.size(), 1);
      EXPECT_TRUE(r.impresso.startsWith("1:"));
      EXPECT_EQ(Impresso(arquivo), r.impresso);
    } else {
      EXPECT_TRUE(r.erro.endsWith(kErroConfirmacao)) << r.erro.toStdString();
      EXPECT_TRUE(r.pecas.isEmpty());
    }
  }
}

// No label went out and the ROLLBACK PREPARED itself fails (here the
// session has lost the right to finish the preparing user's transaction):
// the journal no longer says the label was being printed, so the station's
// start rolls the recording back instead of committing it and printing a
// label nobody asked for.
TEST_F(DuasFases, AFailedRollbackPreparedIsRolledBackByTheStationsStart) {
  TSaidaComGancho saida(Porta(QStringLiteral("etiqueta.txt")));
  saida.antes = [&](int) {
    TTestDatabase::Executa(modulo_->Host(), QStringLiteral("set role terva_user"));
    throw ETerva(QStringLiteral("Impressora não responde"));
  };
  TGravacaoPesagem gravacao(saida, modulo_->Host());
  const int antes = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"));

  const TResultadoGravacao r = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 1, 101, 2.8, QStringLiteral("EST-RB")));
  TTestDatabase::Executa(modulo_->Host(), QStringLiteral("reset role"));

  ASSERT_TRUE(r.Falhou());
  ASSERT_EQ(Preparadas().size(), 1) << "the rollback failed";
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.diario_impressao where estacao = 'EST-RB'")), 0);
  const QList<TGravacaoResolvida> resolvidas =
      TGravacaoPesagem::Recupera(modulo_->Host(), QStringLiteral("EST-RB"), Porta(QStringLiteral("segunda.txt")), 0);
  ASSERT_EQ(resolvidas.size(), 1);
  EXPECT_EQ(resolvidas.first().acao, TGravacaoResolvida::Desfeita);
  EXPECT_TRUE(Preparadas().isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")), antes);
  EXPECT_TRUE(Impresso(QStringLiteral("segunda.txt")).isEmpty());
}

// The server ends the station's session right after the printer took the
// label, when COMMIT PREPARED is due: the session is opened again and the
// prepared recording committed; nothing is recorded twice and nobody is told
// the process was cancelled.
TEST_F(DuasFases, CommitPreparedOnAnEndedSessionCommitsOnTheReopenedOne) {
  const int backend = TTestDatabase::Valor(modulo_->Host(), QStringLiteral("select pg_backend_pid()")).toInt();
  TSaidaComGancho saida(Porta(QStringLiteral("etiqueta.txt")));
  TGravacaoPesagem gravacao(saida, modulo_->Host());
  bool encerrada = false;
  gravacao.DefineAvisoImpressao([&](const char* passo, const QList<TPecaGravada>&) {
    if (qstrcmp(passo, "impresso") == 0)
      encerrada = TTestDatabase::Valor(admin_, QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(backend)).toBool();
  });
  const int antes = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"));

  TResultadoGravacao r;
  EXPECT_NO_THROW(r = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 15, 101, 61.5, QStringLiteral("EST-3"))));

  EXPECT_TRUE(encerrada);
  EXPECT_FALSE(r.Falhou()) << r.erro.toStdString();
  EXPECT_EQ(r.pecas.size(), 1);
  EXPECT_TRUE(Preparadas().isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")), antes + 1);
  EXPECT_FALSE(Impresso(QStringLiteral("etiqueta.txt")).isEmpty());
}

// The session ends before anything is prepared: nothing stays.
TEST_F(DuasFases, ASessionEndedBeforeThePrepareLeavesNothing) {
  const int backend = TTestDatabase::Valor(modulo_->Host(), QStringLiteral("select pg_backend_pid()")).toInt();
  TSaidaComGancho saida(Porta(QStringLiteral("etiqueta.txt")));
  TGravacaoPesagem gravacao(saida, modulo_->Host());
  gravacao.DefineVerificacaoSobBloqueio([&]() -> std::optional<TRecusaGravacao> {
    TTestDatabase::Valor(admin_, QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(backend));
    return std::nullopt;
  });
  const int antes = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"));

  const TResultadoGravacao r = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 15, 101, 61.5, QStringLiteral("EST-4")));

  ASSERT_TRUE(r.Falhou());
  EXPECT_TRUE(r.erro.endsWith(kErroConfirmacao));
  EXPECT_TRUE(Preparadas().isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")), antes);
  EXPECT_TRUE(Impresso(QStringLiteral("etiqueta.txt")).isEmpty());
}

// What a station finds prepared at its start: its own recordings by what the
// journal says, another station's once that station is gone.
TEST_F(DuasFases, AStartingStationResolvesEachPreparedRecordingByItsJournal) {
  struct TCaso {
    const char* nome;
    QString estacao, passo;
    double ordem, produto, peso;
    bool resolvida, fica, reimpressa;
  } casos[] = {
      {"printed", QStringLiteral("EST-A"), QStringLiteral("P"), 1, 101, 2.1, true, true, false},
      {"fate unknown, with its box", QStringLiteral("EST-A"), QStringLiteral("I"), 15, 101, 60.5, true, true, true},
      {"never reached the printer", QStringLiteral("EST-A"), QString(), 1, 101, 2.2, true, false, false},
      {"another station, gone", QStringLiteral("EST-GONE"), QStringLiteral("P"), 1, 101, 2.3, true, true, false},
      {"another station, alive", QStringLiteral("EST-VIVA"), QStringLiteral("I"), 1, 101, 2.4, false, false, false},
  };
  // The live station holds its lock, as a running station does.
  QSqlDatabase viva = Estacao(QStringLiteral("estacao_viva"));
  TTestDatabase::Executa(viva, QStringLiteral("select pg_advisory_lock(20318, hashtext('EST-VIVA'))"));
  QStringList gids;
  for (const TCaso& c : casos) gids << DeixaPreparada(c.estacao, c.passo, c.ordem, c.produto, c.peso);
  const int caixasMarcadas = Valor(QStringLiteral("select count(*) from terva_pcp.segunda_via"));

  const QList<TGravacaoResolvida> r =
      TGravacaoPesagem::Recupera(modulo_->Host(), QStringLiteral("EST-A"), Porta(QStringLiteral("segunda.txt")), 0);

  for (int i = 0; i < gids.size(); ++i) {
    const TCaso& c = casos[i];
    SCOPED_TRACE(c.nome);
    const bool ainda = Preparadas().contains(gids[i]);
    EXPECT_EQ(ainda, !c.resolvida);
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where peso = %1").arg(c.peso)),
              c.fica ? 1 : 0);
    const auto achada = std::find_if(r.begin(), r.end(), [&](const TGravacaoResolvida& x) { return x.gid == gids[i]; });
    ASSERT_EQ(achada != r.end(), c.resolvida);
    if (c.resolvida) {
      EXPECT_EQ(achada->acao, c.reimpressa ? TGravacaoResolvida::Reimpressa
                              : c.fica     ? TGravacaoResolvida::Confirmada
                                           : TGravacaoResolvida::Desfeita);
    }
  }
  // The label of unknown fate printed again, its box marked as a second copy.
  const auto reimpressa =
      std::find_if(r.begin(), r.end(), [](const TGravacaoResolvida& x) { return x.acao == TGravacaoResolvida::Reimpressa; });
  ASSERT_NE(reimpressa, r.end());
  EXPECT_EQ(Impresso(QStringLiteral("segunda.txt")),
            QByteArray("ETIQUETA ") + QByteArray::number(reimpressa->pesagens.value(0), 'f', 0) + '\n');
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.segunda_via where estacao = 'EST-A'")),
            caixasMarcadas + 1);
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada where segunda_via = 1")), 1);
  // A second start finds nothing more to do.
  EXPECT_TRUE(
      TGravacaoPesagem::Recupera(modulo_->Host(), QStringLiteral("EST-A"), Porta(QStringLiteral("segunda.txt")), 0).isEmpty());
  viva.close();
}

// A label that fails while it is built (the layout's query, under the
// order's lock) or while it is sent (the recording prepared, the lock let
// go): either way nothing of the weighing stays and the order's lock is free
// for the next station the moment the confirmation returns. Whether another
// station could take the lock is asked at the failure itself, not timed.
TEST_F(DuasFases, ALabelFailureNeverLeavesTheOrdersLockHeld) {
  QSqlDatabase outra = Estacao(QStringLiteral("outra_da_ordem"));
  const auto livre = [&] {
    return TTestDatabase::Valor(outra, QStringLiteral("select pg_try_advisory_lock(1::bigint) and "
                                                      "pg_advisory_unlock(1::bigint)"))
        .toBool();
  };
  class TSaidaQueFalha : public TSaidaComGancho {
   public:
    using TSaidaComGancho::TSaidaComGancho;
    QList<QByteArray> Monta(const TPesagemConfirmada& p, const QList<TPecaGravada>& pecas, QSqlDatabase& db) override {
      if (aoMontar) aoMontar();
      return TSaidaComGancho::Monta(p, pecas, db);
    }
    std::function<void()> aoMontar;
  };
  struct TCaso {
    const char* nome;
    bool naMontagem;
    bool livreNaFalha;
  } casos[] = {{"the label's query fails", true, false}, {"the printer refuses the label", false, true}};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    TSaidaQueFalha saida(Porta(QStringLiteral("etiqueta.txt")));
    std::optional<bool> livreNaFalha;
    const auto falha = [&] {
      livreNaFalha = livre();
      throw ETerva(QStringLiteral("Etiqueta sem dados"));
    };
    if (c.naMontagem)
      saida.aoMontar = falha;
    else
      saida.antes = [&](int) { falha(); };
    TGravacaoPesagem gravacao(saida, modulo_->Host());
    gravacao.DefineEsperaBloqueioMs(2000);
    const int antes = Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa"));

    const TResultadoGravacao r = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 1, 101, 2.9, QStringLiteral("EST-L")));

    ASSERT_TRUE(r.Falhou());
    ASSERT_TRUE(livreNaFalha.has_value());
    EXPECT_EQ(*livreNaFalha, c.livreNaFalha);
    EXPECT_TRUE(livre());
    EXPECT_TRUE(Preparadas().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")), antes);
  }
}

// While one station's label is at its printer, another station records a
// piece of the same order, and takes the next number. The second recording
// runs inside the first one's printing, on the same thread: had it to wait
// for anything the first still holds, it could only end by its lock wait
// expiring, as a failure.
TEST_F(DuasFases, NoStationWaitsForAnotherStationsPrinter) {
  QSqlDatabase outra = Estacao(QStringLiteral("outra_estacao"));
  TTestDatabase::Executa(outra, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  TSaidaComGancho saida(Porta(QStringLiteral("primeira.txt")));
  TResultadoGravacao segunda;
  saida.antes = [&](int) {
    TSaidaEtiquetaPorta porta(Porta(QStringLiteral("segunda.txt")));
    TGravacaoPesagem gravacao(porta, outra);
    segunda = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 1, 101, 2.6, QStringLiteral("EST-B")));
  };
  TGravacaoPesagem gravacao(saida, modulo_->Host());
  gravacao.DefineEsperaBloqueioMs(3000);

  const TResultadoGravacao primeira = gravacao.Grava(PesagemDemo(QLatin1Char('B'), 1, 101, 2.7, QStringLiteral("EST-C")));

  ASSERT_FALSE(primeira.Falhou()) << primeira.erro.toStdString();
  ASSERT_FALSE(segunda.Falhou()) << segunda.erro.toStdString();
  EXPECT_EQ(segunda.pecas.first().numero, primeira.pecas.first().numero + 1);
}

}  // namespace

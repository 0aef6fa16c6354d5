// The raw-material return on the demo plant: boxes 00009901 (30.000 kg) and
// 00009902 (12.500 kg) entered the deboning on order 6 of line 1. A return
// creates its box with its label at printer-sim or leaves nothing; the
// reversal takes both back once; a second copy is recorded only once printed.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "host/Query.h"
#include "labels/PortaImpressora.h"
#include "station/RetornoMateriaPrima.h"
#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/TestDatabase.h"

namespace {

// Ids are held as double throughout, which is why they are written into SQL with format 'f' and no
// decimals.
constexpr double kOrdem = 6;
constexpr double kLinha = 1;

// A new database module for each test means that counts and remaining weights start from the demo
// data. Box 00009901 has id 991 and box 00009902 has id 992 in the queries below.
class RetornoMateriaPrima : public ::testing::Test {
 protected:
  void SetUp() override { modulo_ = std::make_unique<TModuloNoBanco>(); }
  void TearDown() override {
    // The printer limit is not tied to an object, and one test lowers it to 800 ms, so it is put
    // back after each test.
    DefineLimiteImpressoraMs(10000);
    modulo_.reset();
  }

  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }
  void Admin(const QString& comando) {
    // Changes that another part of the plant would make, such as shipping a box, go through an
    // administrator session of their own and are committed at once, so the station's connection
    // sees them.
    QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_retorno"));
    TTestDatabase::Executa(admin, comando);
  }
  int Conta(const QString& consulta) { return Valor(consulta).toInt(); }
  int Retornos() { return Conta(QStringLiteral("select count(*) from terva_pec.entrada_desossa_retorno")); }
  int Caixas() { return Conta(QStringLiteral("select count(*) from terva_pcp.lote_entrada")); }

  // Builds a confirmed return the way a station does: the box is read first, then weight and order
  // are added. It therefore needs a box that CaixaLida accepts for the given order.
  TRetornoConfirmado Confirmado(const QString& numeroCaixa, double quilos, double ordem = kOrdem) {
    TRetornoMateriaPrima retorno(DataBase());
    auto lida = retorno.CaixaLida(numeroCaixa, ordem);
    // The refusal text is fetched just when the expectation fails, that is, when the variant does
    // hold a text; std::get would throw otherwise.
    EXPECT_TRUE(std::holds_alternative<TCaixaLidaRetorno>(lida)) << std::get<QString>(lida).toStdString();
    TRetornoConfirmado r;
    r.idOrdemProducao = ordem;
    r.idLinhaProducao = kLinha;
    // After a failed read the box stays at its defaults, and the helper still returns so that the
    // test can report.
    if (auto* c = std::get_if<TCaixaLidaRetorno>(&lida)) r.caixa = *c;
    // Weights are kept as whole thousandths of a kilogram, so 7.25 becomes 7250 and comparisons
    // with the box's weight are exact.
    r.liquido = Milesimos(quilos);
    r.pecas = 1;
    r.nomeTerminal = QStringLiteral("DEMO-DESOSSA");
    return r;
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
};

TEST_F(RetornoMateriaPrima, UmRetornoCriaACaixaNoAlmoxarifadoDaLinhaComSuaEtiqueta) {
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  TRetornoMateriaPrima retorno(DataBase());
  const TResultadoGravacao r = retorno.Grava(Confirmado(QStringLiteral("00009901"), 7.25), impressora.PortaTcp());
  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_FALSE(r.recusa.has_value());
  ASSERT_EQ(r.pecas.size(), 1);
  const QString numero = r.pecas[0].numeroCaixa;
  EXPECT_FALSE(numero.trimmed().isEmpty());

  // The placeholder takes the column to read. The join leads from the box that was scanned, 991,
  // to the new box made for its return; there is one such return in this test, so one row comes
  // back.
  const QString caixa = QStringLiteral(
      "select %1 from terva_pcp.lote_entrada l join terva_pec.entrada_desossa_retorno r "
      "on r.id_lote_entrada_retorno = l.id_lote_entrada where r.id_lote_entrada_lido = 991");
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("l.numero_caixa"))).toString(), numero);
  // Reading the weight as text also checks its three decimals, which a number would hide.
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("l.peso::text"))).toString(), QStringLiteral("7.250"));
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("l.codigo_almoxarifado"))).toInt(), 20);
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("l.id_endereco_almoxarifado"))).toInt(), 101);
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("l.tipo_movimento"))).toInt(), 120);
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("r.id_ordem_producao"))).toInt(), 6);
  // Its stock movement.
  EXPECT_EQ(Valor(caixa.arg(QStringLiteral("(select count(*) from terva_ven.conta_corrente_produto c "
                                           "where c.id_lote_entrada = l.id_lote_entrada and c.operacao = 'E')")))
                .toInt(),
            1);
  // The job arrives over the network in another process, so the test waits for it instead of
  // looking once.
  const QList<QByteArray> trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  // The label must carry the number that was drawn for the new box, not that of the scanned one.
  EXPECT_TRUE(trabalhos[0].contains(numero.toLatin1()));
  // After a complete return the print journal may hold no row in a step other than 'P'.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from terva_pec.diario_impressao where passo <> 'P'")), 0);
}

TEST_F(RetornoMateriaPrima, EntradasRuinsSaoRecusadasSemGravarNada) {
  QTemporaryDir pasta;
  const QString porta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiquetas.prn"));
  // 10.000 of 12.500 already returned from 00009902.
  {
    TRetornoMateriaPrima retorno(DataBase());
    // This leaves 12.500 - 10.000 = 2.500 kg on box 00009902, the amount the weight cases below
    // turn on.
    ASSERT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009902"), 10.0), porta).Falhou());
  }
  // The counts are taken after the preparing return, so at the end they show whether a refused one
  // left anything behind.
  const int retornos = Retornos(), caixas = Caixas();
  // Box 991 alone is shipped; box 992 must stay readable for the weight cases.
  Admin(QStringLiteral("update terva_pcp.lote_entrada set expedido = 1 where id_lote_entrada = 991"));

  // Box 00009902 belongs to order 6, so asking for it on order 1 gives the same message as a
  // number that does not exist. A shipped box has a message of its own.
  struct Caso {
    const char* nome;
    QString caixa;
    double ordem;
    QString mensagem;
  } casos[] = {
      {"de outra ordem", QStringLiteral("00009902"), 1, kEtiquetaInvalidaRetorno + QLatin1Char('\n') + kSemOrdemRetorno},
      {"desconhecida", QStringLiteral("99999999"), kOrdem, kEtiquetaInvalidaRetorno + QLatin1Char('\n') + kSemOrdemRetorno},
      {"expedida", QStringLiteral("00009901"), kOrdem, kEtiquetaBaixada},
  };
  TRetornoMateriaPrima retorno(DataBase());
  for (const Caso& c : casos) {
    auto lida = retorno.CaixaLida(c.caixa, c.ordem);
    // CaixaLida answers with either a box or the text of the refusal. The assertion comes first
    // because std::get throws on the other alternative.
    ASSERT_TRUE(std::holds_alternative<QString>(lida)) << c.nome;
    EXPECT_EQ(std::get<QString>(lida), c.mensagem) << c.nome;
  }

  // Over what remains: refused before anything is written, in exact thousandths.
  struct CasoPeso {
    // The message compares the box's weight with all returns together: 10.000 + 2.501 = 12.501
    // exceeds 12.500 by one gram and is refused, while 2.500 reaches it exactly and is allowed.
    // Zero has its own message.
    double quilos;
    std::optional<QString> recusa;
  } pesos[] = {
      {3.0, QStringLiteral("Atenção! O Peso da Etiqueta Lida: 12.500 é Menor que o Peso de Retorno: 13.000 ! ")},
      {2.501, QStringLiteral("Atenção! O Peso da Etiqueta Lida: 12.500 é Menor que o Peso de Retorno: 12.501 ! ")},
      {0, QStringLiteral("Peso Zerado(0)!\nPeso Inválido!!")},
      {2.5, std::nullopt},
  };
  for (const CasoPeso& c : pesos) {
    const TRetornoConfirmado r = Confirmado(QStringLiteral("00009902"), c.quilos);
    EXPECT_EQ(retorno.Recusa(r), c.recusa) << c.quilos;
    // Just the refused weights go on to Grava. The allowed 2.500 is checked but not recorded,
    // since it would change the counts compared below.
    if (c.recusa) {
      const TResultadoGravacao g = retorno.Grava(r, porta);
      // Grava makes the same check itself and reports it as a refusal with its message, so a
      // caller that skipped Recusa gets the same answer.
      ASSERT_TRUE(g.recusa.has_value());
      EXPECT_EQ(g.recusa->mensagem, *c.recusa);
    }
  }
  EXPECT_EQ(Retornos(), retornos);
  EXPECT_EQ(Caixas(), caixas);
}

// The box's lock makes the server's own check final: a return that passed
// the screen's check while another station recorded first is refused there.
TEST_F(RetornoMateriaPrima, OServidorRecusaOQuePassaDoPesoMesmoQuandoATelaNaoViu) {
  QTemporaryDir pasta;
  const QString porta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiquetas.prn"));
  TRetornoMateriaPrima retorno(DataBase());
  ASSERT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009902"), 8.0), porta).Falhou());
  QSqlDatabase db = DataBase();
  // Calling the server function directly goes around Recusa, as if the screen had checked before
  // the first return was there. 8.000 + 8.000 = 16.000 is more than the 12.500 of box 992.
  TQuery q(QStringLiteral("SELECT * FROM terva_pec.pkg_entrada_desossa_retorno__grava(6, 992, 8.000, 1, 0, 'X', 1)"),
           db);
  try {
    q.Exec();
    FAIL() << "the server took a return over the box's weight";
  } catch (const EBancoDados& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Peso de Retorno: 16.000"))) << e.Mensagem().toStdString();
  }
  // The first return is still the one on record; the refused call added no row.
  EXPECT_EQ(Retornos(), 1);
}

// A printer that takes nothing (a refused connection): the return is not
// recorded, and the station can return again at once. One that took part of
// the label may have printed it: the return stays with a second copy due.
TEST_F(RetornoMateriaPrima, ImpressoraQueFalhaNaoDeixaRetornoNemCaixa) {
  // A short limit keeps the failing attempt from holding up the test; TearDown restores the usual
  // one.
  DefineLimiteImpressoraMs(800);
  const QStringList modos[] = {{QStringLiteral("--refuse")}};
  // The counts are taken before the first attempt, so a return or box left over from a failed
  // print shows up as a difference.
  const int retornos = Retornos(), caixas = Caixas();
  for (const QStringList& modo : modos) {
    TSimuladorImpressora impressora(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + modo);
    TRetornoMateriaPrima retorno(DataBase());
    const TResultadoGravacao r = retorno.Grava(Confirmado(QStringLiteral("00009901"), 5.0), impressora.PortaTcp());
    EXPECT_TRUE(r.Falhou()) << modo.join(' ').toStdString();
    EXPECT_EQ(Retornos(), retornos) << modo.join(' ').toStdString();
    EXPECT_EQ(Caixas(), caixas) << modo.join(' ').toStdString();
    // A prepared transaction outlives its session and keeps its locks in PostgreSQL, so one left
    // behind would block later work on the box.
    EXPECT_EQ(TTestDatabase::TransacoesPreparadas(modulo_->Host()), 0);
  }
  // The same box and weight go through at once on a working printer, which shows that the failed
  // attempt left neither a lock nor a returned amount on it.
  TSimuladorImpressora boa({QStringLiteral("--tcp"), QStringLiteral("0")});
  TRetornoMateriaPrima retorno(DataBase());
  EXPECT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009901"), 5.0), boa.PortaTcp()).Falhou());
  EXPECT_EQ(Retornos(), retornos + 1);
}

// A box number that cannot be drawn is an error: no box with an empty
// number, no return, and the operator reads why.
TEST_F(RetornoMateriaPrima, NumeroDeCaixaQueFalhaDesfazORetorno) {
  QTemporaryDir pasta;
  const QString porta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiquetas.prn"));
  // After setval the value 5000 counts as used, so the next number would be 5001. With the maximum
  // at 5000 the sequence raises an error instead of giving a number.
  Admin(QStringLiteral("select setval('terva_pcp.sq_numero_caixa', 5000); "
                       "alter sequence terva_pcp.sq_numero_caixa maxvalue 5000"));
  const int retornos = Retornos(), caixas = Caixas();
  TRetornoMateriaPrima retorno(DataBase());
  const TResultadoGravacao r = retorno.Grava(Confirmado(QStringLiteral("00009901"), 5.0), porta);
  ASSERT_TRUE(r.Falhou());
  EXPECT_TRUE(r.erro.contains(kErroConfirmacao));
  // The failure must not be papered over with a blank number, so boxes with a null, empty or
  // all-space number are counted as well.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from terva_pcp.lote_entrada where coalesce(trim(numero_caixa), '') = ''")),
            0);
  EXPECT_EQ(Retornos(), retornos);
  EXPECT_EQ(Caixas(), caixas);
  // The port would have created this file on the first write, so its absence shows that the number
  // is drawn before anything is printed.
  EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("etiquetas.prn"))));
}

TEST_F(RetornoMateriaPrima, EstornoDesfazORetornoESuaCaixaSalvoSeSaiuDoEstoque) {
  QTemporaryDir pasta;
  const QString porta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiquetas.prn"));
  TRetornoMateriaPrima retorno(DataBase());
  // The two weights differ so that the list below shows which return is which; together they take
  // 10.000 of the box's 30.000 kg.
  ASSERT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009901"), 4.0), porta).Falhou());
  ASSERT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009901"), 6.0), porta).Falhou());
  QList<TRetornoRegistrado> lista = retorno.Retornos(kOrdem);
  ASSERT_EQ(lista.size(), 2);
  EXPECT_EQ(lista[0].peso, 6000);  // newest first
  // Counted with both new boxes present, so a successful reversal must bring it down by one.
  const int caixas = Caixas();

  // The newest one's box was shipped: refused, nothing changes.
  Admin(QStringLiteral("update terva_pcp.lote_entrada set expedido = 1 where id_lote_entrada = %1")
            .arg(lista[0].idLoteEntradaRetorno, 0, 'f', 0));
  // A refused reversal comes back as a status and not as an exception, so the caller can tell
  // shipped from consumed.
  EXPECT_EQ(retorno.Estorna(lista[0].idRetorno), TSituacaoEstornoRetorno::Expedido);
  // The other one was consumed by a weighing: refused too.
  Admin(QStringLiteral("update terva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = %1")
            .arg(lista[1].idLoteEntradaRetorno, 0, 'f', 0));
  EXPECT_EQ(retorno.Estorna(lista[1].idRetorno), TSituacaoEstornoRetorno::Cancelado);
  // Both refusals must leave the returns and their boxes as they were.
  EXPECT_EQ(Retornos(), 2);
  EXPECT_EQ(Caixas(), caixas);

  // Taking the shipped mark off makes the first return reversible again; the second one stays
  // cancelled. Format 'f' matters for the id, since the default format would write 1234567 as
  // 1.23457e+06.
  Admin(QStringLiteral("update terva_pcp.lote_entrada set expedido = 0 where id_lote_entrada = %1")
            .arg(lista[0].idLoteEntradaRetorno, 0, 'f', 0));
  // A second copy of the box is not in the way of the reversal.
  TTestDatabase::Executa(modulo_->Host(), QStringLiteral("insert into terva_pcp.segunda_via (id_lote_entrada, estacao) "
                                                          "values (%1, 'X')")
                                              .arg(lista[0].idLoteEntradaRetorno, 0, 'f', 0));
  // The reversal succeeds although a second-copy row still points to the box it has to delete.
  EXPECT_EQ(retorno.Estorna(lista[0].idRetorno), TSituacaoEstornoRetorno::Estornado);
  EXPECT_EQ(Retornos(), 1);
  EXPECT_EQ(Caixas(), caixas - 1);
  // The stock movements of the box must go with it, or the stock would still count a box that no
  // longer exists.
  EXPECT_EQ(Conta(QStringLiteral("select count(*) from terva_ven.conta_corrente_produto where id_lote_entrada = %1")
                      .arg(lista[0].idLoteEntradaRetorno, 0, 'f', 0)),
            0);
  // Of the 6.000 and 4.000 kg returned from box 991, the reversal gave back the 6.000. The amount
  // is in thousandths, so 4000 is left.
  EXPECT_EQ(retorno.Retornado(991), 4000);
}

// Two stations reverse the same return at once: one undoes it, the other
// finds it gone.
TEST_F(RetornoMateriaPrima, DuasEstacoesEstornandoOMesmoRetornoDesfazemUmaVez) {
  QTemporaryDir pasta;
  const QString porta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiquetas.prn"));
  TRetornoMateriaPrima retorno(DataBase());
  ASSERT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009901"), 4.0), porta).Falhou());
  // Both stations use the id read here, before either reversal starts.
  const double id = retorno.Retornos(kOrdem).first().idRetorno;
  const int caixas = Caixas();

  // The first station holds the return locked inside its reversal while the second one asks.
  QSqlDatabase primeira = modulo_->Banco().Conecta(QStringLiteral("estacao_1"));
  // The transaction stays open after the reversal below, which keeps the return's row locked until
  // the commit.
  TTestDatabase::Executa(primeira, QStringLiteral("begin"));
  TTestDatabase::Executa(primeira,
                         QStringLiteral("select terva_pec.pkg_entrada_desossa_retorno__estorna(%1)").arg(id, 0, 'f', 0));
  std::optional<TSituacaoEstornoRetorno> segunda;
  std::thread outra([&] {
    {
      // Qt ties a connection to the thread that opened it, so the second station connects inside
      // its own thread. The inner block ends the handle's life before removeDatabase is called.
      QSqlDatabase db = modulo_->Banco().Conecta(QStringLiteral("estacao_2"));
      segunda = TRetornoMateriaPrima(db).Estorna(id);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_2"));
  });
  // Gives the second station time to connect and reach the lock; without the pause the next check
  // could pass simply because the thread had not started its work.
  QThread::msleep(300);
  EXPECT_FALSE(segunda.has_value());  // waiting on the first station's lock
  // The commit has to come before the join: the thread is waiting for this lock, and joining first
  // would block both for good.
  TTestDatabase::Executa(primeira, QStringLiteral("commit"));
  outra.join();
  ASSERT_TRUE(segunda.has_value());
  // Once the lock is free, the second station finds the return gone and says so, instead of
  // reversing again or raising an error.
  EXPECT_EQ(*segunda, TSituacaoEstornoRetorno::JaEstornado);
  EXPECT_EQ(Retornos(), 0);
  // The count was taken while the return existed, so one box less means that it was removed once.
  EXPECT_EQ(Caixas(), caixas - 1);
}

TEST_F(RetornoMateriaPrima, SegundaViaSoFicaRegistradaDepoisDeImpressa) {
  QTemporaryDir pasta;
  const QString porta = QStringLiteral("file:") + pasta.filePath(QStringLiteral("etiquetas.prn"));
  TRetornoMateriaPrima retorno(DataBase());
  ASSERT_FALSE(retorno.Grava(Confirmado(QStringLiteral("00009901"), 4.0), porta).Falhou());
  const TRetornoRegistrado feito = retorno.Retornos(kOrdem).first();
  const QString caixa = QString::number(feito.idLoteEntradaRetorno, 'f', 0);
  // This count and the mark on the box below are read after each attempt, because a second copy
  // has to change both or neither.
  const QString segundasVias = QStringLiteral("select count(*) from terva_pcp.segunda_via where id_lote_entrada = ") + caixa;
  // An unset mark reads as 0, so a box without a second copy compares the same whether the column
  // is null or zero.
  const QString marcada = QStringLiteral("select coalesce(segunda_via, 0) from terva_pcp.lote_entrada where id_lote_entrada = ") + caixa;

  std::optional<TRetornoRegistrado> paraReimprimir = retorno.CaixaSegundaVia(feito.idLoteEntradaRetorno);
  ASSERT_TRUE(paraReimprimir.has_value());

  // A printer that refuses: nothing recorded, the box not marked.
  TSimuladorImpressora recusa({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--refuse")});
  // A printer that refuses surfaces as ETerva, and the two counts after it show that nothing was
  // recorded ahead of the print.
  EXPECT_THROW(retorno.ImprimeSegundaVia(*paraReimprimir, 2, recusa.PortaTcp(), QStringLiteral("DEMO-DESOSSA"),
                                         QStringLiteral("supervisor")),
               ETerva);
  EXPECT_EQ(Conta(segundasVias), 0);
  EXPECT_EQ(Conta(marcada), 0);
  // A missing layout: the same.
  QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_layout"));
  // The changed layout goes into a copy, so paraReimprimir remains usable for the successful
  // print. The file port would take the label, which leaves the layout as the cause of the
  // failure.
  TRetornoRegistrado semLayout = *paraReimprimir;
  semLayout.idLayout = 999;
  EXPECT_THROW(retorno.ImprimeSegundaVia(semLayout, 2, porta, QStringLiteral("DEMO-DESOSSA"), QStringLiteral("supervisor")),
               ETerva);
  EXPECT_EQ(Conta(segundasVias), 0);

  // Printed: marked "2ª Via", recorded with its reason and who released it.
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  retorno.ImprimeSegundaVia(*paraReimprimir, 2, impressora.PortaTcp(), QStringLiteral("DEMO-DESOSSA"),
                            QStringLiteral("supervisor"));
  // The earlier refused attempts went to another printer and port, so this one must have received
  // exactly one job.
  const QList<QByteArray> trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  // The label bytes are Latin-1, where the ordinal sign is a single byte; a search for its UTF-8
  // form would find nothing.
  EXPECT_TRUE(trabalhos[0].contains(QStringLiteral("2ª Via").toLatin1())) << trabalhos[0].toStdString();
  EXPECT_TRUE(trabalhos[0].contains(feito.numeroCaixa.toLatin1()));
  EXPECT_EQ(Conta(segundasVias), 1);
  EXPECT_EQ(Conta(marcada), 1);
  // The name given as supervisor is stored in capitals, followed by reason 2 and the station's
  // name.
  EXPECT_EQ(Valor(QStringLiteral("select usuario_liberacao || '/' || id_motivo_segunda_via || '/' || estacao "
                                 "from terva_pcp.segunda_via where id_lote_entrada = ") + caixa)
                .toString(),
            QStringLiteral("SUPERVISOR/2/DEMO-DESOSSA"));

  // Shipped: no second copy.
  TTestDatabase::Executa(admin, QStringLiteral("update terva_pcp.lote_entrada set expedido = 1 where id_lote_entrada = ") + caixa);
  // The box could be reprinted at the start of this test; the shipped mark alone now makes
  // CaixaSegundaVia return nothing.
  EXPECT_FALSE(retorno.CaixaSegundaVia(feito.idLoteEntradaRetorno).has_value());
}

TEST_F(RetornoMateriaPrima, DireitoDeSegundaViaEMotivo) {
  TRetornoMateriaPrima retorno(DataBase());
  // The user name is matched without regard to case. A known user without the right, an unknown
  // one and an empty name all get the same plain no, with no error.
  const struct {
    const char* usuario;
    bool permite;
  } usuarios[] = {{"SUPERVISOR", true}, {"supervisor", true}, {"TERVA", false}, {"NINGUEM", false}, {"", false}};
  for (const auto& u : usuarios) EXPECT_EQ(retorno.PermiteSegundaVia(QString::fromLatin1(u.usuario)), u.permite) << u.usuario;
  // Spaces around a code are ignored, so " 3 " finds reason 3, but the whole text has to be a
  // number: "1;x" is not taken as 1. An empty, zero or unknown code gives no description.
  const struct {
    const char* codigo;
    std::optional<QString> descricao;
  } motivos[] = {{"1", QStringLiteral("Etiqueta danificada")}, {" 3 ", QStringLiteral("Falha na impressora")},
                 {"0", std::nullopt}, {"", std::nullopt}, {"99", std::nullopt}, {"1;x", std::nullopt}};
  for (const auto& m : motivos) EXPECT_EQ(retorno.Motivo(QString::fromLatin1(m.codigo)), m.descricao) << m.codigo;
}

}  // namespace

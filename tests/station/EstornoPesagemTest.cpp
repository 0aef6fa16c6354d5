// Taking weighings back on the demo plant: the undo of the last weighing and
// the reversal of a label, each against weighings the real recorder wrote,
// the stock they moved, and what a failure, a second station or a killed
// process leaves behind.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "host/Query.h"
#include "station/EstornoPesagem.h"
#include "station/GravacaoPesagem.h"
#include "tests/station/OutraEstacao.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/PesagemDemo.h"

namespace {

// Exercises TEstornoPesagem directly on the database, with no screen. Typically a test records a
// weighing with Grava, adds its stock movements with LancaEstoqueDaPesagem, reverses it either
// through DesfazUltima or by looking the label up and confirming it, and compares the state read
// by Retrato before and after. Estorna acts only on a label whose ConfimadoEstorno is set. The
// derived EstornoEmOutroProcesso runs the reversal in separate driver processes, racing or killed
// at a named step, and judges the result from this one.
class EstornoPesagem : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    saida_ = std::make_unique<TSaidaEtiquetaPorta>(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("impressora.txt")));
  }
  void TearDown() override { modulo_.reset(); }

  void Sql(const QString& comando) { TTestDatabase::Executa(modulo_->Host(), comando); }
  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }
  // The argument is everything after "from", so callers add a where clause to the table name when
  // they need one.
  int Conta(const QString& de) { return Valor(QStringLiteral("select count(*) from ") + de).toInt(); }
  // Ids are held as doubles; fixed notation without decimals makes them fit for SQL. The default
  // format would turn 1234567 into 1.23457e+06.
  static QString N(double v) { return QString::number(v, 'f', 0); }

  TResultadoGravacao Grava(const TPesagemConfirmada& p) { return TGravacaoPesagem(*saida_, DataBase()).Grava(p); }

  // A scale weighing, form 'B', tied to no box; the tests change the fields their case needs.
  static TPesagemConfirmada Base(double ordem, double produto, double peso) {
    return PesagemDemo(QLatin1Char('B'), ordem, produto, peso);
  }
  // A box of Contra-filé read on the reader for order 2.
  static TPesagemConfirmada Leitor(double idLote, const QString& numero, int pecas = 1) {
    TPesagemConfirmada p = Base(2, 202, 21.35);
    p.formaEntrada = QLatin1Char('L');
    p.idLoteEntrada = p.idLoteEntradaEtiqueta = idLote;
    p.etiquetaRastreabilidade = numero;
    // More than one piece makes the recorder write that many weighings for the one box.
    p.quantidade = pecas;
    return p;
  }

  // The stock posting the plant's stock routines make for a weighing: the
  // product made enters, the raw material leaves, both linked to the weighing.
  void LancaEstoqueDaPesagem(double idPesagem) {
    const QString id = N(idPesagem);
    // The join with the two values gives two rows for the weighing, 'E' and 'S', both carrying its
    // id, box and weight. Three weighings therefore add six movements. A second call for the same
    // weighing would add another pair.
    Sql("insert into terva_ven.conta_corrente_produto (sequencial_conta_corrente, id_lote_entrada, sequencial_produto, "
        "operacao, quantidade, id_pesagem_desossa) select nextval('terva_ven.sq_conta_corrente_produto'), "
        "d.id_lote_entrada, d.sequencial_produto, o, d.peso, d.id_pesagem_desossa "
        "from terva_pec.pesagem_desossa d, (values ('E'), ('S')) v(o) where d.id_pesagem_desossa = " + id);
    // Links the weighing back to its two movements. This has to follow the insert, as max() picks
    // up the rows just written.
    Sql("update terva_pec.pesagem_desossa d set sq_conta_corrente_entrada = (select max(sequencial_conta_corrente) "
        "from terva_ven.conta_corrente_produto c where c.id_pesagem_desossa = d.id_pesagem_desossa and operacao = 'E'), "
        "sq_conta_corrente_saida = (select max(sequencial_conta_corrente) from terva_ven.conta_corrente_produto c "
        "where c.id_pesagem_desossa = d.id_pesagem_desossa and operacao = 'S') where id_pesagem_desossa = " + id);
  }

  // What the box and its weighings look like: weighings of the box, its
  // cancellation, its own stock movements, the weighings' movements.
  QString Retrato(double idLote) {
    // For example "1/1:false/1/0" is one weighing, the box cancelled with its date set, one
    // movement of its own and no orphans; "0/0:true/1/0" is the same box live again. The last
    // number covers the whole table, not this box alone, so it also shows movements left behind by
    // other deleted weighings.
    const QString l = N(idLote);
    return Valor("select (select count(*) from terva_pec.pesagem_desossa where id_lote_entrada = " + l + ") || '/' || "
                 "(select coalesce(cancelado, 0) || ':' || (data_cancelamento is null) from terva_pcp.lote_entrada "
                 "where id_lote_entrada = " + l + ") || '/' || "
                 "(select count(*) from terva_ven.conta_corrente_produto where id_lote_entrada = " + l +
                 " and id_pesagem_desossa is null) || '/' || "
                 "(select count(*) from terva_ven.conta_corrente_produto c where c.id_pesagem_desossa is not null and "
                 "not exists (select 1 from terva_pec.pesagem_desossa d where d.id_pesagem_desossa = c.id_pesagem_desossa))")
        .toString();
  }

  // Undoes the newest weighing of an order as one call. It sets no confirmation itself, so the
  // label made by EtiquetaUltimaPesagem has to come already confirmed for Estorna to act on it.
  TResultadoEstorno DesfazUltima(double ordem) {
    TEstornoPesagem estorno(modulo_->Host());
    const auto ultimo = estorno.UltimoPeso(ordem, 0);
    EXPECT_TRUE(ultimo.has_value());
    // EXPECT does not leave the function, so an order without weighings must return here, before
    // the empty optional is read.
    if (!ultimo) return {};
    return estorno.Estorna(estorno.EtiquetaUltimaPesagem(*ultimo), {});
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  // Declared before saida_ and so destroyed after it: the directory outlasts the object that
  // writes into it.
  QTemporaryDir pasta_;
  std::unique_ptr<TSaidaEtiquetaPorta> saida_;
};

// The first character decides: G and R are kinds of their own, and anything else, the empty code
// included, is C. The rack id is what follows the G with the spaces around it removed, so "G 7  "
// gives "7"; leading zeros stay.
TEST(TipoEtiquetaEstorno, KindAndHookRackIdOfACode) {
  const struct {
    const char* codigo;
    char tipo;
    const char* gancheira;
  } casos[] = {
      {"G1", 'G', "1"},
      {"G000000000000012", 'G', "000000000000012"},
      {"G 7  ", 'G', "7"},
      {"R000000000050111", 'R', "00000000005011"},
      {"00000101", 'C', "0000101"},
      {"", 'C', ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(TipoEtiquetaEstorno(QString::fromLatin1(c.codigo)), QLatin1Char(c.tipo)) << c.codigo;
    // The id is checked for G codes only; the third column of the other rows is not read.
    if (c.tipo == 'G') {
      EXPECT_EQ(IdGancheiraDoCodigo(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.gancheira));
    }
  }
}

// The fault this mends: the weighing cancelled its raw-material box, so a
// lookup of live boxes found nothing and the box stayed cancelled, its raw
// material gone from stock.
TEST_F(EstornoPesagem, UndoOfALeitorWeighingGivesTheBoxBackAndItCanBeWeighedAgain) {
  const TResultadoGravacao gravada = Grava(Leitor(201, QStringLiteral("00000101")));
  ASSERT_EQ(gravada.pecas.size(), 1) << gravada.erro.toStdString();
  LancaEstoqueDaPesagem(gravada.pecas[0].idPesagemDesossa);
  // Pins the starting point: the box must be cancelled here, or finding it live after the undo
  // would prove nothing.
  ASSERT_EQ(Retrato(201), "1/1:false/1/0");

  const TResultadoEstorno r = DesfazUltima(2);
  EXPECT_EQ(r.situacao, TSituacaoEstorno::Estornado);
  EXPECT_EQ(r.pesagensExcluidas, 1);
  EXPECT_EQ(Retrato(201), "0/0:true/1/0") << "live again, its own entry kept, the weighing's movements gone";
  EXPECT_EQ(Conta("terva_ven.conta_corrente_produto where id_pesagem_desossa is not null"), 0);
  // The box's history gains one row for the weighing's cancellation and one for the reversal's
  // reactivation, read in the order of their ids.
  EXPECT_EQ(Valor("select string_agg(operacao, ',' order by id_lote_entrada_historico) from "
                  "terva_pcp.lote_entrada_historico where id_lote_entrada = 201").toString(),
            "C,R");
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));

  // Weighing the box once more shows that the recorder itself accepts it again, which the columns
  // alone do not prove.
  const TResultadoGravacao denovo = Grava(Leitor(201, QStringLiteral("00000101")));
  EXPECT_FALSE(denovo.recusa) << denovo.recusa->mensagem.toStdString();
  EXPECT_EQ(denovo.pecas.size(), 1) << denovo.erro.toStdString();
}

TEST_F(EstornoPesagem, ABoxWithThreeLeitorWeighingsLosesAllThreeAndTheirStock) {
  const TResultadoGravacao gravada = Grava(Leitor(202, QStringLiteral("00000102"), 3));
  ASSERT_EQ(gravada.pecas.size(), 3) << gravada.erro.toStdString();
  for (const TPecaGravada& p : gravada.pecas) LancaEstoqueDaPesagem(p.idPesagemDesossa);
  // Counted after the postings, so it includes the two movements of each of the three weighings;
  // the reversal must bring it down by 6.
  const int antes = Conta("terva_ven.conta_corrente_produto");

  TEstornoPesagem estorno(modulo_->Host());
  // One label stands for the box, so a single reversal of it takes all three weighings, not just
  // the newest.
  std::optional<TEtiqueta> e = estorno.Etiqueta(QLatin1Char('C'), QStringLiteral("00000102"), 2);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->idLoteEntrada, 202);
  EXPECT_EQ(e->codigoProduto, "2002");
  // The gross weight is the net 22.1 plus a tare of 0.67.
  EXPECT_DOUBLE_EQ(e->pesoBruto, 22.1 + 0.67);
  e->ConfimadoEstorno = true;
  const TResultadoEstorno r = estorno.Estorna(*e, {});
  EXPECT_EQ(r.situacao, TSituacaoEstorno::Estornado);
  EXPECT_EQ(r.pesagensExcluidas, 3);
  EXPECT_EQ(Retrato(202), "0/0:true/1/0");
  EXPECT_EQ(Conta("terva_ven.conta_corrente_produto"), antes - 6);
  EXPECT_EQ(Conta("terva_pec.pesagem_desossa where id_ordem_producao = 2"), 3) << "the three demo weighings stay";
}

TEST_F(EstornoPesagem, LookupsOfTheDialog) {
  ASSERT_EQ(Grava(Leitor(203, QStringLiteral("00000103"))).pecas.size(), 1);
  TEstornoPesagem estorno(modulo_->Host());
  const struct {
    char tipo;
    const char* etiqueta;
    double ordem;
    bool acha;
  } casos[] = {
      {'C', "00000103", 2, true},
      {'R', "00000103", 2, true},   // the weighing's label is the box number here
      {'C', "00000103", 1, false},  // a weighing of another order
      {'C', "00000104", 2, false},  // a box never weighed
      {'C', "' or 1=1 --", 2, false},
  };
  // A label is found only through a weighing of the given order. The row with quotes in it must be
  // compared as plain text: taken as part of the statement, its condition would match a row.
  for (const auto& c : casos)
    EXPECT_EQ(estorno.Etiqueta(QLatin1Char(c.tipo), QString::fromLatin1(c.etiqueta), c.ordem).has_value(), c.acha)
        << c.tipo << c.etiqueta;

  const auto g = estorno.EtiquetaGancheira(QStringLiteral("1"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->codigoProduto, Valor("select codigo_produto from terva_ven.produto where sequencial_produto = 101"));
  // One label for the whole rack: the quantity is the number of boxes hanging on it.
  EXPECT_DOUBLE_EQ(g->quantidade, 4);
  EXPECT_GT(g->pesoLiquido, 0);
  // Compared with a tolerance because the weights are doubles and their difference need not be
  // exact.
  EXPECT_NEAR(g->pesoBruto - g->taraTotal, g->pesoLiquido, 1e-9);
  // An unknown, non-numeric or empty rack id gives no label and raises no error.
  for (const char* ausente : {"2", "x1", "", "1; drop table x"})
    EXPECT_FALSE(estorno.EtiquetaGancheira(QString::fromLatin1(ausente))) << ausente;
}

// Automatic quartering: the weighing created a quartering and its box and
// consumed the box at once. The undo reverses the quartering, removes its
// stock entry and frees the quarter; the box is not brought to life.
TEST_F(EstornoPesagem, UndoOfAnAutomaticQuarteringReversesTheQuarteringAndFreesTheQuarter) {
  const struct {
    const char* nome;
    QChar forma;
    double registro;
    bool dialogo;  // its box's label read in the reversal dialog, stock version 1
  } casos[] = {{"scale", QLatin1Char('B'), 0, false},
               {"reader, carcass 521", QLatin1Char('L'), 521, false},
               {"scale, through the dialog", QLatin1Char('B'), 0, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The piece comes without a box of its own, so the recorder has to create the quartering and
    // its box; the nonzero idQuarteio checked below confirms that it did.
    TPesagemConfirmada p = Base(15, 101, 61.5);
    p.formaEntrada = c.forma;
    p.taraExibida = -1.2;
    // Only the reader case names a carcass, with the side and piece that say which of its quarters
    // is being weighed.
    if (c.registro != 0) {
      p.idRegistroAbate = c.registro;
      p.banda = 1;
      p.tipoPeca = 1;
      p.etiquetaRastreabilidade = QStringLiteral("R000000000052111");
    }
    const TResultadoGravacao gravada = Grava(p);
    ASSERT_EQ(gravada.pecas.size(), 1) << gravada.erro.toStdString();
    const TPecaGravada& peca = gravada.pecas[0];
    ASSERT_NE(peca.idQuarteio, 0);
    const QString q = N(peca.idQuarteio), caixa = N(peca.idLoteEntradaNovo);
    if (c.registro != 0) {
      // The recorder must have marked the quarter as taken in a1 first, otherwise the 0 expected
      // after the undo would show nothing.
      ASSERT_EQ(Valor("select a1 from terva_pec.registro_abate where id_registro_abate = 521").toInt(), 1);
    }

    // The same weighing is reached by the number of the box it created, instead of as the last one
    // of order 15. Either way must end in the state checked below.
    if (c.dialogo) {
      TEstornoPesagem estorno(modulo_->Host());
      std::optional<TEtiqueta> e = estorno.Etiqueta(QLatin1Char('C'), peca.numeroCaixa, 15);
      ASSERT_TRUE(e);
      e->ConfimadoEstorno = true;
      EXPECT_EQ(estorno.Estorna(*e, {1}).situacao, TSituacaoEstorno::Estornado);
    } else {
      EXPECT_EQ(DesfazUltima(15).situacao, TSituacaoEstorno::Estornado);
    }
    EXPECT_EQ(Conta("terva_pec.pesagem_desossa where id_pesagem_desossa = " + N(peca.idPesagemDesossa)), 0);
    // The quartering row is kept and stamped with date and user, unlike the weighing and the stock
    // entry, which are deleted.
    EXPECT_EQ(Valor("select (data_estorno is not null) || '/' || usuario_estorno from terva_pcp.quarteio "
                    "where id_quarteio = " + q).toString(),
              "true/TERVA");
    EXPECT_EQ(Conta("terva_ven.conta_corrente_produto where id_quarteio = " + q), 0);
    EXPECT_EQ(Valor("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = " + caixa).toInt(), 1)
        << "a box that only existed to be consumed stays out of stock";
    // In the scale cases carcass 521 was never marked, so this has weight only for the reader
    // case.
    EXPECT_EQ(Valor("select a1 from terva_pec.registro_abate where id_registro_abate = 521").toInt(), 0);

    // The same piece weighed again is quartered again.
    const TResultadoGravacao denovo = Grava(p);
    // A quarter still marked as taken would get in the way of this second weighing.
    ASSERT_EQ(denovo.pecas.size(), 1) << denovo.erro.toStdString();
    EXPECT_NE(denovo.pecas[0].idQuarteio, 0);
    // Undone again, so the next case does not start with this weighing left on order 15.
    ASSERT_EQ(DesfazUltima(15).situacao, TSituacaoEstorno::Estornado);
  }
}

TEST_F(EstornoPesagem, NothingRunsUnconfirmedAndASecondReversalFindsNothingLeft) {
  const TResultadoGravacao gravada = Grava(Leitor(204, QStringLiteral("00000104")));
  ASSERT_EQ(gravada.pecas.size(), 1);
  TEstornoPesagem estorno(modulo_->Host());
  std::optional<TEtiqueta> e = estorno.Etiqueta(QLatin1Char('C'), QStringLiteral("00000104"), 2);
  ASSERT_TRUE(e);
  // The label is looked up but not yet confirmed: the call reports so, and the portrait after it
  // is the one a fresh weighing leaves.
  EXPECT_EQ(estorno.Estorna(*e, {}).situacao, TSituacaoEstorno::NaoConfirmado);
  EXPECT_EQ(Retrato(204), "1/1:false/1/0");
  e->ConfimadoEstorno = true;
  EXPECT_EQ(estorno.Estorna(*e, {}).situacao, TSituacaoEstorno::Estornado);
  // The label still holds what was read before the first reversal, so Estorna has to find out from
  // the database that nothing is left. The portrait stays the same, with the box's stock not
  // touched twice.
  EXPECT_EQ(estorno.Estorna(*e, {}).situacao, TSituacaoEstorno::JaEstornado);
  EXPECT_EQ(Retrato(204), "0/0:true/1/0");
}

// The quarter steps run only when their code names a quarter: a box label
// of a product quartered automatically is reversed without them, its box
// brought back as any box.
TEST_F(EstornoPesagem, ACodeThatNamesNoQuarterIsReversedWithoutTheQuarterSteps) {
  // The rule makes product 202, which the box below contains, one that is quartered automatically.
  Sql("insert into terva_pcp.regra_quarteio_automatico (id_regra_quarteio_automatico, sequencial_produto, ativo) "
      "values (900, 202, 1)");
  const TResultadoGravacao gravada = Grava(Leitor(205, QStringLiteral("00000105")));
  ASSERT_EQ(gravada.pecas.size(), 1) << gravada.erro.toStdString();
  TEstornoPesagem estorno(modulo_->Host());
  std::optional<TEtiqueta> e = estorno.Etiqueta(QLatin1Char('C'), QStringLiteral("00000105"), 2);
  ASSERT_TRUE(e);
  // These two checks establish that the product itself qualifies for quartering, so the outcome
  // rests on the code alone.
  ASSERT_EQ(e->flagDesossa, 1);
  ASSERT_TRUE(estorno.ProdutoQuarteioAutomatico(e->codigoProduto));
  e->ConfimadoEstorno = true;
  EXPECT_EQ(estorno.Estorna(*e, {1}).situacao, TSituacaoEstorno::Estornado);
  EXPECT_EQ(Retrato(205), "0/0:true/1/0");
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
}

// A failure inside the block (here the box's reactivation, the last write)
// takes back everything the block did before it.
TEST_F(EstornoPesagem, ADatabaseErrorMidBlockRollsTheWholeBlockBack) {
  const TResultadoGravacao gravada = Grava(Leitor(206, QStringLiteral("00000106"), 2));
  ASSERT_EQ(gravada.pecas.size(), 2);
  for (const TPecaGravada& p : gravada.pecas) LancaEstoqueDaPesagem(p.idPesagemDesossa);
  // Taken after the postings and before the trigger exists; the portrait and the movement count
  // together are what the rollback has to restore.
  const QString antes = Retrato(206);
  const int movimentos = Conta("terva_ven.conta_corrente_produto");
  // A second connection sets up the trigger, so it is committed and independent of the transaction
  // under test. It raises only when cancelado goes from 1 to 0, which leaves the earlier steps of
  // the block to run and be undone.
  QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_estorno"));
  TTestDatabase::Executa(admin, QStringLiteral(
      "create function public.recusa_reativacao() returns trigger language plpgsql as $$ begin "
      "raise exception 'caixa travada para teste'; end $$;"
      "create trigger tg_recusa after update of cancelado on terva_pcp.lote_entrada for each row "
      "when (old.cancelado = 1 and new.cancelado = 0) execute function public.recusa_reativacao()"));

  TEstornoPesagem estorno(modulo_->Host());
  std::optional<TEtiqueta> e = estorno.Etiqueta(QLatin1Char('C'), QStringLiteral("00000106"), 2);
  ASSERT_TRUE(e);
  e->ConfimadoEstorno = true;
  try {
    estorno.Estorna(*e, {});
    // Reached only when Estorna returns normally; without it the test would pass although nothing
    // was thrown.
    ADD_FAILURE() << "the block did not fail";
  } catch (const EBancoDados& erro) {
    EXPECT_TRUE(erro.Mensagem().contains(QStringLiteral("caixa travada para teste"))) << erro.what();
  }
  // An open transaction would keep its locks and swallow the station's next writes.
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
  EXPECT_EQ(Retrato(206), antes);
  EXPECT_EQ(Conta("terva_ven.conta_corrente_produto"), movimentos);

  TTestDatabase::Executa(admin, QStringLiteral("drop trigger tg_recusa on terva_pcp.lote_entrada"));
  // The same label object is used again, still confirmed: the failed attempt must not have used it
  // up.
  EXPECT_EQ(estorno.Estorna(*e, {}).situacao, TSituacaoEstorno::Estornado) << "the station goes on";
  EXPECT_EQ(Retrato(206), "0/0:true/1/0");
  admin.close();
  // Assigning an empty object lets go of the connection, which Qt requires before removeDatabase.
  admin = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("admin_estorno"));
}

// ---- Other processes ---------------------------------------------------------------

// Box 00000401 of reception item 1 is made a composite-product label: the
// weighing took its stock out, and the reversal puts it back in, once.
class EstornoEmOutroProcesso : public EstornoPesagem {
 protected:
  void SetUp() override {
    EstornoPesagem::SetUp();
    // Gives the item the origin product 210, the one PesaComposto weighs.
    Sql("update terva_ven.item_recepcao_produto set sequencial_produto_origem = 210 where id_item_recepcao_produto = 1");
  }
  // All three box ids name box 241. Setting the composite one too is what makes the recorder write
  // an exit for the box itself, besides the pair posted here for the weighing.
  void PesaComposto() {
    TPesagemConfirmada p = Base(7, 210, 24.35);
    p.formaEntrada = QLatin1Char('L');
    p.idLoteEntrada = p.idLoteEntradaEtiqueta = p.idLoteEntradaComposto = 241;
    p.etiquetaRastreabilidade = QStringLiteral("00000401");
    const TResultadoGravacao r = Grava(p);
    ASSERT_EQ(r.pecas.size(), 1) << r.erro.toStdString();
    LancaEstoqueDaPesagem(r.pecas[0].idPesagemDesossa);
  }
  // Weighings of the box / box cancelled / its entries and exits without a
  // weighing / orphan movements of deleted weighings.
  QString Estado() {
    // After the weighing this reads "1/1/1E1S/0" and after one reversal "0/0/2E1S/0": the exit is
    // not deleted but balanced by a second entry. A reversal applied twice would show up as 3E.
    // The last number again looks at the whole table.
    return Valor("select (select count(*) from terva_pec.pesagem_desossa where id_lote_entrada = 241) || '/' || "
                 "(select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 241) || '/' || "
                 "(select count(*) filter (where operacao = 'E') || 'E' || count(*) filter (where operacao = 'S') || 'S' "
                 "from terva_ven.conta_corrente_produto where id_lote_entrada = 241 and id_pesagem_desossa is null) || '/' || "
                 "(select count(*) from terva_ven.conta_corrente_produto c where c.id_pesagem_desossa is not null and "
                 "not exists (select 1 from terva_pec.pesagem_desossa d where d.id_pesagem_desossa = c.id_pesagem_desossa))")
        .toString();
  }
  // With no step named, the driver runs to its end; with "caixa" it gets
  // DEBONING_KILL_AT=estorno-caixa and dies there. The arguments are the box kind, its number and
  // order 7, and the driver works on this test's own database copy.
  std::unique_ptr<QProcess> Driver(const QByteArray& matarEm = {}) {
    QProcessEnvironment extra;
    if (!matarEm.isEmpty()) extra.insert(QStringLiteral("DEBONING_KILL_AT"), QStringLiteral("estorno-") + QString::fromLatin1(matarEm));
    return IniciaOutraEstacao(QStringLiteral(ESTORNO_DRIVER), {QStringLiteral("C"), QStringLiteral("00000401"), QStringLiteral("7")},
                              modulo_->Banco().Nome(), TTestDatabase::Socket(), TTestDatabase::Porta(), extra);
  }
};

TEST_F(EstornoEmOutroProcesso, TwoStationsReversingTheSameBoxUndoItsStockOnce) {
  PesaComposto();
  ASSERT_EQ(Estado(), "1/1/1E1S/0") << "demo entry, the weighing's exit of the composite box";

  // Both stations read the label, then meet at the box's row, held here
  // until both wait on it, so they go at it in the same instant.
  QSqlDatabase trava = modulo_->Banco().Conecta(QStringLiteral("trava"));
  TTestDatabase::Executa(trava, QStringLiteral("begin"));
  TTestDatabase::Executa(trava, QStringLiteral("select 1 from terva_pcp.lote_entrada where id_lote_entrada = 241 for update"));
  std::unique_ptr<QProcess> a = Driver(), b = Driver();
  // The lock is released only once both sessions are seen waiting. Released sooner, one station
  // could finish before the other had read the label, and the late one would print
  // "nao-encontrada" instead of "ja-estornado".
  ASSERT_TRUE(EsperaSessoesBloqueadas([&](const QString& consulta) { return Valor(consulta).toInt(); }, 2))
      << "both stations must wait on the box";
  TTestDatabase::Executa(trava, QStringLiteral("commit"));

  const TSaidasEstacoes s = EsperaEstacoes({a.get(), b.get()});
  ASSERT_TRUE(s.falha.isEmpty()) << s.falha.toStdString();
  // One station does the work and the other, having waited, must notice that it was done.
  EXPECT_EQ(s.saidas, (QStringList{"estornado", "ja-estornado"}));
  EXPECT_EQ(Estado(), "0/0/2E1S/0") << "one entry given back, not two";
  trava.close();
  trava = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("trava"));
}

// The station dies at each step of the reversal: afterwards the reversal
// happened whole or not at all, and a new attempt finishes it.
TEST_F(EstornoEmOutroProcesso, AStationKilledDuringTheReversalLeavesItWholeOrNotAtAll) {
  PesaComposto();
  const QString antes = Estado();
  const QString depois = QStringLiteral("0/0/2E1S/0");
  // The names are in the order of the block, with "commit" last. The earlier steps must leave the
  // state untouched, so each new driver starts from the same weighing and can get as far as its
  // own step.
  const char* passos[] = {"inicio", "bloqueio", "composicao", "conta-corrente", "pesagens", "quarteio", "caixa", "commit"};
  for (const char* passo : passos) {
    SCOPED_TRACE(passo);
    std::unique_ptr<QProcess> p(Driver(passo));
    ASSERT_TRUE(p->waitForFinished(30000));
    // A crash exit proves that the step was reached. With a name the driver does not know it would
    // run through and exit normally, and the reversal would be complete.
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit) << "the driver was not killed at " << passo;
    // Read from another session, so it shows committed data only, even while the server still has
    // the dead station's transaction to clean up.
    const QString estado = Estado();
    const bool feito = std::string_view(passo) == "commit";
    EXPECT_EQ(estado, feito ? depois : antes);
    // The server ends the dead station's session and its transaction.
    const QString abertas = QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                           "and state like 'idle in transaction%'");
    // The server may take a moment to notice the broken connection, so this polls for up to 100
    // times 20 ms, about two seconds. A transaction still open would hold the box's row and block
    // the next driver.
    for (int i = 0; i < 100 && Valor(abertas).toInt() > 0; ++i) QThread::msleep(20);
    EXPECT_EQ(Valor(abertas).toInt(), 0);
    if (feito) break;
  }
  // The run killed at "commit" had already made the reversal permanent, so this one finds no
  // weighing for the label and the state stays as it is.
  std::unique_ptr<QProcess> ultima(Driver());
  ASSERT_TRUE(ultima->waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(ultima->readAllStandardOutput()).trimmed(), "nao-encontrada") << "nothing left to reverse";
  EXPECT_EQ(Estado(), depois);
}

}  // namespace

// Pallets and hook racks weighed as one load on the demo plant: the split of
// a weighed load in grams, the readings of a pallet label, and the recording
// of a whole load, kept whole or not at all (a box consumed by another
// station), and a printer that fails in the middle of the load.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "host/Query.h"
#include "labels/PortaImpressora.h"
#include "station/CargaPallet.h"
#include "station/ConfirmacaoPesagem.h"
#include "station/DivisaoCarga.h"
#include "station/GravacaoPesagem.h"
#include "tests/support/PesagemDemo.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

// Each box but the last gets load * box / total, rounded to whole grams with halves to even; the
// last takes what is left, which makes the sum exact. For 5 g over two equal boxes the first share
// is 2.5, rounded to 2, and the last is 5 - 2 = 3.
TEST(DivisaoCarga, SharesInGramsSumExactlyToTheLoad) {
  struct Caso {
    const char* nome;
    QList<qint64> caixas;
    qint64 carga;
    QList<qint64> partes;
  };
  const QList<qint64> dezessete(17, 1000);
  // Sixteen shares of 588 make 9408, so the last box takes 592: the rounding error of the whole
  // load gathers there, here 4 g more than the others.
  QList<qint64> partes17(16, 588);  // 10000 / 17 = 588.235...
  partes17 << 10000 - 16 * 588;
  const Caso casos[] = {
      {"one box takes the whole load", {12345}, 12000, {12000}},
      {"two equal boxes, odd gram on the last", {5000, 5000}, 10001, {5000, 5001}},
      {"half gram to even, down", {1000, 1000}, 5, {2, 3}},
      {"half gram to even, up", {1000, 1000, 2000}, 6, {2, 2, 2}},
      {"three boxes 10, 20, 30 weighed at 61", {10000, 20000, 30000}, 61000, {10167, 20333, 30500}},
      {"seventeen boxes, the remainder on the last", dezessete, 10000, partes17},
  };
  for (const Caso& c : casos) {
    const TDivisaoCarga d = DividePesoCarga(c.caixas, c.carga);
    EXPECT_FALSE(d.Recusada()) << c.nome;
    EXPECT_EQ(d.partes, c.partes) << c.nome;
    // The sum is checked apart from the expected shares, so a wrong number typed into the table
    // cannot hide a load that gains or loses a gram.
    qint64 soma = 0;
    for (qint64 p : d.partes) soma += p;
    EXPECT_EQ(soma, c.carga) << c.nome;
  }
}

// A refusal gives no shares and one reason: the zero-based index of the box without weight, or the
// flag for the load. The index can also name a box whose share comes to nothing: 2 g over three
// equal boxes round to 1 and 1, leaving 0 for box 2.
TEST(DivisaoCarga, ZeroWeightBoxesAndLoadsAreRefused) {
  struct Caso {
    const char* nome;
    QList<qint64> caixas;
    qint64 carga;
    std::optional<int> caixaSemPeso;
    bool cargaSemPeso;
  };
  const Caso casos[] = {
      {"a box without weight", {10000, 0, 5000}, 15000, 1, false},
      {"a negative box", {-1}, 15000, 0, false},
      {"a load of zero", {10000}, 0, std::nullopt, true},
      {"a load too small for every box to weigh", {1000, 1000, 1000}, 2, 2, false},
  };
  for (const Caso& c : casos) {
    const TDivisaoCarga d = DividePesoCarga(c.caixas, c.carga);
    EXPECT_TRUE(d.Recusada()) << c.nome;
    EXPECT_TRUE(d.partes.isEmpty()) << c.nome;
    EXPECT_EQ(d.caixaSemPeso, c.caixaSemPeso) << c.nome;
    EXPECT_EQ(d.cargaSemPeso, c.cargaSemPeso) << c.nome;
  }
}

// Boxes are taken from the front until their running total reaches the quantity, and the excess is
// the rest: 10000 + 10000 - 15000 = 5000. A single box of exactly the quantity goes first,
// wherever it stands: for 12000 box 1 is taken alone, although boxes 0 and 1 would come first in
// order.
TEST(DivisaoCarga, AGroupedQuantityUsesTheFirstBoxesUpToIt) {
  struct Caso {
    const char* nome;
    QList<qint64> caixas;
    qint64 quantidade;
    QList<int> usadas;
    qint64 sobra;
    // inteira tells a box weighed as it stands from boxes whose sum happens to fit: 4000 + 6000
    // reaches 10000 with no rest, yet inteira stays false. With insuficiente set, no boxes are
    // listed and the rest is 0.
    bool inteira, insuficiente;
  };
  const Caso casos[] = {
      {"10, 10, 10 at 15: two boxes, 5 left", {10000, 10000, 10000}, 15000, {0, 1}, 5000, false, false},
      {"a box of exactly the quantity is weighed whole", {8000, 12000, 9000}, 12000, {1}, 0, true, false},
      {"the running total reaching the quantity exactly", {4000, 6000, 9000}, 10000, {0, 1}, 0, false, false},
      {"more than all boxes", {4000, 6000}, 10001, {}, 0, false, true},
  };
  for (const Caso& c : casos) {
    const TCorteAgrupado corte = CortaAgrupado(c.caixas, c.quantidade);
    EXPECT_EQ(corte.caixas, c.usadas) << c.nome;
    EXPECT_EQ(corte.sobra, c.sobra) << c.nome;
    EXPECT_EQ(corte.inteira, c.inteira) << c.nome;
    EXPECT_EQ(corte.insuficiente, c.insuficiente) << c.nome;
  }
}

// Works on a demo plant of its own for each test. The helpers follow the station's path: read a
// label, validate its boxes against the weight, turn them into a confirmed weighing and record it,
// with the labels going to a file or a network printer.
class CargaPallet : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so neither recorded weighings nor printed
  // labels pass from one test to the next. Tests that loop over destructive cases renew modulo_
  // themselves.
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    porta_ = pasta_.filePath(QStringLiteral("impressora.txt"));
  }
  void TearDown() override { modulo_.reset(); }

  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }

  // The rail table's order 15 (Traseiro) read in "Leitor e Balança".
  static TEntradaValidacao Ordem15(TModoEntrada modo) {
    // The fields are set before PreencheParametrosValidacao, which receives the same record by
    // reference to complete it. The mode is the one thing the tests vary; the deboning date is
    // today's.
    TEntradaValidacao e;
    e.modo = modo;
    e.codigoEmpresa = 1;
    e.idLinhaProducao = 1;
    e.versaoControleEstoque = 1;
    e.tipoLeitor = QStringLiteral("S");
    e.operacao = QStringLiteral("D");
    e.dataOrdem = QDate::currentDate();
    PreencheParametrosValidacao(e);
    return e;
  }

  // The weighing's own weight is given as 0 because a load carries its weight in its boxes: what
  // is recorded for each piece is the share found in p.carga.
  static TPesagemConfirmada Carga(const QList<TCaixaCarga>& caixas, QChar forma) {
    TPesagemConfirmada p = PesagemDemo(forma, 15, 101, 0);
    p.carga = caixas;
    return p;
  }

  TResultadoGravacao Grava(const TPesagemConfirmada& p, const QString& porta, double idPallet,
                           bool portaDeRede = false, QSqlDatabase db = DataBase()) {
    TSaidaEtiquetaPorta saida(portaDeRede ? porta : QStringLiteral("file:") + porta);
    TGravacaoPesagem gravacao(saida, db);
    // The pallet is dismantled on the same connection that records the pieces; on another one it
    // could not belong to their transaction, and a load given up would leave a dismantled pallet
    // behind. The lambda captures by reference, which holds because gravacao and Grava's arguments
    // live until the call returns.
    if (idPallet != 0) gravacao.DefineAposPecas([&] { desmontarPallet(idPallet, db); });
    return gravacao.Grava(p);
  }

  // Rail pallet P4 read in "Leitor e Balança" and weighed at `gramas`: its
  // boxes with their shares, none when it was refused.
  static QList<TCaixaCarga> PalletP4Pesado(qint64 gramas) {
    // The boxes are copied out with their shares, so the list can be recorded later, after the
    // reader is gone. An empty list stands for a refusal at either step; callers assert three
    // boxes before they go on.
    TLeituraPallet leitura;
    const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
    const TLeituraCarga lida = leitura.LePallet(DecodificaCodigo(QStringLiteral("P4")), e, 0, QString());
    if (!lida.carga) return {};
    return leitura.Valida(*lida.carga, e, gramas).caixas;
  }

  // Counts by box and not by pallet, because recording a load clears id_pallet on its boxes: a
  // count through the pallet would find nothing just when the weighings exist.
  int PesagensDoPallet4() {
    return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_lote_entrada in (261, 262, 263)"))
        .toInt();
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QTemporaryDir pasta_;
  QString porta_;
};

// The 61000 g are split as in the gram table, into 10167, 20333 and 30500, and must reach the
// database as 10.167, 20.333 and 30.500 kg. The pallet number 4 given to Grava is what gets the
// pallet dismantled in the same recording.
TEST_F(CargaPallet, ARailPalletIsWeighedAsOneLoadSharedOverItsBoxes) {
  TLeituraPallet leitura;
  const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
  const TLeituraCarga lida = leitura.LePallet(DecodificaCodigo(QStringLiteral("P4")), e, 0, QString());
  // The text after << is evaluated only when the assertion fails, that is when recusa holds a
  // value, so dereferencing it there is valid. The refusal is asserted before carga so that a
  // failure shows its message.
  ASSERT_FALSE(lida.recusa) << lida.recusa->mensagem.toStdString();
  ASSERT_TRUE(lida.carga);
  EXPECT_EQ(lida.carga->tipo, TTipoCarga::PalletTendal);
  ASSERT_EQ(lida.carga->caixas.size(), 3);

  const TCaixasValidadas caixas = leitura.Valida(*lida.carga, e, 61000);
  ASSERT_FALSE(caixas.recusa) << caixas.recusa->mensagem.toStdString();
  const TResultadoGravacao r = Grava(Carga(caixas.caixas, QLatin1Char('A')), porta_, 4);
  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
  ASSERT_EQ(r.pecas.size(), 3);

  QSqlQuery q(modulo_->Host());
  // Ordered by box id, so that row i is box 261 + i and pairs with pesos[i]. The join gives one
  // row per weighing: a box recorded twice would shift the rows or leave a fourth one.
  ASSERT_TRUE(q.exec(QStringLiteral("select d.id_lote_entrada, d.peso, l.cancelado, l.id_pallet "
                                    "from terva_pec.pesagem_desossa d join terva_pcp.lote_entrada l "
                                    "on l.id_lote_entrada = d.id_lote_entrada where d.id_lote_entrada in (261, 262, 263) "
                                    "order by d.id_lote_entrada")));
  const double pesos[] = {10.167, 20.333, 30.5};
  double soma = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 261 + i);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), pesos[i]);
    EXPECT_EQ(q.value(2).toInt(), 1) << "the box is consumed";
    EXPECT_TRUE(q.value(3).isNull()) << "the pallet is dismantled";
    soma += q.value(1).toDouble();
  }
  // The total is compared with a tolerance because thousandths have no exact binary form and their
  // sum may differ in the last bits.
  EXPECT_NEAR(soma, 61.0, 1e-9);
  EXPECT_FALSE(q.next());
  EXPECT_FALSE(Valor(QStringLiteral("select data_desmontagem from terva_pcp.pallet where id_pallet = 4")).isNull());
}

// A rail pallet's boxes are not checked one by one for a block: a blocked
// box refuses the whole pallet when it is read and when it is weighed, in the
// pallet's words, and nothing of it is recorded.
TEST_F(CargaPallet, ARailPalletWithABlockedBoxIsRefusedWhole) {
  const QString bloqueia = QStringLiteral(
      "update terva_pcp.lote_entrada set bloqueado = 1 where id_lote_entrada = 262; "
      "insert into terva_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
      "codigo_motivo_bloqueio, codigo_setor, data_bloqueio, usuario_bloqueio) values (90, 262, 1, 1, localtimestamp, 'QA')");
  const QString texto = QStringLiteral(
      "Operação não permitida! Existem etiquetas bloqueadas pelo Setor: 1-Garantia da Qualidade! Pelo motivo: "
      "1-Temperatura fora do padrão dentro deste Pallet! Verifique!");
  // The block is set at two moments, before the reading and between reading and weighing. The
  // second shows that Valida looks at the boxes again and does not rely on what LePallet found.
  for (const bool naBalanca : {false, true}) {
    SCOPED_TRACE(naBalanca ? "blocked while the pallet waits for the scale" : "blocked before the pallet is read");
    // The old plant is released before the new one is built. With the assignment alone,
    // make_unique would run first and two plants would exist at the same time.
    modulo_.reset();
    modulo_ = std::make_unique<TModuloNoBanco>();
    QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("bloqueio"));
    TLeituraPallet leitura;
    const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
    if (!naBalanca) TTestDatabase::Executa(admin, bloqueia);
    const TLeituraCarga lida = leitura.LePallet(DecodificaCodigo(QStringLiteral("P4")), e, 0, QString());
    // Both rounds end in this one variable: it starts with the reading's refusal and, in the
    // second round, takes that of the weighing, so the text is checked once for both.
    std::optional<TRecusaEtiqueta> recusa = lida.recusa;
    if (naBalanca) {
      ASSERT_FALSE(lida.recusa) << lida.recusa->mensagem.toStdString();
      TTestDatabase::Executa(admin, bloqueia);
      const TCaixasValidadas caixas = leitura.Valida(*lida.carga, e, 61000);
      EXPECT_TRUE(caixas.caixas.isEmpty());
      recusa = caixas.recusa;
    }
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->mensagem, texto);
    EXPECT_EQ(PesagensDoPallet4(), 0);
    admin.close();
    // removeDatabase needs every handle of the connection gone, otherwise Qt warns that it is
    // still in use. Hence the handle is closed and emptied first, and the name is free again for
    // the next round.
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bloqueio"));
  }
}

// The demo's grouped label of Retalho Bovino (production table 1): boxes of
// 18.300, 19.120, 17.840, 20.050, 18.760 and 19.430 kg, used in that order.
// The weighed quantity is cut out of the first boxes it needs: a box of the
// quantity, consumed by the weighing, and one of the rest, left in stock with
// its stock entry; a box of exactly the quantity is weighed as it stands.
TEST_F(CargaPallet, AGroupedLabelIsCutByTheWeighedQuantity) {
  struct Caso {
    const char* nome;
    qint64 gramas;
    QList<int> usadas;  // ids of the boxes that leave the stock
    std::optional<double> resto;  // the box of what is left, when one is made
  };
  // The first two boxes hold 18.300 + 19.120 = 37.420 kg, so 25 kg leave 12.420 and 37.420 leave
  // nothing. For 19.120 the second box fits exactly and goes alone, leaving box 231 in stock
  // although it comes first.
  const Caso casos[] = {
      {"25 kg out of the first two boxes", 25000, {231, 232}, 12.420},
      {"all of the first two boxes", 37420, {231, 232}, std::nullopt},
      {"one box of exactly the quantity", 19120, {232}, std::nullopt},
  };
  const QString vivas = QStringLiteral(
      "select count(*) from terva_pcp.lote_entrada where id_tabela_pcp = 1 and sequencial_produto = 301 and cancelado = 0");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    modulo_.reset();
    modulo_ = std::make_unique<TModuloNoBanco>();
    TLeituraPallet leitura;
    const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
    const TLeituraCarga lida = leitura.LeAgrupado(DecodificaCodigo(QStringLiteral("OP00000000100003001")), e, 0);
    ASSERT_FALSE(lida.recusa) << lida.recusa->mensagem.toStdString();
    ASSERT_EQ(lida.carga->caixas.size(), 6);
    const TCaixasValidadas caixas = leitura.ValidaAgrupado(*lida.carga, e, c.gramas);
    ASSERT_FALSE(caixas.recusa) << caixas.recusa->mensagem.toStdString();
    // However many boxes are used, the weighing gets one: the quantity on the scale is a single
    // piece. The boxes it was cut from travel separately in cortadas, and the recording needs both
    // lists.
    ASSERT_EQ(caixas.caixas.size(), 1);

    TPesagemConfirmada p = PesagemDemo(QLatin1Char('A'), 6, 301, 0);
    p.carga = caixas.caixas;
    p.caixasCortadas = caixas.cortadas;
    // No pallet is passed for dismantling: the label groups boxes of a production table, and those
    // not used stay as they are.
    const TResultadoGravacao r = Grava(p, porta_, 0);
    ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
    ASSERT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
    ASSERT_EQ(r.pecas.size(), 1);

    // The ids are doubles, so they are written with 'f' and no decimals; the default format keeps
    // six significant digits and would turn a larger id into an exponent.
    const QString pesagem = QString::number(r.pecas.first().idPesagemDesossa, 'f', 0);
    EXPECT_EQ(Gramas(Valor(QStringLiteral("select peso from terva_pec.pesagem_desossa where id_pesagem_desossa = ") +
                           pesagem)
                         .toDouble()),
              c.gramas);
    const double caixaPesada =
        Valor(QStringLiteral("select id_lote_entrada from terva_pec.pesagem_desossa where id_pesagem_desossa = ") + pesagem)
            .toDouble();
    // Boxes created by the recording have ids from 1000 up, those of the demo lie below. A box
    // weighed whole keeps its id, 232 here, while a cut one must be new.
    if (c.usadas.size() == 1) EXPECT_EQ(caixaPesada, c.usadas.first()) << "weighed as it stands";
    else EXPECT_GE(caixaPesada, 1000) << "the box cut for the quantity";
    EXPECT_EQ(
        Gramas(Valor(QStringLiteral("select peso from terva_pcp.lote_entrada where id_lote_entrada = %1").arg(caixaPesada))
                   .toDouble()),
        c.gramas);
    // The live boxes are the six, less those used, plus the rest: 6 - 2 + 1 = 5 for 25 kg, 6 - 2 =
    // 4 for 37.420 and 6 - 1 = 5 for 19.120. The box made for the quantity does not count, since
    // the weighing cancels it.
    EXPECT_EQ(Valor(vivas).toInt(), 6 - int(c.usadas.size()) + (c.resto ? 1 : 0));
    // The left join keeps a rest box without a stock entry in the result; its quantity is then
    // null, reads as 0 and fails the comparison. An inner join would just report that the box is
    // missing.
    const QString resto = QStringLiteral(
        "select l.peso, c.quantidade from terva_pcp.lote_entrada l left join terva_ven.conta_corrente_produto c "
        "on c.id_lote_entrada = l.id_lote_entrada where l.id_lote_entrada >= 1000 and l.sequencial_produto = 301 "
        "and l.cancelado = 0");
    QSqlQuery q(modulo_->Host());
    ASSERT_TRUE(q.exec(resto));
    if (c.resto) {
      ASSERT_TRUE(q.next()) << "the rest stays in stock";
      EXPECT_DOUBLE_EQ(q.value(0).toDouble(), *c.resto);
      EXPECT_DOUBLE_EQ(q.value(1).toDouble(), *c.resto) << "with its stock entry";
    }
    // Holds for both outcomes: with a rest there is no second new box and no second stock entry,
    // and without one there is no new live box at all.
    EXPECT_FALSE(q.next());
  }
}

TEST_F(CargaPallet, AGroupedLabelRefusesWhatItCannotGive) {
  TLeituraPallet leitura;
  const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
  const TLeituraCarga lida = leitura.LeAgrupado(DecodificaCodigo(QStringLiteral("OP00000000100003001")), e, 0);
  ASSERT_TRUE(lida.carga);
  struct Caso {
    const char* nome;
    qint64 gramas;
    QString mensagem;
  };
  // The six boxes add up to 113.500 kg, so 113501 g is the smallest quantity they cannot give.
  const Caso casos[] = {
      {"more than all its boxes", 113501, MSG_AGRUPADO_MENOR},
      {"nothing on the scale", 0, QStringLiteral("O Peso deve ser maior que zero!")},
  };
  // One reading serves both refusals, as lida.carga is passed unchanged to each validation. A
  // refusal must come with an empty list, so that a caller cannot record boxes from it.
  for (const Caso& c : casos) {
    const TCaixasValidadas caixas = leitura.ValidaAgrupado(*lida.carga, e, c.gramas);
    ASSERT_TRUE(caixas.recusa) << c.nome;
    EXPECT_EQ(caixas.recusa->mensagem, c.mensagem) << c.nome;
    EXPECT_TRUE(caixas.caixas.isEmpty()) << c.nome;
  }
  // These are refused at the reading, before there is a weight: the mode is wrong, or the label's
  // table has no live box. An emptied label gets the same message as a pallet that is not found.
  const struct {
    const char* nome;
    const char* codigo;
    TModoEntrada modo;
    QString mensagem;
  } leituras[] = {
      {"outside Leitor e Balança", "OP00000000100003001", TModoEntrada::Leitor, MSG_AGRUPADO_LEITOR_BALANCA},
      {"no live box", "OP00000000200003001", TModoEntrada::LeitorBalanca, MSG_PALLET_NAO_ENCONTRADO},
  };
  for (const auto& c : leituras) {
    const TLeituraCarga l = leitura.LeAgrupado(DecodificaCodigo(QString::fromLatin1(c.codigo)), Ordem15(c.modo), 0);
    ASSERT_TRUE(l.recusa) << c.nome;
    EXPECT_EQ(l.recusa->mensagem, c.mensagem) << c.nome;
  }
}

// The demo's reception 2 of Retalho Bovino (RP00000000200003001): items 5, 6
// and 7 with boxes 271 (15.250 kg), 272 (16.400 kg) and 273 (14.800 kg), used
// in that order. A weighed quantity replaces the items it uses by an item of
// the quantity, whose box the weighing consumes, and an item of the rest,
// whose box stays in stock with its stock entry; both are the reception's,
// numbered in its series. A reception is no pallet: nothing is dismantled.
// What another station consumed, or a blocked box, leaves it as it was.
TEST_F(CargaPallet, AReceptionsGroupedLabelIsCutByItsItems) {
  // The moments in the order in which the loop reaches them. A later one finds the load further on
  // its way, so each needs its own check: reading, validation and recording.
  enum class Quando { Nunca, AntesDaLeitura, AntesDaPesagem, AntesDaGravacao };
  static constexpr const char* BLOQUEIA_272 =
      "update terva_pcp.lote_entrada set bloqueado = 1 where id_lote_entrada = 272; "
      "insert into terva_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
      "codigo_motivo_bloqueio, codigo_setor, data_bloqueio, usuario_bloqueio) values (90, 272, 1, 1, localtimestamp, 'QA')";
  struct Caso {
    const char* nome;
    const char* codigo;
    Quando quando;      // when another station acts
    const char* outra;  // what it does
    QString recusa;     // empty: recorded
  };
  const QString bloqueio = QStringLiteral(
      "Operação não permitida! Existem etiquetas bloqueadas pelo Setor: 1-Garantia da Qualidade! Pelo motivo: "
      "1-Temperatura fora do padrão dentro deste Pallet! Verifique!");
  const Caso casos[] = {
      {"20 kg out of its first two items", "RP00000000200003001", Quando::Nunca, "", {}},
      {"an unknown reception", "RP00000000900003001", Quando::Nunca, "", MSG_PALLET_NAO_ENCONTRADO},
      {"its boxes consumed by another station", "RP00000000200003001", Quando::AntesDaLeitura,
       "update terva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada between 271 and 273",
       MSG_PALLET_NAO_ENCONTRADO},
      {"a box consumed by another station while the piece was on the scale", "RP00000000200003001",
       Quando::AntesDaPesagem, "update terva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = 272",
       QStringLiteral("Etiqueta Inexistente!")},
      {"a box consumed by another station as the weighing was recorded", "RP00000000200003001",
       Quando::AntesDaGravacao, "update terva_pcp.lote_entrada set cancelado = 1 where id_lote_entrada = 272",
       QStringLiteral("CONSUMIDA")},
      {"a blocked box", "RP00000000200003001", Quando::AntesDaLeitura, BLOQUEIA_272, bloqueio},
      {"a box blocked while the piece was on the scale", "RP00000000200003001", Quando::AntesDaPesagem, BLOQUEIA_272,
       bloqueio},
  };
  // The reception's items as one text, such as "5:15.250,6:16.400,7:14.800". The cast drops
  // decimals from the ids, the format fixes three for the weights, and the order by id makes the
  // text comparable.
  const QString itens = QStringLiteral(
      "select string_agg(i.id_item_recepcao_produto::bigint || ':' || to_char(i.peso, 'FM990.000'), ',' "
      "order by i.id_item_recepcao_produto) from terva_ven.item_recepcao_produto i where i.id_recepcao_produto = 2");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    modulo_.reset();
    modulo_ = std::make_unique<TModuloNoBanco>();
    // Called at each of the moments but acts only at the one named by the case. The inner block
    // ends the handle's life before removeDatabase, which needs the connection unused.
    const auto outraEstacao = [&](Quando agora) {
      if (c.quando != agora) return;
      {
        QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("outra-estacao"));
        TTestDatabase::Executa(admin, QString::fromUtf8(c.outra));
        admin.close();
      }
      QSqlDatabase::removeDatabase(QStringLiteral("outra-estacao"));
    };
    const QString pesagens = QStringLiteral("select count(*) from terva_pec.pesagem_desossa");
    // Counted before anything happens: the plant may already hold weighings, and a refusal is
    // proved by the number not changing.
    const int antes = Valor(pesagens).toInt();
    TLeituraPallet leitura;
    const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
    outraEstacao(Quando::AntesDaLeitura);
    const TLeituraCarga lida = leitura.LeAgrupado(DecodificaCodigo(QString::fromLatin1(c.codigo)), e, 0);
    std::optional<TRecusaEtiqueta> recusa = lida.recusa;
    TResultadoGravacao r;
    if (!recusa) {
      ASSERT_TRUE(lida.carga);
      EXPECT_EQ(lida.carga->tipoEtqAgrupada, QStringLiteral("RP"));
      ASSERT_EQ(lida.carga->caixas.size(), 3);
      EXPECT_EQ(lida.carga->caixas.first().id_lote_entrada, 271);
      outraEstacao(Quando::AntesDaPesagem);
      const TCaixasValidadas caixas = leitura.ValidaAgrupado(*lida.carga, e, 20000);
      recusa = caixas.recusa;
      if (!recusa) {
        // Item 5 holds 15.250 kg, too little for 20, so item 6 is used as well: 15.250 + 16.400 =
        // 31.650, of which 11.650 is the rest. Item 7 is not touched.
        EXPECT_EQ(caixas.cortadas, (QList<double>{271, 272}));
        EXPECT_TRUE(caixas.palletsDesmontar.isEmpty()) << "a reception is no pallet";
        TPesagemConfirmada p = PesagemDemo(QLatin1Char('A'), 6, 301, 0);
        p.carga = caixas.caixas;
        p.caixasCortadas = caixas.cortadas;
        p.tipoEtqAgrupada = lida.carga->tipoEtqAgrupada;
        outraEstacao(Quando::AntesDaGravacao);
        r = Grava(p, porta_, 0);
        ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
        // A refusal by the recording reports its situation, such as CONSUMIDA, in a type of its
        // own. It is moved into the reading's type, so that the three stages can be compared with
        // one expected text. Falhou() stays false: losing a box to another station is an answer,
        // not an error.
        if (r.recusa) recusa = TRecusaEtiqueta{r.recusa->situacao, r.recusa->tamanhoFonte};
      }
    }
    if (!c.recusa.isEmpty()) {
      ASSERT_TRUE(recusa);
      EXPECT_EQ(recusa->mensagem, c.recusa);
      EXPECT_EQ(Valor(pesagens).toInt(), antes);
      EXPECT_EQ(Valor(itens).toString(), QStringLiteral("5:15.250,6:16.400,7:14.800")) << "the reception as it was";
      continue;
    }
    ASSERT_FALSE(recusa) << recusa->mensagem.toStdString();
    ASSERT_EQ(r.pecas.size(), 1);
    // The weighing consumed the quantity's box, the box of a new item of
    // the reception numbered as its item; the rest's box stays in stock.
    QSqlQuery q(modulo_->Host());
    // One row per box made by the cut, in order of creation: first the quantity's, then the
    // rest's. The left join to the weighings gives null in the last column for a box that was not
    // weighed.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "select l.id_item_recepcao_produto >= 1000, i.id_recepcao_produto, l.numero_caixa = i.numero_caixa, "
        "       to_char(l.peso, 'FM990.000'), l.cancelado, d.etiqueta_rastreabilidade = l.numero_caixa "
        "  from terva_pcp.lote_entrada l join terva_ven.item_recepcao_produto i "
        "    on i.id_item_recepcao_produto = l.id_item_recepcao_produto "
        "  left join terva_pec.pesagem_desossa d on d.id_lote_entrada = l.id_lote_entrada "
        " where l.id_lote_entrada >= 1000 and l.sequencial_produto = 301 order by l.id_lote_entrada")));
    // The quantity's box is born and consumed in the same recording, hence cancelled and weighed;
    // the rest's is live and has no weighing. Together they make the 31.650 kg of the two items
    // used.
    const struct {
      const char* peso;
      int cancelado;
      bool pesada;
    } novas[] = {{"20.000", 1, true}, {"11.650", 0, false}};
    for (const auto& n : novas) {
      ASSERT_TRUE(q.next());
      EXPECT_TRUE(q.value(0).toBool());
      EXPECT_EQ(q.value(1).toInt(), 2);
      EXPECT_TRUE(q.value(2).toBool()) << "the box is numbered as its item";
      EXPECT_EQ(q.value(3).toString(), QString::fromLatin1(n.peso));
      EXPECT_EQ(q.value(4).toInt(), n.cancelado);
      EXPECT_EQ(!q.value(5).isNull(), n.pesada);
    }
    EXPECT_FALSE(q.next());
    // The boxes used are removed from the table, not marked as cancelled, so the count takes no
    // notice of their state.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_lote_entrada in (271, 272)")).toInt(),
              0);
    // New items have ids from 1000 up and sort after the old ones. If item 5 or 6 were still
    // there, it would come before item 7 and be the first part of the text.
    EXPECT_EQ(Valor(itens).toString().section(QLatin1Char(','), 0, 0), QStringLiteral("7:14.800"))
        << "the items used are gone, the one not used stays";
    EXPECT_EQ(Valor(QStringLiteral("select to_char(c.quantidade, 'FM990.000') || '|' || (c.historico = l.numero_caixa)::text "
                                   "from terva_ven.conta_corrente_produto c join terva_pcp.lote_entrada l "
                                   "on l.id_lote_entrada = c.id_lote_entrada where l.id_lote_entrada >= 1000 "
                                   "and l.sequencial_produto = 301 and l.cancelado = 0"))
                  .toString(),
              QStringLiteral("11.650|true"))
        << "the rest with its stock entry";
  }
}

// A grouped label's feeder selects the order of its first box's product on
// the deboning date: of the label's order table for "OP"; a reception's key
// names no order table, so "RP" takes the product's order of any table.
TEST_F(CargaPallet, AGroupedLabelsFeederFindsTheOrderOfItsFirstBox) {
  struct Caso {
    const char* nome;
    const char* codigo;
    const char* planta;  // a change of the plant before the reading
    int diasDesossa;     // the deboning date, from today
    int controlaTerminal;
    const char* terminal;
    bool validandoPallet;
    std::optional<double> ordem;
  };
  // Moving order 6 to table 3 separates the two kinds of label: the OP label looks in its own
  // table and finds nothing, the RP label still finds the order. The terminal counts only when
  // control is on, and its name is compared without regard to case: "demo-desossa" matches.
  const Caso casos[] = {
      {"an order's label", "OP00000000100003001", "", 0, 0, "DEMO-DESOSSA", false, 6},
      {"a reception's label", "RP00000000200003001", "", 0, 0, "DEMO-DESOSSA", false, 6},
      {"an order's label whose table no longer has the order", "OP00000000100003001",
       "update terva_pcp.ordem_producao set id_tabela_pcp = 3 where id_ordem_producao = 6", 0, 0, "DEMO-DESOSSA",
       false, std::nullopt},
      {"a reception's label, the order on another table", "RP00000000200003001",
       "update terva_pcp.ordem_producao set id_tabela_pcp = 3 where id_ordem_producao = 6", 0, 0, "DEMO-DESOSSA",
       false, 6},
      {"another deboning date", "OP00000000100003001", "", -1, 0, "DEMO-DESOSSA", false, std::nullopt},
      {"orders tied to this terminal", "RP00000000200003001", "", 0, 1, "demo-desossa", false, 6},
      {"orders tied to another terminal", "RP00000000200003001", "", 0, 1, "OUTRA-ESTACAO", false, std::nullopt},
      {"while a pallet is examined", "OP00000000100003001", "", 0, 0, "DEMO-DESOSSA", true, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    modulo_.reset();
    modulo_ = std::make_unique<TModuloNoBanco>();
    // An empty text means that the plant stays as it is. The change is made before the reading and
    // concerns the order alone, so the label itself can be read in all the cases.
    if (*c.planta) {
      QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("planta"));
      TTestDatabase::Executa(admin, QString::fromLatin1(c.planta));
      admin.close();
      admin = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("planta"));
    }
    const TLeituraCarga lida =
        TLeituraPallet().LeAgrupado(DecodificaCodigo(QString::fromLatin1(c.codigo)), Ordem15(TModoEntrada::LeitorBalanca), 0);
    ASSERT_TRUE(lida.carga);
    TEntradaOrdemAlimentador e;
    e.codigoEmpresa = 1;
    // addDays(-1) asks for yesterday, while the demo's order is for today: the product matches and
    // the date alone rules it out.
    e.dataDesossa = QDate::currentDate().addDays(c.diasDesossa);
    e.terminal = QString::fromLatin1(c.terminal);
    e.controlaProducaoTerminal = c.controlaTerminal;
    e.validandoPallet = c.validandoPallet;
    // Two optionals are compared: an empty one equals only another empty one, so an order found
    // where none is expected fails as much as a wrong or missing one.
    EXPECT_EQ(OrdemDoAlimentador(*lida.carga, e), c.ordem);
  }
}

// The grouped label's type decides which series numbers the box the weighing
// consumes, and so the box its label prints: where the company prints the
// factory code inside box numbers, an order's box carries its line ("001"),
// a reception's box is numbered as the reception's items are.
TEST_F(CargaPallet, AGroupedLabelsTypeNumbersTheBoxItWeighs) {
  struct Caso {
    const char* codigo;
    const char* sufixo;  // what follows the plain number of the new box
    const char* serie;   // the box's number as its series keeps it
  };
  // An order's box is looked up in the box table, a reception's through its item, as the series is
  // kept there. With the company code switched on, the first gets "001" after its number and the
  // second gets nothing.
  const Caso casos[] = {
      {"OP00000000100003001", "001", "select l.numero_caixa from terva_pcp.lote_entrada l where l.id_lote_entrada = %1"},
      {"RP00000000200003001", "",
       "select i.numero_caixa from terva_pcp.lote_entrada l join terva_ven.item_recepcao_produto i "
       "on i.id_item_recepcao_produto = l.id_item_recepcao_produto where l.id_lote_entrada = %1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    modulo_.reset();
    modulo_ = std::make_unique<TModuloNoBanco>();
    TLeituraPallet leitura;
    const TEntradaValidacao e = Ordem15(TModoEntrada::LeitorBalanca);
    const TLeituraCarga lida = leitura.LeAgrupado(DecodificaCodigo(QString::fromLatin1(c.codigo)), e, 0);
    ASSERT_TRUE(lida.carga) << lida.recusa->mensagem.toStdString();
    // 12.500 kg is less than the first box of either label (18.300 and 15.250) and equal to none,
    // so both are cut and the recording has to number new boxes.
    const TCaixasValidadas caixas = leitura.ValidaAgrupado(*lida.carga, e, 12500);
    ASSERT_FALSE(caixas.recusa) << caixas.recusa->mensagem.toStdString();
    // The boxes in stock were numbered before the company began printing
    // its factory code; the boxes cut now are numbered with it.
    {
      // The switch is turned on after the validation and before the recording, because the numbers
      // are given when the cut boxes are written. The block closes the handle before the
      // connection is removed.
      QSqlDatabase admin = modulo_->Banco().ConectaAdmin(QStringLiteral("fabrica"));
      TTestDatabase::Executa(admin, QStringLiteral("update terva_pcp.parametro_numero_etiqueta set imprime_empresa = 1"));
      admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fabrica"));
    TPesagemConfirmada p = PesagemDemo(QLatin1Char('A'), 6, 301, 0);
    p.carga = caixas.caixas;
    p.caixasCortadas = caixas.cortadas;
    p.tipoEtqAgrupada = lida.carga->tipoEtqAgrupada;
    const TResultadoGravacao r = Grava(p, porta_, 0);
    ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
    ASSERT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
    ASSERT_EQ(r.pecas.size(), 1);

    const QString caixa = QString::number(r.pecas.first().idLoteEntrada, 'f', 0);
    const QByteArray numero = Valor(QString::fromLatin1(c.serie).arg(caixa)).toByteArray();
    // The length is what decides the reception's case: each text ends with an empty suffix, so
    // endsWith alone would accept a number with "001" too. Expected are 8 + 3 = 11 characters for
    // the order and 8 for the reception.
    ASSERT_EQ(numero.size(), 8 + qsizetype(qstrlen(c.sufixo))) << numero.toStdString();
    EXPECT_TRUE(numero.endsWith(c.sufixo)) << numero.toStdString();
  }
}

TEST_F(CargaPallet, PalletReadingsRefuseWithTheirTexts) {
  TLeituraPallet leitura;
  struct Caso {
    const char* nome;
    const char* codigo;
    TModoEntrada modo;
    QString mensagem;
  };
  // The same unknown pallet 99 gets two texts, depending on the mode: the Leitor one names the
  // pallet, the other is general. P4 is refused in Balança although it exists, so there the mode
  // decides.
  const Caso casos[] = {
      {"ordinary pallet outside Leitor", "P1", TModoEntrada::Balanca, MSG_PALLET_LEITOR},
      {"rail pallet in Balança", "P4", TModoEntrada::Balanca, MSG_PALLET_LEITOR},
      {"unknown pallet in Leitor e Balança", "P99", TModoEntrada::LeitorBalanca, MSG_PALLET_NAO_ENCONTRADO},
      {"unknown pallet in Leitor", "P99", TModoEntrada::Leitor,
       QStringLiteral("Não foi encontrado o Pallet 99, verifique se o mesmo foi desmontado!")},
      {"hook rack outside Leitor", "G1", TModoEntrada::LeitorBalanca, MSG_GANCHEIRA_LEITOR},
      {"unknown hook rack", "G77", TModoEntrada::Leitor,
       QStringLiteral("A Etiqueta de Gancheira não Encontrada no Sistema! ")},
  };
  for (const Caso& c : casos) {
    const TCodigoRastreabilidade codigo = DecodificaCodigo(QString::fromLatin1(c.codigo));
    const TEntradaValidacao e = Ordem15(c.modo);
    // The decoded type picks the reader, as racks and pallets have separate ones: a code starting
    // with G goes to LeGancheira, the P codes to LePallet.
    const TLeituraCarga lida = codigo.tipo == TTipoCodigo::Gancheira ? leitura.LeGancheira(codigo, e)
                                                                     : leitura.LePallet(codigo, e, 0, QString());
    ASSERT_TRUE(lida.recusa) << c.nome;
    EXPECT_EQ(lida.recusa->mensagem, c.mensagem) << c.nome;
    EXPECT_FALSE(lida.carga) << c.nome;
  }
}

// printer-sim over TCP takes the first labels of the load whole and then
// fails. A printer that took none of them leaves nothing of the load; once a
// label went out, its box is labelled and the load stays, as a weighing does:
// a later label refused outright is only reported, one the printer took part
// of is owed as a second copy (the journal says so, a station's start prints it).
TEST_F(CargaPallet, APrinterFailingMidLoadKeepsTheLoadOnceALabelWentOut) {
  struct Caso {
    const char* nome;
    QStringList falha;
    int etiquetasInteiras;  // jobs the printer takes whole before it fails
    bool fica;              // the load stays recorded
    QString passoDiario;    // the journal's step afterwards ("" none left)
  };
  // "--after 1" lets one label through before the fault begins. An outright refusal of the second
  // leaves step P, a label cut after a few bytes leaves R; with no label out, the journal is
  // empty.
  const Caso casos[] = {
      {"refused from the first label", {QStringLiteral("--refuse")}, 0, false, {}},
      {"refused after the first label", {QStringLiteral("--refuse"), QStringLiteral("--after"), QStringLiteral("1")}, 1,
       true, QStringLiteral("P")},
      {"dropped in the middle of the second label",
       {QStringLiteral("--drop-after"), QStringLiteral("5"), QStringLiteral("--after"), QStringLiteral("1")}, 1, true,
       QStringLiteral("R")},
  };
  // The printer's time limit is shortened so that a printer that stops answering ends each attempt
  // soon. It is a setting shared by the process and is therefore put back after the loop.
  DefineLimiteImpressoraMs(1500);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    modulo_.reset();  // a fresh plant for each case
    modulo_ = std::make_unique<TModuloNoBanco>();
    // Each case has a folder of its own, since the jobs are counted by file and those of an
    // earlier case would be added.
    const QString jobs = pasta_.filePath(QString::fromLatin1(c.nome));
    // Port 0 lets the system choose a free port, which Porta() then reports; the network address
    // for Grava is built from it.
    TSimulador impressora(QStringLiteral("printer-sim"),
                          QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), jobs} +
                              c.falha);
    ASSERT_GT(impressora.Porta(), 0);
    const QList<TCaixaCarga> caixas = PalletP4Pesado(59500);
    ASSERT_EQ(caixas.size(), 3);

    const TResultadoGravacao r =
        Grava(Carga(caixas, QLatin1Char('A')), QStringLiteral("tcp://127.0.0.1:%1").arg(impressora.Porta()), 4, true);

    // The cut label leaves two files besides the whole one, its first attempt and its second copy,
    // so the third case gives 1 + 2 = 3. The others give 0 and 1, as a refused job leaves no file.
    EXPECT_EQ(QDir(jobs).entryList({QStringLiteral("job-*.prn")}).size(),
              c.etiquetasInteiras + (c.passoDiario == QLatin1String("R") ? 2 : 0))
        << "whole labels, plus the cut label and its second copy cut again";
    // A transaction left prepared would survive its connection and keep its locks, so none may
    // remain, whether the load stayed or was undone.
    EXPECT_EQ(TTestDatabase::TransacoesPreparadas(modulo_->Host()), 0);
    // max over an empty journal is null, which coalesce turns into an empty text; Qt treats that
    // as equal to the table's null QString.
    EXPECT_EQ(Valor(QStringLiteral("select coalesce(max(passo), '') from terva_pec.diario_impressao")).toString(),
              c.passoDiario);
    // With no label out, all of it is undone together: no weighing, three live boxes still on
    // pallet 4 and no dismantling date. A box left cancelled would be lost from stock without a
    // label.
    if (!c.fica) {
      EXPECT_TRUE(r.Falhou());
      EXPECT_TRUE(r.pecas.isEmpty());
      EXPECT_EQ(PesagensDoPallet4(), 0);
      EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pcp.lote_entrada where id_pallet = 4 and cancelado = 0"))
                    .toInt(),
                3)
          << "the boxes stay on their pallet, in stock";
      EXPECT_TRUE(Valor(QStringLiteral("select data_desmontagem from terva_pcp.pallet where id_pallet = 4")).isNull());
      continue;
    }
    ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
    // The load is recorded and a message is given all the same: here recusa reports the label and
    // does not mean that the pieces were rejected. So Falhou() is false and all three pieces are
    // returned, the unlabelled ones included.
    ASSERT_TRUE(r.recusa);
    EXPECT_TRUE(r.recusa->mensagem.startsWith(kEtiquetaIncompleta)) << r.recusa->mensagem.toStdString();
    EXPECT_EQ(r.pecas.size(), 3);
    EXPECT_EQ(PesagensDoPallet4(), 3);
    EXPECT_FALSE(Valor(QStringLiteral("select data_desmontagem from terva_pcp.pallet where id_pallet = 4")).isNull());
  }
  DefineLimiteImpressoraMs(10000);
}

TEST_F(CargaPallet, TwoStationsReadingOnePalletConsumeItOnce) {
  // Both stations read the pallet and validate its boxes before either records.
  const QList<TCaixaCarga> primeira = PalletP4Pesado(60000);
  const QList<TCaixaCarga> segunda = PalletP4Pesado(60400);
  ASSERT_EQ(primeira.size(), 3);
  ASSERT_EQ(segunda.size(), 3);

  // The second station needs its own connection, as two recordings on one would share a session.
  // It is handed to Grava and used there for the pieces and for the dismantling.
  QSqlDatabase outra = modulo_->Banco().Conecta(QStringLiteral("segunda-estacao"));
  const TResultadoGravacao a = Grava(Carga(primeira, QLatin1Char('A')), porta_, 4);
  ASSERT_FALSE(a.Falhou()) << a.erro.toStdString();
  ASSERT_EQ(a.pecas.size(), 3);
  const TResultadoGravacao b = Grava(Carga(segunda, QLatin1Char('A')), porta_ + QStringLiteral(".2"), 4, false, outra);
  ASSERT_FALSE(b.Falhou()) << b.erro.toStdString();
  // The later station gets an answer, not a database error: the boxes are found consumed when it
  // comes to record, and no piece is returned. It finds this out although its own validation had
  // passed.
  ASSERT_TRUE(b.recusa) << b.pecas.size() << " pieces recorded again, weighings of the boxes: " << PesagensDoPallet4();
  EXPECT_EQ(b.recusa->situacao, QStringLiteral("CONSUMIDA"));
  EXPECT_TRUE(b.pecas.isEmpty());
  EXPECT_EQ(PesagensDoPallet4(), 3);
  // The sum must be the first station's 60.0 kg; 60.4 would mean that the second had overwritten
  // it, 120.4 that both were recorded.
  EXPECT_NEAR(Valor(QStringLiteral("select sum(peso) from terva_pec.pesagem_desossa where id_lote_entrada in (261, 262, 263)"))
                  .toDouble(),
              60.0, 1e-9);
}

}  // namespace

// The recording of a confirmed weighing on the demo plant: what one
// confirmation writes, the refusals inside the loop, and that a failure of the
// block or of the label output leaves nothing behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "host/Query.h"
#include "station/GravacaoPesagem.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/PesagemDemo.h"

namespace {

// A printer whose port cannot be written.
class TSaidaRecusada : public TSaidaEtiqueta {
 public:
  // Builds a genuine job through the port printer's own Trabalho, so composing the label works and
  // the failure comes at sending.
  QList<QByteArray> Monta(const TPesagemConfirmada& p, const QList<TPecaGravada>& pecas, QSqlDatabase&) override {
    return {TSaidaEtiquetaPorta::Trabalho(p, pecas)};
  }
  // Where the recorder opened the transaction itself, this exception comes back as text in r.erro;
  // inside a transaction opened by the caller it escapes from Grava.
  void Envia(const QByteArray&) override { throw ETerva(QStringLiteral("Impressora não responde")); }
};

// Holds one plant module and one label file per test. Tests put a confirmation through Grava, then
// judge it by the result returned, by the rows seen through modulo_->Host() and by the lines in
// the label file.
class GravacaoPesagem : public ::testing::Test {
 protected:
  // The path has to be set before saida_ is built, because the printer gets it in its constructor.
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    porta_ = pasta_.filePath(QStringLiteral("impressora.txt"));
    saida_ = std::make_unique<TSaidaEtiquetaPorta>(QStringLiteral("file:") + porta_);
  }
  void TearDown() override { modulo_.reset(); }

  void Sql(const QString& comando) { TTestDatabase::Executa(modulo_->Host(), comando); }
  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }
  // Counts the whole table, demo rows included, so a test compares a count taken before with one
  // taken after, not with a fixed number. The name is pasted into the statement as it stands,
  // schema included.
  int Conta(const QString& tabela) {
    return Valor(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
  }
  // Returns one entry per label line. A file that cannot be opened gives an empty list, which is
  // how a test sees that nothing was printed; SkipEmptyParts drops the empty entry after the last
  // line break.
  QStringList Etiquetas() {
    QFile f(porta_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // Order 1 of table 1 (Picanha, line 1) weighed on the scale.
  static TPesagemConfirmada NaBalanca(double peso) {
    TPesagemConfirmada p = PesagemDemo(QLatin1Char('B'), 1, 201, peso);
    // A negative displayed tare is no ground for refusal: weighings built here are recorded with
    // it. The refusals for negative tares concern taraGancheira and taraCarretilha.
    p.taraExibida = -1.2;
    return p;
  }
  // Order 15 of the rail table: a Traseiro, quartered automatically.
  static TPesagemConfirmada QuarteioAutomatico(double peso) {
    // Starts from the scale weighing and so keeps its entry form 'B' and displayed tare. Order and
    // product are replaced together, since both must describe the same piece.
    TPesagemConfirmada p = NaBalanca(peso);
    p.idOrdemProducao = 15;
    p.sequencialProduto = 101;
    return p;
  }
  // Finds a quarter box by its number: 'R', the slaughter record padded to 13 digits, then the
  // half and the piece. Record 511, half 1, piece 1 gives R000000000051111.
  double CaixaDoQuarto(int registro, int banda, int peca) {
    return Valor(QStringLiteral("select id_lote_entrada from terva_pcp.lote_entrada where numero_caixa = 'R%1%2%3'")
                     .arg(registro, 13, 10, QLatin1Char('0')).arg(banda).arg(peca))
        .toDouble();
  }

  // Makes a new recorder for each call, so two confirmations in one test share nothing but the
  // database and the printer. Without a printer argument the label goes to the file that Etiquetas
  // reads.
  TResultadoGravacao Grava(const TPesagemConfirmada& p, TSaidaEtiqueta* saida = nullptr) {
    TGravacaoPesagem gravacao(saida ? *saida : *saida_, DataBase());
    // Passed on only when a test has fixed the hour; otherwise the recorder keeps its own source
    // of time.
    if (hora_) gravacao.DefineHoraServidor(hora_);
    return gravacao.Grava(p);
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QTemporaryDir pasta_;
  QString porta_;
  // Declared after pasta_, so it is destroyed first, while the folder holding its file still
  // exists.
  std::unique_ptr<TSaidaEtiquetaPorta> saida_;
  // Once set, it stays in force for every later Grava of the same test.
  std::optional<QDateTime> hora_;
};

// Needs no database, because DividePeso works from its two arguments alone. Each piece but the
// last gets the even share rounded to three decimals, and the last gets what remains, so the
// pieces add up to the weight on the scale.
TEST(DivisaoPeso, UltimaPecaLevaORestoDoArredondamento) {
  struct Caso {
    double peso;
    int quantidade;
    QList<double> pesos;
  };
  // The last piece may come out lighter or heavier than the others. 10.001 / 3 rounds up to 3.334,
  // twice that is 6.668, and 3.333 remains; 1.000 / 3 rounds down to 0.333 and leaves 0.334. A
  // quantity of zero gives an empty list, not a division by zero.
  const Caso casos[] = {
      {10.001, 3, {3.334, 3.334, 3.333}},
      {1.000, 3, {0.333, 0.333, 0.334}},
      {12.5, 1, {12.5}},
      {7.0, 2, {3.5, 3.5}},
      {5.0, 0, {}},
  };
  for (const Caso& c : casos) {
    const QList<double> pesos = TGravacaoPesagem::DividePeso(c.peso, c.quantidade);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(pesos.size(), c.pesos.size()) << c.peso << " / " << c.quantidade;
    for (int i = 0; i < pesos.size(); ++i) EXPECT_DOUBLE_EQ(pesos[i], c.pesos[i]) << c.peso << " piece " << i + 1;
  }
}

TEST_F(GravacaoPesagem, GancheiraDeTresPecasGravaCadaPecaComSuaEtiqueta) {
  TPesagemConfirmada p = NaBalanca(10.001);
  p.quantidade = 3;
  // Not zero on purpose: the zero expected in the column below then shows that the tare was
  // dropped, not that it was never given.
  p.taraGancheira = 1.2;
  const TResultadoGravacao r = Grava(p);
  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_FALSE(r.recusa);
  ASSERT_EQ(r.pecas.size(), 3);

  QSqlQuery q(modulo_->Host());
  // Ids from 1000 up are the rows written by the test; the order's demo weighings lie below.
  // Ordering by number lines the rows up with the expected weights, where the lighter piece comes
  // last.
  ASSERT_TRUE(q.exec(QStringLiteral("select peso, numero, tara_gancheira, forma_entrada from terva_pec.pesagem_desossa "
                                    "where id_ordem_producao = 1 and id_pesagem_desossa >= 1000 order by numero")));
  const double pesos[] = {3.334, 3.334, 3.333};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), pesos[i]);
    EXPECT_EQ(q.value(1).toInt(), 4 + i) << "numbers follow the order's three demo weighings";
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0.0) << "the hook-rack tare is kept only for a single piece";
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("B"));
  }
  EXPECT_EQ(Etiquetas().size(), 3);
}

// One confirmation read from a label must write the weighing and cancel the box it came from.
// Consumption shows as cancelado = 1 with today's date, plus a history row that tells it from an
// ordinary cancellation.
TEST_F(GravacaoPesagem, LeitorConsomeACaixaDaEtiquetaNoMesmoBloco) {
  TPesagemConfirmada p = NaBalanca(21.35);
  p.formaEntrada = QLatin1Char('L');
  p.idOrdemProducao = 2;
  p.sequencialProduto = 202;
  // The same box is given twice: as the box the weighing belongs to and as the box whose label was
  // read. For an automatically quartered product the two part ways, since the weighing then gets a
  // box of its own.
  p.idLoteEntrada = 201;
  p.idLoteEntradaEtiqueta = 201;
  p.etiquetaRastreabilidade = QStringLiteral("00000101");
  const TResultadoGravacao r = Grava(p);
  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_EQ(r.pecas.size(), 1);
  // Ids travel as doubles. Format 'f' with no decimals keeps all their digits; the default format
  // would turn 1234567 into 1.23457e+06 and the query would miss the row.
  const QString id = QString::number(r.pecas[0].idPesagemDesossa, 'f', 0);

  EXPECT_EQ(Valor("select id_lote_entrada from terva_pec.pesagem_desossa where id_pesagem_desossa = " + id).toInt(), 201);
  EXPECT_EQ(Valor("select etiqueta_rastreabilidade from terva_pec.pesagem_desossa where id_pesagem_desossa = " + id)
                .toString(),
            QStringLiteral("00000101"));
  EXPECT_EQ(Valor("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = 201").toInt(), 1);
  EXPECT_EQ(Valor("select data_cancelamento::date = current_date from terva_pcp.lote_entrada where id_lote_entrada = 201")
                .toBool(),
            true);
  EXPECT_EQ(Valor("select origem from terva_pcp.lote_entrada_historico where id_lote_entrada = 201").toString(),
            QStringLiteral("PES"))
      << "the cancellation was made as a weighing's consumption";
  // Both package flags are back to their resting values after the block.
  EXPECT_EQ(Valor("select terva.pkg_rpl__replicando()").toInt(), 1);
  EXPECT_EQ(Valor("select terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado()").toInt(), 0);
  // The rows above are read through the same module connection, which would also see uncommitted
  // work, so this check is what shows that the block was closed.
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
}

// With no box read, the weighing has to create one: a quartering row, a box linked to it and the
// weighing pointing to that box. The box is cancelled in the same confirmation, because the piece
// is consumed as soon as it is weighed.
TEST_F(GravacaoPesagem, QuarteioAutomaticoNaBalancaCriaEConsomeACaixa) {
  const TResultadoGravacao r = Grava(QuarteioAutomatico(61.5));
  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_EQ(r.pecas.size(), 1);
  const TPecaGravada& peca = r.pecas[0];
  ASSERT_NE(peca.idLoteEntradaNovo, 0);
  const QString caixa = QString::number(peca.idLoteEntradaNovo, 'f', 0);
  const QString quarteio = QString::number(peca.idQuarteio, 'f', 0);

  EXPECT_EQ(Valor("select origem from terva_pcp.quarteio where id_quarteio = " + quarteio).toString(), "D");
  EXPECT_EQ(Valor("select id_lote_entrada from terva_pcp.quarteio where id_quarteio = " + quarteio).toString(), caixa);
  // Joins origin, cancelled flag and number into one text, so a single comparison covers all
  // three: created as 'QA', already consumed, and with the number returned to the caller.
  EXPECT_EQ(Valor("select origem || '/' || cancelado || '/' || numero_caixa from terva_pcp.lote_entrada "
                  "where id_lote_entrada = " + caixa).toString(),
            "QA/1/" + peca.numeroCaixa);
  EXPECT_EQ(Valor("select id_lote_entrada from terva_pec.pesagem_desossa where id_pesagem_desossa = " +
                  QString::number(peca.idPesagemDesossa, 'f', 0)).toString(),
            caixa);
  EXPECT_EQ(Valor("select data_validade = current_date + 15 from terva_pcp.lote_entrada where id_lote_entrada = " + caixa)
                .toBool(),
            true)
      << "deboning date plus the product's 15 days";
  // string_agg gathers all movements of the box, so a second one would show, for example as 'E,E'.
  // Creating and consuming the box must leave the single entry.
  EXPECT_EQ(Valor("select string_agg(operacao, ',') from terva_ven.conta_corrente_produto where id_lote_entrada = " + caixa)
                .toString(),
            "E");
  // The first field of the label line is the box number, so the printed label and the stored box
  // must agree.
  EXPECT_EQ(Etiquetas().value(0).section(QLatin1Char(';'), 0, 0), peca.numeroCaixa);
}

TEST_F(GravacaoPesagem, NumeroDaCaixaSegueMascaraESufixoDaLinha) {
  Sql("insert into terva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, "
      "codigo_almoxarifado_producao, id_endereco_almoxarifado) "
      "select 7, codigo_empresa, 'Linha 7', 1, 'D', codigo_almoxarifado_producao, id_endereco_almoxarifado "
      "from terva_pcp.linha_producao where id_linha_producao = 1");
  struct Caso {
    const char* mascara;
    int imprimeEmpresa;
    int linha;
    const char* numero;
  };
  const Caso casos[] = {
      {nullptr, 1, 7, "^[0-9]{8}007$"},
      {"", 0, 1, "^[0-9]{8}$"},
      {"0000000000", 1, 1, "^[0-9]{10}001$"},
  };
  for (const Caso& c : casos) {
    // A null pointer must reach the statement as the bare word null and an empty mask as '',
    // because the two are separate cases.
    TTestDatabase::Executa(modulo_->Host(),
                           QStringLiteral("update terva_pcp.parametro_numero_etiqueta set formato_numero_caixa = %1,"
                                          " imprime_empresa = %2")
                               .arg(c.mascara ? QStringLiteral("'%1'").arg(QLatin1String(c.mascara)) : QStringLiteral("null"))
                               .arg(c.imprimeEmpresa));
    TPesagemConfirmada p = QuarteioAutomatico(60);
    p.idLinhaProducao = c.linha;
    const TResultadoGravacao r = Grava(p);
    ASSERT_EQ(r.pecas.size(), 1) << r.erro.toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.numero)).match(r.pecas[0].numeroCaixa).hasMatch())
        << r.pecas[0].numeroCaixa.toStdString() << " for " << c.numero;
  }
}

TEST_F(GravacaoPesagem, PesagemAntesDoInicioDoDiaEDatadaNaVespera) {
  struct Caso {
    int utilizaRendimento;
    QTime hora;
    int diasAtras;
  };
  // With utiliza_rendimento on, the day begins at 05:00: 04:59 belongs to the day before, 05:00 to
  // the current one. Only the date moves back, so 03:10 today becomes 03:10 yesterday. With the
  // setting off, 03:10 keeps its date.
  const Caso casos[] = {
      {1, QTime(3, 10), 1},
      {1, QTime(4, 59), 1},
      {1, QTime(5, 0), 0},
      {1, QTime(14, 0), 0},
      {0, QTime(3, 10), 0},
  };
  // Read once, so the hour handed to the recorder and the date expected from it rest on the same
  // day.
  const QDate hoje = QDate::currentDate();
  for (const Caso& c : casos) {
    Sql(QStringLiteral("update terva.config_terva set utiliza_rendimento = %1").arg(c.utilizaRendimento));
    hora_ = QDateTime(hoje, c.hora);
    const TResultadoGravacao r = Grava(NaBalanca(2.5));
    ASSERT_EQ(r.pecas.size(), 1) << r.erro.toStdString();
    EXPECT_EQ(r.pecas[0].dataMovimento, QDateTime(hoje.addDays(-c.diasAtras), c.hora))
        << c.hora.toString().toStdString() << " rendimento " << c.utilizaRendimento;
    // The date returned for the piece must be the one stored, since the two could drift apart if
    // each were worked out separately.
    EXPECT_EQ(Valor("select data_movimento from terva_pec.pesagem_desossa where id_pesagem_desossa = " +
                    QString::number(r.pecas[0].idPesagemDesossa, 'f', 0)).toDateTime(),
              r.pecas[0].dataMovimento);
  }
}

TEST_F(GravacaoPesagem, TaraNegativaRecusaSemGravarNada) {
  struct Caso {
    double gancheira, carretilha;
    const char* mensagem;
    const char* foco;
  };
  // Each tare is checked by itself, not their sum: in the first case -0.5 and 0.5 cancel out and
  // the weighing is still refused. foco names the field at fault.
  const Caso casos[] = {
      {-0.5, 0.5, "Valor da tara gancheira não pode ser menor que zero!", "TaraGancheira"},
      {0.5, -0.1, "Valor da tara carretilha não pode ser menor que zero!", "TaraCarretilha"},
  };
  const int antes = Conta("terva_pec.pesagem_desossa");
  for (const Caso& c : casos) {
    TPesagemConfirmada p = NaBalanca(9);
    p.quantidade = 3;
    p.taraGancheira = c.gancheira;
    p.taraCarretilha = c.carretilha;
    const TResultadoGravacao r = Grava(p);
    // A refusal is reported in recusa with its message, font size and field, while a database or
    // printer failure is reported in erro.
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.recusa->tamanhoFonte, 20);
    EXPECT_EQ(r.recusa->foco, QString::fromLatin1(c.foco));
    EXPECT_TRUE(r.pecas.isEmpty());
  }
  EXPECT_EQ(Conta("terva_pec.pesagem_desossa"), antes);
  EXPECT_TRUE(Etiquetas().isEmpty());
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
}

// Hook rack G1 read in mode "Leitor e Balança": three traseiros, each its own
// carcass piece with its own quarter box.
class GravacaoGancheira : public GravacaoPesagem {
 protected:
  // The figures divide evenly among three pieces: 180.0 gives 60.0 each, and the rack tare of 3.6
  // gives 1.2 each. Each entry of resumoGancheira describes one piece, in the order of the loop.
  TPesagemConfirmada TresTraseiros() {
    TPesagemConfirmada p = NaBalanca(180.0);
    p.formaEntrada = QLatin1Char('A');
    p.quantidade = 3;
    p.taraGancheira = 3.6;
    p.resumoGancheira = GancheiraTresTraseirosDemo();
    return p;
  }
};

TEST_F(GravacaoGancheira, RecusaNoMeioDoLacoMantemAsPecasJaGravadas) {
  // Half 2 is the second piece of the rack, so the loop records one piece before it meets the
  // shipped box.
  const double expedida = CaixaDoQuarto(511, 2, 1);
  Sql(QStringLiteral("update terva_pcp.lote_entrada set expedido = 1 where id_lote_entrada = %1").arg(expedida));
  const TResultadoGravacao r = Grava(TresTraseiros());

  ASSERT_FALSE(r.Falhou()) << r.erro.toStdString();
  ASSERT_TRUE(r.recusa);
  EXPECT_EQ(r.recusa->mensagem, QStringLiteral("Esta etiqueta ja foi expedida no sistema!!"));
  EXPECT_EQ(r.recusa->tamanhoFonte, 20);
  // A refusal may come together with recorded pieces, so a caller must not read recusa as "nothing
  // was written". This differs from a failure, which returns an empty list.
  ASSERT_EQ(r.pecas.size(), 1);
  EXPECT_DOUBLE_EQ(r.pecas[0].peso, 60.0);
  EXPECT_EQ(r.pecas[0].idLoteEntrada, CaixaDoQuarto(511, 1, 1));

  // The first piece stays committed, consumed its quarter box, carries the
  // hook-rack share of the tare, and got its label.
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
  const QString id = QString::number(r.pecas[0].idPesagemDesossa, 'f', 0);
  EXPECT_EQ(Valor("select etiqueta_rastreabilidade || '/' || id_registro_abate || '/' || banda "
                  "from terva_pec.pesagem_desossa where id_pesagem_desossa = " + id).toString(),
            QStringLiteral("R000000000051111/511/1"));
  // The rack tare of 3.6 is shared among the three pieces, 1.2 each, even though only one of them
  // was recorded.
  EXPECT_DOUBLE_EQ(Valor(QStringLiteral("select tara_total from terva_pcp.lote_entrada where id_lote_entrada = %1")
                             .arg(r.pecas[0].idLoteEntrada)).toDouble(),
                   1.2);
  EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = %1")
                      .arg(r.pecas[0].idLoteEntrada)).toInt(),
            1);
  EXPECT_EQ(Valor("select count(*) from terva_pec.registro_capote where id_pesagem_desossa = " + id).toInt(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = %1").arg(expedida))
                .toInt(),
            0);
  EXPECT_EQ(Etiquetas().size(), 1);
}

// The counterpart of the refusal above: an error raised by the database in the second piece also
// takes back the first one, which had already been written in the loop.
TEST_F(GravacaoGancheira, ErroDoBancoNoMeioDoLacoDesfazTudo) {
  TPesagemConfirmada p = TresTraseiros();
  p.resumoGancheira[1].sequencialProduto = 999999;  // piece 2 fails inside the server call
  const int pesagens = Conta("terva_pec.pesagem_desossa");
  const int capotes = Conta("terva_pec.registro_capote");
  const TResultadoGravacao r = Grava(p);

  ASSERT_TRUE(r.Falhou());
  // The database's own message comes first and the fixed closing sentence follows after a carriage
  // return, so the operator sees the cause as well as the outcome.
  EXPECT_TRUE(r.erro.contains(QStringLiteral("Produto 999999 não cadastrado!")));
  EXPECT_TRUE(r.erro.endsWith(QStringLiteral("\rProblemas ao confirmar processo. Processo cancelado!")));
  EXPECT_TRUE(r.pecas.isEmpty());
  EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
  EXPECT_EQ(Conta("terva_pec.pesagem_desossa"), pesagens);
  EXPECT_EQ(Conta("terva_pec.registro_capote"), capotes);
  EXPECT_EQ(Valor(QStringLiteral("select cancelado from terva_pcp.lote_entrada where id_lote_entrada = %1")
                      .arg(CaixaDoQuarto(511, 1, 1))).toInt(),
            0)
      << "the first piece's consumption is undone";
  EXPECT_EQ(Valor("select terva.pkg_rpl__replicando()").toInt(), 1);
  EXPECT_EQ(Valor("select terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado()").toInt(), 0);
  // The first piece had been processed when the second failed, yet no label went out. Printing
  // must wait until the loop is through, because a label cannot be rolled back.
  EXPECT_TRUE(Etiquetas().isEmpty());
}

TEST_F(GravacaoPesagem, FalhaNaImpressaoNaoDeixaPesagemCaixaNemMovimento) {
  TSaidaRecusada recusada;
  // The second way of failing uses the real port printer, pointed at a file in a folder that does
  // not exist.
  TSaidaEtiquetaPorta semPorta(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("sem-pasta/impressora.txt")));
  TSaidaEtiqueta* saidas[] = {&recusada, &semPorta};
  for (TSaidaEtiqueta* saida : saidas) {
    // Counted anew for each printer, so anything left behind by one is not blamed on the other.
    const int pesagens = Conta("terva_pec.pesagem_desossa");
    const int caixas = Conta("terva_pcp.lote_entrada");
    const int quarteios = Conta("terva_pcp.quarteio");
    const int movimentos = Conta("terva_ven.conta_corrente_produto");
    TPesagemConfirmada p = QuarteioAutomatico(61.5);
    // Two pieces of an automatically quartered product touch all four tables counted above, so the
    // rollback has more than one weighing, box, quartering and movement to undo.
    p.quantidade = 2;
    const TResultadoGravacao r = Grava(p, saida);

    ASSERT_TRUE(r.Falhou());
    EXPECT_TRUE(r.erro.endsWith(QStringLiteral("\rProblemas ao confirmar processo. Processo cancelado!")))
        << r.erro.toStdString();
    EXPECT_TRUE(r.pecas.isEmpty());
    EXPECT_FALSE(TransacaoAtiva(modulo_->Host()));
    EXPECT_EQ(Conta("terva_pec.pesagem_desossa"), pesagens);
    EXPECT_EQ(Conta("terva_pcp.lote_entrada"), caixas);
    EXPECT_EQ(Conta("terva_pcp.quarteio"), quarteios);
    EXPECT_EQ(Conta("terva_ven.conta_corrente_produto"), movimentos);
  }
  // The station goes on: the next confirmation records normally.
  EXPECT_EQ(Grava(NaBalanca(3)).pecas.size(), 1);
}

// A hook-rack or pallet reading holds the transaction open and commits or
// rolls back itself: the recorder joins it and leaves a failure to it.
TEST_F(GravacaoPesagem, DentroDaTransacaoDeUmaLeituraAFalhaVaiParaQuemAAbriu) {
  const int pesagens = Conta("terva_pec.pesagem_desossa");
  TSaidaRecusada recusada;
  {
    TTransacao leitura(modulo_->Host());
    // Here the failure must escape instead of ending up in r.erro: whoever opened the transaction
    // has to learn of it to roll back.
    EXPECT_THROW(Grava(NaBalanca(4), &recusada), ETerva);
    EXPECT_TRUE(TransacaoAtiva(modulo_->Host())) << "the reading's transaction is still its own to end";
    leitura.Rollback();
  }
  EXPECT_EQ(Conta("terva_pec.pesagem_desossa"), pesagens);
  {
    TTransacao leitura(modulo_->Host());
    EXPECT_EQ(Grava(NaBalanca(4)).pecas.size(), 1);
    EXPECT_TRUE(TransacaoAtiva(modulo_->Host())) << "only the reading commits";
    leitura.Commit();
  }
  // One more than at the start: the weighing whose label failed went with the rollback, and the
  // one committed by the reading stayed.
  EXPECT_EQ(Conta("terva_pec.pesagem_desossa"), pesagens + 1);
}

// A label box is consumed once. Several pieces of one confirmation may come
// from it; a later confirmation (or another station) finds it consumed.
TEST_F(GravacaoPesagem, CaixaConsumidaNaoEConsumidaDeNovo) {
  TPesagemConfirmada p = NaBalanca(21.35);
  p.formaEntrada = QLatin1Char('L');
  p.idOrdemProducao = 2;
  p.sequencialProduto = 202;
  p.idLoteEntrada = 202;
  p.idLoteEntradaEtiqueta = 202;
  p.quantidade = 2;
  const TResultadoGravacao primeira = Grava(p);
  // The first piece already consumes the box, so the check must not refuse the second piece of the
  // same confirmation.
  ASSERT_EQ(primeira.pecas.size(), 2) << primeira.erro.toStdString();
  EXPECT_EQ(primeira.pecas[1].idLoteEntrada, 202);

  p.quantidade = 1;
  const TResultadoGravacao segunda = Grava(p);
  ASSERT_TRUE(segunda.recusa);
  EXPECT_EQ(segunda.recusa->mensagem,
            QStringLiteral("Esta caixa já foi consumida por outra pesagem! Realize a leitura de outra etiqueta."));
  EXPECT_TRUE(segunda.pecas.isEmpty());
  // Both pieces point to box 202, while its history holds a single row: the consumption belongs to
  // the confirmation, not to each piece.
  EXPECT_EQ(Valor("select count(*) from terva_pec.pesagem_desossa where id_lote_entrada = 202").toInt(), 2);
  EXPECT_EQ(Valor("select count(*) from terva_pcp.lote_entrada_historico where id_lote_entrada = 202").toInt(), 1)
      << "cancelled exactly once";
  EXPECT_EQ(Etiquetas().size(), 2);
}

// A label box of a product quartered automatically: the weighing makes a
// quarter box of its own, and the box read is consumed all the same. The
// check used to look only at boxes the weighing did not make, so a second
// reading of the same label was recorded again.
TEST_F(GravacaoPesagem, CaixaLidaDeProdutoQuarteadoAutomaticamenteEConsumidaUmaVez) {
  // Order and product call for automatic quartering, while the entry form and box 261 come from a
  // label, so two boxes are involved: the one read and the one made.
  TPesagemConfirmada p = QuarteioAutomatico(10);
  p.formaEntrada = QLatin1Char('L');
  p.idLoteEntrada = 261;
  p.idLoteEntradaEtiqueta = 261;
  p.etiquetaRastreabilidade = QStringLiteral("00000601");
  const TResultadoGravacao primeira = Grava(p);
  ASSERT_EQ(primeira.pecas.size(), 1) << primeira.erro.toStdString();
  ASSERT_FALSE(primeira.recusa);

  const TResultadoGravacao segunda = Grava(p);
  ASSERT_TRUE(segunda.recusa) << segunda.erro.toStdString();
  EXPECT_EQ(segunda.recusa->mensagem,
            QStringLiteral("Esta caixa já foi consumida por outra pesagem! Realize a leitura de outra etiqueta."));
  // Counted by label text, not by box id, because the weighing is stored under the quarter box it
  // made and a search for 261 would not find it.
  EXPECT_EQ(Valor("select count(*) from terva_pec.pesagem_desossa where etiqueta_rastreabilidade = '00000601'").toInt(), 1);
  EXPECT_EQ(Etiquetas().size(), 1);
}

}  // namespace

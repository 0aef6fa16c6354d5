// Carcass-quarter labels against the demo plant: order 15 of the rail table
// (Traseiro, quartered automatically, slaughter of yesterday) reading the
// quarters of slaughter records 521 to 540, which have no quarter box yet,
// and of 501 to 520, already quartered. Small fixtures bend one record or
// weighing per case; each test is rolled back.
#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "station/ResumoLeituraEtiqueta.h"
#include "tests/station/QuarteioDemo.h"
#include "tests/station/SuiteEmTransacao.h"

namespace {

// Gives the day that many days from today, spelled dd/MM/yyyy as the slaughter-date refusal quotes
// it: Data(-1) is yesterday, the slaughter date the demo order carries.
QString Data(int dias) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")); }

// Builds on the transaction of the suite, so a case may change records or add weighings through
// Sql and the processing sees them through the same connection.
class ProcessamentoQuarteio : public TSuiteEmTransacao {
 protected:
  // Starts from the demo reading, which sets "Leitor e Balança" and operation "D", then puts the
  // case's mode and operation "R" over it. The order, table and product stay 15, 6 and 1001.
  static TEntradaQuarteio Ordem15(const QString& codigo, TModoEntrada modo = TModoEntrada::LeitorBalanca) {
    TEntradaQuarteio q = LeituraDemoQuarteio(codigo, 15, 6, QStringLiteral("1001"));
    q.etiqueta.modo = modo;
    q.etiqueta.operacao = QStringLiteral("R");
    return q;
  }
  // A weighing of a quarter by its label, in an order.
  static void Pesagem(int id, int ordem, int registro, int banda, const QString& etiqueta) {
    // Marker %1 stands twice, so a single arg(id) fills both the key and the numero. The arguments
    // after it go to the lowest marker left, which ties their order to %2 to %5.
    Sql(QStringLiteral("insert into terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, peso,"
                       " id_registro_abate, banda, etiqueta_rastreabilidade, forma_entrada) values (%1, %2, %1, 60, %3, %4, '%5', 'A')")
            .arg(id)
            .arg(ordem)
            .arg(registro)
            .arg(banda)
            .arg(etiqueta));
  }
};

// One refused reading: the code, what bends the reading (ajuste), what bends the database
// (fixture), and the four parts of the refusal expected back, compared field by field.
struct CasoQuarto {
  const char* nome;
  const char* codigo;
  std::function<void(TEntradaQuarteio&)> ajuste;
  std::function<void()> fixture;
  QString mensagem;
  int tamanho;
  TFormaRecusa forma;
  bool som;
};

// A full code has 16 characters: R, thirteen digits of slaughter record, the side and the piece.
// R000000000052114 is record 521, side 1, piece 4, and is refused for the 4. Each case spoils one
// thing and leaves the rest acceptable, so the text shows which check answered.
TEST_F(ProcessamentoQuarteio, BadQuarterCodesAreRefusedWithTheirText) {
  // The loop calls ajuste and fixture without testing them, and an empty std::function throws when
  // called, so cases with nothing to bend pass these do-nothing lambdas.
  const auto nada = [](TEntradaQuarteio&) {};
  const auto semFixture = [] {};
  const CasoQuarto casos[] = {
      {"code shorter than a quarter label", "R0000000521A1", nada, semFixture, QStringLiteral("Etiqueta inválida!"), 27,
       TFormaRecusa::Mensagem, true},
      {"piece digit above the range", "R000000000052114", nada, semFixture,
       QStringLiteral("Código de Barras com Origem (4) Inválida!"), 23, TFormaRecusa::Painel, true},
      {"piece digit zero", "R000000000052110", nada, semFixture, QStringLiteral("Código de Barras com Origem (0) Inválida!"),
       23, TFormaRecusa::Painel, true},
      {"piece that is no digit", "R00000000005211X", nada, semFixture,
       QStringLiteral("Código de Barras com Origem (X) Inválida!"), 23, TFormaRecusa::Painel, true},
      {"side letter C", "R0000000000521C1", nada, semFixture, QStringLiteral("Código de Barras com Banda (C) Inválida!"), 23,
       TFormaRecusa::Painel, true},
      {"side digit 3", "R000000000052131", nada, semFixture, QStringLiteral("Código de Barras com Banda (3) Inválida!"), 23,
       TFormaRecusa::Painel, true},
      {"side none", "R000000000052101", nada, semFixture, QStringLiteral("Código de Barras com Banda (0) Inválida!"), 23,
       TFormaRecusa::Painel, true},
      {"slaughter record that is no number", "R00000000X052111", nada, semFixture,
       QStringLiteral("Registro Abate(00000000X0521) Inválido!"), 20, TFormaRecusa::Painel, true},
      {"unknown slaughter record", "R000000000099911", nada, semFixture,
       QStringLiteral("Registro Abate (999) não encontrado!"), 20, TFormaRecusa::Painel, true},
      {"quarter already quartered", "R000000000050111", nada, semFixture, QStringLiteral("A Etiqueta já foi lida!"), 23,
       TFormaRecusa::Painel, true},
      {"quarter weighed in another order, its side a letter", "R000000000052311", nada,
       [] { Pesagem(90001, 3, 523, 1, QStringLiteral("R0000000000523A1")); }, QStringLiteral("A Etiqueta já foi lida!"), 23,
       TFormaRecusa::Painel, true},
      {"quarter weighed in this order", "R0000000000522A1", nada,
       [] { Pesagem(90002, 15, 522, 1, QStringLiteral("R000000000052211")); }, QStringLiteral("Etiqueta já Lida!"), 30,
       TFormaRecusa::Painel, true},
      {"quarter already in the hook rack's summary", "R000000000052211",
       [](TEntradaQuarteio& q) {
         // Three pieces with one read leaves room in the rack, so the refusal can only come from
         // the repeated label and not from a full rack.
         q.pecasGancheira = 3;
         q.lidasGancheira = {QStringLiteral("R000000000052211")};
       },
       semFixture, QStringLiteral("Etiqueta já Lida!"), 30, TFormaRecusa::Mensagem, false},
      {"no carcass weighing", "R000000000052511", nada,
       [] { Sql("update terva_pec.registro_abate set id_carcaca_pesagem = null where id_registro_abate = 525"); },
       QStringLiteral("Não foi encontrada a pesagem da carcaça para esta etiqueta lida!"), 20, TFormaRecusa::Mensagem, true},
      {"another slaughter date", "R000000000052411", nada,
       [] { Sql("update terva_pec.registro_abate set data_abate = current_date - 3 where id_registro_abate = 524"); },
       QStringLiteral("Operação não permitida!\nEsta etiqueta pertence ao abate de \"%1\", diferente da data de abate "
                      "informada no lote \"%2\"!")
           .arg(Data(-3), Data(-1)),
       20, TFormaRecusa::Mensagem, true},
      {"no product typed", "R000000000052611", [](TEntradaQuarteio& q) { q.etiqueta.codigoProduto.clear(); }, semFixture,
       QStringLiteral("É necessário informar o produto!"), 20, TFormaRecusa::Dialogo, false},
      {"hook rack already complete", "R000000000052711",
       [](TEntradaQuarteio& q) {
         // Both places are taken by the two sides of record 528. The label read is of record 527,
         // so it is no repetition and the count alone refuses it.
         q.pecasGancheira = 2;
         q.lidasGancheira = {QStringLiteral("R000000000052811"), QStringLiteral("R000000000052821")};
       },
       semFixture,
       QStringLiteral("Já foram lidas todas as 2 etiquetas informadas na Gancheira!\nPese o Produto ou aumente a quantidade "
                      "de Peças da Gancheira."),
       20, TFormaRecusa::Mensagem, false},
      {"a piece outside Leitor e Balança", "R000000000052911",
       [](TEntradaQuarteio& q) { q.etiqueta.modo = TModoEntrada::Balanca; }, semFixture,
       QStringLiteral("Operação não permitida!\nPara ler etiqueta da Rastreabilidade é necessário informar a forma entrada "
                      "\"Leitor e Balança\"!"),
       20, TFormaRecusa::Mensagem, true},
      {"no quartering to stand for the label", "R000000000053011",
       [](TEntradaQuarteio& q) {
         // With processoEtiqueta off, the label has to lead to the box of an earlier quartering.
         // Record 530 has none, hence this refusal.
         q.processoEtiqueta = false;
         q.etiqueta.modo = TModoEntrada::Leitor;
       },
       semFixture, QStringLiteral("Operação não permitida!\nNão foi gerado Quarteio para esta Etiqueta!"), 20,
       TFormaRecusa::Mensagem, true},
  };
  for (const CasoQuarto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A savepoint per case keeps one case's fixture from reaching the next, inside the transaction
    // the suite has open.
    Sql("SAVEPOINT caso");
    c.fixture();
    TEntradaQuarteio q = Ordem15(QString::fromLatin1(c.codigo));
    // Runs after the defaults are in place, so what the case sets is what the processing receives.
    c.ajuste(q);
    const TVereditoQuarteio v = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(q);
    // Comes before the checks because a failed ASSERT leaves the test at once. The verdict is
    // already held in v and does not need the rows being undone.
    Sql("ROLLBACK TO SAVEPOINT caso");
    // Must stop the test here: the checks below dereference the refusal, which an accepted reading
    // does not have.
    ASSERT_FALSE(v.Aceito());
    EXPECT_FALSE(v.quarto);
    EXPECT_EQ(v.etiqueta.recusa->mensagem, c.mensagem);
    EXPECT_EQ(v.etiqueta.recusa->tamanho, c.tamanho);
    EXPECT_EQ(v.etiqueta.recusa->forma, c.forma);
    EXPECT_EQ(v.etiqueta.recusa->som, c.som);
  }
}

// The side may be printed as a letter or a digit. Both spellings must end in the same quarter,
// with A turned into 1 and the code rewritten to its digit form, so that a later reading in the
// other spelling is recognised.
TEST_F(ProcessamentoQuarteio, AQuarterIsAPieceForTheScaleWhateverSpellingOfItsSide) {
  for (const char* codigo : {"R0000000000521A1", "R000000000052111"}) {
    SCOPED_TRACE(codigo);
    const TVereditoQuarteio v = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(Ordem15(QString::fromLatin1(codigo)));
    ASSERT_TRUE(v.Aceito()) << v.etiqueta.recusa->mensagem.toStdString();
    ASSERT_TRUE(v.quarto);
    EXPECT_FALSE(v.caixa);
    // No hook rack was informed, so a single accepted quarter is enough to open the weighing.
    EXPECT_TRUE(v.liberaPesagem);
    EXPECT_EQ(v.quarto->codBarra, QStringLiteral("R000000000052111"));
    EXPECT_EQ(v.quarto->idRegistroAbate, 521);
    EXPECT_EQ(v.quarto->banda, 1);
    EXPECT_EQ(v.quarto->tipoPeca, 1);
    EXPECT_EQ(v.quarto->idCarcacaPesagem, 9521);
    EXPECT_EQ(v.quarto->dataAbate, QDate::currentDate().addDays(-1));
  }
  // Side B of the same carcass is another quarter.
  Pesagem(90003, 15, 521, 1, QStringLiteral("R000000000052111"));
  // Side 1 of record 521 now has a weighing in this same order, yet B, read as side 2, is
  // accepted: a reading is repeated only when the side matches too, not the record alone.
  const TVereditoQuarteio b = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(Ordem15(QStringLiteral("R0000000000521B1")));
  ASSERT_TRUE(b.Aceito());
  EXPECT_EQ(b.quarto->banda, 2);
}

// The quarter being read counts towards the rack. With three pieces and one read before, it is the
// second and the weighing stays closed; with two read before, it is the third and opens it.
TEST_F(ProcessamentoQuarteio, AHookRackOpensTheWeighingWithItsLastQuarter) {
  TEntradaQuarteio q = Ordem15(QStringLiteral("R000000000053111"));
  q.pecasGancheira = 3;
  q.lidasGancheira = {QStringLiteral("R000000000053211")};
  TVereditoQuarteio v = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(q);
  ASSERT_TRUE(v.Aceito());
  EXPECT_FALSE(v.liberaPesagem);
  // The list is kept by the caller. Record 531 was accepted above but not added to it, so reading
  // the same label again is no repetition; record 533 takes the second place instead.
  q.lidasGancheira << QStringLiteral("R000000000053311");
  v = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(q);
  ASSERT_TRUE(v.Aceito());
  EXPECT_TRUE(v.liberaPesagem);
}

// Expects the verdict to swap the label read for the box number of its quartering and then judge
// that box.
TEST_F(ProcessamentoQuarteio, WithoutItsOwnLabelsAQuarterIsReadAsTheBoxOfItsQuartering) {
  Sql("insert into terva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)"
      " values (9, '16', 'Quarteio')");
  // Takes NUMERO_CAIXA from position 1 over 16 digits, which is the whole length of the box number
  // used below.
  Sql("insert into terva_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, id_parametro_codigo_barras,"
      " sequencia, coluna_relacionada, posicao, qtd_digitos) values (9, 9, 1, 'NUMERO_CAIXA', 1, 16)");
  // The quartering of record 516, side 2, boxed under another number.
  Sql("update terva_pcp.lote_entrada set numero_caixa = 'R999999999951621' where numero_caixa = 'R000000000051621'");
  // B1 is side 2, piece 1, so the label's digit form would be R000000000051621. The box was
  // renumbered to R999999999951621, so that number in the verdict proves the quartering was looked
  // up and the label not merely respelled.
  TEntradaQuarteio q = Ordem15(QStringLiteral("R0000000000516B1"), TModoEntrada::Leitor);
  q.processoEtiqueta = false;
  const TVereditoQuarteio v = TProcessamentoQuarteio(DataBase()).processarEtiquetaQuarteio(q);
  EXPECT_TRUE(v.caixa);
  EXPECT_EQ(v.CodBarra, QStringLiteral("R999999999951621"));
  ASSERT_TRUE(v.Aceito()) << v.etiqueta.recusa->mensagem.toStdString();
  EXPECT_EQ(v.etiqueta.caixa.numeroCaixa, QStringLiteral("R999999999951621"));
  EXPECT_EQ(v.etiqueta.acao, TAcaoAceite::Confirma);
}

// Needs no database. In version 1 the code decides: a valid side goes to the quarter, side 0 or a
// short code to the box. In version 2 the mode weighs in: Leitor gives the box even for side 1,
// Balanca the quarter even for side 0, and LeitorBalanca goes by the side.
TEST(RotaQuarteio, TheStockVersionAndTheModeSendAnRCodeToTheBoxOrToTheQuarter) {
  const struct {
    int versao;
    TModoEntrada modo;
    const char* codigo;
    TRotaQuarteio rota;
  } casos[] = {
      {1, TModoEntrada::Leitor, "R000000000052111", TRotaQuarteio::Quarteio},
      {1, TModoEntrada::Leitor, "R000000000052101", TRotaQuarteio::Caixa},
      {1, TModoEntrada::Leitor, "R12", TRotaQuarteio::Caixa},
      {2, TModoEntrada::Leitor, "R000000000052111", TRotaQuarteio::Caixa},
      {2, TModoEntrada::LeitorBalanca, "R000000000052121", TRotaQuarteio::Quarteio},
      {2, TModoEntrada::LeitorBalanca, "R000000000052101", TRotaQuarteio::Caixa},
      {2, TModoEntrada::Balanca, "R000000000052101", TRotaQuarteio::Quarteio},
  };
  // The values streamed after the check tell which row failed, as the rows carry no name.
  for (const auto& c : casos)
    EXPECT_EQ(RotaQuarteio(c.versao, c.modo, QString::fromLatin1(c.codigo)), c.rota)
        << c.versao << " " << int(c.modo) << " " << c.codigo;
}

TEST(ResumoLeituraEtiqueta, CountersAndTheOkRule) {
  TResumoLeituraEtiqueta r;
  r.qtd_registros = 3;
  for (int i = 0; i < 2; ++i) {
    TPecaGancheira peca;
    // QString::arg reads up to two digits after the percent sign, so the marker here is %10 and
    // the "11" after it stays as side and piece. With i = 0 the 31 gives R000000000053111, record
    // 531.
    peca.codbarEtiqueta = QStringLiteral("R00000000005%1011").arg(31 + i);
    r.linhas << peca;
  }
  // Informed, read and remaining, padded to three digits: 3 informed less 2 read leaves 1.
  EXPECT_EQ(r.Contadores(), (TResumoLeituraEtiqueta::TContadores{"003", "002", "001"}));
  EXPECT_EQ(r.RecusaOk(), QStringLiteral("Foram lidas 2 etiquetas. Porém foi informado 3 peças na gancheira!\nCancele a "
                                         "operação ou complete a leitura!"));
  // Repeats a label on purpose: the counters go by the number of lines and do not look for
  // duplicates, which the reading itself refuses.
  r.linhas << r.linhas.first();
  EXPECT_EQ(r.Contadores(), (TResumoLeituraEtiqueta::TContadores{"003", "003", "000"}));
  // Three read of three informed: no refusal text comes back, so OK may go through.
  EXPECT_FALSE(r.RecusaOk());
  r.qtd_registros = 2;
  // Lowering the pieces below those read gives 2 - 3 = -1. The sign stands before the three padded
  // digits, so the text grows to four characters instead of stopping at zero.
  EXPECT_EQ(r.Contadores().restantes, QStringLiteral("-001"));
}

}  // namespace

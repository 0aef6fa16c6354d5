// Label text from stored layouts on the real database: record layouts (the
// weighing screen's lines), template layouts (ZPL) and the Oracle number and
// date pictures the layouts carry.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "host/Erros.h"
#include "host/Query.h"
#include "labels/CodificacaoAnsi.h"
#include "labels/EtiquetaPesagem.h"
#include "labels/PortaImpressora.h"
#include "labels/TextoLayout.h"
#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

// Readable failures.
void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// One stored field. For tipo "C" conteudo is the text itself; for "V" it names a column of the
// layout's query, and formato, when given, is the picture for its number or date.
struct TCampo {
  const char* tipo;
  const char* formato;  // nullptr: none
  int tamanho;          // 0: none
  const char* conteudo;
};
// One line of the label for each row of the query. With fixo 1 the fields are padded or cut to
// their tamanho.
struct TRegistro {
  int ordem;
  int fixo;
  QList<TCampo> campos;
};

// Quotes a text for SQL by doubling its apostrophes: d'água becomes 'd''água'.
QString Literal(QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); }
// A null pointer gives the bare word null, so the column is stored as NULL and not as a text.
QString Lit(const char* texto) { return texto ? Literal(QString::fromUtf8(texto)) : QStringLiteral("null"); }

// All tests share one database and one administrator connection. Layouts stay stored from one test
// to the next, so each test works with ids of its own.
class TextoLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modulo_ = new TModuloNoBanco;
    admin_ = modulo_->Banco().ConectaAdmin(QStringLiteral("admin_texto_layout"));
    // Every mark of use, so a test can count them.
    TTestDatabase::Executa(admin_, QStringLiteral(
        "create table public.uso_layout (id_layout_exp numeric);\n"
        "create function public.conta_uso() returns trigger language plpgsql as $$\n"
        "begin insert into public.uso_layout values (new.id_layout_exp); return new; end $$;\n"
        "create trigger conta_uso after update of data_utilizacao on terva_ven.layout_exp\n"
        "  for each row execute function public.conta_uso();\n"
        "grant all on public.uso_layout to public"));
  }
  // The static connection object is cleared first, since Qt requires that no copy be in use when a
  // connection is removed.
  static void TearDownTestSuite() {
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("admin_texto_layout"));
    delete modulo_;
  }

  // A record layout (id) with its query and records; replaces an older one.
  static void CriaLayout(int id, const QString& sql, const QList<TRegistro>& registros, int ativo = 1) {
    // Fields go before records and records before the layout, so no row is left pointing at a
    // deleted parent. The query text is the last value put in, because a later arg() would also
    // replace any %1 or similar found inside it.
    TTestDatabase::Executa(admin_, QStringLiteral(
        "delete from terva_ven.layout_exp_campo where id_layout_exp_registro in "
        "(select id_layout_exp_registro from terva_ven.layout_exp_registro where id_layout_exp = %1);"
        "delete from terva_ven.layout_exp_registro where id_layout_exp = %1;"
        "delete from terva_ven.layout_exp where id_layout_exp = %1;"
        "insert into terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) "
        "values (%1, 'Teste', %2, 0, %3)").arg(id).arg(ativo).arg(Literal(sql)));
    // Ids derive from the layout: layout 900 with ordem 2 gives record 9002, and its fields count
    // up from 90001. Keep ordem below 10 and fields below 100 per layout, or the ids run into
    // those of the next one.
    int idCampo = id * 100;
    for (const TRegistro& r : registros) {
      const int idRegistro = id * 10 + r.ordem;
      TTestDatabase::Executa(admin_, QStringLiteral("insert into terva_ven.layout_exp_registro values (%1, %2, %3, %4)")
                                         .arg(idRegistro).arg(r.fixo).arg(id).arg(r.ordem));
      int ordem = 0;
      // Fields take their ordem from their place in the list, from 1. The four texts go into one
      // arg() call, which fills them all at once, so a percent sign in a constant is not taken for
      // a later marker.
      for (const TCampo& c : r.campos)
        TTestDatabase::Executa(
            admin_, QStringLiteral("insert into terva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, "
                                   "ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) "
                                   "values (%1, %2, %3, %4, %5, %6, %7, 'campo', 0)")
                        .arg(++idCampo).arg(idRegistro).arg(++ordem)
                        .arg(Lit(c.tipo), Lit(c.formato), c.tamanho ? QString::number(c.tamanho) : QStringLiteral("null"),
                             Lit(c.conteudo)));
    }
  }

  // Stores a template layout, told apart from the record ones by novo_layout 1. A zpl300 left
  // empty is stored as an empty text, not as NULL. Records and fields are not deleted here, so do
  // not reuse an id that CriaLayout has filled.
  static void CriaModelo(int id, const QString& sql, const QString& zpl203, const QString& zpl300) {
    TTestDatabase::Executa(admin_, QStringLiteral(
        "delete from terva_ven.layout_exp where id_layout_exp = %1;"
        "insert into terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta, "
        "layout_etiqueta_300dpi) values (%1, 'Modelo', 1, 1, %2, %3, %4)")
        .arg(id).arg(Literal(sql), Literal(zpl203), Literal(zpl300)));
  }

  // The trigger adds a row whenever an update sets data_utilizacao, even to the same value, so
  // this counts the marks and not the distinct dates. The table is not emptied between tests; a
  // count is exact only for an id that no other test prints.
  static int Usos(int id) {
    return TTestDatabase::Valor(admin_, QStringLiteral("select count(*) from public.uso_layout where id_layout_exp = %1").arg(id)).toInt();
  }

  static TModuloNoBanco* modulo_;
  static QSqlDatabase admin_;
};
TModuloNoBanco* TextoLayout::modulo_ = nullptr;
QSqlDatabase TextoLayout::admin_;

// Rows with one column of each kind the layouts meet.
const QString kSqlDuasLinhas = QStringLiteral(
    "select v.a as \"A\", v.n as \"N\", v.d as \"D\", v.s as \"S\", v.l as \"L\"\n"
    "  from (values (1, 'ABC'::varchar(20), 1234.5::numeric, timestamp '2026-03-04 05:06:07', 7::smallint, 'ABCDEFGHIJKL'::varchar),\n"
    "               (2, 'XYZ', 2.5, timestamp '2026-12-31 00:00:00', 8::smallint, null)) v(k, a, n, d, s, l)\n"
    " order by v.k -- a trailing comment of the stored query");

}  // namespace

TEST_F(TextoLayout, RegistrosViramLinhasComAsRegrasDoCampo) {
  // Expected lines come row by row: all records of the first query row, then all of the second. In
  // the number case, 9990D000 without FM keeps the sign's blank, so 1234.5 shows as " 1234,500".
  // In the fixed record that blank is gone and the 8 characters are filled up to 10 before the
  // bracket.
  const struct {
    const char* caso;
    QList<TRegistro> registros;
    QStringList linhas;  // both rows
  } casos[] = {
      {"dois registros de três campos",
       {{1, 0, {{"C", nullptr, 0, "^FD"}, {"V", nullptr, 0, "A"}, {"C", nullptr, 0, "^FS"}}},
        {2, 0, {{"V", "FM9990D00", 0, "N"}, {"C", nullptr, 0, " kg "}, {"V", "DD/MM/YYYY", 0, "D"}}}},
       {"^FDABC^FS", "1234,50 kg 04/03/2026", "^FDXYZ^FS", "2,50 kg 31/12/2026"}},
      {"largura FIXO preenchida, menos no fim da linha",
       {{1, 1, {{"V", nullptr, 10, "A"}, {"C", nullptr, 1, "|"}}}, {2, 1, {{"V", nullptr, 10, "A"}}}},
       {"ABC       |", "ABC", "XYZ       |", "XYZ"}},
      // A value too wide for its picture shows '#' (PostgreSQL keeps the
      // separators between them, Oracle prints '#' alone).
      {"número com vírgula decimal e ponto de milhar",
       {{1, 0, {{"C", nullptr, 0, "["}, {"V", "FM9G990D00", 0, "N"}, {"C", nullptr, 0, "]"}}},
        {2, 0, {{"C", nullptr, 0, "["}, {"V", "9990D000", 0, "N"}, {"C", nullptr, 0, "]"}}},
        {3, 1, {{"V", "9990D000", 10, "N"}, {"C", nullptr, 1, "]"}}},
        {4, 0, {{"C", nullptr, 0, "["}, {"V", "FM990D00", 0, "N"}, {"C", nullptr, 0, "]"}}}},
       {"[1.234,50]", "[ 1234,500]", "1234,500  ]", "[###,##]", "[2,50]", "[    2,500]", "2,500     ]", "[2,50]"}},
      {"valor maior que a largura é cortado; nulo não ocupa a largura",
       {{1, 1, {{"V", nullptr, 5, "L"}, {"C", nullptr, 1, "|"}}}},
       {"ABCDE|", "|"}},
      {"tipo sem regra (inteiro pequeno) não dá coluna",
       {{1, 0, {{"C", nullptr, 0, "a"}, {"V", "FM990", 0, "S"}, {"C", nullptr, 0, "b"}}}},
       {"ab", "ab"}},
      {"layout sem campos: uma linha vazia por linha da consulta", {}, {"", ""}},
      {"datas com século RR e hora; constante com apóstrofo",
       {{1, 0, {{"V", "DD/MM/RRRR", 0, "D"}, {"C", nullptr, 0, " d'água "}, {"V", "DD/MM/RR HH24:MI", 0, "D"}}}},
       {"04/03/2026 d'água 04/03/26 05:06", "31/12/2026 d'água 31/12/26 00:00"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Id 900 is stored again for each case, replacing the last one. The query ends in a --
    // comment, so these cases also fail if the SQL wrapped around it closes on that same line.
    CriaLayout(900, kSqlDuasLinhas, c.registros);
    EXPECT_EQ(LinhasEtiquetaRegistros(DataBase(), 900, {}, false), c.linhas);
  }
}

TEST_F(TextoLayout, ColunasRepetidasAgrupamPorRegistro) {
  // The first use of a name keeps it and each repeat gets the next number for that name, even when
  // the repeats are apart: the second X1 becomes X1_1 after three X2.
  EXPECT_EQ(NomesNumerados({"X1", "X2", "X2", "X2", "X1", "LINHA"}),
            QStringList({"X1", "X2", "X2_1", "X2_2", "X1_1", "LINHA"}));
  EXPECT_EQ(GrupoDaColuna(QStringLiteral("X2_1")), QStringLiteral("X2"));
  // Only an underscore suffix is cut. X10 is the tenth record's own name and must not fall into
  // the group of X1.
  EXPECT_EQ(GrupoDaColuna(QStringLiteral("X10")), QStringLiteral("X10"));
  // Tabs, blanks and the carriage return go from both ends.
  EXPECT_EQ(AparaLinha(QStringLiteral("\t ^FD1^FS  \r")), QStringLiteral("^FD1^FS"));
}

TEST_F(TextoLayout, RegrasEstendidasAparamEJuntamTextoUnicode) {
  // The column classes decide how a field is built, so a memo and a plain text can be treated
  // differently.
  const TTiposColunas tipos{{QStringLiteral("A"), TClasseColuna::Texto}, {QStringLiteral("H"), TClasseColuna::Texto},
                            {QStringLiteral("M"), TClasseColuna::Memo}};
  QString basicas, estendidas;
  const TCampoLayout constante{1, QStringLiteral("C"), {}, 8, QStringLiteral(" ^FD "), 1, 1};
  const TCampoLayout memo{1, QStringLiteral("V"), {}, {}, QStringLiteral("M"), 0, 0};
  const TCampoLayout unicode{2, QStringLiteral("U"), {}, {}, QStringLiteral("H"), 0, 0};
  // Each call adds to the same text: the first one opens the SELECT and later ones append a
  // column, named after the record's number. Both rule sets get the same fields in the same order,
  // so the results differ only by the rules.
  for (const auto* campo : {&constante, &memo, &unicode}) {
    MontarColunaLayout(basicas, *campo, TRegras::Basicas, tipos);
    MontarColunaLayout(estendidas, *campo, TRegras::Estendidas, tipos);
  }
  // Under the basic rules a 'U' field is constant text like any other.
  EXPECT_EQ(basicas, QStringLiteral("SELECT RPAD(' ^FD ', 8) AS \"X1\"\n, 'H' AS \"X2\""));
  EXPECT_FALSE(TemColunaUnicode(basicas));
  EXPECT_TRUE(TemColunaUnicode(estendidas));
  // The inner query gives M and H as quoted names because the built columns refer to them in
  // exactly that spelling.
  TQuery q(EmbrulhaSqlLayout(estendidas, QStringLiteral("select 'Fim'::text as \"M\", '41004200e700'::varchar as \"H\"")));
  q.Exec();
  // The constant loses its blanks, the memo joins it in record 1, and the hexadecimal text of
  // record 2 is read as characters, four digits each with the low byte first. Everything comes out
  // as one text with no line break between the records.
  EXPECT_EQ(GravarTextoUnico(q), QStringLiteral("^FDFimABç"));
}

TEST_F(TextoLayout, ParametrosDoSqlComoOsLeAVinculacao) {
  // A cast, a quoted text and a quoted name are not parameters. LOTE is used twice but listed
  // once, the order is that of first use, and the letter case is kept.
  EXPECT_EQ(ParametrosDoSql(QStringLiteral("select :LOTE, x::numeric, ':FALSO', \":id\" from t where a = :dia and b = :LOTE")),
            QStringList({"LOTE", "dia"}));
}

TEST_F(TextoLayout, EtiquetaDoDestinoEDaLinhaChegamAImpressora) {
  // The limit is set through a free function and not on an object of this test, so it is put back
  // to 0 at the end.
  DefineLimiteImpressoraMs(3000);
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  // The query uses each of the four values a destination label supplies; a query that leaves one
  // out is refused, as the next test shows.
  CriaLayout(910,
             QStringLiteral("select :LOTE as \"LOTE\", cast(:DATA_PRODUCAO as timestamp) as \"DP\", "
                            "cast(:DATA_ABATE as timestamp) as \"DA\", cast(:DIA as numeric) as \"DIA\" from terva.dual"),
             {{1, 0, {{"C", nullptr, 0, "^XA"}}},
              {2, 0, {{"C", nullptr, 0, "^FDLote "}, {"V", nullptr, 0, "LOTE"}, {"C", nullptr, 0, " Acém dia "},
                      {"V", "FM990", 0, "DIA"}, {"C", nullptr, 0, "^FS"}}},
              {3, 0, {{"V", "DD/MM/YYYY", 0, "DA"}, {"C", nullptr, 0, " "}, {"V", "DD/MM/YYYY", 0, "DP"}}},
              {4, 0, {{"C", nullptr, 0, "^XZ"}}}});
  // Production on the 15th comes before slaughter on the 14th in this list, while the label prints
  // slaughter first. Different dates make a swap of the two show up in the third line.
  TDadosEtiquetaDestino destino{910, 1, QStringLiteral("0042"), QDateTime(QDate(2026, 12, 15), QTime(0, 0)),
                                QDateTime(QDate(2026, 12, 14), QTime(0, 0)), 7};
  // No value means nothing stands in the way of printing.
  EXPECT_FALSE(RecusaLayoutDestino(destino));
  const QByteArray impresso = ImprimirEtiquetaLayoutDestino(DataBase(), destino, impressora.PortaTcp());
  auto trabalhos = impressora.EsperaTrabalhos(1);
  ASSERT_EQ(trabalhos.size(), 1);
  // The four records become four lines of one job, each closed by a line break, the last one too.
  // The bytes returned by the call must be the same ones the printer received.
  EXPECT_EQ(trabalhos[0], ParaAnsi(QStringLiteral("^XA\r\n^FDLote 0042 Acém dia 7^FS\r\n14/12/2026 15/12/2026\r\n^XZ\r\n")));
  EXPECT_EQ(impresso, trabalhos[0]);

  // The demo line layout, through its production order.
  const QVariant ordem = TTestDatabase::Valor(admin_, QStringLiteral("select min(id_ordem_producao) from terva_pcp.ordem_producao"));
  TDadosEtiquetaLinha linha{2, 1, QStringLiteral("Etiqueta da Linha de Desossa"), ordem};
  const QStringList linhas = LinhasEtiquetaLinha(DataBase(), linha);
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.first(), QStringLiteral("^XA"));
  ImprimirEtiquetaLayoutLinha(DataBase(), linha, impressora.PortaTcp());
  // The folder still holds the destination's job, so the wait is for two and the new one is at
  // index 1.
  trabalhos = impressora.EsperaTrabalhos(2);
  ASSERT_EQ(trabalhos.size(), 2);
  EXPECT_EQ(trabalhos[1], ParaAnsi(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  DefineLimiteImpressoraMs(0);
}

TEST_F(TextoLayout, DestinoSemDiaOuSemLayoutNaoImprimeNada) {
  QTemporaryDir pasta;
  // The port is a plain path in an empty folder: any output would create the file, so its absence
  // shows that nothing was written.
  const QString porta = pasta.filePath(QStringLiteral("lpt1"));
  CriaLayout(911, QStringLiteral("select :LOTE as \"LOTE\", :DATA_PRODUCAO as \"DP\", :DATA_ABATE as \"DA\" from terva.dual"),
             {{1, 0, {{"V", nullptr, 0, "LOTE"}}}});
  TDadosEtiquetaDestino destino{911, 1, QStringLiteral("0042"), QDateTime::currentDateTime(), QDateTime::currentDateTime(), 7};
  // The query has no :DIA, yet the destination supplies one. The call has to raise and name the
  // parameter instead of printing without it.
  try {
    ImprimirEtiquetaLayoutDestino(DataBase(), destino, porta);
    ADD_FAILURE() << "a layout without :DIA printed";
  } catch (const ETerva& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("'DIA'"))) << e.what();
  }
  EXPECT_FALSE(QFile::exists(porta));

  // A layout not configured or inactive is known before anything is written,
  // and printing it anyway raises: no dialog is ever shown from here.
  TDialogosRoteirizados dialogos;
  // Installed without any answers, only to record: the check at the end requires that no text was
  // shown. It is taken out again before the local object goes away.
  TServicoDialogos::Instala(&dialogos);
  // An empty QVariant as the layout id stands for a layout that was not configured; a 0 in second
  // place stands for an inactive one.
  const TDadosEtiquetaDestino semLayout{QVariant(), 1, {}, {}, {}, 7};
  const TDadosEtiquetaDestino inativo{5, 0, {}, {}, {}, 7};
  const TDadosEtiquetaLinha linhaSemLayout{QVariant(), 1, {}, 1};
  const TDadosEtiquetaLinha linhaInativa{7, 0, QStringLiteral("Caixa"), 1};
  // A missing refusal becomes an empty text here, so the comparison fails with a readable message.
  EXPECT_EQ(RecusaLayoutDestino(semLayout).value_or(QString()),
            QStringLiteral("É necessário configurar o Layout de Etiqueta no cadastro Destino do Abate!!!"));
  EXPECT_EQ(RecusaLayoutDestino(inativo).value_or(QString()),
            QStringLiteral("O Layout (5) encontra-se inativo! Por favor, verifique! "));
  // The line's message names the layout by its description, "Caixa", where the destination's
  // message above gives the id, 5.
  EXPECT_EQ(RecusaLayoutLinha(linhaSemLayout).value_or(QString()),
            QStringLiteral("É necessário configurar o Layout de Etiqueta no Cadastro de Linha de Produção!!!"));
  EXPECT_EQ(RecusaLayoutLinha(linhaInativa).value_or(QString()),
            QStringLiteral("O Layout (Caixa) encontra-se inativo! Por favor, verifique! "));
  EXPECT_THROW(ImprimirEtiquetaLayoutDestino(DataBase(), inativo, porta), ETerva);
  EXPECT_THROW(ImprimirEtiquetaLayoutLinha(DataBase(), linhaSemLayout, porta), ETerva);

  // A layout whose query finds no row yields no label: that is a failure, not a label printed.
  CriaLayout(912, QStringLiteral("select 1 as \"UM\" from terva.dual where :ID_ORDEM_PRODUCAO < 0"),
             {{1, 0, {{"C", nullptr, 0, "^XA"}}}, {2, 0, {{"V", nullptr, 0, "UM"}}}});
  // The order passed is 3, so the condition below zero finds no row. Records are printed per row,
  // which means the constant ^XA does not come out on its own either.
  try {
    ImprimirEtiquetaLayoutLinha(DataBase(), {912, 1, QStringLiteral("Sem linhas"), 3}, porta);
    ADD_FAILURE() << "a layout without rows reported a label";
  } catch (const ETerva& e) {
    EXPECT_EQ(e.Mensagem(),
              QStringLiteral("O Layout (Sem linhas) não gerou nenhuma etiqueta para esta pesagem! Por favor, verifique! "));
  }
  TServicoDialogos::Instala(nullptr);
  EXPECT_TRUE(dialogos.TextosExibidos().isEmpty());
  // Covers all the attempts above, since they were given the same path.
  EXPECT_FALSE(QFile::exists(porta));
}

TEST_F(TextoLayout, ModeloZplPreencheMarcasExatas) {
  // The picture's separators are given in the query itself, comma for decimals, so 12.345 comes
  // out as 12,345 whatever the session uses.
  const QString sql = QStringLiteral("select to_char(:PESO::numeric, 'FM990D000', 'NLS_NUMERIC_CHARACTERS='',.''') as \"PESO\", "
                                     "'41004200' as \"NOME\", :NUMERO_CAIXA as \"CAIXA\"");
  const struct {
    const char* caso;
    const char* modelo;
    const char* esperado;
  } casos[] = {
      {"marca duas vezes", "^FD<<PESO>> kg^FS^FD<<PESO>>^FS", "^FD12,345 kg^FS^FD12,345^FS"},
      {"marca em minúsculas sozinha não é reconhecida", "^FD<<peso>>^FS", "^FD<<peso>>^FS"},
      {"com a marca exata, todas as grafias são trocadas", "<<PESO>>|<<peso>>", "12,345|12,345"},
      {"texto unicode em hexadecimal", "^FD<<UNICODE NOME>>^FS <<CAIXA>>", "^FDAB^FS 00012345"},
  };
  TParametrosEtiquetaList parametros;
  // Added in lower case although the query says :PESO, so the names have to match without regard
  // to case.
  parametros.Add(QStringLiteral("peso"), 12.345, ftFloat);
  parametros.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("00012345"), ftString);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    CriaModelo(920, sql, QString::fromUtf8(c.modelo), {});
    // Resolution "1" takes the first of the two stored templates, which is why the 300 dpi one can
    // stay empty. One query row gives one text.
    EXPECT_EQ(parametros.TextosEtiquetaZPL({}, QStringLiteral("1"), 920), QStringList{QString::fromUtf8(c.esperado)});
  }
}

TEST_F(TextoLayout, ModeloZplRecusaComAsMensagensDoLayout) {
  // Each layout has a single defect: 921 has only blanks in its 300 dpi text, 922 has only blanks
  // as its query, and 923 asks for a parameter that no list supplies. Blanks count as empty.
  CriaModelo(921, QStringLiteral("select :PESO as \"PESO\""), QStringLiteral("^XA<<PESO>>^XZ"), QStringLiteral("  "));
  CriaModelo(922, QStringLiteral("   "), QStringLiteral("^XA^XZ"), {});
  CriaModelo(923, QStringLiteral("select :PESO as \"PESO\", :OUTRO as \"O\""), QStringLiteral("^XA^XZ"), {});
  TParametrosEtiquetaList bons;
  bons.Add(QStringLiteral("PESO"), 1.5, ftFloat);
  // The text abc is declared as a number, so the fault lies in the value and not in the layout:
  // 921 is fine at resolution "1".
  TParametrosEtiquetaList ruins;
  ruins.Add(QStringLiteral("PESO"), QStringLiteral("abc"), ftFloat);
  const struct {
    const TParametrosEtiquetaList* lista;
    const char* resolucao;
    int id;
    const char* mensagem;
  } casos[] = {
      {&bons, "2", 921, "O campo Código ZPL 300 dpi do Layout Etiqueta (921) está vazio. Por favor verifique."},
      {&bons, "1", 999, "Layout Etiqueta (999) não localizado. Por favor verifique."},
      {&bons, "1", 922, "O campo Comando SQL do Layout Etiqueta (922) está vazio. Por favor verifique."},
      {&bons, "1", 923,
       "Parâmetro (OUTRO) informado no SQL do Layout de Etiqueta (923) não previsto na Rotina de Impressão"},
      {&ruins, "1", 921, "Atenção Problemas no parâmetro PESO com valor abc e tipo de dados 6"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    try {
      // The device discards its input, so a case that printed by mistake would be caught by the
      // failure line and leave no output behind.
      c.lista->ImprimirEtiquetaZPL(QStringLiteral("/dev/null"), {}, QString::fromLatin1(c.resolucao), c.id);
      ADD_FAILURE() << "printed";
    } catch (const ETerva& e) {
      EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem));
    }
  }
  // A refused label must not count as a use of its layout.
  EXPECT_EQ(Usos(921) + Usos(922) + Usos(923), 0);
}

// A stored layout query runs only when it is one SELECT: anything that could
// carry a second statement or a write is refused before it is prepared.
TEST_F(TextoLayout, SqlGuardadoSoRodaComoUmaConsulta) {
  // Semicolons inside quoted texts, quoted names and comments are accepted, but a real one is
  // refused even at the very end. Dollar quotes, e'' texts and WITH are refused as a whole,
  // harmless or not. PostgreSQL nests comments, so in the aninhado case the word select is still
  // inside the comment and the statement is a delete.
  const struct {
    const char* sql;
    bool aceito;
  } casos[] = {
      {"select 1 as \"A\"", true},
      {"  /* layout */ (SELECT ';' as \"A\") -- fim; comentado", true},
      {"select 'a;b' as \"A\", \"x;y\".z from (select 1 as z) \"x;y\"", true},
      {"select 1 as \"A\";", false},
      {"select 1 as \"A\"; select setval('terva_pcp.sq_numero_caixa', 1)", false},
      {"update terva_ven.layout_exp set ativo = 0", false},
      {"with x as (delete from terva.clausula_in returning 1) select 1 from x", false},
      {"/* /* aninhado */ select */ delete from terva.clausula_in", false},
      {"select $$;$$ as \"A\"", false},
      {"select e'\\';' as \"A\"", false},
      {"select 'sem fim", false},
      {"selectx 1", false},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(EhConsultaUnica(QString::fromUtf8(c.sql)), c.aceito) << c.sql;

  // Written by the administration; every station printing it would run it.
  const QString maliciosa = QStringLiteral(
      "select 1 as \"A\"; update terva_pec.pesagem_desossa_log set descricao = 'alterada'");
  CriaLayout(940, maliciosa, {{1, 0, {{"V", nullptr, 0, "A"}}}});
  CriaModelo(941, maliciosa, QStringLiteral("^XA<<A>>^XZ"), {});
  // All descriptions joined into one text before the attempts; if the second statement ran on
  // either route, the comparison at the end would differ. The coalesce covers an empty table.
  const QString antes = TTestDatabase::Valor(admin_, QStringLiteral(
      "select coalesce(string_agg(descricao, ','), '') from terva_pec.pesagem_desossa_log")).toString();
  try {
    LinhasEtiquetaRegistros(modulo_->Host(), 940, {}, false);
    ADD_FAILURE() << "record layout ran";
  } catch (const ETerva& e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral(
        "O campo Comando SQL do Layout Etiqueta (940) não é uma consulta única (SELECT). Por favor verifique."));
  }
  try {
    // The query has no parameters, so an empty list is enough and the refusal cannot come from a
    // missing value.
    TParametrosEtiquetaList().ImprimirEtiquetaZPL(QStringLiteral("/dev/null"), {}, QStringLiteral("1"), 941);
    ADD_FAILURE() << "template layout ran";
  } catch (const ETerva& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("(941) não é uma consulta única"))) << e.what();
  }
  EXPECT_EQ(TTestDatabase::Valor(admin_, QStringLiteral(
                "select coalesce(string_agg(descricao, ','), '') from terva_pec.pesagem_desossa_log")).toString(),
            antes);
  EXPECT_EQ(Usos(941), 0);
}

// The number of labels comes from the rows of the query, not from the call: QUANTIDADE 3 makes the
// series give N as 1, 2 and 3.
TEST_F(TextoLayout, TresLinhasDaoTresEtiquetasETresUsos) {
  DefineLimiteImpressoraMs(3000);
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  CriaModelo(930, QStringLiteral("select g as \"N\" from generate_series(1, :QUANTIDADE::int) g order by g"),
             QStringLiteral("^XA^FDCaixa <<N>> Acém^FS^XZ"), {});
  TParametrosEtiquetaList parametros;
  // Passed as a number with a possible fraction, hence the cast to int in the query.
  parametros.Add(QStringLiteral("QUANTIDADE"), 3, ftFloat);
  EXPECT_TRUE(parametros.ImprimirEtiquetaZPL(impressora.PortaTcp(), {}, QStringLiteral("1"), 930));
  const auto trabalhos = impressora.EsperaTrabalhos(3);
  ASSERT_EQ(trabalhos.size(), 3);
  // Jobs arrive in the order of the rows. The template text goes out as UTF-8, unlike the record
  // layouts, whose lines are sent in the ANSI encoding, so the accent in Acém has different bytes
  // here.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(trabalhos[i], QStringLiteral("^XA^FDCaixa %1 Acém^FS^XZ\r\n").arg(i + 1).toUtf8());
  // Each label printed is one use, so a single call adds three.
  EXPECT_EQ(Usos(930), 3);
  DefineLimiteImpressoraMs(0);
}

// The demo plant's box labels: every value in place and the three barcodes
// carrying the box number, the product's EAN and the traceability data.
TEST_F(TextoLayout, EtiquetasDaPlantaDemoTrazemCaixaProdutoEBarras) {
  // Taken from the weighings and not from the orders, because the line label needs an order that
  // already has one.
  const QVariant ordem = TTestDatabase::Valor(
      admin_, QStringLiteral("select min(id_ordem_producao) from terva_pec.pesagem_desossa"));
  const QString linha = LinhasEtiquetaLinha(DataBase(), {7, 1, {}, ordem}).join(QLatin1Char('\n'));
  EXPECT_TRUE(linha.startsWith(QStringLiteral("^XA^CI27"))) << linha.toStdString();
  // A weighing that made no box: named by its own id, never a box's number.
  EXPECT_TRUE(linha.contains(QRegularExpression(QStringLiteral("\\^BCN,100,Y,N,N\\^FDDS[0-9]+\\^FS")))) << linha.toStdString();
  // 789 and nine more digits make 12; the printer works out the thirteenth, the check digit,
  // itself.
  EXPECT_TRUE(linha.contains(QRegularExpression(QStringLiteral("\\^BEN,80,Y,N\\^FD789[0-9]{9}\\^FS")))) << linha.toStdString();
  // The QR data writes the weight with a decimal point, while the readable text checked next has a
  // comma, both with three decimals.
  EXPECT_TRUE(linha.contains(QRegularExpression(QStringLiteral("\\^FDQA,CX:DS[0-9]+;PR:.*;OP:.*;AB:[0-9]{2}/[0-9]{2}/[0-9]{4};SIF:1234;PL:[0-9]+\\.[0-9]{3}\\^FS"))))
      << linha.toStdString();
  EXPECT_TRUE(linha.contains(QRegularExpression(QStringLiteral("Peso Líq\\.: [0-9.]+,[0-9]{3} kg")))) << linha.toStdString();
  EXPECT_TRUE(linha.endsWith(QStringLiteral("^XZ")));

  // The latest production date among the deboning lots, with slaughter set one day earlier, keeps
  // the test independent of when the demo data was made.
  const QVariant producao = TTestDatabase::Valor(admin_, QStringLiteral("select max(data_producao) from terva_pcp.lote_entrada where desossa = 1"));
  const QString destino = LinhasEtiquetaDestino(DataBase(), {6, 1, QStringLiteral("0042"), producao.toDateTime(),
                                                 producao.toDateTime().addDays(-1), 12})
                              .join(QLatin1Char('\n'));
  EXPECT_TRUE(destino.contains(QStringLiteral("Lote 0042"))) << destino.toStdString();
  EXPECT_TRUE(destino.contains(QStringLiteral(";LT:0042;"))) << destino.toStdString();
  // Here the barcode is a box number padded to eight digits, without the DS of the line label.
  EXPECT_TRUE(destino.contains(QRegularExpression(QStringLiteral("\\^BCN,100,Y,N,N\\^FD[0-9]{8}\\^FS")))) << destino.toStdString();

  // RASTREABILIDADE is supplied although it is empty, since a parameter the list does not have is
  // refused.
  TParametrosEtiquetaList parametros;
  parametros.Add(QStringLiteral("ID_LOTE_ENTRADA"), 201, ftFloat);
  parametros.Add(QStringLiteral("RASTREABILIDADE"), QString(), ftString);
  // Both layouts must show the same box, 101 padded to eight digits, in the barcode and in the QR
  // data.
  for (int layout : {8, 9}) {
    const QStringList zpl = parametros.TextosEtiquetaZPL({}, QStringLiteral("1"), layout);
    ASSERT_EQ(zpl.size(), 1);
    EXPECT_TRUE(zpl[0].contains(QStringLiteral("^BCN,100,Y,N,N^FD00000101^FS"))) << zpl[0].toStdString();
    EXPECT_TRUE(zpl[0].contains(QStringLiteral("^FDQA,CX:00000101;"))) << zpl[0].toStdString();
    // A mark left over would mean that the template names a column the query does not give.
    EXPECT_FALSE(zpl[0].contains(QStringLiteral("<<"))) << zpl[0].toStdString();
  }
}

// The label rules against the demo plant: order 3 of table 1 (line 1,
// product 2003, slaughter of yesterday, SIF 1234) reading the raw-material
// boxes of the chamber, each refusal with its text and how it is shown, and
// each acceptance with the fields it loads. Small fixtures bend one box or
// one setting per case; each test is rolled back.
#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "tests/station/SuiteEmTransacao.h"
#include "station/ValidacaoEtiqueta.h"

namespace {

// Runs the label checks of TValidacaoEtiqueta and compares the verdict they return. Ordem3 builds
// a valid input for one label, a test then bends a field or a database row, and the verdict
// carries either a refusal or an action with the loaded box. The refusals are a table of cases run
// one after another inside savepoints, while the other tests let their database changes add up
// until the test ends. Hoje gives today, moved by some days, in the date format the refusal texts
// use.
QString Hoje(int dias = 0) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")); }

class ValidacaoEtiqueta : public TSuiteEmTransacao {
 protected:
  // The base SetUp goes first, so that the inserts run on what it has prepared. Without this
  // layout the 16-character labels of the tests would have no entry of their own for that length.
  void SetUp() override {
    TSuiteEmTransacao::SetUp();
    // Quarter boxes carry their 16-character label as box number.
    Sql("insert into terva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao)"
        " values (9, '16', 'Quarteio')");
    // The single item maps the whole label, 16 characters from position 1, to NUMERO_CAIXA. It
    // refers to layout 9 and so follows the insert of that layout.
    Sql("insert into terva_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, id_parametro_codigo_barras,"
        " sequencia, coluna_relacionada, posicao, qtd_digitos) values (9, 9, 1, 'NUMERO_CAIXA', 1, 16)");
  }

  // The defaults describe an input that passes for a good box, so a test changes only what its
  // case is about. The mode is Leitor unless the caller gives another.
  static TEntradaValidacao Ordem3(const char* codigo, TModoEntrada modo = TModoEntrada::Leitor) {
    TEntradaValidacao e;
    e.CodBarra = QString::fromLatin1(codigo);
    e.modo = modo;
    e.codigoEmpresa = 1;
    e.idLinhaProducao = 1;
    e.idTabelaPcp = 1;
    e.idOrdemProducaoLinha = 3;
    e.idOrdemProducao = 3;
    e.operacao = QStringLiteral("D");
    // Yesterday, the same slaughter date as the quartered boxes read below, so the date rule stays
    // quiet until a test moves this field.
    e.dataAbateOrdem = QDate::currentDate().addDays(-1);
    e.dataOrdem = QDate::currentDate();
    e.versaoControleEstoque = 1;
    e.tipoLeitor = QStringLiteral("S");
    // Runs after the identifying fields are set. Tests change single parameters on the returned
    // input, after this call, so that their value is the one in force.
    PreencheParametrosValidacao(e);
    return e;
  }
};

// One refusal: the label to read, how to bend the input and the database, and every part of the
// refusal to compare. mensagem is a QString because some texts are built at run time with a date
// from Hoje.
struct CasoRecusa {
  const char* nome;
  const char* codigo;
  std::function<void(TEntradaValidacao&)> ajuste;
  const char* fixture;  // SQL run before the case, or null
  QString mensagem;
  int tamanho;
  TFormaRecusa forma;
  bool som;
  TReinicioEtiqueta reinicio;
};

// Each case bends the valid input just enough to reach one rule. Some share a box and differ only
// in the bend: 00000101 is refused for a missing trace, a missing physical reception or not being
// raw material, depending on the field that was set.
TEST_F(ValidacaoEtiqueta, EachRuleRefusesWithItsTextInItsOrder) {
  // For cases in which the label or the fixture alone causes the refusal.
  const auto nada = [](TEntradaValidacao&) {};
  // Texts that name an OP expect the number 1, which matches idTabelaPcp and not the order id 3.
  // Most refusals restart at the label, but the open return and the trace cases go back to
  // Recepcao, and the SIF and zero-weight cases restart nothing. Sound is expected apart from the
  // form, as a Mensagem may come with or without it.
  const CasoRecusa casos[] = {
      {"hook rack box", "R000000000051111", nada, nullptr,
       QStringLiteral("Operação não permitida.\n A Etiqueta lida pertence à Gancheira 1 !"), 24, TFormaRecusa::PainelLinhas,
       true, TReinicioEtiqueta::Etiqueta},
      {"no layout for the length", "123", nada, nullptr, QStringLiteral("Código de Barras Inválido!"), 24,
       TFormaRecusa::Painel, true, TReinicioEtiqueta::Etiqueta},
      {"open return", "00000102", nada,
       "update terva_pcp.lote_entrada set especie_movimento = 'DEV', liberado = 0 where numero_caixa = '00000102'",
       QStringLiteral("Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em aberto! "
                      "É necessário concluir a Devolução para efetuar a saida desta etiqueta!"),
       20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao},
      {"order traced, box without trace", "00000101", [](TEntradaValidacao& e) { e.idRecepcaoItemRastreado = 7; }, nullptr,
       QStringLiteral("Operação não permitida! Etiqueta lida não possui o Rastreio informado !"), 20,
       TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao},
      {"order traced, box of another trace", "00000401", [](TEntradaValidacao& e) { e.idRecepcaoItemRastreado = 7; },
       nullptr,
       QStringLiteral("Operação não permitida! Rastreio da Ordem de Produção esta divergente do rastreio da etiqueta Lida ( 1 ) !"),
       20, TFormaRecusa::Mensagem, false, TReinicioEtiqueta::Recepcao},
      {"quarter box in Leitor with cold-loss", "R000000000050111",
       [](TEntradaValidacao& e) { e.utilizaQuebraFrioDesossa = 1; }, nullptr,
       QStringLiteral("Essa etiqueta de quarteio só pode ser lida na opção Leitor/Balança!"), 18, TFormaRecusa::Painel, true,
       TReinicioEtiqueta::Etiqueta},
      {"another SIF", "00000103", nada, "update terva_pcp.lote_entrada set codigo_sif = '9999' where numero_caixa = '00000103'",
       QStringLiteral("Não é permitido gravar o SIF 9999!\nO lote de Matéria-Prima 3, da Ordem de Produção 1 pertence ao SIF 1234!"),
       25, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Nenhum},
      {"cancelled box", "00000503", nada, nullptr, QStringLiteral("Etiqueta Inexistente!"), 24, TFormaRecusa::Painel, true,
       TReinicioEtiqueta::Etiqueta},
      {"expedited box", "00000106", nada, "update terva_pcp.lote_entrada set expedido = 1 where numero_caixa = '00000106'",
       QStringLiteral("Etiqueta Inexistente!"), 24, TFormaRecusa::Painel, true, TReinicioEtiqueta::Etiqueta},
      {"already weighed", "00000104", nada,
       "update terva_pec.pesagem_desossa set id_lote_entrada = 204 where id_pesagem_desossa = 1",
       QStringLiteral("Etiqueta já lida na Desossa!"), 24, TFormaRecusa::Painel, true, TReinicioEtiqueta::Etiqueta},
      {"expired, the line blocks it", "00000502", [](TEntradaValidacao& e) { e.bloqueiaMateriaPrimaVencida = 1; }, nullptr,
       QStringLiteral("Operação não permitida! Produto com data validade vencida (%1)! Verifique!").arg(Hoje(-2)), 20,
       TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"expired, in a pallet", "00000502",
       [](TEntradaValidacao& e) {
         // The expiry rule works only when the line asks for it, so both expiry cases switch this
         // on. The box expired two days ago, hence Hoje(-2) in the text.
         e.bloqueiaMateriaPrimaVencida = 1;
         // Changes only the wording of the refusal, which now mentions the pallet. Size, form,
         // sound and restart stay as in the case before.
         e.lendoPallet = true;
       },
       nullptr,
       QStringLiteral("Operação não permitida! Produto com data validade vencida (%1) dentro deste Pallet! Verifique!")
           .arg(Hoje(-2)),
       20, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"blocked by a sector", "00000501", nada, nullptr,
       QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo Setor: 1-Garantia da Qualidade! Pelo motivo: "
                      "1-Temperatura fora do padrão! Verifique!"),
       20, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"blocked without history", "00000107", nada,
       "update terva_pcp.lote_entrada set bloqueado = 1 where numero_caixa = '00000107'",
       QStringLiteral("Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção dentro deste "
                      "Pallet! Verifique!"),
       20, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"another physical reception", "00000401", [](TEntradaValidacao& e) { e.idRecepcaoProduto = 5; }, nullptr,
       QStringLiteral("Esta etiqueta possui entrada de Recepção Física (1) e a matéria-prima Informada está com à ( 5) "), 12,
       TFormaRecusa::Painel, true, TReinicioEtiqueta::Etiqueta},
      {"no physical reception", "00000101", [](TEntradaValidacao& e) { e.idRecepcaoProduto = 5; }, nullptr,
       QStringLiteral("Esta etiqueta não possui entrada de Recepção Física e a matéria-prima está com a Recepção ( 5) "), 12,
       TFormaRecusa::Painel, true, TReinicioEtiqueta::Etiqueta},
      {"weight zero", "00000105", nada, "update terva_pcp.lote_entrada set peso = 0 where numero_caixa = '00000105'",
       QStringLiteral("Atenção, peso do produto não pode ser menor ou igual a zero! Verifique!"), 20, TFormaRecusa::Mensagem,
       false, TReinicioEtiqueta::Nenhum},
      {"not raw material of an active order", "00000101", [](TEntradaValidacao& e) { e.versaoControleEstoque = 2; },
       nullptr,
       QStringLiteral("Este Produto não está cadastrado como Matéria-Prima em nenhuma das OP Ativas! Verifique!"), 20,
       TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"order demands leftover", "R000000000050211", [](TEntradaValidacao& e) { e.versaoControleEstoque = 2; },
       "insert into terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sequencial_produto, sobra)"
       " values (99, 1, 1, 101, 1)",
       QStringLiteral("Operação não permitida! Na OP 1 foi indicado que a Materia-Prima 1001Traseiro Bovino precisa ser do "
                      "tipo sobra de produção!"),
       20, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"leftover box on a normal order", "R000000000050311", [](TEntradaValidacao& e) { e.versaoControleEstoque = 2; },
       "update terva_pcp.parametro_lote set sobra_producao = 1 where id_parametro_lote = 1",
       QStringLiteral("Operação não permitida! A etiqueta lida é de sobra de produção e na OP 1 foi indicado que a "
                      "Materia-Prima 1001Traseiro Bovino deve ser de produção normal!"),
       20, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"more pieces than a hook rack takes", "00000108", [](TEntradaValidacao& e) { e.pecasMaximaGancheira = 0; }, nullptr,
       QStringLiteral("Operação não Permitida! A Quantidade de Peças da Etiqueta é maior que a Quantidade Máxima Configurada "
                      "nos Parâmetros da Produção."),
       20, TFormaRecusa::Mensagem, true, TReinicioEtiqueta::Etiqueta},
      {"slaughter date differs", "R000000000050411",
       [](TEntradaValidacao& e) { e.dataAbateOrdem = QDate::currentDate(); }, nullptr,
       QStringLiteral("Data de Abate lido(%1) diferente da Matéria-Prima Informada na OP!").arg(Hoje(-1)), 15,
       TFormaRecusa::Painel, true, TReinicioEtiqueta::Etiqueta},
  };
  for (const CasoRecusa& c : casos) {
    SCOPED_TRACE(c.nome);
    // Keeps a fixture from leaking into the next case, for example a box marked as expedited or an
    // extra order in table 1.
    Sql(QStringLiteral("savepoint caso"));
    // The fixture comes before Ordem3, so whatever is loaded for the input already sees the
    // changed rows.
    if (c.fixture) Sql(QString::fromUtf8(c.fixture));
    TEntradaValidacao e = Ordem3(c.codigo);
    // Applied last, so that the case has the final word over the parameters Ordem3 filled in.
    c.ajuste(e);
    // A new validator for each case, so no state of the object carries over.
    const TVereditoEtiqueta v = TValidacaoEtiqueta().validarEtiquetaCaixa(e);
    // Undone before the assertions, because a failing ASSERT leaves the test at once. PostgreSQL
    // keeps the savepoint after this, and the next pass sets a newer one of the same name, which
    // is then the one rolled back to.
    Sql(QStringLiteral("rollback to savepoint caso"));
    // The lines below dereference the refusal, so this has to be an ASSERT. If a case is accepted
    // by mistake the whole loop ends there, whereas a wrong text or size lets the remaining cases
    // run.
    ASSERT_TRUE(v.recusa);
    EXPECT_EQ(v.recusa->mensagem, c.mensagem);
    EXPECT_EQ(v.recusa->tamanho, c.tamanho);
    EXPECT_EQ(v.recusa->forma, c.forma);
    EXPECT_EQ(v.recusa->som, c.som);
    EXPECT_EQ(v.recusa->reinicio, c.reinicio);
    // A refused label must not trigger a next step either.
    EXPECT_EQ(v.acao, TAcaoAceite::Nenhuma);
  }
}

// Reads the same box 00000101 in three ways to show what depends on the mode and on the method
// called, then a quartered box for the fields only such a box has.
TEST_F(ValidacaoEtiqueta, AcceptedBoxLoadsItsFieldsAndSaysWhatComesNext) {
  // "Leitor": the label's weight is recorded at once.
  TVereditoEtiqueta v = TValidacaoEtiqueta().validarEtiquetaCaixa(Ordem3("00000101"));
  // The text is only read when the assertion fails, and then there is a refusal to read it from.
  ASSERT_FALSE(v.recusa) << v.recusa->mensagem.toStdString();
  EXPECT_EQ(v.acao, TAcaoAceite::Confirma);
  EXPECT_EQ(v.caixa.id_lote_entrada, 201);
  EXPECT_EQ(v.caixa.id_endereco_almoxarifado, 103);
  EXPECT_EQ(v.caixa.codigoProduto, QStringLiteral("2002"));
  EXPECT_EQ(v.caixa.descProduto, QStringLiteral("Contra-filé"));
  EXPECT_EQ(v.caixa.peso, 21.35);
  EXPECT_EQ(v.caixa.pecas, 1);
  // A plain box has no slaughter record, unlike the quartered one further down.
  EXPECT_FALSE(v.caixa.registro);

  // "Leitor e Balança": the weighing opens and the scale gives the weight.
  v = TValidacaoEtiqueta().validarEtiquetaCaixa(Ordem3("00000101", TModoEntrada::LeitorBalanca));
  ASSERT_FALSE(v.recusa);
  EXPECT_EQ(v.acao, TAcaoAceite::AbrePesagem);
  // The label's 21.35 is left out on purpose, since here the weight has to come from the scale.
  EXPECT_FALSE(v.caixa.peso);

  // A pallet box is only validated: no pieces, no next step.
  v = TValidacaoEtiqueta().validarEtiqueta(Ordem3("00000101"));
  ASSERT_FALSE(v.recusa);
  EXPECT_EQ(v.acao, TAcaoAceite::Nenhuma);
  EXPECT_FALSE(v.caixa.pecas);
  EXPECT_EQ(v.caixa.peso, 21.35);

  // A quartered box carries its carcass, side and slaughter record.
  v = TValidacaoEtiqueta().validarEtiquetaCaixa(Ordem3("R000000000050121"));
  ASSERT_FALSE(v.recusa) << v.recusa->mensagem.toStdString();
  EXPECT_EQ(v.caixa.id_carcaca_pesagem, 9501);
  EXPECT_EQ(v.caixa.banda, 2);
  EXPECT_EQ(v.caixa.tipoPeca, 1);
  EXPECT_EQ(v.caixa.codigoProduto, QStringLiteral("1001"));
  ASSERT_TRUE(v.caixa.registro);
  EXPECT_EQ(v.caixa.registro->idRegistroAbate, 501);
  // Equal to dataAbateOrdem from Ordem3, which is why the slaughter date rule lets this box
  // through.
  EXPECT_EQ(v.caixa.registro->dataAbate, QDate::currentDate().addDays(-1));
}

// Takes the rules at their limits and with their settings switched off. There are no savepoints
// here, so the two updates below stay in force for the labels read after them.
TEST_F(ValidacaoEtiqueta, EdgesOfTheRules) {
  // Exactly the most pieces a hook rack takes is accepted.
  TEntradaValidacao e = Ordem3("00000108");
  // The box holds one piece. A limit of 1 accepts it and the limit of 0 in the refusal table does
  // not, so only a count above the limit is refused.
  e.pecasMaximaGancheira = 1;
  EXPECT_FALSE(TValidacaoEtiqueta().validarEtiquetaCaixa(e).recusa);

  // Without the company's destination rule, slaughter dates are never compared.
  Sql("update terva_pcp.parametros set data_abate_mercado_destino = 1 where codigo_empresa = 1");
  // Both settings are changed before Ordem3 builds the input for the next label.
  Sql("update terva_pec.destino_abate set tipo_destino = 'D', data_abate = 0 where id_destino_abate = 1");
  e = Ordem3("R000000000050411");
  // The same label and date as the refused case "slaughter date differs": the box is from
  // yesterday and the order now says today. Here it has to pass.
  e.dataAbateOrdem = QDate::currentDate();
  EXPECT_FALSE(TValidacaoEtiqueta().validarEtiquetaCaixa(e).recusa);

  // A line that reclassifies keeps the product typed.
  e = Ordem3("00000101");
  e.reclasProdutosEntrDesossa = 1;
  e.codigoProduto = QStringLiteral("2003");
  // The box's own product code is left out of the verdict, so there is nothing to replace the
  // typed 2003 with.
  EXPECT_FALSE(TValidacaoEtiqueta().validarEtiquetaCaixa(e).caixa.codigoProduto);

  // Direct acceptance of a reprocessing row: no quartering lookup, recorded at once.
  e = Ordem3("00000109");
  // With operation D this input would follow the ordinary path; R alone selects the direct one.
  e.operacao = QStringLiteral("R");
  const TVereditoEtiqueta direta = TValidacaoEtiqueta().validarEtiquetaCaixa(e);
  ASSERT_FALSE(direta.recusa);
  EXPECT_EQ(direta.acao, TAcaoAceite::Confirma);
  EXPECT_EQ(direta.caixa.id_lote_entrada, 209);

  // A keyboard reader's refusal with "F12 - Manual " ticked is carried to the next label.
  e = Ordem3("00000503");
  e.manualMarcado = true;
  e.tipoLeitor = QStringLiteral("L");
  EXPECT_TRUE(TValidacaoEtiqueta().validarEtiquetaCaixa(e).erroUSB);
  // Same refusal and same tick, but this reader type does not set the flag, so both conditions are
  // needed.
  e.tipoLeitor = QStringLiteral("S");
  EXPECT_FALSE(TValidacaoEtiqueta().validarEtiquetaCaixa(e).erroUSB);

  // A short quarter-looking code has no piece type and is no box.
  const TVereditoEtiqueta curto = TValidacaoEtiqueta().validarEtiquetaCaixa(Ordem3("R12"));
  // The piece type is filled in even though the label is refused. Zero stands for a code too short
  // to hold one.
  EXPECT_EQ(curto.caixa.tipoPeca, 0);
  ASSERT_TRUE(curto.recusa);
}

// Calls the single checks directly, without going through a whole label. Each update stays in
// force for the checks that follow, so their order matters.
TEST_F(ValidacaoEtiqueta, SmallerChecks) {
  TValidacaoEtiqueta regras;
  const TEntradaValidacao e = Ordem3("00000101");
  // True for a plain box number and false for a quarter label.
  EXPECT_TRUE(regras.etiquetaSemQuarteio(QStringLiteral("00000101")));
  EXPECT_FALSE(regras.etiquetaSemQuarteio(QStringLiteral("R000000000050111")));

  // The argument is the company. Company 1 has an active order in table 6, while company 2 has
  // none and gets a refusal instead of a table.
  const auto tendal = regras.localizarOrdemTendal(1);
  EXPECT_EQ(tendal.idTabelaPcp, 6);
  EXPECT_FALSE(tendal.recusa);
  const auto semTendal = regras.localizarOrdemTendal(2);
  ASSERT_TRUE(semTendal.recusa);
  EXPECT_EQ(semTendal.recusa->mensagem, QStringLiteral("Não é possível iniciar/estornar a pesagem! \nNão existe Ordem de "
                                                       "Produção Tendal ativa  para a empresa 2 !"));
  EXPECT_EQ(semTendal.recusa->tamanho, 27);

  // The origin: only checked when the line asks for it.
  EXPECT_FALSE(regras.procedenciaNaoPermitida(e, 9501, std::nullopt));
  // Switching the check on refuses nothing by itself. Only after the order's permitted origins are
  // replaced by destination 2 alone is carcass 9501, which comes from destination 1, turned away.
  Sql("update terva_pcp.linha_producao set ativar_validacao_procedencia = 1 where id_linha_producao = 1");
  EXPECT_FALSE(regras.procedenciaNaoPermitida(e, 9501, std::nullopt));
  Sql("delete from terva_pcp.ordem_producao_procedencia where id_ordem_producao = 3");
  // The input e was built before these changes and is passed again as it was, so the setting and
  // the list are read during the check.
  Sql("insert into terva_pcp.ordem_producao_procedencia (id_ordem_producao, id_destino_abate) values (3, 2)");
  const auto recusa = regras.procedenciaNaoPermitida(e, 9501, std::nullopt);
  ASSERT_TRUE(recusa);
  // The abbreviations are read from the database and trimmed, so the expected text follows the
  // demo data instead of repeating it.
  const QString sigla1 = Valor("select trim(sigla) from terva_pec.destino_abate where id_destino_abate = 1").toString();
  const QString sigla2 = Valor("select trim(sigla) from terva_pec.destino_abate where id_destino_abate = 2").toString();
  EXPECT_EQ(recusa->mensagem, QStringLiteral("Não é possível fazer a Entrada dessa MP, a procedência da mesma é \"") + sigla1 +
                                  QStringLiteral("\" e não está permitida para esta Ordem de Produção! Procedências "
                                                 "permitidas: (") +
                                  sigla2 + QStringLiteral(")!"));
  EXPECT_EQ(recusa->forma, TFormaRecusa::Dialogo);

  // The entry mode the order's reading settings ask for.
  TEntradaValidacao f = e;
  // Set on a copy, because e is const and has to stay as it was.
  f.automaticaVisivel = true;
  // The expected values are given by position, so a change in the field order of
  // TAjusteFormaEntrada would silently change what is compared. With neither ignore flag set by
  // the test, the result is label plus scale with a waiting text.
  EXPECT_EQ(regras.ajustarFormaEntrada(f, QStringLiteral("2003")),
            (TAjusteFormaEntrada{true, TModoEntrada::LeitorBalanca, QStringLiteral("Aguardando Pesagem"), std::nullopt, true}));
  // Without the check weighing the label alone is enough: the mode becomes Leitor and the waiting
  // text goes away.
  Sql("update terva_pcp.ordem_producao set ignora_pesagem_conferencia = 1 where id_ordem_producao = 3");
  EXPECT_EQ(regras.ajustarFormaEntrada(f, QStringLiteral("2003")),
            (TAjusteFormaEntrada{true, TModoEntrada::Leitor, QString(), true, false}));
  // The earlier flag is still 1, so this is the case with both set. Ignoring the label decides the
  // mode, which becomes Balanca and not Leitor.
  Sql("update terva_pcp.ordem_producao set ignora_leitura_etiqueta = 1 where id_ordem_producao = 3");
  EXPECT_EQ(regras.ajustarFormaEntrada(f, QStringLiteral("2003")),
            (TAjusteFormaEntrada{false, TModoEntrada::Balanca, QString(), true, true}));
}

}  // namespace

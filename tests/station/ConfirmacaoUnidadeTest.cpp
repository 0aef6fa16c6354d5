// The confirmation unit on the demo plant, driven by snapshots with no
// screen: what each snapshot records, refuses or fails, the label bytes at
// the printer port, and that nothing is held or written when it refuses.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "host/Query.h"
#include "station/ConfirmacaoPesagem.h"
#include "tests/support/PesagemDemo.h"
#include "tests/support/TestDatabase.h"

namespace {

using M = TModoEntrada;

class ConfirmacaoUnidade : public ::testing::Test {
 public:
  void Sql(const QString& comando) { TTestDatabase::Executa(modulo_->Host(), comando); }

 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    porta_ = pasta_.filePath(QStringLiteral("impressora.prn"));
  }
  void TearDown() override { modulo_.reset(); }

  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }
  int Pesagens() { return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa")).toInt(); }
  QByteArray Impresso() {
    QFile f(porta_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Order 1 of table 1 (Picanha, 1.970 kg standard) on the scale of line 1,
  // printing the line's layout 7.
  TInstantaneoConfirmacao Pronto(double peso = 1.97) const {
    TInstantaneoConfirmacao e;
    e.idOrdemProducao = 1;
    e.idTabelaPcp = 1;
    e.codigoProduto = QStringLiteral("2001");
    e.portao.modo = M::Balanca;
    e.portao.codigoProduto = e.codigoProduto;
    e.portao.idTabelaPcp = 1;
    e.familia.codigoProduto = e.codigoProduto;
    e.familia.versaoControleEstoque = 2;
    e.familia.idTabelaPcp = 1;
    e.peso.modo = M::Balanca;
    e.peso.pesoGravar = peso;
    e.novaPesagem = true;
    e.restantes.origem = QStringLiteral("P");
    e.restantes.versaoControleEstoque = 2;
    e.totais.ID_TABELA_PCP = 1;
    e.totais.ID_ORDEM_PRODUCAO = 1;
    e.totais.Edit3 = e.codigoProduto;
    e.totais.CODIGO_PRODUTO_PRINCIPAL = e.codigoProduto;
    e.totais.TIPO_LINHA = QStringLiteral("P");
    e.totais.DATA_PRODUCAO = QDate::currentDate();
    e.limitePesoMinimo = QStringLiteral("30");
    e.limitePesoMaximo = QStringLiteral("10");
    e.pesagem = PesagemDemo(QLatin1Char('B'), 0, 0, 0);
    e.pesagem.idEnderecoAlmoxarifado = 103;  // not the line's own 101
    e.etiquetaLinha = TDadosEtiquetaLinha{7, 1, QStringLiteral("Caixa Desossa - Linha (registros)"), 1};
    e.portaImpressora = QStringLiteral("file:") + porta_;
    return e;
  }

  TResultadoConfirmacao Confirma(const TInstantaneoConfirmacao& e, int esperaMs = 2000) {
    TConfirmacaoPesagem unidade(DataBase());
    unidade.DefineEsperaBloqueioMs(esperaMs);
    return unidade.Confirma(e);
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QTemporaryDir pasta_;
  QString porta_;
};

TEST_F(ConfirmacaoUnidade, ARefusedSnapshotWritesNothingAndPrintsNothing) {
  struct {
    const char* caso;
    std::function<void(TInstantaneoConfirmacao&, ConfirmacaoUnidade&)> muda;
    const char* mensagem;
    int fonte;
    bool formulario;
    bool reiniciaCiclo;
  } casos[] = {
      {"concluded table",
       [](TInstantaneoConfirmacao&, ConfirmacaoUnidade& t) {
         t.Sql("update terva_pcp.tabela_pcp set situacao = 'C' where id_tabela_pcp = 1");
       },
       "Operação não Permitida! Ordem de Produção já conclúida! ", 27, false, false},
      {"line layout inactive",
       [](TInstantaneoConfirmacao& e, ConfirmacaoUnidade&) { e.etiquetaLinha->etiquetaAtiva = 0; },
       "O Layout (Caixa Desossa - Linha (registros)) encontra-se inativo! Por favor, verifique! ", 15, false, false},
      {"line layout not configured",
       [](TInstantaneoConfirmacao& e, ConfirmacaoUnidade&) { e.etiquetaLinha->idLayout = QVariant(); },
       "É necessário configurar o Layout de Etiqueta no Cadastro de Linha de Produção!!!", 15, false, false},
      {"above the maximum (1.970 kg + 10 %)",
       [](TInstantaneoConfirmacao& e, ConfirmacaoUnidade&) { e.peso.pesoGravar = 2.168; },
       "Peso Inválido !!! 2.17 acima do peso máximo 2.167", 16, true, true},
      {"no lot on a yield-controlled row",
       [](TInstantaneoConfirmacao& e, ConfirmacaoUnidade&) { e.lote.utilizaRendimento = 1; },
       "É necessário informar o Lote!!!", 20, true, false},
      {"a lot the user may not use",
       [](TInstantaneoConfirmacao& e, ConfirmacaoUnidade&) {
         e.lote = {1, QStringLiteral("P"), QStringLiteral("001"), 1, 1, QStringLiteral("NINGUEM"), 1, QVariant()};
       },
       "Lote Inexistente ou não permitido para o usuário ou Espécie de Gado. Checar Cadastro de Lote!!!", 12, true,
       false},
      {"a product outside the row's family, with yield control",
       [](TInstantaneoConfirmacao& e, ConfirmacaoUnidade&) {
         e.rendimento.utilizaRendimento = 1;
         e.rendimento.idFamilia = 1;
         e.rendimento.descFamilia = QStringLiteral("Cortes do Traseiro");
       },
       "Produto não permitido porque não pertence à Família Cortes do Traseiro!", 12, true, false},
      {"the last piece already recorded by another station",
       [](TInstantaneoConfirmacao&, ConfirmacaoUnidade& t) {
         t.Sql("update terva_pcp.ordem_producao set quantidade = 3 * 1.97 where id_tabela_pcp = 1 and sequencial_produto = 201");
       },
       "Operação não Permitida! Quantidade de peças esgotada! ", 27, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TearDown();
    SetUp();
    TInstantaneoConfirmacao e = Pronto();
    c.muda(e, *this);
    const int antes = Pesagens();
    const TResultadoConfirmacao r = Confirma(e);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(r.recusa->mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.recusa->tamanhoFonte, c.fonte);
    EXPECT_EQ(r.recusa->formulario, c.formulario);
    EXPECT_EQ(r.reiniciaCiclo, c.reiniciaCiclo);
    EXPECT_FALSE(r.Confirmada());
    EXPECT_TRUE(r.pecas.isEmpty());
    EXPECT_FALSE(TransacaoAtiva());
    EXPECT_EQ(Pesagens(), antes);
    EXPECT_TRUE(Impresso().isEmpty());
  }
}

TEST_F(ConfirmacaoUnidade, AnAcceptedSnapshotRecordsTheChosenAddressAndPrintsTheLayoutLabel) {
  const TResultadoConfirmacao r = Confirma(Pronto(2.167));  // exactly on the maximum
  ASSERT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
  ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
  ASSERT_TRUE(r.Confirmada());
  ASSERT_EQ(r.pecas.size(), 1);
  EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', id_ordem_producao, peso, id_endereco_almoxarifado, numero) "
                                 "from terva_pec.pesagem_desossa where id_pesagem_desossa = %1")
                      .arg(r.pecas[0].idPesagemDesossa, 0, 'f', 0))
                .toString(),
            QStringLiteral("1|2.167|103|4"));
  // The layout's label, byte for byte what the printer took.
  const QByteArray impresso = Impresso();
  EXPECT_EQ(impresso, r.etiqueta);
  EXPECT_TRUE(impresso.startsWith("^XA")) << impresso.toStdString();
  EXPECT_TRUE(impresso.contains(QStringLiteral("CX:DS%1;PR:2001;OP:1;").arg(r.pecas[0].idPesagemDesossa, 0, 'f', 0).toLatin1()))
      << impresso.toStdString();
  EXPECT_TRUE(impresso.contains("PL:2.167")) << impresso.toStdString();

  // The same piece confirmed again without the scale going light records nothing.
  TInstantaneoConfirmacao repetida = Pronto(2.167);
  repetida.novaPesagem = false;
  const TResultadoConfirmacao outra = Confirma(repetida);
  EXPECT_TRUE(outra.reiniciaCiclo);
  EXPECT_FALSE(outra.recusa);
  EXPECT_TRUE(outra.pecas.isEmpty());
}

// A box label read in mode "Leitor" for order 3 (Contra-filé, slaughtered
// yesterday): the carcass the label named is checked against the order being
// recorded, its destinations' demands and its slaughter date, before anything
// is written; a weight typed or read on the scale skips those checks.
TEST_F(ConfirmacaoUnidade, TheCarcassOfTheLabelReadIsCheckedAgainstTheOrderRecorded) {
  const QDate ontem = QDate::currentDate().addDays(-1);
  const QString dataDiferente = QStringLiteral("Data de Abate lido(") + ontem.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) +
                                QStringLiteral(") diferente da Matéria-Prima Informada na OP!");
  const QString semQuarteio = QStringLiteral(
      "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados necessários para validação "
      "de exigências do destino informado nos Itens da Ordem de Venda desta O.P. !\rEsta etiqueta não pode ser lida "
      "nesta O.P.!");
  // The order serves the EU sales order, whose destination demands the
  // slaughter date, pH and maturation of the carcass.
  const auto paraUniaoEuropeia = [](ConfirmacaoUnidade& t) {
    t.Sql("update terva_pcp.ordem_producao set id_ordem_venda = 1 where id_ordem_producao = 3");
    t.Sql("update terva_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 3");
  };
  struct {
    const char* caso;
    M modo;
    QDate dataCaixa;
    std::function<void(ConfirmacaoUnidade&)> prepara;
    std::optional<QString> recusa;  // none: recorded
    int fonte;
  } casos[] = {
      {"box slaughtered the day before the order's", M::Leitor, ontem.addDays(-1), {}, dataDiferente, 15},
      {"box of the order's slaughter day", M::Leitor, ontem, {}, std::nullopt, 0},
      {"weight from the scale: no label, no check", M::Balanca, ontem.addDays(-1), {}, std::nullopt, 0},
      {"a destination that demands what only a quartered carcass tells", M::Leitor, ontem, paraUniaoEuropeia,
       semQuarteio, 16},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TearDown();
    SetUp();
    QFile::remove(porta_);
    if (c.prepara) c.prepara(*this);
    TInstantaneoConfirmacao e = Pronto(4.5);  // within the product's limits
    e.idOrdemProducao = 3;
    e.codigoProduto = e.portao.codigoProduto = e.familia.codigoProduto = e.totais.Edit3 =
        e.totais.CODIGO_PRODUTO_PRINCIPAL = QStringLiteral("2003");
    e.totais.ID_ORDEM_PRODUCAO = 3;
    e.etiquetaLinha->idOrdemProducao = 3;
    e.portao.modo = e.peso.modo = c.modo;
    e.peso.pesoDigitado = 4.5;
    e.pesagem.formaEntrada = c.modo == M::Leitor ? QLatin1Char('L') : QLatin1Char('B');
    e.carcaca.idOrdemProducao = 3;
    e.carcaca.dataAbateOrdem = ontem;
    e.dataAbate = {ontem, c.dataCaixa, QStringLiteral("00000101"), 0, 3};
    const int antes = Pesagens();
    const TResultadoConfirmacao r = Confirma(e);
    if (c.recusa) {
      ASSERT_TRUE(r.recusa);
      EXPECT_EQ(r.recusa->mensagem, *c.recusa);
      EXPECT_EQ(r.recusa->tamanhoFonte, c.fonte);
      EXPECT_EQ(Pesagens(), antes);
      EXPECT_TRUE(Impresso().isEmpty());
    } else {
      ASSERT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
      ASSERT_TRUE(r.Confirmada()) << r.erro.toStdString();
      EXPECT_EQ(Valor(QStringLiteral("select id_ordem_producao from terva_pec.pesagem_desossa where id_pesagem_desossa = %1")
                          .arg(r.pecas.value(0).idPesagemDesossa, 0, 'f', 0))
                    .toInt(),
                3);
    }
  }
}

// Quarter box R000000000050511 read for order 3 without its carcass (the
// reading named none), the order serving the EU sales order, whose
// destination demands the slaughter date, pH and maturation: the check finds
// carcass 505 through the box's quartering, and the weighing is recorded
// against that slaughter record.
TEST_F(ConfirmacaoUnidade, TheCarcassTheDestinationCheckFindsThroughTheBoxIsRecorded) {
  Sql("update terva_pcp.ordem_producao set id_ordem_venda = 1 where id_ordem_producao = 3");
  Sql("update terva_pcp.item_tabela_pcp set id_ordem_venda = 1 where id_item_tabela_pcp = 3");
  Sql("update terva_pec.historico_abertura_camara set maturacao = 1, "
      "data_fechamento_camara = current_date - 1 + time '10:00', data_abertura_camara = current_date + time '12:00'");
  Sql("update terva_pec.historico_abertura_camara_item set valor_ph = 5.60");
  // The line's own label goes out; the destination prints none here.
  Sql("update terva_pec.destino_abate set imprime_etiqueta = 0");
  const QString numero = QStringLiteral("R000000000050511");
  const double caixa =
      Valor(QStringLiteral("select id_lote_entrada from terva_pcp.lote_entrada where numero_caixa = '%1'").arg(numero)).toDouble();
  TInstantaneoConfirmacao e = Pronto(4.5);
  e.idOrdemProducao = 3;
  e.codigoProduto = e.portao.codigoProduto = e.familia.codigoProduto = e.totais.Edit3 =
      e.totais.CODIGO_PRODUTO_PRINCIPAL = QStringLiteral("2003");
  e.totais.ID_ORDEM_PRODUCAO = 3;
  e.etiquetaLinha->idOrdemProducao = 3;
  e.portao.modo = e.peso.modo = M::Leitor;
  e.peso.pesoDigitado = 4.5;
  e.carcaca.idOrdemProducao = 3;
  e.carcaca.dataAbateOrdem = QDate::currentDate().addDays(-1);
  e.carcaca.idLoteEntrada = caixa;
  e.carcaca.banda = QStringLiteral("1");
  e.carcaca.habilitadoUE = true;
  e.pesagem.formaEntrada = QLatin1Char('L');
  e.pesagem.idLoteEntrada = e.pesagem.idLoteEntradaEtiqueta = caixa;
  e.pesagem.etiquetaRastreabilidade = numero;
  e.pesagem.banda = 1;
  e.pesagem.tipoPeca = 1;
  ASSERT_EQ(e.pesagem.idRegistroAbate, 0);
  const TResultadoConfirmacao r = Confirma(e);
  ASSERT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
  ASSERT_TRUE(r.Confirmada()) << r.erro.toStdString();
  EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|', id_ordem_producao, id_registro_abate, id_lote_entrada, "
                                 "etiqueta_rastreabilidade) from terva_pec.pesagem_desossa where id_pesagem_desossa = %1")
                      .arg(r.pecas.value(0).idPesagemDesossa, 0, 'f', 0))
                .toString(),
            QStringLiteral("3|505|%1|%2").arg(caixa, 0, 'f', 0).arg(numero));
}

// Hook rack G1 read in mode "Leitor e Balança", its second carcass piece
// already shipped: the first piece stays recorded with its label, and the
// confirmation is still a refusal (no "Peso Confirmado!", no cycle reset).
TEST_F(ConfirmacaoUnidade, ARefusalInsideAHookRackStandsAfterThePiecesBeforeIt) {
  Sql("update terva_pcp.lote_entrada set expedido = 1 where numero_caixa = 'R000000000051121'");
  TInstantaneoConfirmacao e = Pronto(180.0);
  e.portao.modo = M::LeitorBalanca;
  e.portao.utilizaQuebraFrioDesossa = 1;
  e.peso.modo = M::LeitorBalanca;
  e.peso.gancheira = true;
  e.peso.spinGancheira = 3;
  e.carcaca.idOrdemProducao = 1;
  e.pesagem.formaEntrada = QLatin1Char('A');
  e.pesagem.taraGancheira = 3.6;
  e.pesagem.resumoGancheira = GancheiraTresTraseirosDemo();
  const TResultadoConfirmacao r = Confirma(e);
  ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
  ASSERT_TRUE(r.recusa);
  EXPECT_EQ(r.recusa->mensagem, QStringLiteral("Esta etiqueta ja foi expedida no sistema!!"));
  ASSERT_EQ(r.pecas.size(), 1);
  EXPECT_FALSE(r.Confirmada());
  EXPECT_FALSE(r.reiniciaCiclo);
  EXPECT_TRUE(r.chegouAGravacao);
  EXPECT_FALSE(r.etiqueta.isEmpty());
  EXPECT_EQ(Impresso(), r.etiqueta);
}

TEST_F(ConfirmacaoUnidade, ALayoutThatYieldsNoLabelRollsTheWeighingBack) {
  Sql("update terva_ven.layout_exp set sql = sql || ' and 1 = 0' where id_layout_exp = 7");
  const int antes = Pesagens();
  const TResultadoConfirmacao r = Confirma(Pronto());
  EXPECT_FALSE(r.Confirmada());
  EXPECT_TRUE(r.erro.startsWith(QStringLiteral("O Layout (Caixa Desossa - Linha (registros)) não gerou nenhuma "
                                               "etiqueta para esta pesagem!")))
      << r.erro.toStdString();
  EXPECT_TRUE(r.erro.endsWith(kErroConfirmacao));
  EXPECT_TRUE(r.pecaPendente);
  EXPECT_EQ(Pesagens(), antes);
  EXPECT_TRUE(Impresso().isEmpty());
}

// One piece remains of the order. While the first station's recording of it
// is prepared and its label at the printer (not yet visible to anyone), a
// second station confirms the same product: it counts the piece at the
// printer and is refused, so the order never gets a piece too many.
TEST_F(ConfirmacaoUnidade, APieceAtAnotherStationsPrinterCountsAgainstTheRemainingPieces) {
  Sql("update terva_pcp.ordem_producao set quantidade = 4 * 1.97 where id_ordem_producao = 1");
  ASSERT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 1")).toInt(), 3);
  QSqlDatabase outra = modulo_->Banco().Conecta(QStringLiteral("segunda_estacao"));
  TTestDatabase::Executa(outra, QStringLiteral("select terva.pkg_terva__set_empresa(1)"));
  std::optional<TResultadoConfirmacao> segunda;
  TConfirmacaoPesagem primeira(DataBase());
  primeira.DefineDiarioImpressao([&](const char* passo, const QList<TPecaGravada>&) {
    if (qstrcmp(passo, "imprimindo") != 0 || segunda) return;
    TInstantaneoConfirmacao e = Pronto();
    e.portaImpressora = QStringLiteral("file:") + pasta_.filePath(QStringLiteral("segunda.prn"));
    TConfirmacaoPesagem unidade(outra);
    unidade.DefineEsperaBloqueioMs(2000);
    segunda = unidade.Confirma(e);
  });
  primeira.DefineEsperaBloqueioMs(2000);

  const TResultadoConfirmacao r = primeira.Confirma(Pronto());

  ASSERT_TRUE(r.Confirmada()) << r.erro.toStdString();
  ASSERT_TRUE(segunda.has_value());
  ASSERT_TRUE(segunda->recusa) << segunda->erro.toStdString();
  EXPECT_EQ(segunda->recusa->mensagem, QStringLiteral("Operação não Permitida! Quantidade de peças esgotada! "));
  EXPECT_TRUE(segunda->pecas.isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_ordem_producao = 1")).toInt(), 4);
  outra.close();
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("segunda_estacao"));
}

// A station whose layout is missing is refused before it takes the order's
// lock, so another station records at once; a session that holds the order's
// numbering (a transaction that took a number without reserving it) keeps
// the other one waiting at most the bound, which then gets a message instead
// of freezing.
TEST_F(ConfirmacaoUnidade, ASecondStationWaitsAtMostTheLockTimeout) {
  TInstantaneoConfirmacao semLayout = Pronto();
  semLayout.etiquetaLinha->idLayout = QVariant();
  ASSERT_TRUE(Confirma(semLayout).recusa);
  QSqlDatabase outra = modulo_->Banco().Conecta(QStringLiteral("segunda_estacao"));
  {
    // Free: a lock still held would end this wait as an error.
    TTransacao segunda(outra);
    EXPECT_NO_THROW(TQuery(QStringLiteral("select terva_pec.pkg_pesagem_desossa__bloqueia_ordem(1, 500)"), outra).Exec());
    segunda.Rollback();
  }

  TTestDatabase::Executa(outra, QStringLiteral("begin"));
  TTestDatabase::Executa(outra, QStringLiteral("select terva_pec.pkg_pesagem_desossa__toma_numeros(1, 1)"));
  QElapsedTimer relogio;
  relogio.start();
  const TResultadoConfirmacao r = Confirma(Pronto(), 300);
  const qint64 esperou = relogio.elapsed();
  TTestDatabase::Executa(outra, QStringLiteral("rollback"));
  EXPECT_GE(esperou, 300);
  EXPECT_LT(esperou, 3000);
  EXPECT_EQ(r.erro, kOrdemEmUso + QLatin1Char('\r') + kErroConfirmacao);
  EXPECT_TRUE(r.pecas.isEmpty());
  EXPECT_FALSE(TransacaoAtiva());
  outra.close();
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("segunda_estacao"));
}

}  // namespace

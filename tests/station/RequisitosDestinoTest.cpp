// The destination demands of order 5 (sales order 1, "União Europeia": same
// slaughter date, pH 5.40..6.00 or 5.40..6.10 matured, 24 h of maturation,
// no disqualifying anomaly, chronology 0..30) on carcass 505 of the demo
// plant, whose side A chamber is set up here as matured for 26 hours.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>
#include <memory>

#include "station/RequisitosDestino.h"
#include "tests/support/TestDatabase.h"

namespace {

// Each test gets its own TModuloNoBanco. Sql() prepares the plant through that module's host, and
// TRequisitosDestino then reads the result through DataBase(), so preparation has to come before
// the call to Valida.
class RequisitosDestino : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    // Closed yesterday at 10:00 and opened today at 12:00 gives 14 + 12 = 26 hours, above the 24
    // demanded. There is no where clause, so every chamber opening gets these times and none
    // depends on the demo data.
    Sql("update terva_pec.historico_abertura_camara set maturacao = 1, "
        "data_fechamento_camara = current_date - 1 + time '10:00', data_abertura_camara = current_date + time '12:00'");
    // 5.60 lies inside both the matured and the unmatured range, so pH refuses nothing until a
    // test changes it.
    Sql("update terva_pec.historico_abertura_camara_item set valor_ph = 5.60");
    // The cases change the slaughter's records inside a transaction of the
    // station's connection, to see them and roll them back there; this
    // suite's own copy of the plant lets the station write them.
    TTestDatabase::PermiteEstacaoEscrever(modulo_->Host(), QStringLiteral("terva_pec.historico_abertura_camara,"
                                                                          " terva_pec.historico_abertura_camara_item,"
                                                                          " terva_pec.registro_abate"));
  }
  void TearDown() override { modulo_.reset(); }
  void Sql(const QString& comando) { TTestDatabase::Executa(modulo_->Host(), comando); }
  double Caixa(const QString& numero) {
    return TTestDatabase::Valor(modulo_->Host(),
                                "select id_lote_entrada from terva_pcp.lote_entrada where numero_caixa = '" + numero + "'")
        .toDouble();
  }

  // The quarter that meets every demand: yesterday's slaughter date, a chronology of 12..24 inside
  // 0..30, and both carcass ids already filled in. Tests alter a fresh copy, so a refusal can be
  // traced to the one thing the case changed. Any new demand in Valida has to be met here too, or
  // the accepting tests fail.
  TCarcacaLida QuartoDa505() {
    TCarcacaLida c;
    c.idOrdemProducao = 5;
    c.banda = QStringLiteral("1");
    c.operacao = QStringLiteral("D");
    c.formaMovimentacaoProduto = QStringLiteral("E");
    // The demo carcass was slaughtered yesterday, and the order must carry the same day. Both are
    // relative to the current date, so the match holds whenever the suite runs.
    c.dataAbateOrdem = QDate::currentDate().addDays(-1);
    c.idLoteEntrada = Caixa(QStringLiteral("R000000000050511"));
    c.idRegistroAbate = 505;
    c.idCarcacaPesagem = 9505;
    c.minimoMesesCronologia = 12;
    c.maximoMesesCronologia = 24;
    c.habilitadoUE = true;
    return c;
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
};

// Both ends of the range belong to it: matured meat passes at 5.40 and 6.10 and fails one
// hundredth outside. The value 6.05 shows that the upper limit depends on maturation, since it is
// refused unmatured although it lies below 6.10.
TEST_F(RequisitosDestino, PhNosExtremosDaFaixaEAceito) {
  struct Caso {
    const char* ph;
    bool maturado;
    bool aceito;
  };
  const Caso casos[] = {
      {"5.40", true, true},  {"6.10", true, true},  {"5.39", true, false}, {"6.11", true, false},
      {"6.00", false, true}, {"6.05", false, false},
  };
  for (const Caso& c : casos) {
    // These updates are not rolled back between cases. Each pass writes the pH, the maturation
    // flag and the demanded hours again, so no case inherits a value from the one before.
    Sql(QStringLiteral("update terva_pec.historico_abertura_camara_item set valor_ph = %1 where id_registro_abate = 505")
            .arg(QString::fromLatin1(c.ph)));
    // Without maturation the destination's maturation demand is lifted, so
    // only the pH range speaks.
    Sql(QStringLiteral("update terva_pec.historico_abertura_camara set maturacao = %1").arg(c.maturado ? 1 : 0));
    Sql(QStringLiteral("update terva_pec.destino_abate set tempo_maturacao = %1 where id_destino_abate = 2")
            .arg(c.maturado ? 24 : 0));
    const TVereditoDestino v = TRequisitosDestino(DataBase()).Valida(QuartoDa505());
    EXPECT_EQ(v.aceito, c.aceito) << c.ph << " " << v.mensagem.toStdString();
    if (!c.aceito) {
      // The message prints numbers without trailing zeros, so one final zero is dropped from the
      // expected text: "6.20" would be looked for as "6.2". The refused values used here, 5.39,
      // 6.11 and 6.05, pass through unchanged.
      EXPECT_TRUE(v.mensagem.startsWith(QStringLiteral("Esta carcaça não está classificada por PH!\rPH Carcaça = ") +
                                        QString::fromLatin1(c.ph).remove(QRegularExpression("0$"))))
          << v.mensagem.toStdString();
      // The end of the message must name the range that was applied, with 6.1 as the upper limit
      // for matured meat and 6 otherwise.
      EXPECT_TRUE(v.mensagem.endsWith(c.maturado ? QStringLiteral("PH Mercado Destino = 5.4 a 6.1")
                                                 : QStringLiteral("PH Mercado Destino = 5.4 a 6")))
          << v.mensagem.toStdString();
      EXPECT_EQ(v.tamanhoFonte, 22);
    }
  }
}

TEST_F(RequisitosDestino, CadaExigenciaRecusaComSuaMensagem) {
  // A case breaks one demand either in the database, through the SQL in preparo, or in the
  // carcass, through ajuste; the one not used stays empty. Only the start of the message is
  // compared, which leaves out endings such as the measured maturation interval.
  struct Caso {
    const char* nome;
    QString preparo;
    std::function<void(TCarcacaLida&)> ajuste;
    QString inicio;
    int fonte;
  };
  const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
  // Two cases rest on arithmetic. A chamber opened today at 06:00 after closing yesterday at 10:00
  // has matured 20 hours, less than 24. A chronology of 12..36 starts inside 0..30 but ends beyond
  // it, so the whole range has to fit, not just its start.
  const Caso casos[] = {
      {"a carcass of a disqualified lot", {}, [](TCarcacaLida& c) {
         c.idRegistroAbate = 531;
         c.idCarcacaPesagem = 9531;
         // The box is cleared too, because the baseline's box belongs to carcass 505 and would
         // contradict the ids of 531.
         c.idLoteEntrada = 0;
       },
       QStringLiteral("Operação não permitida!\rEsta carcaça pertence a um lote desclassificado para o Mercado de Destino "
                      "União Europeia!"),
       18},
      {"a box that is no quartering", {}, [this](TCarcacaLida& c) {
         // With both carcass ids at zero only the box is left to identify the quarter, and this
         // one did not come from quartering.
         c.idRegistroAbate = 0;
         c.idCarcacaPesagem = 0;
         c.idLoteEntrada = Caixa(QStringLiteral("00000101"));
       },
       QStringLiteral("A etiqueta lida não foi gerada pela pesagem de Quarteio!\r"), 16},
      {"another slaughter date", {}, [](TCarcacaLida& c) { c.dataAbateOrdem = QDate::currentDate(); },
       QStringLiteral("A data de abate da ordem de produção (%1) não é a mesma do abate da carcaça (%2). \r")
           .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), ontem),
       20},
      {"no slaughter date on the order", {}, [](TCarcacaLida& c) { c.dataAbateOrdem.reset(); },
       QStringLiteral("Operação não Pemitida! É necessário informar a Data de Abate"), 20},
      {"no pH typed", QStringLiteral("delete from terva_pec.historico_abertura_camara_item where id_registro_abate = 505"),
       {}, QStringLiteral("PH não informado para esta Carcaça!\rData Abate: %1\rSequência: 5").arg(ontem), 22},
      {"a chamber not matured long enough",
       QStringLiteral("update terva_pec.historico_abertura_camara set data_abertura_camara = current_date + time '06:00'"),
       {}, QStringLiteral("A quantidade de tempo de maturação - 24 hora(s) -  é maior que o intervalo entre o fechamento e "
                          "a abertura da câmara ("),
       20},
      {"an origin the destination refuses",
       QStringLiteral("update terva_pec.registro_abate set procedencia_final = 2 where id_registro_abate = 505"), {},
       QStringLiteral("O Mercado Destino \"UE\" - União Europeia da O.V. não permite carcaças habilitada para \"UE\""), 18},
      {"a chronology beyond the destination's", {}, [](TCarcacaLida& c) { c.maximoMesesCronologia = 36; },
       QStringLiteral("Esta carcaça possui uma cronologia(12 - 36) não válida para o Destino da Ordem de Venda que prevê "
                      "Cronologia de \"0 à 30\". \rO destino informado na Ordem de Venda exige que a Cronologia seja "
                      "válida!!"),
       18},
  };
  for (const Caso& c : casos) {
    // The transaction stays open while Valida runs, so that it sees the uncommitted change on the
    // same connection. The rollback must follow before the next case, or the altered record would
    // cause refusals there as well.
    if (!c.preparo.isEmpty()) Sql("begin; " + c.preparo);
    TCarcacaLida carcaca = QuartoDa505();
    // An empty std::function tests false, and calling it would throw, so cases prepared only by
    // SQL skip this step.
    if (c.ajuste) c.ajuste(carcaca);
    const TVereditoDestino v = TRequisitosDestino(DataBase()).Valida(carcaca);
    if (!c.preparo.isEmpty()) Sql("rollback");
    EXPECT_FALSE(v.aceito) << c.nome;
    EXPECT_TRUE(v.mensagem.startsWith(c.inicio)) << c.nome << ": " << v.mensagem.toStdString();
    EXPECT_EQ(v.tamanhoFonte, c.fonte) << c.nome;
  }
  // And the carcass as it is passes every demand.
  const TVereditoDestino v = TRequisitosDestino(DataBase()).Valida(QuartoDa505());
  // Passing after all the refusals also shows that the rollbacks restored the plant.
  EXPECT_TRUE(v.aceito) << v.mensagem.toStdString();
}

// Acceptance alone would prove little, so each case carries something that is refused elsewhere: a
// date that differs from the slaughter, or carcass 531 of the disqualified lot. It passes only if
// the check is skipped.
TEST_F(RequisitosDestino, SemExigenciaOuCaixaDeRecepcaoNaoVerifica) {
  struct Caso {
    const char* nome;
    std::function<void(TCarcacaLida&)> ajuste;
  };
  const Caso casos[] = {
      {"a reception box", [this](TCarcacaLida& c) {
         c.idRegistroAbate = 0;
         c.idCarcacaPesagem = 0;
         c.idLoteEntrada = Caixa(QStringLiteral("00000401"));
         c.dataAbateOrdem = QDate::currentDate();
       }},
      {"a rail row", [](TCarcacaLida& c) {
         // Only the operation separates this row from a deboning row, for which carcass 531 is
         // refused.
         c.operacao = QStringLiteral("R");
         c.idRegistroAbate = 531;
       }},
      {"a product moved without weighing", [](TCarcacaLida& c) {
         c.formaMovimentacaoProduto = QStringLiteral("S");
         c.idRegistroAbate = 531;
       }},
  };
  for (const Caso& c : casos) {
    TCarcacaLida carcaca = QuartoDa505();
    c.ajuste(carcaca);
    const TVereditoDestino v = TRequisitosDestino(DataBase()).Valida(carcaca);
    EXPECT_TRUE(v.aceito) << c.nome << ": " << v.mensagem.toStdString();
  }
}

// Only the box id remains in the input. The verdict must hand back both ids it found, since the
// caller's copy still holds zeros.
TEST_F(RequisitosDestino, RegistroDeAbateEncontradoPelaCaixaDoQuarto) {
  TCarcacaLida c = QuartoDa505();
  c.idRegistroAbate = 0;
  c.idCarcacaPesagem = 0;
  const TVereditoDestino v = TRequisitosDestino(DataBase()).Valida(c);
  EXPECT_TRUE(v.aceito) << v.mensagem.toStdString();
  EXPECT_EQ(v.idRegistroAbate, 505);
  EXPECT_EQ(v.idCarcacaPesagem, 9505);
}

// Several destinations combine into the range that suits them all: the largest minimum, max(6, 12)
// = 12, and the smallest maximum, min(30, 99) = 30. The third destination does not demand
// chronology; if it counted, its maximum of 10 would win.
TEST_F(RequisitosDestino, CronologiaDeVariosDestinosEAMaisEstrita) {
  // Order 7 (table 2, Acém) serves two sales orders: 6..30 and 12..99 months.
  Sql("insert into terva_pec.destino_abate (id_destino_abate, descricao, sigla, exigencia_cronologia, "
      "mes_minino_cronologia, mes_maximo_cronologia, ativo) values (10, 'Oriente', 'OR', 1, 6, 30, 1), "
      "(11, 'Norte', 'NO', 1, 12, 99, 1), (12, 'Sem exigência', 'SE', 0, 0, 10, 1)");
  Sql("insert into terva_ven.ordem_venda (id_ordem_venda, id_destino_abate, cliente) values "
      "(10, 10, 'A'), (11, 11, 'B'), (12, 12, 'C')");
  // These rows complete the path from order to demand: the items of table 2 name the sales orders,
  // and each sales order names its destination.
  Sql("insert into terva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_ordem_venda) "
      "values (100, 2, 210, 10), (101, 2, 210, 11), (102, 2, 210, 12)");
  const TDemandaDestino d = TRequisitosDestino(DataBase()).Demanda(7);
  EXPECT_TRUE(d.exigenciaCronologia);
  EXPECT_EQ(d.mesMininoCronologia, 12);
  EXPECT_EQ(d.mesMaximoCronologia, 30) << "a destination without the demand does not narrow it";
  EXPECT_EQ(d.ordemExportacao, 3);

  struct Caso {
    int minimo, maximo;
    bool aceito;
  };
  // The combined limits themselves are accepted. Then one side at a time is broken: 6 is below the
  // minimum of 12, and 31 is one month over the maximum.
  const Caso casos[] = {{12, 30, true}, {14, 20, true}, {6, 30, false}, {12, 31, false}};
  for (const Caso& c : casos) {
    TCarcacaLida carcaca = QuartoDa505();
    carcaca.idOrdemProducao = 7;
    carcaca.habilitadoUE = false;
    carcaca.minimoMesesCronologia = c.minimo;
    carcaca.maximoMesesCronologia = c.maximo;
    const TVereditoDestino v = TRequisitosDestino(DataBase()).Valida(carcaca);
    EXPECT_EQ(v.aceito, c.aceito) << c.minimo << ".." << c.maximo << " " << v.mensagem.toStdString();
    if (!c.aceito) {
      EXPECT_TRUE(v.mensagem.contains(QStringLiteral("Cronologia de \"12 à 30\". \r")));
    }
  }
}

// The digits 1 and 2 become A and B. Text that is already a letter, or empty, comes back as it is.
TEST(LetraBanda, LadoDaCarcaca) {
  EXPECT_EQ(TRequisitosDestino::LetraBanda("1"), "A");
  EXPECT_EQ(TRequisitosDestino::LetraBanda("2"), "B");
  EXPECT_EQ(TRequisitosDestino::LetraBanda("B"), "B");
  EXPECT_EQ(TRequisitosDestino::LetraBanda(""), "");
}

}  // namespace

// A carcass quarter read from its own label is deboned once: a second
// reading of it is refused, whether its weighing quartered it (the slaughter
// record's flag) or only recorded it (the weighing), and two stations
// recording it at the same instant write one weighing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "station/GravacaoPesagem.h"
#include "tests/station/OutraEstacao.h"
#include "tests/station/QuarteioDemo.h"
#include "tests/support/TestDatabase.h"

namespace {

class QuarteioGravacao : public ::testing::Test {
 protected:
  void SetUp() override {
    modulo_ = std::make_unique<TModuloNoBanco>();
    saida_ = std::make_unique<TSaidaEtiquetaPorta>(QStringLiteral("file:") + pasta_.filePath(QStringLiteral("impressora.txt")));
  }
  void TearDown() override { modulo_.reset(); }

  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }
  int PesagensDoRegistro(int registro) {
    return Valor(QStringLiteral("select count(*) from terva_pec.pesagem_desossa where id_registro_abate = %1").arg(registro))
        .toInt();
  }

  // The weighing of an accepted quarter, as the screen confirms it.
  TResultadoGravacao Grava(const TQuartoLido& quarto, int ordem, int sequencialProduto) {
    return TGravacaoPesagem(*saida_, DataBase()).Grava(PesagemDoQuarto(quarto, ordem, sequencialProduto, 61.5));
  }

  std::unique_ptr<TModuloNoBanco> modulo_;
  QTemporaryDir pasta_;
  std::unique_ptr<TSaidaEtiquetaPorta> saida_;
};

// Each quarter is read, weighed, and read again at the same order and at
// another: the second reading is refused, and so is a second recording.
TEST_F(QuarteioGravacao, AQuarterReadTwiceIsRefusedTheSecondTime) {
  const struct {
    const char* nome;
    const char* codigo;
    int registro;
    int ordem, tabela, sequencial;
    const char* produto;
    const char* mesmaOrdem;  // the second reading's refusal at the same order
    bool quarteado;           // the weighing quartered it (the record's flag is set)
  } casos[] = {
      // Order 15: Traseiro, quartered automatically by its weighing.
      {"quartered by its weighing", "R0000000000526A1", 526, 15, 6, 101, "1001", "A Etiqueta já foi lida!", true},
      // Order 3: Alcatra, weighed from the quarter without quartering it.
      {"weighed without quartering", "R0000000000527B1", 527, 3, 1, 203, "2003", "Etiqueta já Lida!", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TProcessamentoQuarteio processamento(DataBase());
    const TEntradaQuarteio leitura = LeituraDemoQuarteio(QString::fromLatin1(c.codigo), c.ordem, c.tabela, QString::fromLatin1(c.produto));
    const TVereditoQuarteio primeira = processamento.processarEtiquetaQuarteio(leitura);
    ASSERT_TRUE(primeira.Aceito()) << primeira.etiqueta.recusa->mensagem.toStdString();
    const TResultadoGravacao gravada = Grava(*primeira.quarto, c.ordem, c.sequencial);
    ASSERT_EQ(gravada.pecas.size(), 1) << gravada.erro.toStdString();
    ASSERT_FALSE(gravada.recusa);
    EXPECT_EQ(Valor(QStringLiteral("select coalesce(%1, 0) from terva_pec.registro_abate where id_registro_abate = %2")
                        .arg(c.codigo[14] == 'A' ? "a1" : "b1")
                        .arg(c.registro))
                  .toInt(),
              c.quarteado ? 1 : 0);

    const TVereditoQuarteio mesma = processamento.processarEtiquetaQuarteio(leitura);
    ASSERT_FALSE(mesma.Aceito());
    EXPECT_EQ(mesma.etiqueta.recusa->mensagem, QString::fromUtf8(c.mesmaOrdem));
    const TVereditoQuarteio outra =
        processamento.processarEtiquetaQuarteio(LeituraDemoQuarteio(QString::fromLatin1(c.codigo), 2, 1, QStringLiteral("2002")));
    ASSERT_FALSE(outra.Aceito());
    EXPECT_EQ(outra.etiqueta.recusa->mensagem, QStringLiteral("A Etiqueta já foi lida!"));

    // A station that read it before the first weighing finds it taken when it records.
    const TResultadoGravacao segunda = Grava(*primeira.quarto, c.ordem, c.sequencial);
    ASSERT_TRUE(segunda.recusa) << segunda.erro.toStdString();
    EXPECT_EQ(segunda.recusa->situacao, QStringLiteral("QUARTO_LIDO"));
    EXPECT_EQ(segunda.recusa->mensagem, QStringLiteral("A Etiqueta já foi lida!"));
    EXPECT_EQ(PesagensDoRegistro(c.registro), 1);
  }
}

TEST_F(QuarteioGravacao, TwoStationsWeighingTheSameQuarterAtOnceDeboneItOnce) {
  // Both stations read the label, then meet at its slaughter record, held
  // here until both wait on it, so they go at it in the same instant.
  QSqlDatabase trava = modulo_->Banco().Conecta(QStringLiteral("trava"));
  TTestDatabase::Executa(trava, QStringLiteral("begin"));
  TTestDatabase::Executa(trava, QStringLiteral("select 1 from terva_pec.registro_abate where id_registro_abate = 528 for update"));
  const auto estacao = [&](const QString& impressora) {
    return IniciaOutraEstacao(QStringLiteral(QUARTEIO_DRIVER), {QStringLiteral("R0000000000528B1"), pasta_.filePath(impressora)},
                              modulo_->Banco().Nome(), TTestDatabase::Socket(), TTestDatabase::Porta());
  };
  std::unique_ptr<QProcess> a = estacao(QStringLiteral("a.txt")), b = estacao(QStringLiteral("b.txt"));
  ASSERT_TRUE(EsperaSessoesBloqueadas([&](const QString& consulta) { return Valor(consulta).toInt(); }, 2))
      << "both stations must wait on the slaughter record";
  TTestDatabase::Executa(trava, QStringLiteral("commit"));

  const TSaidasEstacoes s = EsperaEstacoes({a.get(), b.get()});
  ASSERT_TRUE(s.falha.isEmpty()) << s.falha.toStdString();
  EXPECT_EQ(s.saidas, (QStringList{QStringLiteral("gravado"), QStringLiteral("recusado:A Etiqueta já foi lida!")}));
  EXPECT_EQ(PesagensDoRegistro(528), 1);
  EXPECT_EQ(Valor("select count(*) from terva_pcp.quarteio where id_registro_abate = 528 and data_estorno is null").toInt(), 1);
}

}  // namespace

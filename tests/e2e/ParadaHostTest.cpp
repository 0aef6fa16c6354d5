// A production stop in the real host program: it outlives the program and
// comes back when the program starts again; its log-off ends this program
// and no other one of the same name.
#include <gtest/gtest.h>

#include <QDateTime>

#include "tests/e2e/ExecutaHost.h"

namespace {

// Starts the host twice under one ClientName on one database copy, while a neighbour with another
// ClientName keeps running. The first start opens a stop and logs off; the second must show that
// same stop and close it. Between the two, the test reads the open row's start time, which then
// identifies the stop both on the screen and in the table. The order matters, since the second
// start knows the stop only through what the first one saved.
QProcessEnvironment Estacao(const QString& nome) {
  QProcessEnvironment ambiente;
  ambiente.insert(QStringLiteral("ClientName"), nome);
  return ambiente;
}

TEST(ParadaNoHost, LogoffEndsOnlyThisProgramAndTheOpenStopComesBackAtTheNextStart) {
  // Declared before the hosts so that it is destroyed after them; QProcess kills a neighbour still
  // running when its object goes.
  TTestDatabase banco;
  // Another station's program, of the same executable, left on its list.
  THostEmExecucao vizinha(banco, {QStringLiteral("--auto"), QStringLiteral("wait:60000")},
                          Estacao(QStringLiteral("OUTRA-ESTACAO")));

  THostEmExecucao primeira(banco,
                           {QStringLiteral("--auto"),
                            QStringLiteral("click:btnParar;wait:800;dump;click:B_Logoff;wait:500;key:Return")},
                           Estacao(QStringLiteral("DEMO-DESOSSA")));
  ASSERT_TRUE(primeira.EsperaSaida(QStringLiteral("pnlTitulo\tEstação de Trabalho Parada"), 30000));
  // Termina asks nothing of the program while it waits, so codigo 0 means that the scripted
  // log-off ended it within the minute; a kill would give -1.
  const TExecucaoHost fim = primeira.Termina();
  EXPECT_EQ(fim.codigo, 0) << fim.erros.toStdString();
  EXPECT_TRUE(fim.erros.contains(QStringLiteral("M41207_PD20318: LibExit"))) << fim.erros.toStdString();
  EXPECT_TRUE(vizinha.Rodando());

  QSqlDatabase db = banco.Conecta(QStringLiteral("verifica"));
  const auto abertas = [&] {
    return TTestDatabase::Valor(db, QStringLiteral("select count(*) from terva_pcp.controle_parada_producao"
                                                   " where estacao_trabalho = 'DEMO-DESOSSA' and data_hora_final is null"))
        .toInt();
  };
  EXPECT_EQ(abertas(), 1);
  const QDateTime inicio = TTestDatabase::Valor(db, QStringLiteral("select data_hora_inicio from terva_pcp.controle_parada_producao"
                                                                   " where data_hora_final is null")).toDateTime();

  // Started again: the stop screen is the first thing shown, since the first start.
  THostEmExecucao segunda(banco,
                          {QStringLiteral("--auto"),
                           QStringLiteral("wait:800;dump;click:lblDescricaoCategoriaParada;click:lblDescricaoMotivo;"
                                          "click:SpeedButton1;wait:500;close")},
                          Estacao(QStringLiteral("DEMO-DESOSSA")));
  ASSERT_TRUE(segunda.EsperaSaida(QStringLiteral("pnlTitulo\tEstação de Trabalho Parada"), 30000));
  const TExecucaoHost volta = segunda.Termina();
  EXPECT_EQ(volta.codigo, 0) << volta.erros.toStdString();
  const QString saida = volta.saida;
  EXPECT_TRUE(saida.startsWith(QStringLiteral("window\tF_ControleParadaProducao"))) << saida.toStdString();
  EXPECT_TRUE(saida.contains(QStringLiteral("DATA_HORA_INICIO\t") + inicio.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))))
      << saida.toStdString();
  EXPECT_EQ(abertas(), 0);
  // Finds the row by its original start, so a count of 1 shows that the first run's stop itself
  // received reason 5. ISODate writes no milliseconds, so the stored start must be in whole
  // seconds to match.
  EXPECT_EQ(TTestDatabase::Valor(db, QStringLiteral("select count(*) from terva_pcp.controle_parada_producao"
                                                    " where data_hora_inicio = '%1' and id_categoria_parada_motivo = 5")
                                         .arg(inicio.toString(Qt::ISODate))).toInt(),
            1);
  // The neighbour's script is a single wait:60000, so both runs must be over before that step is.
  EXPECT_TRUE(vizinha.Rodando());
  db.close();
}

}  // namespace

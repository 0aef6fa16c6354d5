#pragma once
// The weighing screen with its label printer: printer-sim on a free port,
// the station's folder holding the port file, its jobs in a folder of the
// test; the line prints its own box label.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "tests/station/CapturaFixture.h"

class TConfirmacaoNaTela : public TCapturaBalanca {
 protected:
  void SetUp() override {
    TCapturaBalanca::SetUp();
    // The line prints its own box label (layout 7 of the demo plant).
    Sql(QStringLiteral("update terva_pcp.linha_producao set localiza_op_said_prod_codbarra = 1 "
                       "where id_linha_producao = 1;"
                       "delete from terva_pec.pesagem_desossa where id_ordem_producao = 3"));
    // The station's folder holds its printer port file.
    pastaAnterior_ = QDir::currentPath();
    QDir::setCurrent(estacao_.path());
  }
  void TearDown() override {
    TCapturaBalanca::TearDown();
    QDir::setCurrent(pastaAnterior_);
  }

  // printer-sim on a free port, its jobs in a folder of the test (a failing
  // one keeps what it got apart).
  std::unique_ptr<TSimulador> Impressora(const QStringList& falha = {}) {
    const QString pasta = falha.isEmpty() ? trabalhos_.path() : descartados_.path();
    auto impressora = std::make_unique<TSimulador>(
        QStringLiteral("printer-sim"),
        QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--dir"), pasta} + falha);
    QFile ini(QDir(estacao_.path()).filePath(QStringLiteral("PORTIMPRESSORA.INI")));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[F_PesagemDesossaDetalhe]\r\nPORTIMPRESSORA=tcp://127.0.0.1:%1\r\n")
                  .arg(impressora->Porta())
                  .toLatin1());
    return impressora;
  }
  QByteArray PrimeiroTrabalho() const {
    const QStringList jobs = QDir(trabalhos_.path()).entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name);
    if (jobs.isEmpty()) return {};
    QFile f(QDir(trabalhos_.path()).filePath(jobs.first()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  int Trabalhos() const {
    return QDir(trabalhos_.path()).entryList({QStringLiteral("job-*.prn")}, QDir::Files).size();
  }
  // Read on a connection of its own: the module's may be the one that died.
  int PesagensDaOrdem3() {
    int n = -1;
    {
      QSqlDatabase db = modulo_->Banco().ConectaAdmin(QStringLiteral("conta"));
      n = TTestDatabase::Valor(db, QStringLiteral("select count(*) from terva_pec.pesagem_desossa "
                                                  "where id_ordem_producao = 3"))
              .toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("conta"));
    return n;
  }

  QTemporaryDir estacao_, trabalhos_, descartados_;
  QString pastaAnterior_;
};

#include "host/DataModule_Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTextStream>
#include <QSqlQuery>

#include "host/Query.h"

TDataModule_Library* DataModule_Library = nullptr;

// Read by hand: the languages count in the file's own order, which
// QSettings would sort away.
void TcxLocalizer::LoadFromFile(const QString& arquivo) {
  idiomas_.clear();
  textos_.clear();
  QFile ini(arquivo);
  if (!ini.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream leitura(&ini);
  leitura.setEncoding(QStringConverter::Utf8);
  while (!leitura.atEnd()) {
    const QString linha = leitura.readLine().trimmed();
    if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#'))) continue;
    if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
      idiomas_ << linha.mid(1, linha.size() - 2).trimmed();
      textos_.append(QHash<QString, QString>());
      continue;
    }
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual <= 0 || textos_.isEmpty()) continue;
    textos_.last().insert(linha.left(igual).trimmed(), linha.mid(igual + 1).trimmed());
  }
}

QString TcxLocalizer::Texto(const QString& id, const QString& padrao) const {
  if (!ativo_) return padrao;
  return textos_.at(indice_).value(id, padrao);
}

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner), siLangDispatcher_Main(new TsiLangDispatcher(this)) {
  setObjectName(QStringLiteral("DataModule_Library"));
  Database1.AfterConnect = [this](QSqlDatabase& db) { Database1AfterConnect(db); };
  // A connection the server dropped comes back as a new session: what the
  // host or the module set on it at the start is set again.
  DefineAoReabrirConexao([this](QSqlDatabase& db) {
    if (Database1.Adotada())
      TQuery(QStringLiteral("SELECT terva.set_nls_parameters()"), db).Exec();
    else
      Database1AfterConnect(db);
  });
  DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
  DefineAoReabrirConexao({});
  Database1.Close();
  if (DataModule_Library == this) DataModule_Library = nullptr;
}

void TDataModule_Library::DataModuleCreate() {
  const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("traducaodevexpress.ini"));
  if (!QFileInfo::exists(arquivo)) return;
  cxLocalizer.LoadFromFile(arquivo);
  cxLocalizer.SetLanguageIndex(1);
  cxLocalizer.Activate();
}

// Remembered for the connection, so that a rollback does not take it back.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  DefineEstadoSessao("terva.pkg_terva__set_empresa", codigo_empresa, Database1.Conexao());
}

void TDataModule_Library::Database1AfterConnect(QSqlDatabase& db) {
  // PostgreSQL proves the right to the role by membership, so the switch
  // needs no role password.
  TQuery(QStringLiteral("SET ROLE terva_user"), db).Exec();
  TQuery(QStringLiteral("SELECT terva.set_nls_parameters()"), db).Exec();
  bool ok = false;
  const double empresa = Database1.Param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
  DefineEstadoSessao("terva.pkg_terva__set_empresa", ok ? empresa : 1.0, db);
}

QSqlDatabase DataBase() {
  if (!DataModule_Library) throw ETerva(QStringLiteral("O módulo não foi iniciado."));
  return DataModule_Library->Database1.Conexao();
}

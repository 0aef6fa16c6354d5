#pragma once
// The data module: the one connection of the module and the session
// language, alive from start-up to LibExit.
#include <QObject>
#include <QHash>
#include <QStringList>
#include <memory>

#include "host/Database1.h"
#include "host/siLang.h"

// The grid toolkit's own texts, optionally replaced from a file that the
// host ships beside its executable ("traducaodevexpress.ini"): one section a
// language, in the file's order, one key a text.
class TcxLocalizer {
 public:
  void LoadFromFile(const QString& arquivo);
  QStringList Languages() const { return idiomas_; }
  void SetLanguageIndex(int indice) { indice_ = indice; }
  void Activate() { ativo_ = indice_ >= 0 && indice_ < idiomas_.size(); }
  bool Active() const { return ativo_; }
  // The toolkit text for an identifier, or the built-in one.
  QString Texto(const QString& id, const QString& padrao) const;

 private:
  QStringList idiomas_;
  QList<QHash<QString, QString>> textos_;
  int indice_ = -1;
  bool ativo_ = false;
};

class TDataModule_Library : public QObject {
  Q_OBJECT
 public:
  explicit TDataModule_Library(QObject* owner = nullptr);
  ~TDataModule_Library() override;

  TsiLangDispatcher* siLangDispatcher_Main;
  TDatabase1 Database1;
  TcxLocalizer cxLocalizer;

  void SetEmpresa(double codigo_empresa);

 private:
  void DataModuleCreate();
  void Database1AfterConnect(QSqlDatabase& db);
};

extern TDataModule_Library* DataModule_Library;

#include "module/Modulo.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QPointer>
#include <QSqlQuery>
#include <QWidget>
#include <memory>

#include "framework/ErroNaoTratado.h"
#include "framework/ServicoDialogos.h"
#include "framework/Sons.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "host/DataModule_Library.h"
#include "host/Log.h"
#include "host/Query.h"
#include "module/TF_Erro.h"
#include "host/U_TERVA.h"
#include "labels/PreviaEtiqueta.h"
#include "platform/TDateTime.h"
#include "station/TF_PesagemDesossa.h"


namespace modulo {
namespace {

TRelogios RelogiosPadrao() { return {[] { return DataHoraServidor(); }, [] { return platform::Agora(); }}; }

TRelogios& Relogios() {
  static TRelogios relogios = RelogiosPadrao();
  return relogios;
}

QPointer<QObject>& AplicacaoModulo() {
  static QPointer<QObject> aplicacao;
  return aplicacao;
}

// A host without a user-interface runtime still gets the module's screens.
void GaranteAplicacaoQt() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char nome[] = "M41207_PD20318";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

// The global forms, created at start-up before the data module and freed by
// LibExit in this order.
template <typename T>
void Libera(T*& global) {
  delete global;
  global = nullptr;
}

void LeParametrosConexao(QSqlDatabase conexao, QStringList& linhas) {
  TQuery q(QStringLiteral("select * from terva.terva_session where name like '*BDE*%' order by n_value"), conexao);
  q.Exec();
  while (q.Next())
    linhas << q.Value(QStringLiteral("name")).toString().remove(QStringLiteral("*BDE*")) + QLatin1Char('=') +
                  q.Value(QStringLiteral("c_value")).toString();
  TQuery(QStringLiteral("delete from terva.terva_session where name like '*BDE*%'"), conexao).Exec();
}

}  // namespace

void DefineRelogios(TRelogios relogios) { Relogios() = std::move(relogios); }
void RestauraRelogios() { Relogios() = RelogiosPadrao(); }

bool RelogiosConferem(double servidor, double local) {
  return !(servidor - 0.125 > local || servidor + 0.125 < local);
}

QObject* Aplicacao() {
  Inicia();
  return AplicacaoModulo();
}

void Inicia() {
  if (AplicacaoModulo()) return;
  GaranteAplicacaoQt();
  AplicacaoModulo() = new QObject;
  AplicacaoModulo()->setObjectName(QStringLiteral("AplicacaoModulo"));
  F_PesquisaGlobal = new TF_PesquisaGlobal;
  F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
  F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
  F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
  F_Erro = new TF_Erro;
  DataModule_Library = new TDataModule_Library(AplicacaoModulo());
}

namespace {
// Qt's own texts (the Yes/No/Cancel of its message boxes, its context
// menus) in the session's language, from Qt's own translations.
void TraduzTextosQt(int idioma) {
  static QPointer<QTranslator> traducao;
  if (traducao) {
    QCoreApplication::removeTranslator(traducao);
  } else {
    traducao = new QTranslator(AplicacaoModulo());
  }
  const QLatin1String arquivo(idioma == 2 ? "qtbase_es" : "qtbase_pt_BR");
  if (idioma == 3) return;  // Qt's own language
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!traducao->load(arquivo, pasta)) {
    qCWarning(logUi).noquote() << "Qt's translation" << arquivo << "not found in" << pasta
                               << "(package qt6-translations-l10n): Qt's buttons stay in English";
    return;
  }
  QCoreApplication::installTranslator(traducao);
}
}  // namespace

void DBSync(QSqlDatabase* handle) {
  Inicia();
  // Checked before anything is released, so an earlier binding stays usable.
  if (!handle) throw ETerva(QStringLiteral("DBSync recebeu uma conexão nula do sistema: o módulo continua sem se ligar a ela."));
  DefineManipuladorErros([](QObject* sender, const std::exception& erro) { F_Erro->Translate(sender, erro); });
  TDatabase1& db = DataModule_Library->Database1;
  db.Close();
  db.Adota(*handle);
  QStringList parametros;
  LeParametrosConexao(db.Conexao(), parametros);
  db.Libera();
  db.Params = parametros;
  db.Adota(*handle);
  // The company the host chose, remembered so that a reopened connection
  // gets it again.
  DataModule_Library->SetEmpresa(RetornaEmpresa().toDouble());
  bool ok = false;
  const int idioma = db.Param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(ok ? idioma : 1);
  TraduzTextosQt(ok ? idioma : 1);
}


void Ex_F_PesagemDesossa(bool modal) {
  Inicia();
  auto* lista = new TF_PesagemDesossa(nullptr);
  ConectaProtegido(lista, &QObject::destroyed, AplicacaoModulo().data(), [lista] {
    if (F_PesagemDesossa == lista) F_PesagemDesossa = nullptr;
  });
  // A non-modal list lives until the module's application object goes.
  ConectaProtegido(AplicacaoModulo().data(), &QObject::destroyed, lista, [lista] { delete lista; });
  F_PesagemDesossa = lista;
  if (!modal) {
    lista->show();
    return;
  }
  const std::unique_ptr<TF_PesagemDesossa> libera(lista);
  if (!RelogiosConferem(Relogios().servidor(), Relogios().local())) {
    MensagemSistema(QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    return;
  }
  ExecutaDialogo(*lista);
}

void LibExit() {
  if (!AplicacaoModulo()) return;
  DefineManipuladorErros({});
  Libera(F_PesquisaGlobal);
  Libera(F_PesquisaGlobal2);
  Libera(F_PesquisaGlobal5);
  Libera(F_PesquisaGlobal5Report);
  Libera(F_Erro);
  Libera(DataModule_Library);
  Sons().Libera();
  // A label still being drawn runs this library's code, with the
  // application's fonts: it ends before either goes.
  EncerraPrevias();
  delete AplicacaoModulo().data();
  AplicacaoModulo() = nullptr;
}

}  // namespace modulo

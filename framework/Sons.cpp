#include "framework/Sons.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "framework/ErroNaoTratado.h"
#include "host/Log.h"

namespace {

// The folder of the binary this code was linked into (the module when the
// host loads it, the program itself otherwise).
QString PastaDoModulo() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PastaDoModulo), &info) == 0 || !info.dli_fname) return QDir::currentPath();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// The multimedia library ties itself to the application object when its
// first player is made; were it unloaded with the module, the host would call
// into unmapped code when its application object goes. It stays loaded.
void MantemBibliotecaMultimidia() {
  static const bool mantida = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&QSoundEffect::staticMetaObject), &info) == 0 || !info.dli_fname)
      return false;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }();
  if (!mantida) qCWarning(logUi) << "the multimedia library could not be kept loaded";
}

}  // namespace

QString TSons::Pasta() const {
  if (!pasta_.isEmpty()) return pasta_;
  const QString configurada = qEnvironmentVariable("DEBONING_SOUND_DIR");
  if (!configurada.isEmpty()) return configurada;
  return PastaDoModulo() + QStringLiteral("/sounds");
}

QString TSons::Arquivo(TSom som) const {
  const QString arquivo = QDir(Pasta()).filePath(som == TSom::Erro ? QStringLiteral("Erro.wav") : QStringLiteral("ok.wav"));
  return QFileInfo(arquivo).isFile() ? arquivo : QString();
}

QSoundEffect* TSons::Efeito(const QString& arquivo) {
  QSoundEffect*& efeito = efeitos_[arquivo];
  if (!efeito) {
    MantemBibliotecaMultimidia();
    efeito = new QSoundEffect(qApp);
    efeito->setSource(QUrl::fromLocalFile(arquivo));
    qCDebug(logUi).noquote() << "sound player created for" << arquivo;
    // A file the player cannot use still gets its beep.
    ConectaProtegido(efeito, &QSoundEffect::statusChanged, efeito, [efeito] {
      if (efeito->status() == QSoundEffect::Error) QApplication::beep();
    });
  }
  return efeito;
}

// The effects hang on the application object, which outlives the module:
// left there, the host would destroy them after the module and the
// multimedia library it brought are gone.
void TSons::Libera() {
  for (QSoundEffect* efeito : std::as_const(efeitos_)) {
    efeito->stop();
    delete efeito;
  }
  qCDebug(logUi) << "sound players released:" << efeitos_.size();
  efeitos_.clear();
}

void TSons::Toca(TSom som) {
  const QString arquivo = Arquivo(som);
  if (arquivo.isEmpty() || !qApp) {
    QApplication::beep();
    return;
  }
  QSoundEffect* efeito = Efeito(arquivo);
  if (efeito->status() == QSoundEffect::Error) {
    QApplication::beep();
    return;
  }
  efeito->play();
}

TSons& Sons() {
  static TSons sons;
  return sons;
}

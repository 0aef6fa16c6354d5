#pragma once
// The two sounds of the station. A sound plays its wave file ("Erro.wav",
// "ok.wav") from the sound folder when the file exists, the system beep
// otherwise; nothing about sound ever fails an operation.
//
// The sound folder is a workstation setting: the environment variable
// DEBONING_SOUND_DIR, else the "sounds" folder beside the module, which the
// build fills with the project's own generated sounds.
#include <QHash>
#include <QString>

#include "framework/ServicoDialogos.h"

class QSoundEffect;

class TSons {
 public:
  virtual ~TSons() = default;
  virtual void Toca(TSom som);

  QString Pasta() const;
  // Overrides the folder (an empty text goes back to the setting).
  void DefinePasta(const QString& pasta) { pasta_ = pasta; }
  // The wave file of a sound, empty when it does not exist.
  QString Arquivo(TSom som) const;
  // Frees the players of the sounds played so far (the module's unload).
  void Libera();
  // How many players are alive.
  int Efeitos() const { return int(efeitos_.size()); }

 private:
  QSoundEffect* Efeito(const QString& arquivo);

  QString pasta_;
  QHash<QString, QSoundEffect*> efeitos_;
};

TSons& Sons();

#pragma once
// The reading summary of a hook rack read quarter by quarter, without
// widgets: the pieces read in their order, how many the rack holds, the
// counters the window shows and the rules of its "&OK" and of its closing.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "station/GravacaoPesagem.h"

struct TResumoLeituraEtiqueta {
  int qtd_registros = 0;  // the pieces expected on the hook rack
  QList<TPecaGancheira> linhas;

  QStringList Etiquetas() const;
  struct TContadores {
    QString gancheira, lidas, restantes;  // "000"
    bool operator==(const TContadores&) const = default;
  };
  TContadores Contadores() const;
  // "&OK" with the rack not complete: the operator's text; none when it may close.
  std::optional<QString> RecusaOk() const;
  // Closing without "&OK" or "&Cancela".
  static const QString MSG_FECHAR;
};

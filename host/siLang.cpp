/*
 * Keeps the active language and picks template texts by it: SetActiveLanguage stores the number
 * and signals real changes, while Traduz reads it at each call.
 */
#include "host/siLang.h"

#include "host/DataModule_Library.h"

void TsiLangDispatcher::SetActiveLanguage(int idioma) {
  if (idioma < 1 || idioma > 3) idioma = 1;
  if (idioma == ativo_) return;
  ativo_ = idioma;
  emit LanguageChanged(idioma);
}

QString TTextoTraduzido::Em(int idioma) const {
  switch (idioma) {
    case 2: return QString::fromUtf8(es);
    case 3: return QString::fromUtf8(en);
    default: return QString::fromUtf8(pt);
  }
}

QString Traduz(const TTextoTraduzido& texto) {
  // Portuguese applies until the data module exists.
  const int idioma = DataModule_Library ? DataModule_Library->siLangDispatcher_Main->ActiveLanguage() : 1;
  return texto.Em(idioma);
}

const TTextoTraduzido TextoSair{"&Sair", "&Salir", "E&xit"};

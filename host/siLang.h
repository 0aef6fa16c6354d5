#pragma once
// The session language of the template texts (1 Portuguese, 2 Spanish,
// 3 English). Only the record-editing and report templates follow it; every
// other text of the module is Portuguese.
#include <QObject>
#include <QString>

class TsiLangDispatcher : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  int ActiveLanguage() const { return ativo_; }
  // Out-of-range numbers fall back to Portuguese.
  void SetActiveLanguage(int idioma);

 signals:
  void LanguageChanged(int idioma);

 private:
  int ativo_ = 1;
};

// A template text in its three languages.
struct TTextoTraduzido {
  const char* pt;
  const char* es;
  const char* en;
  QString Em(int idioma) const;
};

// The text in the session's active language.
QString Traduz(const TTextoTraduzido& texto);

// The exit button and menu item of every template.
extern const TTextoTraduzido TextoSair;

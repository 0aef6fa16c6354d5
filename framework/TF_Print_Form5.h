#pragma once
// The report screen template: "&Visualiza" and "&Imprime" in the toolbar,
// run through a guard so that a report is never started twice at once.
//
// A concrete report screen sets EventoVisualizaFilho and EventoImprimeFilho
// (one handler may serve both and tell them apart by the sender). The
// template runs them inside the guard; an error they raise clears the guard
// and goes on to the error dialog.
#include <QObject>
#include <functional>

#include "framework/TF_Global_Form5.h"

class QToolButton;

class TF_Print_Form5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Print_Form5(QWidget* parent = nullptr);

  QToolButton* B_Visualiza;
  QToolButton* B_Imprime;
  QToolButton* B_Exportar;  // hidden, no action
  QToolButton* B_Envia;     // hidden, no action
  QToolButton* B_Sair;

  using TEvento = std::function<void(QObject* sender)>;
  TEvento EventoVisualizaFilho;
  TEvento EventoImprimeFilho;
  // A preview or print started from the toolbar is running.
  bool BotaoClicado = false;

  // The guarded wrapper of both buttons: the field being edited runs its exit
  // handling first; a press while one runs is ignored without a message.
  void ExecutaProtegido(const TEvento& evento, QObject* sender);

 protected:
  void AplicaIdioma(int idioma) override;
  // Enter walks the report's options like any template's fields.
  bool TeclaEnter(QWidget* foco) override;
};

#pragma once
// The GRF image packages a station downloads into its label printer: which
// packages exist, which the layouts in use need (pre-selected), and the
// sending of the chosen packages' files with one committed log row per file
// actually printed.
#include <QString>
#include <QVariant>
#include <vector>

struct TPacoteGRF {
  double id = 0;
  QString descricao;
  bool selecionado = false;
};

class TEnvioGRF {
 public:
  // Key 99 of CLAUSULA_IN: the layouts whose packages are proposed.
  static constexpr int kChaveLayouts = 99;
  // Key 1: the packages chosen for sending.
  static constexpr int kChavePacotes = 1;

  // Key 99 := the layouts the weighing screen's order prints with: its
  // slaughter destination's layout, the layouts of the materials weighed on
  // the order, and the line's entry label layout (null ids left out).
  static void PropoeLayoutsDaOrdem(const QVariant& idOrdemProducao, const QVariant& layoutDestino,
                                   const QVariant& layoutLinha);

  // Every package, ordered by id, those linked to a layout of key 99 selected.
  void Abre();
  std::vector<TPacoteGRF>& Pacotes() { return pacotes_; }
  const std::vector<TPacoteGRF>& Pacotes() const { return pacotes_; }

  void SelecionaTodos();
  void DesmarcaTodos();
  void InverteSelecao();

  // Sends every file of the selected packages to the port; returns how many
  // were sent. A failing file raises its message; the files before it stay
  // sent and logged, and nothing is logged for a file that did not print.
  int Envia(const QString& porta);

  // Layouts of key 99 for the "Layouts Utilizados" grid.
  static const char* SqlLayoutsUtilizados();

 private:
  std::vector<TPacoteGRF> pacotes_;
};

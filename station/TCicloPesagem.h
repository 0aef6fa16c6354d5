#pragma once
#include <optional>
// The weighing cycle of the station, without widgets: from each scale
// reading and the screen's tares and switches it works out the gross, tare
// and net to show, their colour, whether the confirmation may be pressed and
// whether it fires by itself. The screen feeds it and paints what comes out;
// the tests drive it with tables of readings.
#include "scale/RotinasFixas.h"

// The tares the operator or the product set. The tare shown is their sum.
struct TTaras {
  double Carretilha = 0;  // NumEdit1
  double Gancheira = 0;   // edtTaraGancheira
  double Balancim = 0;    // edtTaraBalancim
  double vTaraTotalRecipiente = 0;

  double Total() const { return Carretilha + Gancheira + vTaraTotalRecipiente + Balancim; }
  // The tare a closed weighing subtracts to tell an emptied scale: the
  // containers are still on it.
  double SemRecipiente() const { return Carretilha + Gancheira + Balancim; }
};

// The switches of the screen the cycle decides with.
struct TChavesCaptura {
  bool PesagemAutomatica = false;  // CheckBox1
  bool PesagemManual = false;      // ChkPesagemManual
  bool Prt1 = false;               // the scale answers a request character
  double PesoMinimoBalanca = 0;
};

enum class TCorPeso { Branco, Verde, Amarelo, Vermelho };

// What one reading asks of the screen.
struct TResultadoLeitura {
  bool Mostra = false;  // paint Bruto/Liquido in Cor
  double Bruto = 0;
  double Liquido = 0;
  TCorPeso Cor = TCorPeso::Branco;
  bool ConfirmaHabilitado = false;  // B_Confirma enabled
  bool Liberada = false;            // a new stable piece: Edit2 := Peso_Gravar
  bool ConfirmaAgora = false;       // run the confirmation now
  bool RespostaPrt1 = false;        // ... as the scale's answer to a read request
};

class TCicloPesagem {
 public:
  // The capture's own state, under the screen's names.
  struct TCaptura {
    bool Pesando = false;       // the weighing is open (F1)
    bool Nova_Pesagem = false;  // the scale was emptied since the last confirmation
    double Peso_Gravar = 0;
    int contador = 0;
    double nPeso1 = 1, nPeso2 = 2, nPeso3 = 3;
    bool AguardandoPrt1 = false;  // a read request went to the scale, its answer is due
    // The gross of the last stable reading while the piece rests on the scale.
    std::optional<double> brutoEstavel;
  };

  TCaptura captura;
  TChavesCaptura chaves;

  TResultadoLeitura LeituraGenerica(double peso, bool estavel, const TTaras& taras);
  TResultadoLeitura LeituraFixa(const TLeituraFixa& leitura, const TTaras& taras);

  // F1 and the file-fed switch.
  void Abre();
  void Fecha();
  void ZeraComparacao();
  void Desliga();  // b_LigaOff
  // The operator asked a PRT1 scale for its weight: false when the
  // weighing is closed or an answer is already due.
  bool SolicitaPrt1();
  // A tare changed while the piece rests: what F5 records follows the net
  // the screen now shows, not the net of the frame before the change.
  void Retara(const TTaras& taras);
  // A confirmation ran through; Peso_Gravar is what it recorded.
  void Confirmada();
  // B_Confirma's state when no new stable piece frees it.
  bool ConfirmaSemBalanca() const { return chaves.PesagemManual || chaves.Prt1; }

 private:
  TResultadoLeitura Libera(TResultadoLeitura r);
};

#pragma once
#include <optional>
// The weighing cycle of the station, without widgets: from each scale
// reading and the screen's tares and switches it works out the gross, tare
// and net to show, their colour, whether the confirmation may be pressed and
// whether it fires by itself. The screen feeds it and paints what comes out;
// the tests drive it with tables of readings.
#include "scale/RotinasFixas.h"
#include "scale/TLeituraBalanca.h"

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
  // How long a weight stays good without a new readable frame (the scale
  // item's setting).
  qint64 LimiteSemLeituraMs = 1000;
};

// The scale as the operator must know it.
enum class TEstadoBalanca {
  Aguardando,      // taken up, no frame yet, still within the bound
  Comunicando,     // readable frames within the bound
  SemComunicacao,  // no readable frame within the bound
  Erro,            // frames keep coming but carry no weight (the indicator's error)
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
    // When the last readable frame arrived (TConexaoBalanca::Relogio);
    // empty before the first.
    std::optional<qint64> ultimaLeituraEm;
    std::optional<qint64> escutandoDesde;
    // Unreadable frames since the last readable one.
    int quadrosIlegiveis = 0;
  };
  // Unreadable frames in a row that show the scale's error.
  static constexpr int kQuadrosIlegiveisErro = 3;

  TCaptura captura;
  TChavesCaptura chaves;

  // One frame as it arrived: a readable one goes to its routine and renews
  // the reading's age; an unreadable one changes nothing shown.
  TResultadoLeitura Recebe(const TLeituraBalanca& leitura, const TTaras& taras);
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
  // A scale is taken up: what was heard from any other counts no more.
  void Escuta(qint64 agora);
  TEstadoBalanca Estado(qint64 agora) const;
  // The steady weight may be recorded: it came from a readable frame that
  // is younger than the bound.
  bool PesoFresco(qint64 agora) const;
  // Run on a clock: once the scale went quiet or reports its error, the
  // steady weight and the pair comparison are forgotten, so nothing but a
  // new reading can free the confirmation. True when something was forgotten.
  bool EsqueceSeSilenciosa(qint64 agora);
  // A confirmation ran through; Peso_Gravar is what it recorded.
  void Confirmada();
  // B_Confirma's state when no new stable piece frees it.
  bool ConfirmaSemBalanca() const { return chaves.PesagemManual || chaves.Prt1; }

 private:
  TResultadoLeitura Libera(TResultadoLeitura r);
};

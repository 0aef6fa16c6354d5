#pragma once
// The routines hard-wired per scale model ("TOLEDO", "LIDER", "DIGITRON"),
// used when the model's routine code is not the generic one. Their settings
// come from the station's own scale row.
#include <QString>

struct TParametrosRotinaFixa {
  QString Balanca;  // model name, compared exactly
  int InicioString = 0;  // character codes of the frame delimiters
  int FimString = 0;
  int PosicoesEstab = 0;
  int PosicoesPeso = 0;
  int TamanhoString = 0;
  QString CaracterEstab;
  int NumeroDecimais = 2;
};

// What a fixed routine makes of one frame.
struct TLeituraFixa {
  bool QuadroAceito = false;  // false: the frame is ignored entirely
  QString Estabilizacao;      // e: the stability text
  QString Linha;              // L: the working text
  QString TextoPeso;          // w: the weight text
  bool PesoValido = false;    // w passed TestaReal
  double Peso = 0;            // w / 10^decimals, 0 when not a number
  bool Estavel = false;       // e equals CaracterEstab
};

TLeituraFixa AplicaRotinaFixa(const TParametrosRotinaFixa& parametros, const QString& quadro);

// The content of the last complete inicio...fim frame in texto; empty when none.
QString ExtraiUltimoQuadro(QChar inicio, QChar fim, const QString& texto);

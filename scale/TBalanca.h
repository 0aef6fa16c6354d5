#pragma once
// The generic scale-frame parser: turns one frame into a weight and a
// stable/unstable verdict using only configured positions, so any indicator
// whose output has a fixed layout can be used without new code.
#include <QDateTime>
#include <QString>
#include <QVariant>

class TBalanca {
 public:
  TBalanca() = default;

  // Configuration, set by the owner whenever the station's scale changes.
  int PosicaoCaracterEstabilizacao = 0;  // 1-based, in the raw frame
  QString CaracterPesoEstavel;
  int PosicaoInicioPeso = 0;  // 1-based, in the frame without CR and LF
  int TamanhoPeso = 0;
  int CasasDecimaisPeso = 0;
  int UtilizaEstabilizacaoBalanca = 0;  // 1: stability character; 0: repeated equal readings
  int QuantidadeVerificacoesPeso = 0;
  bool UtilizaProtocoloPrt1 = false;  // request/response: every answer is stable
  int ProtocoloCapturaPeso = 0;       // 2: bracketed frames with a leading "U" when unsettled
  QChar CaracterInicioString;
  QDateTime UltimaLeituraBalanca;
  int TamanhoBuffer = 0;   // exact frame length required; 0 = any
  int FormaEnvioPeso = 0;  // 1: the scale sends only settled weights, numbered
  int PosicaoInicioIndicadorPesagem = 0;
  int TamanhoIndicadorPesagem = 0;  // recomputed from each frame

  // Results of the last frame.
  double Peso = 0;
  bool PesoEstavel = false;
  bool StringProcessada = false;
  // False when the frame gave no weight of its own (an indicator's error or
  // overload display, a frame of the wrong size): Peso and PesoEstavel then
  // repeat the last frame's, which is not a new reading of the scale.
  bool PesoLido = false;

  // Parses one frame (text held in a variant); never throws.
  void processarString(const QVariant& stringBalanca);
  // Accumulates raw serial text; returns the next complete frame (the
  // TamanhoBuffer characters after CaracterInicioString) or empty text.
  QString geraStringLeitura(const QString& pedaco);

 private:
  QString lerCaracterEstabilizacao(const QString& quadro) const;
  double fatorCasasDecimais() const;
  // False when the weight field holds no number.
  bool lerPeso(const QString& quadro, double& peso) const;
  double lerIndicadorPesagem(const QString& quadro);
  double lerPesoTruTest(const QString& quadro);

  void processa(const QString& quadro);
  bool quadroTruTestValido(const QString& quadro) const;
  void mantemValorAnterior();
  // The weight-field check shared by the weight and the sequence number.
  bool leCampoNumerico(const QString& campo, double& valor) const;

  double FPesoAnterior = 0;
  double FPesoAnteriorChecagem = 0;
  bool FPesoEstavelAnterior = false;
  QString FStringSerial;
  int QuantidadeVezesPesoVerificado = 0;
  int QuantidadeChecagemPeso = 0;
  double vSeqPesagemAnterior = 0;
};

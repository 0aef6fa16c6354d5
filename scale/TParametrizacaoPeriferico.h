#pragma once
// The settings of one station's scale item, barcode readers, pH reader,
// carcass classifier and printer ports, loaded from the host database. A
// plain value: every owner keeps its own copy.
#include <QString>
#include <QVariant>
#include <cstdint>

enum TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo { cfNenhum, cfHardware, cfSoftware };

struct TParametrizacaoPeriferico {
  bool Parametrizado = false;  // false: the serial ports use PORT.INI
  bool ArmazenaBuffer = false;
  QString Balanca;
  QString TipoRotinaBalanca;
  QString PortaComunicacao;
  int32_t TempoEspera = 0;
  QString CaracterEstab;
  QString CaracterOsc;
  QString MascaraStringPeso;
  int32_t UtilizaEstabilizacaoBalanca = 1;
  int32_t UtilizaEstabilizacaoBalancao = 1;
  int32_t TamanhoBuffer = 0;
  int32_t TamanhoString = 0;
  int32_t NumeroDecimais = 0;
  int32_t CaracterInicio = 0;
  int32_t CaracterFim = 0;
  int32_t PosicoesInicioPeso = 0;
  int32_t PosicoesInicioEstab = 0;
  int32_t QuantidadeVerificacaoPeso = 0;
  double VariacaoVerificacaoPeso = 0;
  int32_t BitsSegundos = 0;
  int32_t BitsDados = 0;
  double BitsParada = 0;
  TParidadePeriferico Paridade = ppNenhum;
  TControleFluxo ControleFluxo = cfNenhum;
  int32_t IntervaloPeso = 0;

  QString PortaComunicacaoLeitor;
  QString TipoLeitor;
  QString StringInicioLeitor;
  QString StringFimLeitor;
  int32_t BitsSegundosLeitor = 0;
  int32_t BitsDadosLeitor = 0;
  double BitsParadaLeitor = 0;
  TParidadePeriferico ParidadeLeitor = ppNenhum;
  TControleFluxo ControleFluxoLeitor = cfNenhum;
  int32_t EnviarFeedBackLeitorSerial = 0;

  int32_t FormaEnvioPeso = 0;
  int32_t PosicaoInicioIndicadorPesagem = 0;
  int32_t TamanhoIndicadorPesagem = 0;

  int32_t AtivaLeitor2 = 0;
  QString PortaComunicacaoLeitor2;
  QString TipoLeitor2;
  QString StringInicioLeitor2;
  QString StringFimLeitor2;
  int32_t BitsSegundosLeitor2 = 0;
  int32_t BitsDadosLeitor2 = 0;
  double BitsParadaLeitor2 = 0;
  TParidadePeriferico ParidadeLeitor2 = ppNenhum;
  TControleFluxo ControleFluxoLeitor2 = cfNenhum;
  int32_t EnviarFeedBackLeitorSerial2 = 0;

  QString PortaComunicacaoLeitorPH;
  QString TipoLeitorPH;
  int32_t BitsSegundosLeitorPH = 0;
  int32_t BitsDadosLeitorPH = 0;
  double BitsParadaLeitorPH = 0;
  TParidadePeriferico ParidadeLeitorPH = ppNenhum;
  TControleFluxo ControleFluxoLeitorPH = cfNenhum;
  int32_t TerminalPossuiLeitorPH = 0;
  QString StringInicioLeitorPH;
  QString StringFimLeitorPH;
  int32_t TamanhoMedicaoPH = 0;
  int32_t PosicaoInicioMedicaoPH = 0;
  int32_t NumeroDecimaisMedicaoPH = 0;

  bool UsaSpoolImpressaoEtiqueta = false;
  int32_t TerminalSemPortaSerial = 0;  // non-zero: the station talks to no scale
  int32_t utilizaRFID = 0;

  bool EquipClasConfirmacaoAuto = false;
  QString EquipClasCarcIniStr;
  QString EquipClasCarcFimStr;
  QString EquipClasPortaComunicacao;
  int32_t EquipClasBitsSegundos = 0;
  int32_t EquipClasBitsDados = 0;
  double EquipClasBitsParada = 0;
  TParidadePeriferico EquipClasParidade = ppNenhum;
  TControleFluxo EquipClasControleFluxo = cfNenhum;
  int16_t PosicaoInicialToucinho = 0;
  int16_t TamanhoToucinho = 0;
  int16_t PosicaoInicialLombo = 0;
  int16_t TamanhoLombo = 0;
  int16_t PosicaoCarneMagra = 0;
  int16_t TamanhoCarneMagra = 0;

  int16_t ComandoLeituraPrix = 0;    // character sent to request a weight
  int16_t protocoloBalancaPrix = 0;  // 1: request/response protocol
  int16_t trocarProdBalancaZerada = 0;
  int16_t protocoloCapturaPeso = 0;
  QString portaImpressora1;
  QString portaImpressora2;
  QString balancaComunicacao;  // 'S' serial, 'I' TCP
  QString balancaIP;
  uint16_t balancaIpPorta = 0;  // TCP ports reach 65535
  int16_t terminalDIF = 0;
  int16_t detectar_porta_serial = 0;  // 1: search the serial ports for the scale
  QVariant id_parametro_balanca_item = 0;
  // ms a weight stays good without a new readable frame (item
  // TEMPO_MAXIMO_SEM_LEITURA): past it the scale counts as silent.
  int32_t TempoMaximoSemLeitura = 1000;
  QVariant id_parametro_balanca = 0;
};

// Mappings of the words the configuration screens store.
TParidadePeriferico ParidadeDoTexto(const QString& texto);
TControleFluxo ControleFluxoDoTexto(const QString& texto);
// Windows-style port names are upper case; device paths keep their case.
QString NormalizaNomePorta(const QString& nome);

// item 0 loads the station's default scale item.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(int empresa, const QString& estacao, int item);

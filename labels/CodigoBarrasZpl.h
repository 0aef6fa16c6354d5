#pragma once
// Bar code symbols of a ZPL label, encoded by zint. The renderer draws the
// modules itself at the printer's module width, so the preview keeps the
// geometry the printer gives (^BY width, wide-to-narrow ratio, bar height).
#include <QByteArray>
#include <QString>
#include <vector>

enum class TTipoCodigoZpl { Code128, Gs1_128, Interleaved2de5, Code39, Ean13, QrCode, DataMatrix };

struct TSimboloZpl {
  bool Valido = false;
  QString Erro;
  int Largura = 0;  // modules
  int Linhas = 0;
  std::vector<unsigned char> Modulos;  // Linhas x Largura, 1 = dark
  QString TextoLegivel;                // the interpretation line

  bool Escuro(int linha, int coluna) const {
    return linha >= 0 && coluna >= 0 && linha < Linhas && coluna < Largura &&
           Modulos[size_t(linha) * size_t(Largura) + size_t(coluna)] != 0;
  }
};

struct TOpcoesSimboloZpl {
  bool DigitoVerificador = false;  // ^B2/^B3 "e" parameter
  int NivelCorrecaoQr = 3;         // 1 L, 2 M, 3 Q, 4 H
};

TSimboloZpl CodificaSimboloZpl(TTipoCodigoZpl tipo, const QByteArray& dados, const TOpcoesSimboloZpl& opcoes = {});

// ^BC in its normal mode, subsets as the field data names them (Code128Zpl.h).
TSimboloZpl SimboloCode128Zpl(const QByteArray& campo);

// ^BQ field data: "QA,data" (error correction Q, automatic input) or
// "MM,Adata" / "MM,B0004data" (manual input with a character mode).
struct TDadosQrZpl {
  int NivelCorrecao = 3;
  QByteArray Dados;
};
TDadosQrZpl DadosQrZpl(const QByteArray& campo, int nivelPadrao);

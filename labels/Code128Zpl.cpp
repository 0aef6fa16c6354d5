/*
 * Turns ^BC field data into Code 128 symbol values, and those values into a flat run of dark and
 * light modules. CodificaCode128Zpl walks the field once and drives a TCodificador, which keeps
 * the subset in force and writes straight into the result. The start value must go in first and
 * the check value last, because the check weighs each value by its position. ModulosCode128 needs
 * only the finished value list.
 */
#include "labels/Code128Zpl.h"

#include <array>

namespace {

// Bar and space widths of each symbol value (ISO/IEC 15417 table).
constexpr std::array<const char*, 106> kPadroes = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr const char* kParada = "2331112";

enum TSubconjunto { A, B, C };
// Indexed by TSubconjunto, so it must keep the enum's order A, B, C.
constexpr int kInicio[] = {103, 104, 105};
constexpr int kTroca = 99;  // +0 C, +1 B, +2 A (in subset A, 101 is FNC4; in B, 100 is FNC4)
constexpr int kFnc1 = 102;

class TCodificador {
 public:
  explicit TCodificador(TCode128Zpl& saida) : s_(saida) {}

  void Inicia(TSubconjunto sub) {
    sub_ = sub;
    s_.Valores.push_back(kInicio[sub]);
  }
  TSubconjunto Sub() const { return sub_; }

  // The ">" codes that act on the symbol rather than carry data.
  void Invocacao(char codigo) {
    switch (codigo) {
      case '1': Valor(95); break;
      case '2': Valor(96); break;
      case '3': Valor(97); break;
      case '4': Valor(98); break;
      case '5': Troca(C); break;
      // The same value means different things by subset: from A or C, 100 switches to B, but in B
      // it is FNC4 and the subset stays. 101 works the same way for A.
      case '6': sub_ == B ? Valor(100) : Troca(B); break;
      case '7': sub_ == A ? Valor(101) : Troca(A); break;
      case '8': Valor(kFnc1); break;
      default: break;
    }
  }

  void Caractere(char c) {
    const int v = ValorNoSubconjunto(uchar(c));
    // The dropped character reaches neither Valores nor Legivel. Each omission overwrites Aviso,
    // so only the last one is reported.
    if (v < 0) {
      s_.Aviso = QStringLiteral("caractere 0x%1 fora do subconjunto do Code 128: omitido")
                     .arg(uchar(c), 2, 16, QLatin1Char('0'));
      return;
    }
    Valor(v);
    s_.Legivel += c;
  }

  // Subset C takes digits in pairs; anything else there leaves for B, as the
  // printer does rather than drop the data.
  void DigitosOuTroca(const QByteArray& campo, qsizetype& i) {
    // In C, "123" gives 12 for the pair, then 100 and 19 for the odd digit, and encoding stays in
    // B from there. The extra ++i steps over the pair's second digit; the caller's loop steps over
    // the first.
    if (i + 1 < campo.size() && Digito(campo[i]) && Digito(campo[i + 1])) {
      Valor((campo[i] - '0') * 10 + (campo[i + 1] - '0'));
      s_.Legivel += campo.mid(i, 2);
      ++i;
      return;
    }
    Troca(B);
    Caractere(campo[i]);
  }

  void Fecha() {
    long soma = s_.Valores.empty() ? 0 : s_.Valores.front();
    // The start value counts once, then each value times its position: start B with "A" gives 104
    // + 1 x 33 = 137, and 137 mod 103 is 34.
    for (size_t i = 1; i < s_.Valores.size(); ++i) soma += long(i) * s_.Valores[i];
    s_.Valores.push_back(int(soma % 103));
  }

 private:
  static bool Digito(char c) { return c >= '0' && c <= '9'; }

  int ValorNoSubconjunto(int c) const {
    // A places control codes after the printable ones: tab (9) becomes 73, 'A' (65) becomes 33.
    // From 96 up, lower case included, the result is -1.
    if (sub_ == A) return c < 32 ? c + 64 : c < 96 ? c - 32 : -1;
    return c >= 32 && c < 128 ? c - 32 : -1;
  }
  void Troca(TSubconjunto sub) {
    if (sub == sub_) return;
    Valor(sub == C ? kTroca : sub == B ? 100 : 101);
    sub_ = sub;
  }
  void Valor(int v) { s_.Valores.push_back(v); }

  TCode128Zpl& s_;
  TSubconjunto sub_ = B;
};

}  // namespace

TCode128Zpl CodificaCode128Zpl(const QByteArray& campo) {
  TCode128Zpl resultado;
  TCodificador cod(resultado);
  qsizetype i = 0;
  if (campo.size() >= 2 && campo[0] == '>' && (campo[1] == '9' || campo[1] == ':' || campo[1] == ';')) {
    cod.Inicia(campo[1] == '9' ? A : campo[1] == ':' ? B : C);
    i = 2;
  } else {
    cod.Inicia(B);
  }
  for (; i < campo.size(); ++i) {
    const char c = campo[i];
    // A '>' that ends the field has no code after it, so it falls through and is encoded as data.
    if (c == '>' && i + 1 < campo.size()) {
      const char codigo = campo[++i];
      if (codigo == '<' || codigo == '0') cod.Caractere('>');
      else if (codigo == '=') cod.Caractere('~');
      else cod.Invocacao(codigo);
      continue;
    }
    if (cod.Sub() == C) cod.DigitosOuTroca(campo, i);
    else cod.Caractere(c);
  }
  cod.Fecha();
  return resultado;
}

std::vector<unsigned char> ModulosCode128(const std::vector<int>& valores) {
  std::vector<unsigned char> modulos;
  auto acrescenta = [&](const char* padrao) {
    // Widths alternate bar and space, starting with a bar: "212222" becomes 11011001100, eleven
    // modules.
    for (int e = 0; padrao[e]; ++e) modulos.insert(modulos.end(), size_t(padrao[e] - '0'), e % 2 == 0 ? 1 : 0);
  };
  for (int v : valores)
    if (v >= 0 && v < int(kPadroes.size())) acrescenta(kPadroes[size_t(v)]);
  acrescenta(kParada);
  return modulos;
}

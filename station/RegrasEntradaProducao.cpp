/*
 * Turns raw situation and key codes into what the production list and the weighing screen show or
 * do. The functions are pure: each result depends on the arguments alone, so call order does not
 * matter. The two situation texts share the helpers that sort a history letter into unknown,
 * active or other, and the text of SituacaoTabelaPcp is one that CorFonteOrdem tells apart. A key
 * press is first mapped to an action, and that action then tells whether the scale goes off.
 */
#include "station/RegrasEntradaProducao.h"

namespace {

// The history letter as the statement compares it: null is unknown, so
// neither "in" nor "not in" holds for it.
bool HistoricoConhecido(const QVariant& h) { return !h.isNull() && !h.toString().isEmpty(); }
bool HistoricoAtivo(const QVariant& h) {
  const QString s = h.toString();
  return s == QLatin1String("A") || s == QLatin1String("E");
}

}  // namespace

// Only a known letter other than A or E demotes the text: "Iniciada" with "S" gives "Programada",
// while "Iniciada" with a null or empty history stays "Iniciada".
QString SituacaoTabelaPcp(const QString& situacaoTabela, const QVariant& situacaoHistorico) {
  if (situacaoTabela == QLatin1String("Iniciada") && HistoricoConhecido(situacaoHistorico) &&
      !HistoricoAtivo(situacaoHistorico))
    return QStringLiteral("Programada");
  return situacaoTabela;
}

// The history outweighs the package's text once it is known. "Programada" survives only with a
// letter other than A, E or S: with "S" it becomes "Desativada", with "E" "Ativa".
QString SituacaoOp(const QString& situacaoTabela, const QVariant& situacaoHistorico) {
  if (!HistoricoConhecido(situacaoHistorico)) return situacaoTabela;
  const bool ativo = HistoricoAtivo(situacaoHistorico);
  if (situacaoTabela == QLatin1String("Programada") && !ativo && situacaoHistorico.toString() != QLatin1String("S"))
    return QStringLiteral("Programada");
  return ativo ? QStringLiteral("Ativa") : QStringLiteral("Desativada");
}

QColor CorFonteOrdem(const QString& situacao, const QString& situacaoTabelaPcp, int utilizaRendimento) {
  if (situacao == QLatin1String("A")) return QColor(Qt::gray);
  if (situacao != QLatin1String("P")) return {};
  if (utilizaRendimento != 1) return QColor(Qt::black);
  if (situacaoTabelaPcp == QLatin1String("Programada")) return QColor(Qt::black);
  if (situacaoTabelaPcp == QLatin1String("Iniciada")) return QColor(Qt::darkGreen);
  return {};
}

TAcaoTecla AcaoTeclaDetalhe(int tecla, Qt::KeyboardModifiers modificadores, const QString& situacaoLinha) {
  if (situacaoLinha == QLatin1String("A")) return TAcaoTecla::Nenhuma;
  // Masking drops modifiers such as the keypad's, which would otherwise break the exact
  // comparisons below. Each combination returns within its own branch, so Ctrl+F4 gives Nenhuma
  // and never falls through to plain F4.
  const Qt::KeyboardModifiers m = modificadores & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (m == (Qt::ControlModifier | Qt::ShiftModifier)) return tecla == Qt::Key_E ? TAcaoTecla::CodigoDigitado : TAcaoTecla::Nenhuma;
  if (m == Qt::ControlModifier) {
    if (tecla == Qt::Key_F2) return TAcaoTecla::FocaLote;
    if (tecla == Qt::Key_F3) return TAcaoTecla::FocaProduto;
    return TAcaoTecla::Nenhuma;
  }
  if (m == Qt::AltModifier) {
    if (tecla == Qt::Key_F10) return TAcaoTecla::EstornoEtiqueta;
    if (tecla == Qt::Key_F12) return TAcaoTecla::Parar;
    return TAcaoTecla::Nenhuma;
  }
  if (m != Qt::NoModifier) return TAcaoTecla::Nenhuma;
  switch (tecla) {
    case Qt::Key_F1: return TAcaoTecla::AbreFecha;
    case Qt::Key_F2: return TAcaoTecla::Produto;
    case Qt::Key_F3: return TAcaoTecla::Especie;
    case Qt::Key_F4: return TAcaoTecla::Tipificacao;
    case Qt::Key_F5: return TAcaoTecla::Confirma;
    case Qt::Key_F6: return TAcaoTecla::Qualidade;
    case Qt::Key_F7: return TAcaoTecla::Peso;
    case Qt::Key_F8: return TAcaoTecla::Gancheira;
    case Qt::Key_F9: return TAcaoTecla::Tara;
    case Qt::Key_F10: return TAcaoTecla::Ultima;
    case Qt::Key_F11: return TAcaoTecla::Lote;
    case Qt::Key_F12: return TAcaoTecla::Manual;
    default: return TAcaoTecla::Nenhuma;
  }
}

bool AcaoDesligaBalanca(TAcaoTecla acao) {
  switch (acao) {
    case TAcaoTecla::Produto:
    case TAcaoTecla::Especie:
    case TAcaoTecla::Tipificacao:
    case TAcaoTecla::Qualidade:
    case TAcaoTecla::Tara:
    case TAcaoTecla::Lote: return true;
    default: return false;
  }
}

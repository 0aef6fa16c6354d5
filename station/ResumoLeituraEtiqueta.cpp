/*
 * Derives the texts of the hook-rack reading window from the two public fields afresh at each
 * call, so no counter has to be kept in step when a piece is added.
 */
#include "station/ResumoLeituraEtiqueta.h"

const QString TResumoLeituraEtiqueta::MSG_FECHAR = QStringLiteral(
    "Você deve confirmar no botão \"OK\" ou cancelar o processo no botão \"Cancela\" para sair desse tela!");

namespace {
// Pads to at least three digits and cuts nothing: 7 gives "007", 1234 stays "1234".
QString Contador(qsizetype n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
}  // namespace

QStringList TResumoLeituraEtiqueta::Etiquetas() const {
  QStringList etiquetas;
  for (const TPecaGancheira& peca : linhas) etiquetas << peca.codbarEtiqueta;
  return etiquetas;
}

TResumoLeituraEtiqueta::TContadores TResumoLeituraEtiqueta::Contadores() const {
  // A rack made smaller than what was read shows the pieces over as negative.
  const qsizetype restantes = qtd_registros - linhas.size();
  // With 5 expected and 7 read this gives "005", "007" and "-002".
  return {Contador(qtd_registros), Contador(linhas.size()),
          restantes < 0 ? QStringLiteral("-") + Contador(-restantes) : Contador(restantes)};
}

std::optional<QString> TResumoLeituraEtiqueta::RecusaOk() const {
  // Pieces over the expected number do not block the closing.
  if (linhas.size() >= qtd_registros) return std::nullopt;
  return QStringLiteral("Foram lidas %1 etiquetas. Porém foi informado %2 peças na gancheira!\nCancele a operação ou "
                        "complete a leitura!")
      .arg(linhas.size())
      .arg(qtd_registros);
}

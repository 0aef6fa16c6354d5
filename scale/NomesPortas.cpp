/*
 * Translates configured port names into device paths through one process-wide table, and keeps the
 * configured name on the port as a dynamic property so that it can be read back after the
 * translation.
 */
#include "scale/NomesPortas.h"

#include <QHash>
#include <QRegularExpression>
#include <QSerialPort>

namespace {

QHash<QString, QString>& Mapeamentos() {
  static QHash<QString, QString> mapa;
  return mapa;
}

const char* const kPropriedadeNome = "deboningNomePorta";

}  // namespace

QString DispositivoDaPorta(const QString& nome) {
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(nome.trimmed());
  if (!m.hasMatch()) return nome.trimmed();
  const QString chave = QStringLiteral("COM") + m.captured(1);
  // A mapping set in the program wins over the environment, which wins over the ttyS default. Both
  // lookups use the normalised key, so " com3 " is found as COM3.
  if (const auto it = Mapeamentos().constFind(chave); it != Mapeamentos().constEnd()) return *it;
  const QString doAmbiente = qEnvironmentVariable(("DEBONING_" + chave).toLatin1().constData());
  if (!doAmbiente.isEmpty()) return doAmbiente;
  // COM numbers start at 1 and ttyS numbers at 0: COM3 gives /dev/ttyS2.
  return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

void DefineDispositivoPorta(const QString& nome, const QString& dispositivo) {
  Mapeamentos().insert(nome.trimmed().toUpper(), dispositivo);
}

void LimpaDispositivosPortas() { Mapeamentos().clear(); }

void DefinePortaSerial(QSerialPort& porta, const QString& nome) {
  porta.setProperty(kPropriedadeNome, nome);
  porta.setPortName(DispositivoDaPorta(nome));
}

QString NomePortaSerial(const QSerialPort& porta) {
  const QVariant nome = porta.property(kPropriedadeNome);
  return nome.isValid() ? nome.toString() : porta.portName();
}

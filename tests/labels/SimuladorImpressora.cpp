/*
 * Runs the printer-sim process on a private folder and reads the jobs it stores there back as raw
 * bytes. The constructor settles the pseudo-terminal path, and the waiting method polls by
 * rereading the whole folder.
 */
#include "tests/labels/SimuladorImpressora.h"

#include <QFile>

TSimuladorImpressora::TSimuladorImpressora(const QStringList& opcoes) {
  simulador_ = std::make_unique<TSimulador>(QStringLiteral("printer-sim"),
                                            QStringList{QStringLiteral("--dir"), pasta_.path()} + opcoes);
  if (simulador_->Endereco().startsWith(QLatin1Char('/'))) pty_ = simulador_->Endereco();
  // When the first address is not a path, the pseudo-terminal is on the next output line, after
  // its first space.
  if (opcoes.contains(QStringLiteral("--pty")) && pty_.isEmpty()) {
    QProcess& p = simulador_->Processo();
    EsperaAte([&] { return p.canReadLine(); }, 5000);
    pty_ = QString::fromLatin1(p.readLine()).trimmed().section(QLatin1Char(' '), 1);
  }
}

QList<QByteArray> TSimuladorImpressora::Trabalhos() const {
  QList<QByteArray> trabalhos;
  const QDir pasta(pasta_.path());
  for (const QString& nome : pasta.entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name)) {
    QFile arquivo(pasta.filePath(nome));
    arquivo.open(QIODevice::ReadOnly);
    trabalhos.append(arquivo.readAll());
  }
  return trabalhos;
}

QList<QByteArray> TSimuladorImpressora::EsperaTrabalhos(int n, int ms) const {
  EsperaAte([&] { return Trabalhos().size() >= n; }, ms);
  return Trabalhos();
}

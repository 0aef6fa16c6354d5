#pragma once
// Splits what a device sends into packets delimited by a start and a stop
// string, both kept in the packet (a barcode reader's codes, a scale's
// frames). Text before a start string is discarded. Without a stop string a
// packet runs to the next start string; without either, every arrival is a
// packet.
#include <QObject>
#include <QPointer>
#include <QString>

#include <QIODevice>

class TPacoteDados : public QObject {
  Q_OBJECT
 public:
  explicit TPacoteDados(QObject* parent = nullptr);

  void DefineDelimitadores(const QString& inicio, const QString& fim);
  QString StringInicio() const { return inicio_; }
  QString StringFim() const { return fim_; }
  // Listens to the device (nullptr detaches); pending text is dropped.
  void Liga(QIODevice* dispositivo);
  QIODevice* Dispositivo() const { return dispositivo_; }
  // Feeds text as if it had arrived from the device.
  void Recebe(const QString& texto);

 signals:
  void Pacote(const QString& pacote);

 private:
  void LeDispositivo();
  bool ExtraiPacote();

  QPointer<QIODevice> dispositivo_;
  QString inicio_, fim_;
  QString pendente_;
};

#pragma once
// How finished label text reaches a printer port, and where the station
// keeps its chosen port.
#include <QString>
#include <QStringList>
#include <functional>

enum class TEtapaPorta;

// What the operator is told when a port fails at that step.
QString MensagemDaEtapa(TEtapaPorta etapa, const QString& porta);

// One block of text, UTF-8, followed by CR LF; blank text sends nothing.
// Any failure raises "Problemas ao abrir conexão com a porta ... !".
void EnviarImpressora(const QString& texto, const QString& porta);

// The operator message of the label job (text, font size, error sound).
using TMensagemOperador = std::function<void(const QString& texto, int tamanhoFonte, bool somErro)>;

// The content of a work file, its lines joined, in the ANSI code page with
// CR LF after it. Every failure is told to the operator through `mensagem`
// (font 20, error sound). Returns the error flag: false when printed.
bool ImprimirArquivoEtiqueta(const QString& arquivo, const QString& porta, const TMensagemOperador& mensagem);

// Text in the ANSI code page followed by CR LF, as files and label lines go
// to a port; a failure raises the message of the step that failed.
void EnviarTextoAnsi(const QString& texto, const QString& porta);

// Label lines as one job: the ANSI code page, CR LF after each line.
QByteArray TrabalhoAnsi(const QStringList& linhas);
// Sends a job already in printer bytes; a failure raises the message of the
// step that failed.
void EnviarBytesAnsi(const QByteArray& dados, const QString& porta);

// The weighing screen's label output: lines gathered while the label text is
// built and sent as one job in the ANSI code page, each line ending in CR LF,
// when Fecha() is called. Nothing reaches the printer if the text fails
// half-way. Failures raise the port's own error text; Fecha() returns the
// bytes the port took.
class TSaidaLinhas {
 public:
  explicit TSaidaLinhas(QString porta) : porta_(std::move(porta)) {}
  void EscreveLinha(const QString& linha) { linhas_.append(linha); }
  const QStringList& Linhas() const { return linhas_; }
  QByteArray Fecha();

 private:
  QString porta_;
  QStringList linhas_;
};

// The port files in the current folder.
namespace arquivos_porta {
// .\PORT.INI, the port the printer form and the GRF screen share, in one
// form: the line "[PORTA] " + port. A file the printer form wrote in INI form
// ([F_PesagemQuarteioImpressora] PORT=...) is still read.
bool ExistePortaIni();
QString LePortaIni(const QString& padrao = {});
void GravaPortaIni(const QString& porta);
// .\PORTIMPRESSORA.INI: [F_PesagemDesossaDetalhe] PORTIMPRESSORA=...
QString LePortaImpressoraIni(const QString& padrao);
}  // namespace arquivos_porta

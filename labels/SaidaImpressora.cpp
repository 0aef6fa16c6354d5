/*
 * Turns label text into bytes for a printer port and keeps the port names in small INI files of
 * the current folder. The sending functions end in EscrevePorta, and an EFalhaPorta from it is
 * logged, then becomes an exception or, for work files, an operator message and a true return.
 * TSaidaLinhas gathers lines that TrabalhoAnsi encodes and EnviarBytesAnsi sends as one job.
 */
#include "labels/SaidaImpressora.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>

#include "host/Erros.h"
#include "labels/CodificacaoAnsi.h"
#include "labels/PortaImpressora.h"

Q_LOGGING_CATEGORY(lcImpressao, "deboning.labels.printer")

namespace {

const QByteArray kFimLinha = QByteArrayLiteral("\r\n");

QString MensagemConexao(const QString& porta) {
  return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta + QStringLiteral(" da impressora !");
}

}  // namespace

QString MensagemDaEtapa(TEtapaPorta etapa, const QString& porta) {
  switch (etapa) {
    case TEtapaPorta::Abrir:
      return MensagemConexao(porta);
    case TEtapaPorta::Criar:
      return QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !");
    case TEtapaPorta::Escrever:
      return QStringLiteral("Problemas ao enviar dados para a impressora !");
    case TEtapaPorta::Fechar:
      return QStringLiteral("Problemas ao fechar a conexão com a impressora !");
  }
  // Reached only for a value that no case names, since each case returns.
  return MensagemConexao(porta);
}

namespace {

// Keeps the port's own error text, which the operator messages leave out.
void Registra(const QString& porta, const EFalhaPorta& erro) {
  qCWarning(lcImpressao).noquote() << "port" << porta << "failed:" << erro.Mensagem();
}

QString CaminhoLocal(const char* arquivo) { return QDir::current().filePath(QString::fromLatin1(arquivo)); }

const char* const kPortIni = "PORT.INI";
const QString kPrefixoLinha = QStringLiteral("[PORTA] ");

}  // namespace

void EnviarImpressora(const QString& texto, const QString& porta) {
  if (texto.trimmed().isEmpty()) return;
  try {
    EscrevePorta(porta, texto.toUtf8() + kFimLinha);
  } catch (const EFalhaPorta& erro) {
    Registra(porta, erro);
    // Unlike EnviarBytesAnsi, this gives the connection message whichever step failed.
    throw ETerva(MensagemConexao(porta));
  }
}

bool ImprimirArquivoEtiqueta(const QString& arquivo, const QString& porta, const TMensagemOperador& mensagem) {
  const auto falha = [&](const QString& texto) {
    mensagem(texto, 20, true);
    return true;
  };
  if (!QFile::exists(arquivo)) return true;
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly))
    return falha(QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + arquivo + QStringLiteral("\"!"));
  // Lines are joined with nothing between them: "^XA\r\n^FO10,10\r\n" becomes "^XA^FO10,10", and
  // one CR LF is added when it is sent.
  QByteArray unido;
  while (!entrada.atEnd()) {
    QByteArray linha = entrada.readLine();
    // A blank line still carries its line break here, so an empty result with an error set means
    // the read failed.
    if (linha.isEmpty() && entrada.error() != QFileDevice::NoError)
      return falha(QStringLiteral("Problemas ao ler o arquivo de impressão \"") + arquivo + QStringLiteral("\"!"));
    while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
    unido += linha;
  }
  if (unido.isEmpty()) return false;
  try {
    EscrevePorta(porta, unido + kFimLinha);
  } catch (const EFalhaPorta& erro) {
    Registra(porta, erro);
    return falha(MensagemDaEtapa(erro.Etapa(), porta));
  }
  return false;
}

void EnviarBytesAnsi(const QByteArray& dados, const QString& porta) {
  try {
    EscrevePorta(porta, dados);
  } catch (const EFalhaPorta& erro) {
    Registra(porta, erro);
    // Both throws carry the same text and differ only in type, so a caller that needs to know
    // whether AlgoChegou() held must look at the type.
    if (erro.AlgoChegou()) throw EEtiquetaIncerta(MensagemDaEtapa(erro.Etapa(), porta));
    throw ETerva(MensagemDaEtapa(erro.Etapa(), porta));
  }
}

QByteArray TrabalhoAnsi(const QStringList& linhas) {
  QByteArray dados;
  for (const QString& linha : linhas) dados += ParaAnsi(linha) + kFimLinha;
  return dados;
}

void EnviarTextoAnsi(const QString& texto, const QString& porta) { EnviarBytesAnsi(ParaAnsi(texto) + kFimLinha, porta); }

QByteArray TSaidaLinhas::Fecha() {
  // A layout query without rows gives no label: nothing to send.
  if (linhas_.isEmpty()) return {};
  const QByteArray dados = TrabalhoAnsi(linhas_);
  // Cleared before the send, so after a failure a second Fecha() finds no lines and does not send
  // the job again.
  linhas_.clear();
  EnviarBytesAnsi(dados, porta_);
  return dados;
}

namespace arquivos_porta {

// Goes by the content: a file that names no port counts as absent.
bool ExistePortaIni() { return !LePortaIni().isEmpty(); }

QString LePortaIni(const QString& padrao) {
  QFile arquivo(CaminhoLocal(kPortIni));
  if (!arquivo.open(QIODevice::ReadOnly)) return padrao;
  const QString primeira = DeAnsi(arquivo.readLine()).trimmed();
  // The trimmed prefix is compared because primeira has lost its trailing blank when no port
  // follows. "[PORTA] LPT1" gives "LPT1"; a bare "[PORTA]" gives an empty string, not padrao.
  if (primeira.startsWith(kPrefixoLinha.trimmed())) return primeira.mid(kPrefixoLinha.size()).trimmed();
  arquivo.close();
  const QSettings ini(arquivo.fileName(), QSettings::IniFormat);
  return ini.value(QStringLiteral("F_PesagemQuarteioImpressora/PORT"), padrao).toString().trimmed();
}

void GravaPortaIni(const QString& porta) {
  const QString caminho = CaminhoLocal(kPortIni);
  QFile::remove(caminho);
  QFile arquivo(caminho);
  // write() may only fill QFile's buffer, so flush() is needed for a full disk to show up here.
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(ParaAnsi(kPrefixoLinha + porta.trimmed())) < 0 ||
      !arquivo.flush())
    throw ETerva(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, arquivo.errorString()));
}

QString LePortaImpressoraIni(const QString& padrao) {
  const QSettings ini(CaminhoLocal("PORTIMPRESSORA.INI"), QSettings::IniFormat);
  return ini.value(QStringLiteral("F_PesagemDesossaDetalhe/PORTIMPRESSORA"), padrao).toString();
}

}  // namespace arquivos_porta

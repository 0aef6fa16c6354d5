// The barcode reader's bytes are outside input: whatever a reader sends, at
// whatever pace, the packet splitter cuts codes out of it and every code
// gets the label rules' verdict as the weighing screen asks for it. Nothing
// may crash, a refusal must say why, and the rules must write nothing: each
// code runs in a transaction that must end with no transaction id, so not one
// row was touched. The database is a copy of the test template named by the
// PG* variables (scripts/fuzz.sh makes it); the station is the demo's, on
// the first row of production table 1.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "scale/TPacoteDados.h"
#include "station/ValidacaoEtiqueta.h"
#include "traceability/CodigoRastreabilidade.h"
#include "traceability/LeitorSerial.h"

namespace {

void Verifica(bool condicao, const char* o_que) {
  if (condicao) return;
  std::fprintf(stderr, "leitor_fuzz: %s\n", o_que);
  std::abort();
}

QSqlDatabase& Banco() {
  static QSqlDatabase db = [] {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("leitor_fuzz"));
    // Host, port, user, password and database come from the PG* variables.
    if (!d.open()) {
      std::fprintf(stderr, "leitor_fuzz: cannot connect: %s\n", qPrintable(d.lastError().text()));
      std::exit(2);
    }
    return d;
  }();
  return db;
}

// The demo station on the table's first row, in each entry mode.
const TEntradaValidacao& Estacao(TModoEntrada modo) {
  static std::optional<TEntradaValidacao> estacoes[4];
  std::optional<TEntradaValidacao>& e = estacoes[int(modo)];
  if (!e) {
    TEstacaoValidacao estacao;
    estacao.terminal = QStringLiteral("DEMO-DESOSSA");
    estacao.codigoEmpresa = 1;
    estacao.idTabelaPcp = 1;
    estacao.modo = modo;
    e = EntradaDaEstacao(estacao, Banco());
    Verifica(e.has_value(), "the demo station or its order is missing from the database");
  }
  return *e;
}

bool TransacaoSemEscrita() {
  QSqlQuery q(Banco());
  Verifica(q.exec(QStringLiteral("select txid_current_if_assigned() is null")) && q.next(),
           "the transaction check did not run");
  return q.value(0).toBool();
}

void Valida(const QString& pacote, const TPacoteDados& separador, TModoEntrada modo) {
  const QString codigo = TLeitorSerial::CodigoDoPacote(pacote, separador.StringInicio(), separador.StringFim(), true).trimmed();
  if (codigo.isEmpty()) return;
  const TCodigoRastreabilidade lido = DecodificaCodigo(codigo);
  if (lido.Recusado() || lido.tipo != TTipoCodigo::Caixa) return;
  TEntradaValidacao e = Estacao(modo);
  e.CodBarra = codigo;
  Verifica(Banco().transaction(), "no transaction");
  const TVereditoEtiqueta v = TValidacaoEtiqueta(Banco()).validarEtiquetaCaixa(e);
  Verifica(TransacaoSemEscrita(), "the label rules wrote to the database");
  Verifica(Banco().rollback(), "the rollback failed");
  if (v.recusa) {
    Verifica(!v.recusa->mensagem.trimmed().isEmpty(), "a refusal without its text");
    Verifica(v.acao == TAcaoAceite::Nenhuma, "a refused label still asks for a weighing");
  } else {
    Verifica(v.caixa.id_lote_entrada > 0, "an accepted label names no box");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  for (const TModoEntrada modo : {TModoEntrada::Leitor, TModoEntrada::LeitorBalanca}) Estacao(modo);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  if (tamanho == 0) return 0;
  // The first byte picks the mode and the reader's start and stop strings;
  // the rest arrives in pieces of the sizes its next bytes name, as a serial
  // line hands them over.
  const uint8_t escolha = dados[0];
  const TModoEntrada modo = escolha & 1 ? TModoEntrada::LeitorBalanca : TModoEntrada::Leitor;
  static const std::pair<QString, QString> delimitadores[] = {
      {QStringLiteral("\x02"), QStringLiteral("\r\n")}, {{}, QStringLiteral("\r")}, {QStringLiteral("\x02"), {}}, {{}, {}}};
  const auto& [inicio, fim] = delimitadores[(escolha >> 1) & 3];
  TPacoteDados separador;
  separador.DefineDelimitadores(inicio, fim);
  QObject::connect(&separador, &TPacoteDados::Pacote, [&](const QString& pacote) { Valida(pacote, separador, modo); });
  size_t i = 1;
  while (i < tamanho) {
    const size_t pedaco = std::min<size_t>(tamanho - i, 1 + (dados[i] & 31));
    separador.Recebe(QString::fromLatin1(reinterpret_cast<const char*>(dados + i + 1), qsizetype(std::min(pedaco, tamanho - i - 1))));
    i += 1 + pedaco;
  }
  return 0;
}

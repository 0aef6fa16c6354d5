// label-decode: what a weighing station makes of a traceability code. For
// the technician whose reader refuses a label: one line per code with its
// kind and fields; with a terminal and company, also the box number cut by
// the barcode layout and what the lookups find in the database.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <optional>

#include "host/Erros.h"
#include "host/Query.h"
#include "station/ValidacaoEtiqueta.h"
#include "traceability/CodigoRastreabilidade.h"
#include "traceability/ConsultasEtiqueta.h"

namespace {

// Ends the process at once, so callers need no return after it: the code below a failed test may
// rely on the test having passed. Lines already printed for earlier codes still reach the output.
[[noreturn]] void Falha(const QString& texto) {
  std::fprintf(stderr, "label-decode: %s\n", qPrintable(texto));
  std::exit(2);
}

// One output line: the code, then tab-separated NAME=value pairs.
class TLinha {
 public:
  // The code is cleaned like the values: a tab inside it becomes \x09, so a tab in the output is
  // always a field separator.
  explicit TLinha(const QString& codigo) : texto_(Visivel(codigo)) {}
  TLinha& Campo(const char* nome, const QString& valor) {
    // Every overload ends here and returns the line itself, which is what lets the callers chain
    // fields.
    texto_ += QLatin1Char('\t') + QLatin1String(nome) + QLatin1Char('=') + Visivel(valor);
    return *this;
  }
  // Keys and codes travel as doubles; weights always show their grams.
  TLinha& Campo(const char* nome, double chave) { return Campo(nome, QString::number(chave, 'f', 0)); }
  // Fixed notation with three decimals: 12.5 prints as 12.500.
  TLinha& Peso(const char* nome, double quilos) { return Campo(nome, QString::number(quilos, 'f', 3)); }
  TLinha& Erro(const QString& mensagem) {
    // This mark is what main turns into exit status 1; nothing clears it, so fields added later
    // cannot undo a refusal.
    recusado_ = true;
    return Campo("error", mensagem);
  }
  // The label rules' refusal, in the operator's words.
  TLinha& Recusa(const QString& mensagem) {
    // Counts as a refusal like Erro, but under other field names, so a reader of the output can
    // tell a code that failed a rule from one that could not be read or found.
    recusado_ = true;
    return Campo("verdict", QStringLiteral("refused")).Campo("message", mensagem);
  }
  bool Recusado() const { return recusado_; }
  void Imprime() const { std::printf("%s\n", texto_.toUtf8().constData()); }

 private:
  // Control characters would break the line apart: shown escaped; a message's
  // line break becomes a space.
  static QString Visivel(const QString& texto) {
    QString r;
    for (const QChar c : texto) {
      // The line feed is tested before the other control characters, or it would come out as \x0a
      // instead of a space.
      if (c == QLatin1Char('\n')) r += QLatin1Char(' ');
      else if (c.unicode() < 0x20 || c.unicode() == 0x7f) r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
      else r += c;
    }
    return r;
  }
  QString texto_;
  bool recusado_ = false;
};

const char* NomeTipo(TTipoCodigo tipo) {
  // There is no default case, so the compiler can warn when a kind is added and not named here;
  // the return after the switch covers a value outside the list.
  switch (tipo) {
    case TTipoCodigo::Gancheira: return "hook-rack";
    case TTipoCodigo::Pallet: return "pallet";
    case TTipoCodigo::AgrupadoOrdem: return "order-group";
    case TTipoCodigo::AgrupadoRecepcao: return "reception-group";
    case TTipoCodigo::Quarteio: return "quarter";
    case TTipoCodigo::Caixa: return "box";
  }
  return "box";
}

// Adds what the code itself carries, with no database. The meaning of idChave depends on the kind,
// so the same member goes out as ID_TABELA_PCP for an order group and as ID_RECEPCAO_PRODUTO for a
// reception group.
void CamposDecodificados(TLinha& linha, const TCodigoRastreabilidade& r) {
  switch (r.tipo) {
    case TTipoCodigo::Gancheira: linha.Campo("ID_GANCHEIRA", double(r.idGancheira)); break;
    case TTipoCodigo::Pallet: linha.Campo("ID_PALLET", double(r.idPallet)); break;
    case TTipoCodigo::AgrupadoOrdem:
      linha.Campo("ID_TABELA_PCP", double(r.idChave)).Campo("CODIGO_PRODUTO", double(r.codigoProduto));
      break;
    case TTipoCodigo::AgrupadoRecepcao:
      linha.Campo("ID_RECEPCAO_PRODUTO", double(r.idChave)).Campo("CODIGO_PRODUTO", double(r.codigoProduto));
      break;
    case TTipoCodigo::Quarteio:
      linha.Campo("ID_REGISTRO_ABATE", double(r.idRegistroAbate))
          .Campo("BANDA", QString::number(r.banda))
          .Campo("TIPO_PECA", QString::number(r.tipoPeca));
      break;
    // A box gets no fields at this stage; its number is cut from the barcode in ConsultaCaixa,
    // which needs the connection.
    case TTipoCodigo::Caixa: break;
  }
}

// What the lookups need, made once by Conecta and then shared by all codes. Valida reads estacao
// without testing it, so main calls it only when the value is there.
struct TBanco {
  QSqlDatabase db;
  double empresa = 0;
  // With --validate: the station as it stands on the order's row.
  std::optional<TEntradaValidacao> estacao;
};

void CamposLote(TLinha& linha, const TLoteEntrada& l) {
  linha.Campo("ID_LOTE_ENTRADA", l.id_lote_entrada)
      .Campo("CODIGO_PRODUTO", l.codigo_produto)
      .Campo("DESC_PRODUTO", l.desc_produto)
      .Peso("PESO", l.peso);
  // These three appear only when they are set: a line without ID_PALLET means the value was zero,
  // not that the lookup failed.
  if (l.bloqueado) linha.Campo("BLOQUEADO", 1);
  if (l.id_pallet) linha.Campo("ID_PALLET", l.id_pallet);
  if (l.id_quarteio) linha.Campo("ID_QUARTEIO", l.id_quarteio);
}

void ConsultaCaixa(TLinha& linha, const TCodigoRastreabilidade& r, const TBanco& b) {
  // The lookups below use the number cut out of the barcode, not the barcode as read. An empty
  // number means it could not be cut, and no lookup is made.
  const QString numero = NumeroCaixaEtiqueta(r.CodBarra, b.empresa, b.db);
  if (numero.isEmpty()) {
    linha.Erro(MSG_CODIGO_INVALIDO);
    return;
  }
  linha.Campo("NUMERO_CAIXA", numero);
  // The hook rack is looked up apart from the lot, so a line can show ID_GANCHEIRA and still end
  // in an error because the lot was not found.
  if (const auto gancheira = GancheiraDaEtiqueta(numero, b.db)) linha.Campo("ID_GANCHEIRA", *gancheira);
  if (const auto lote = LoteEntrada(numero, b.empresa, b.db)) CamposLote(linha, *lote);
  else linha.Erro(QStringLiteral("Etiqueta Inexistente!"));
}

void ConsultaGancheira(TLinha& linha, const TCodigoRastreabilidade& r, const TBanco& b) {
  // An empty result ends the line with an error, so the fields below may read through the pointer.
  const auto gancheira = VerificaGancheira(double(r.idGancheira), b.db);
  if (!gancheira) {
    linha.Erro(QStringLiteral("A Etiqueta de Gancheira não Encontrada no Sistema!"));
    return;
  }
  if (!gancheira->data_desmontagem.isNull())
    linha.Campo("DATA_DESMONTAGEM", gancheira->data_desmontagem.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
        .Campo("USUARIO_DESMONTAGEM", gancheira->usuario_desmontagem);
  // All box numbers go in one field, joined by commas; a rack without boxes gives an empty
  // NUMERO_CAIXA.
  linha.Campo("NUMERO_CAIXA", EtiquetasGancheira(double(r.idGancheira), b.db).join(QLatin1Char(',')));
}

// The list must not be empty, since the weight is read from its first entry; both callers report
// an empty list as an error instead. The total is taken from that entry as it stands and is not
// added up here.
void CamposCaixas(TLinha& linha, const QVector<TCaixaPallet>& caixas) {
  QStringList numeros;
  for (const TCaixaPallet& c : caixas) numeros.append(c.numero_caixa);
  linha.Campo("NUMERO_CAIXA", numeros.join(QLatin1Char(','))).Peso("PESO_TOTAL", caixas.first().peso_total);
}

void ConsultaPallet(TLinha& linha, const TCodigoRastreabilidade& r, const TBanco& b) {
  const QVector<TCaixaPallet> caixas = Pallet(double(r.idPallet), 0, b.db);
  if (caixas.isEmpty()) linha.Erro(QStringLiteral("Pallet não Encontrado!"));
  else CamposCaixas(linha, caixas);
}

void ConsultaAgrupado(TLinha& linha, const TCodigoRastreabilidade& r, const TBanco& b) {
  // Both group kinds come through here, so the whole decoded code is passed on, not just one key.
  const QVector<TCaixaPallet> caixas = PalletAgrupadoPorLote(r, 0, b.db);
  if (caixas.isEmpty())
    linha.Erro(QStringLiteral("Não Existe(m) mais Etiqueta(s) para ser(em) lida(s) nesta O.P. Por favor verifique!"));
  else CamposCaixas(linha, caixas);
}

void ConsultaQuarteio(TLinha& linha, const TCodigoRastreabilidade& r, const TBanco& b) {
  // The two lookups do not depend on each other, and finding nothing is not an error here: the
  // line then keeps just the decoded fields and the exit status is not touched.
  if (const auto produto = BuscaProdutoQuarteio(r, b.empresa, b.db))
    linha.Campo("CODIGO_PRODUTO", produto->codigo_produto).Campo("ID_LOTE_ENTRADA", produto->id_lote_entrada);
  if (const auto quarteio = RegistroQuarteio(double(r.idRegistroAbate), r.tipoPeca, r.banda, r.CodBarra, b.db))
    linha.Campo("NUMERO_CAIXA", quarteio->CodBarra).Campo("ID_QUARTEIO", quarteio->id_quarteio);
}

// Runs only for a code that decoded without a refusal. An ETerva thrown by a lookup is not caught
// here; it goes up to main, which ends the run.
void Consulta(TLinha& linha, const TCodigoRastreabilidade& r, const TBanco& b) {
  switch (r.tipo) {
    case TTipoCodigo::Caixa: ConsultaCaixa(linha, r, b); break;
    case TTipoCodigo::Gancheira: ConsultaGancheira(linha, r, b); break;
    case TTipoCodigo::Pallet: ConsultaPallet(linha, r, b); break;
    case TTipoCodigo::AgrupadoOrdem:
    case TTipoCodigo::AgrupadoRecepcao: ConsultaAgrupado(linha, r, b); break;
    case TTipoCodigo::Quarteio: ConsultaQuarteio(linha, r, b); break;
  }
}

// The screen's own rules on a box label; other kinds are read by steps of
// their own and get no verdict here.
void Valida(TLinha& linha, const QString& codigo, const TCodigoRastreabilidade& r, const TBanco& b) {
  if (r.Recusado() || r.tipo != TTipoCodigo::Caixa) return;
  // Each code works on its own copy, so what one label changes in the entry does not reach the
  // next.
  TEntradaValidacao e = *b.estacao;
  e.CodBarra = codigo.trimmed();
  TValidacaoEtiqueta regras(b.db);
  // The checks made as the code arrives, then the box's rules.
  const TValidacaoEtiqueta::TRecepcaoCaixa recepcao = regras.RecepcaoCaixa(e);
  std::optional<TRecusaEtiqueta> recusa = recepcao.recusa;
  // The first refusal wins and the later rules are skipped. The origin rule needs the lot's key,
  // so it is left out when the reception check gave no lot; the box rules still run then.
  if (!recusa && recepcao.lote) recusa = regras.procedenciaNaoPermitida(e, 0, recepcao.lote->id_lote_entrada);
  if (!recusa) recusa = regras.validarEtiquetaCaixa(e).recusa;
  if (recusa) linha.Recusa(recusa->mensagem);
  else linha.Campo("verdict", QStringLiteral("ok"));
}

double Numero(const QCommandLineParser& p, const char* opcao) {
  bool ok = false;
  // Read as an int, though handed on as a double like the other keys: "12" is accepted, while
  // "1.5", an empty text or a number beyond the int range ends the program.
  const double n = p.value(QLatin1String(opcao)).toInt(&ok);
  if (!ok) Falha(QStringLiteral("--%1 needs a whole number, got \"%2\"").arg(QLatin1String(opcao), p.value(QLatin1String(opcao))));
  return n;
}

TEntradaValidacao EstacaoValidacao(const QCommandLineParser& p, const TBanco& b) {
  if (!p.isSet(QStringLiteral("order")) || !p.isSet(QStringLiteral("mode")))
    Falha(QStringLiteral("--validate needs --order and --mode"));
  TEstacaoValidacao estacao;
  estacao.terminal = p.value(QStringLiteral("terminal"));
  estacao.codigoEmpresa = b.empresa;
  estacao.idTabelaPcp = Numero(p, "order");
  // The row is optional; left unset, the choice of row is up to EntradaDaEstacao.
  if (p.isSet(QStringLiteral("row"))) estacao.idOrdemProducao = Numero(p, "row");
  const double modo = Numero(p, "mode");
  // The range is checked before the cast, because a cast to the enum would accept any number.
  if (modo < 0 || modo > 3) Falha(QStringLiteral("--mode is 0 to 3, got %1").arg(modo));
  estacao.modo = TModoEntrada(int(modo));
  const std::optional<TEntradaValidacao> e = EntradaDaEstacao(estacao, b.db);
  // With order 120, row 7 and company 1 this reads "no order 120 with row 7 in company 1"; the row
  // part is left out when no --row was given.
  if (!e) Falha(QStringLiteral("no order %1%2 in company %3")
                    .arg(p.value(QStringLiteral("order")),
                         estacao.idOrdemProducao ? QStringLiteral(" with row ") + p.value(QStringLiteral("row")) : QString(),
                         p.value(QStringLiteral("company"))));
  return *e;
}

// An empty result means decoding without a database, which is allowed only when neither --terminal
// nor --company was given. With just one of them the program stops rather than ask the database
// half a question.
std::optional<TBanco> Conecta(const QCommandLineParser& p) {
  const bool terminal = p.isSet(QStringLiteral("terminal")), empresa = p.isSet(QStringLiteral("company"));
  if (!terminal && !empresa) {
    if (p.isSet(QStringLiteral("validate"))) Falha(QStringLiteral("--validate needs --terminal and --company"));
    return std::nullopt;
  }
  if (terminal != empresa) Falha(QStringLiteral("--terminal and --company go together"));
  TBanco b;
  b.empresa = Numero(p, "company");
  b.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("label-decode"));
  // Host, port, user, password and database come from the PG* variables.
  if (!b.db.open()) Falha(QStringLiteral("cannot connect to the database: %1").arg(b.db.lastError().text()));
  // Both sides are put in upper case, so the station name may be typed in any case. The check
  // comes before the codes are read, so a mistyped station stops the run instead of giving
  // misleading lines.
  TQuery estacao(QStringLiteral("select 1 from terva_pcp.parametro_balanca where upper(estacao) = upper(:estacao)"
                                " and codigo_empresa = :codigo_empresa"),
                 b.db);
  estacao.Bind(QStringLiteral("estacao"), p.value(QStringLiteral("terminal"))).Bind(QStringLiteral("codigo_empresa"), b.empresa);
  if (!estacao.Open())
    Falha(QStringLiteral("no station \"%1\" in company %2").arg(p.value(QStringLiteral("terminal")), p.value(QStringLiteral("company"))));
  // This comes last because it uses the open connection and the company stored above.
  if (p.isSet(QStringLiteral("validate"))) b.estacao = EstacaoValidacao(p, b);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("label-decode"));
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "Prints, for each traceability CODE, a line: the code, a tab, kind= (hook-rack, pallet, order-group,\n"
      "reception-group, quarter or box), then tab-separated FIELD=value pairs as a weighing station reads them.\n"
      "A refused code gets error= and the operator's message. With --terminal and --company the database is\n"
      "asked too (connection from the PG* environment): the box number cut by the barcode layout of the code's\n"
      "length, and the box, product, hook rack, pallet or quartering it names. With --validate, --order and\n"
      "--mode a box label also passes the weighing screen's label rules, as the station stands on the order's row\n"
      "(--row, else the order's first) with the row's product typed: verdict=ok, or verdict=refused and message=\n"
      "with the operator's text. Nothing is written.\n"
      "Exit status: 0 every code read, 1 some code refused, 2 bad arguments or no database."));
  p.addHelpOption();
  p.addOption({QStringLiteral("terminal"), QStringLiteral("Station name (its scale settings name it)."), QStringLiteral("NAME")});
  p.addOption({QStringLiteral("company"), QStringLiteral("Company code of the station."), QStringLiteral("N")});
  p.addOption({QStringLiteral("validate"), QStringLiteral("Run the weighing screen's label rules on each box label.")});
  p.addOption({QStringLiteral("order"), QStringLiteral("The production order (ID_TABELA_PCP) the station weighs."), QStringLiteral("ID")});
  p.addOption({QStringLiteral("row"), QStringLiteral("The order's row (ID_ORDEM_PRODUCAO) open at the station."), QStringLiteral("ID")});
  p.addOption({QStringLiteral("mode"),
               QStringLiteral("Entry mode: 0 Balança, 1 Manual, 2 Leitor, 3 Leitor e Balança."), QStringLiteral("N")});
  p.addPositionalArgument(QStringLiteral("CODE"), QStringLiteral("Codes as a reader sends them."), QStringLiteral("CODE..."));
  p.process(app);
  if (p.positionalArguments().isEmpty()) Falha(QStringLiteral("no CODE given (see --help)"));

  std::optional<TBanco> banco;
  try {
    // Done once, before the first code: a bad option or a failed connection ends with status 2 and
    // no output line.
    banco = Conecta(p);
  } catch (const ETerva& e) {
    Falha(e.Mensagem());
  }
  bool algumRecusado = false;
  for (const QString& codigo : p.positionalArguments()) {
    const TCodigoRastreabilidade r = DecodificaCodigo(codigo);
    TLinha linha(codigo);
    linha.Campo("kind", QString::fromLatin1(NomeTipo(r.tipo)));
    if (r.Recusado()) linha.Erro(r.erro);
    else CamposDecodificados(linha, r);
    // A refused code is not looked up, since its keys cannot be relied on.
    if (!r.Recusado() && banco) {
      try {
        Consulta(linha, r, *banco);
        if (banco->estacao) Valida(linha, codigo, r, *banco);
      } catch (const ETerva& e) {
        // A database error in the middle of the list ends the run with status 2. The lines of
        // earlier codes are already out, but the one being built is lost.
        Falha(e.Mensagem());
      }
    }
    linha.Imprime();
    // A refusal does not stop the loop; the remaining codes are still read and only the exit
    // status remembers it.
    algumRecusado = algumRecusado || linha.Recusado();
  }
  return algumRecusado ? 1 : 0;
}

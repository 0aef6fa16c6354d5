/*
 * Turns stored label layouts into printer text, in two ways. For record layouts, the stored fields
 * become SQL expressions wrapped round the layout's own query, and the columns of each resulting
 * row are joined into lines by the record number in their alias. For template layouts, the rows of
 * the query fill the marks of a template chosen by printer resolution. Either way the SQL must
 * pass the single-SELECT check before it runs, and its :name parameters are found by scanning the
 * text. Column types learnt for record layouts are shared between threads in a locked cache.
 */
#include "labels/TextoLayout.h"

#include "labels/ResolucaoImpressora.h"

#include <QRegularExpression>
#include <mutex>
#include <QSqlField>
#include <QSqlRecord>

#include "host/Query.h"
#include "host/U_TERVA.h"
#include "labels/CodificacaoAnsi.h"
#include "labels/SaidaImpressora.h"
#include "platform/TDateTime.h"

namespace {

// PostgreSQL type ids of the columns a layout formats. A small integer, a
// Boolean or a time of day has no formatting rule and produces no column.
TClasseColuna ClasseDoTipo(int oid) {
  switch (oid) {
    case 20:    // int8
    case 23:    // int4
    case 700:   // float4
    case 701:   // float8
    case 1700:  // numeric
      return TClasseColuna::Numero;
    case 1082:  // date
    case 1114:  // timestamp
    case 1184:  // timestamptz
      return TClasseColuna::Data;
    case 18:    // char
    case 19:    // name
    case 25:    // text
    case 705:   // unknown (a bare literal)
    case 1042:  // bpchar
    case 1043:  // varchar
      return TClasseColuna::Texto;
    default:
      return TClasseColuna::Outra;
  }
}

// Doubling the inner quotes keeps the text one SQL literal: D'AGUA becomes 'D''AGUA'.
// ParametrosDoSql also relies on this, as a colon inside a constant must stay within quotes so as
// not to be read as a parameter.
QString Literal(const QString& texto) {
  QString s = texto;
  return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The quotes make the server match the name exactly, upper and lower case included.
QString Identificador(const QString& nome) {
  QString s = nome;
  return QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Already a complete SQL literal with its inner quotes doubled, so it goes into TO_CHAR without
// Literal. It asks for a comma as decimal sign and a point between groups.
const QString kNls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");

QString Tamanho(const QVariant& tamanho) { return tamanho.isNull() ? QString() : QString::number(tamanho.toLongLong()); }

// RPAD cuts as well as pads: with a size of 5, AB gets three spaces and ABCDEFG becomes ABCDE.
// Both texts are passed to one arg call, so a %2 inside the expression is not taken for a
// placeholder.
QString Preenche(const QString& expressao, const TCampoLayout& campo) {
  return QStringLiteral("RPAD(%1, %2)").arg(expressao, Tamanho(campo.tamanho));
}

QString Apara(const QString& expressao) { return QStringLiteral("TRIM(%1)").arg(expressao); }

// The expression of a field, or empty when its column type has no rule.
QString ExpressaoDoCampo(const TCampoLayout& campo, TRegras regras, const TTiposColunas& tipos) {
  const bool estendidas = regras == TRegras::Estendidas;
  // A field that is not variable is a constant, its conteudo being the text itself rather than a
  // column name. Under the basic rules type U therefore counts as a constant.
  const bool variavel = campo.tipo == QLatin1String("V") || (estendidas && campo.tipo == QLatin1String("U"));
  const bool aparado = estendidas && campo.eliminaEspacoVazio == 1;
  const bool fixo = campo.fixo == 1;
  if (!variavel) {
    const QString constante = Literal(campo.conteudo);
    // Trimming wins over the fixed width: with both set, the field is trimmed and not padded. The
    // column branches below keep the same precedence.
    if (aparado) return Apara(constante);
    return fixo ? Preenche(constante, campo) : constante;
  }
  const auto tipo = tipos.constFind(campo.conteudo);
  // The lookup is case-sensitive, like the quoted name sent to the server. A field naming a column
  // the query does not return stops the label here, before the wrapped query is run.
  if (tipo == tipos.constEnd()) throw ETerva(QStringLiteral("Campo %1 não encontrado.").arg(campo.conteudo));
  const QString coluna = Identificador(campo.conteudo);
  switch (*tipo) {
    case TClasseColuna::Numero: {
      const QString numero = QStringLiteral("TO_CHAR(%1, %2, %3)").arg(coluna, Literal(campo.formato), kNls);
      if (aparado) return Apara(numero);
      // TO_CHAR puts blanks before a number, so a fixed field is trimmed before padding. The value
      // 5 with format 999 arrives as three blanks and a 5; at size 4 it ends as 5 followed by
      // three blanks.
      return fixo ? Preenche(Apara(numero), campo) : numero;
    }
    case TClasseColuna::Data: {
      const QString data = QStringLiteral("TO_CHAR(%1 , %2)").arg(coluna, Literal(FormatoDataPostgres(campo.formato)));
      if (aparado) return Apara(data);
      return fixo ? Preenche(data, campo) : data;
    }
    case TClasseColuna::Memo:
      // Under the basic rules a memo gives no column; under the extended ones it is handled as
      // text.
      if (!estendidas) return {};
      [[fallthrough]];
    case TClasseColuna::Texto:
      if (aparado) return Apara(coluna);
      return fixo ? Preenche(coluna, campo) : coluna;
    case TClasseColuna::Outra:
      return {};
  }
  return {};
}

// Only ASCII letters, digits and the underscore count, so an accented letter ends a parameter
// name.
bool EhLetraDeNome(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Converts a parameter to the type it declares. A null stays null but takes that type, and ok
// remains true. When ok comes back false the value could not be read, as with the text abc for an
// integer, or the declared type has no case here; the caller must test it before binding.
QVariant ValorTipado(const TParametrosEtiqueta& p, bool& ok) {
  ok = true;
  const QVariant& v = p.valor;
  switch (p.tipoDados) {
    case ftString:
      return v.isNull() ? NuloTexto() : QVariant(v.toString());
    case ftInteger:
      if (v.isNull()) return QVariant(QMetaType::fromType<int>());
      return v.toInt(&ok);
    case ftFloat:
      if (v.isNull()) return NuloNumero();
      return v.toDouble(&ok);
    case ftDate:
    case ftDateTime: {
      if (v.isNull()) return NuloDataHora();
      const int id = v.metaType().id();
      if (id == QMetaType::QDateTime) return v;
      if (id == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
      // A plain number given for a date is read as a TDateTime value, not as text.
      if (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong)
        return platform::DeTDateTime(v.toDouble());
      const QString texto = v.toString().trimmed();
      // Each format must match the whole text, so a date without a time fails the first two and is
      // read by the last, at midnight.
      for (const char* formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime lido = QDateTime::fromString(texto, QString::fromLatin1(formato));
        if (lido.isValid()) return lido;
      }
      ok = false;
      return {};
    }
  }
  ok = false;
  return {};
}

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives 0.3, and a whole id such as
// 1234 shows no decimals. The decimal sign is a point whatever the locale; from 1e15 upwards the
// exponent form appears.
QString NumeroGeral(double valor) { return QString::number(valor, 'g', 15); }

}  // namespace

TTiposColunas TiposDasColunas(const QSqlRecord& registro) {
  TTiposColunas tipos;
  for (int i = 0; i < registro.count(); ++i) {
    const QString nome = registro.fieldName(i);
    // When a name is repeated, the type of its first column is kept.
    if (!tipos.contains(nome)) tipos.insert(nome, ClasseDoTipo(registro.field(i).typeID()));
  }
  return tipos;
}

// Rewrites the year marks RRRR and RR, in either case, as YYYY and YY and copies the rest:
// DD/MM/RRRR becomes DD/MM/YYYY. The quotes themselves are copied too, since the server needs them
// to see the literal text.
QString FormatoDataPostgres(const QString& formato) {
  // Text in double quotes is literal in both dialects.
  QString resultado;
  bool literal = false;
  for (qsizetype i = 0; i < formato.size(); ++i) {
    const QChar c = formato.at(i);
    if (c == QLatin1Char('"')) literal = !literal;
    if (!literal && formato.mid(i, 4).compare(QLatin1String("RRRR"), Qt::CaseInsensitive) == 0) {
      resultado += QLatin1String("YYYY");
      i += 3;
    } else if (!literal && formato.mid(i, 2).compare(QLatin1String("RR"), Qt::CaseInsensitive) == 0) {
      resultado += QLatin1String("YY");
      i += 1;
    } else {
      resultado += c;
    }
  }
  return resultado;
}

// Appends one field to the select list under the alias X plus its record number. Two fields of
// record 1 both become X1, and that shared name is what later joins them into one line, so the
// calls must follow the order of the fields. A field without an expression leaves the list
// untouched.
void MontarColunaLayout(QString& tempSql, const TCampoLayout& campo, TRegras regras, const TTiposColunas& tipos) {
  const QString expressao = ExpressaoDoCampo(campo, regras, tipos);
  if (expressao.isEmpty()) return;
  const bool unicode = regras == TRegras::Estendidas && campo.tipo == QLatin1String("U");
  const QString alias = QStringLiteral("X%1%2").arg(campo.ordemRegistro).arg(unicode ? QStringLiteral("UNICODE") : QString());
  tempSql += tempSql.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral("\n, ");
  tempSql += expressao + QStringLiteral(" AS ") + Identificador(alias);
}

// The closing quote is part of the search, so the bare word UNICODE in a constant does not count.
bool TemColunaUnicode(const QString& tempSql) { return tempSql.contains(QLatin1String("UNICODE\"")); }

QString EmbrulhaSqlLayout(const QString& tempSql, const QString& sqlLayout) {
  // PostgreSQL wants a name for the derived table; the line break keeps a
  // trailing comment of the stored query from swallowing the parenthesis.
  const QString selecao = tempSql.isEmpty() ? QStringLiteral("SELECT NULL AS \"LINHA\"") : tempSql;
  // With no usable field the list is a single null, so the query still returns one row per data
  // row, each giving an empty line.
  return selecao + QStringLiteral("   FROM (") + sqlLayout + QStringLiteral("\n) LAYOUT_ETIQUETA");
}

// Makes repeated names distinct by a count: X1, X1, X2, X1 become X1, X1_1, X2, X1_2. The first
// keeps its name, and GrupoDaColuna undoes the numbering by cutting at the first underscore.
QStringList NomesNumerados(const QStringList& nomes) {
  QStringList numerados;
  QHash<QString, int> vistos;
  for (const QString& nome : nomes) {
    const int repeticao = vistos.value(nome, 0);
    vistos.insert(nome, repeticao + 1);
    numerados.append(repeticao == 0 ? nome : nome + QLatin1Char('_') + QString::number(repeticao));
  }
  return numerados;
}

QString GrupoDaColuna(const QString& nome) {
  const qsizetype sublinhado = nome.indexOf(QLatin1Char('_'));
  return sublinhado < 0 ? nome : nome.left(sublinhado);
}

// Removes control characters as well as blanks from both ends, but keeps a no-break space, where
// QString::trimmed would do the reverse for most of these.
QString AparaLinha(const QString& texto) {
  qsizetype inicio = 0;
  qsizetype fim = texto.size();
  while (inicio < fim && texto.at(inicio).unicode() <= ' ') ++inicio;
  while (fim > inicio && texto.at(fim - 1).unicode() <= ' ') --fim;
  return texto.mid(inicio, fim - inicio);
}

namespace {
QStringList NomesDaConsulta(TQuery& query) {
  QStringList nomes;
  for (int i = 0; i < query.Colunas(); ++i) nomes.append(query.NomeColuna(i));
  return NomesNumerados(nomes);
}
}  // namespace

// Joins neighbouring columns of one group into a line and writes it when the group changes. Values
// A, B and C in X1, X1_1 and X2 give the lines AB and C. Only neighbours are joined, so the
// columns must arrive sorted by record. Trimming waits for the finished line, which keeps the
// padding of fixed fields inside it.
void GravarLinhasEtiqueta(TQuery& query, const std::function<void(const QString&)>& escreveLinha) {
  const QStringList nomes = NomesDaConsulta(query);
  while (query.Next()) {
    // Starting with the first column's group prevents an empty line from being written before it.
    QString grupo = nomes.isEmpty() ? QString() : GrupoDaColuna(nomes.first());
    QString acumulado;
    for (int i = 0; i < nomes.size(); ++i) {
      const QString grupoColuna = GrupoDaColuna(nomes[i]);
      const QString valor = query.Value(i).toString();
      if (grupoColuna != grupo) {
        escreveLinha(AparaLinha(acumulado));
        acumulado = valor;
      } else {
        acumulado += valor;
      }
      grupo = grupoColuna;
    }
    // The last group has no following change to trigger its writing.
    escreveLinha(AparaLinha(acumulado));
  }
}

// Runs all columns of all rows together with no separator and no trimming. Columns whose name
// contains UNICODE hold hexadecimal text and are decoded before being added.
QString GravarTextoUnico(TQuery& query) {
  const QStringList nomes = NomesDaConsulta(query);
  QString texto;
  while (query.Next()) {
    for (int i = 0; i < nomes.size(); ++i) {
      const QString valor = query.Value(i).toString();
      texto += nomes[i].contains(QLatin1String("UNICODE")) ? HexParaUnicode(ParaAnsi(valor)) : valor;
    }
  }
  return texto;
}

// Returns each name once, in order of appearance, ignoring colons within quotes. A cast is passed
// over: in :dia::date the first colon of the pair is not followed by a letter and the second has a
// colon before it, so only dia is returned. A doubled quote closes and reopens the quoted text,
// which changes nothing.
QStringList ParametrosDoSql(const QString& sql) {
  // The same reading the SQL layer makes when it binds by name.
  QStringList nomes;
  QChar aspas;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql.at(i);
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      aspas = c;
      continue;
    }
    if (c != QLatin1Char(':') || (i > 0 && sql.at(i - 1) == QLatin1Char(':')) || i + 1 >= sql.size() ||
        !EhLetraDeNome(sql.at(i + 1)))
      continue;
    qsizetype fim = i + 1;
    while (fim < sql.size() && EhLetraDeNome(sql.at(fim))) ++fim;
    const QString nome = sql.mid(i + 1, fim - i - 1);
    if (!nomes.contains(nome)) nomes.append(nome);
    // The loop's own increment then lands on the first character after the name.
    i = fim - 1;
  }
  return nomes;
}

namespace {

// Skips a comment as the server reads it (block comments nest) and returns
// the position after it, or `i` when none starts there.
qsizetype DepoisDoComentario(const QString& sql, qsizetype i) {
  if (sql.mid(i, 2) == QLatin1String("--")) {
    const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
    return fim < 0 ? sql.size() : fim + 1;
  }
  if (sql.mid(i, 2) != QLatin1String("/*")) return i;
  // The depth lets an inner block end without ending the outer one. A block never closed runs to
  // the end of the text.
  int profundidade = 0;
  while (i < sql.size()) {
    if (sql.mid(i, 2) == QLatin1String("/*")) {
      ++profundidade;
      i += 2;
    } else if (sql.mid(i, 2) == QLatin1String("*/")) {
      i += 2;
      if (--profundidade == 0) return i;
    } else {
      ++i;
    }
  }
  return sql.size();
}

}  // namespace

// Accepts a text whose first word is SELECT, in any case, after blanks, comments or opening
// parentheses. Outside quotes and comments, a semicolon, dollar sign or backslash refuses it, even
// a semicolon at the very end. A text that begins with WITH, is empty or leaves a quote open is
// refused as well.
bool EhConsultaUnica(const QString& sql) {
  QString primeiraPalavra;
  QChar aspas;
  for (qsizetype i = 0; i < sql.size();) {
    const QChar c = sql.at(i);
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();
      ++i;
      continue;
    }
    // Comments are looked for only outside quotes, so two hyphens in a literal stay data.
    const qsizetype depois = DepoisDoComentario(sql, i);
    if (depois != i) {
      i = depois;
      continue;
    }
    // A dollar-quoted body can hide anything: no stored label query needs one.
    if (c == QLatin1Char(';') || c == QLatin1Char('$') || c == QLatin1Char('\\')) return false;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) aspas = c;
    if (primeiraPalavra.isEmpty() && c.isLetter()) {
      qsizetype fim = i;
      while (fim < sql.size() && sql.at(fim).isLetter()) ++fim;
      primeiraPalavra = sql.mid(i, fim - i);
      i = fim;
      continue;
    }
    if (primeiraPalavra.isEmpty() && !c.isSpace() && c != QLatin1Char('(')) return false;
    ++i;
  }
  return aspas.isNull() && primeiraPalavra.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
}

// Must run before the text reaches the server. An id with no stored layout arrives here as an
// empty text and is refused in the same way.
void VerificaSqlLayout(const QString& sql, double idLayout) {
  if (EhConsultaUnica(sql)) return;
  qWarning("Label layout %s: its stored SQL is not a single SELECT and was not run", qUtf8Printable(NumeroGeral(idLayout)));
  throw ETerva(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + NumeroGeral(idLayout) +
               QStringLiteral(") não é uma consulta única (SELECT). Por favor verifique."));
}

// Every parameter in the SQL needs a value; with exigirTodos, every value given must also appear
// in the SQL. Names match without regard to case, but binding uses the spelling found in the SQL.
// ParametrosDoSql lists :Id and :ID separately, so both get bound.
void VinculaParametros(TQuery& query, const TValoresParametros& valores, bool exigirTodos) {
  const QStringList noSql = ParametrosDoSql(query.SQL().join(QLatin1Char('\n')));
  if (exigirTodos) {
    for (const auto& [nome, valor] : valores) {
      const bool presente = std::any_of(noSql.begin(), noSql.end(), [&nome = nome](const QString& p) {
        return p.compare(nome, Qt::CaseInsensitive) == 0;
      });
      if (!presente) throw ETerva(QStringLiteral("Parâmetro '%1' não encontrado no SQL do layout.").arg(nome));
    }
  }
  for (const QString& parametro : noSql) {
    const auto valor = std::find_if(valores.begin(), valores.end(), [&](const auto& v) {
      return v.first.compare(parametro, Qt::CaseInsensitive) == 0;
    });
    if (valor == valores.end())
      throw ETerva(QStringLiteral("Parâmetro '%1' do SQL do layout sem valor.").arg(parametro));
    query.Bind(parametro, valor->second);
  }
}

namespace {

struct TLayoutRegistros {
  QString sql;
  std::vector<TCampoLayout> campos;
};

// The layout's query and its fields (records without fields add none) in
// one read.
TLayoutRegistros LeLayoutRegistros(QSqlDatabase db, double idLayout, TRegras regras) {
  // The left joins keep a row for a layout that has no records or fields, so its SQL is still
  // read. The order by puts the fields of a record side by side, which GravarLinhasEtiqueta needs
  // to build whole lines.
  TQuery q(QStringLiteral("select l.sql, r.ordem as ordem_registro, c.id_layout_exp_campo, c.id_layout_exp_registro,\n"
                          "       c.ordem, c.tipo, c.formato, c.tamanho, c.conteudo, c.nome, r.fixo%1\n"
                          "  from terva_ven.layout_exp l\n"
                          "  left join terva_ven.layout_exp_registro r on r.id_layout_exp = l.id_layout_exp\n"
                          "  left join terva_ven.layout_exp_campo c on c.id_layout_exp_registro = r.id_layout_exp_registro\n"
                          " where l.id_layout_exp = :id_layout_exp\n"
                          " order by r.ordem, c.ordem")
               .arg(regras == TRegras::Estendidas ? QStringLiteral(", c.elimina_espaco_vazio") : QString()),
           db);
  q.Reutiliza().Bind(QStringLiteral("id_layout_exp"), idLayout).Exec();
  TLayoutRegistros layout;
  while (q.Next()) {
    layout.sql = q.Value(QStringLiteral("sql")).toString();
    if (q.Value(QStringLiteral("id_layout_exp_campo")).isNull()) continue;
    TCampoLayout c;
    c.ordemRegistro = q.Value(QStringLiteral("ordem_registro")).toInt();
    c.tipo = q.Value(QStringLiteral("tipo")).toString();
    c.formato = q.Value(QStringLiteral("formato")).toString();
    // Kept as a variant so that a null size stays distinct from zero.
    c.tamanho = q.Value(QStringLiteral("tamanho"));
    c.conteudo = q.Value(QStringLiteral("conteudo")).toString();
    c.fixo = q.Value(QStringLiteral("fixo")).toInt();
    if (regras == TRegras::Estendidas) c.eliminaEspacoVazio = q.Value(QStringLiteral("elimina_espaco_vazio")).toInt();
    layout.campos.push_back(std::move(c));
  }
  return layout;
}

// The column types of a layout query follow from its text and the schema:
// learnt on its first run in a database and kept, so that a label costs one
// read of the layout and one run of the wrapped query.
TTiposColunas TiposDoLayout(QSqlDatabase db, const QString& sqlLayout, const TValoresParametros& valores,
                            bool exigirTodos) {
  static std::mutex trava;
  static QHash<QString, TTiposColunas> conhecidos;
  // The key joins server, port, database and the full query text, so an edited layout query is
  // learnt afresh. Entries stay until the program ends.
  const QString chave = db.hostName() + QLatin1Char(':') + QString::number(db.port()) + QLatin1Char('/') +
                        db.databaseName() + QLatin1Char('\n') + sqlLayout;
  {
    const std::lock_guard<std::mutex> bloqueio(trava);
    if (const auto it = conhecidos.constFind(chave); it != conhecidos.constEnd()) return *it;
  }
  // The lock is not held while the query runs, so a slow one does not block other layouts. Two
  // threads may then learn the same query at once; the later insert just replaces the earlier
  // entry.
  TQuery layout(sqlLayout, db);
  VinculaParametros(layout, valores, exigirTodos);
  layout.Exec();
  const TTiposColunas tipos = TiposDasColunas(layout.Qt().record());
  const std::lock_guard<std::mutex> bloqueio(trava);
  conhecidos.insert(chave, tipos);
  return tipos;
}

}  // namespace

std::vector<TCampoLayout> CamposDoLayout(QSqlDatabase db, double idLayout, TRegras regras) {
  return LeLayoutRegistros(db, idLayout, regras).campos;
}

QStringList LinhasEtiquetaRegistros(QSqlDatabase db, double idLayout, const TValoresParametros& valores,
                                    bool exigirTodos) {
  const TLayoutRegistros layout = LeLayoutRegistros(db, idLayout, TRegras::Basicas);
  VerificaSqlLayout(layout.sql, idLayout);
  const TTiposColunas tipos = TiposDoLayout(db, layout.sql, valores, exigirTodos);
  QString tempSql;
  for (const TCampoLayout& campo : layout.campos) MontarColunaLayout(tempSql, campo, TRegras::Basicas, tipos);
  // A layout's label statement is prepared once per connection and layout.
  TQuery embrulhada(EmbrulhaSqlLayout(tempSql, layout.sql), db);
  embrulhada.Reutiliza();
  // The layout's query sits inside the wrapped one with its parameters still unbound, so they are
  // bound again here. This also applies the exigirTodos check when the types came from the cache.
  VinculaParametros(embrulhada, valores, exigirTodos);
  embrulhada.Exec();
  QStringList linhas;
  GravarLinhasEtiqueta(embrulhada, [&](const QString& linha) { linhas.append(linha); });
  return linhas;
}

// ---- template layouts ----

QString ValorComoTexto(const QVariant& valor) {
  if (valor.isNull()) return {};
  const int id = valor.metaType().id();
  if (id == QMetaType::QDate) return platform::DataParaTexto(valor.toDate());
  if (id == QMetaType::QDateTime) {
    const QDateTime dh = valor.toDateTime();
    if (dh.time() == QTime(0, 0)) return platform::DataParaTexto(dh.date());
    return dh.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  }
  if (id == QMetaType::Double) return NumeroGeral(valor.toDouble());
  return valor.toString();
}

QString PreencheModelo(const QString& modelo, const QStringList& colunas, const QList<QVariant>& valores) {
  QString texto = modelo;
  for (int i = 0; i < colunas.size(); ++i) {
    const QString marca = QStringLiteral("<<") + colunas[i] + QStringLiteral(">>");
    // A column is filled in only if its mark occurs in exactly the column's spelling; once it
    // does, marks differing only in case are replaced too. The UNICODE mark below needs the exact
    // spelling throughout. Marks that match no column stay in the text.
    if (texto.contains(marca, Qt::CaseSensitive)) texto.replace(marca, ValorComoTexto(valores[i]), Qt::CaseInsensitive);
    const QString marcaUnicode = QStringLiteral("<<UNICODE ") + colunas[i] + QStringLiteral(">>");
    if (texto.contains(marcaUnicode, Qt::CaseSensitive))
      texto.replace(marcaUnicode, HexParaUnicode(ParaAnsi(valores[i].toString())), Qt::CaseSensitive);
  }
  return texto;
}

// The list keeps ownership of the parameter returned. The first match wins, and null means there
// is none.
TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& nome) const {
  for (const auto& p : itens_)
    if (p->nome.compare(nome, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

// Builds one text per data row, or an empty list when there are no rows. The stored SQL must be
// filled in even when a substitute replaces it, and the one actually used is the one checked.
QStringList TParametrosEtiquetaList::Textos(const QString& sqlSubstituto, const QString& resolucaoPedida,
                                            double idLayout, const QString& database) const {
  QSqlDatabase db = ConexaoPorNome(database);
  QString resolucao = resolucaoPedida.trimmed();
  if (resolucao.isEmpty()) resolucao = ResolucaoImpressoraEstacao(db);
  const QString id = NumeroGeral(idLayout);
  TQuery layout(QStringLiteral("select sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi\n"
                               "  from terva_ven.layout_exp where id_layout_exp = :id_layout_exp and novo_layout = 1"),
                db);
  if (!layout.Bind(QStringLiteral("id_layout_exp"), idLayout).Open())
    throw ETerva(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));
  const QString sqlLayout = layout.Value(0).toString();
  if (sqlLayout.trimmed().isEmpty())
    throw ETerva(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
                 QStringLiteral(") está vazio. Por favor verifique."));
  static const QStringList kResolucoes{QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("600")};
  // The position picks both the dpi label and the template column: resolution 2 gives index 1, so
  // 300 dpi and column 2 of the select, as column 0 is the SQL.
  const int indice = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.indexOf(resolucao);
  const QString modelo = indice < 0 ? QString() : layout.Value(1 + indice).toString();
  if (indice >= 0 && modelo.trimmed().isEmpty())
    throw ETerva(QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (").arg(kResolucoes[indice]) + id +
                 QStringLiteral(") está vazio. Por favor verifique."));

  const QString sqlDados = sqlSubstituto.trimmed().isEmpty() ? sqlLayout : sqlSubstituto;
  VerificaSqlLayout(sqlDados, idLayout);
  TQuery dados(sqlDados, db);
  // The loop goes by the names in the SQL, so a parameter in the list that the SQL does not
  // mention is ignored.
  for (const QString& nome : ParametrosDoSql(dados.SQL().join(QLatin1Char('\n')))) {
    const TParametrosEtiqueta* parametro = GetParam(nome);
    if (!parametro)
      throw ETerva(QStringLiteral("Parâmetro (") + nome + QStringLiteral(") informado no SQL do Layout de Etiqueta (") +
                   id + QStringLiteral(") não previsto na Rotina de Impressão"));
    bool ok = false;
    const QVariant valor = ValorTipado(*parametro, ok);
    if (!ok)
      throw ETerva(QStringLiteral("Atenção Problemas no parâmetro ") + nome + QStringLiteral(" com valor ") +
                   parametro->valor.toString() + QStringLiteral(" e tipo de dados ") +
                   QString::number(int(parametro->tipoDados)));
    dados.Bind(nome, valor);
  }
  dados.Exec();
  QStringList colunas;
  for (int i = 0; i < dados.Colunas(); ++i) colunas.append(dados.NomeColuna(i));
  QStringList textos;
  while (dados.Next()) {
    QList<QVariant> valores;
    for (int i = 0; i < colunas.size(); ++i) valores.append(dados.Value(i));
    textos.append(PreencheModelo(modelo, colunas, valores));
  }
  return textos;
}

// Each label is marked as used only after it is sent: an exception while sending the third leaves
// two marked and ends the run. With no rows nothing is sent and the result is still true.
bool TParametrosEtiquetaList::ImprimirEtiquetaZPL(const QString& porta, const QString& sqlSubstituto,
                                                  const QString& resolucao, double idLayout,
                                                  const QString& database) const {
  // Every row is read before the first label goes out: the marks of use run
  // on the same connection.
  for (const QString& texto : Textos(sqlSubstituto, resolucao, idLayout, database)) {
    EnviarImpressora(texto, porta);
    RegistraUsoLayout(database, idLayout);
  }
  return true;
}

// Gives the same texts as printing would, without sending them or marking the layout as used.
QStringList TParametrosEtiquetaList::TextosEtiquetaZPL(const QString& sqlSubstituto, const QString& resolucao,
                                                       double idLayout, const QString& database) const {
  return Textos(sqlSubstituto, resolucao, idLayout, database);
}

/*
 * Answers short questions from the database and the workstation, and rewrites text for SQL and hex
 * input. The database helpers keep no state here: they build a TQuery, bind values and read at
 * most the first row, on the shared connection except where RegistraUsoLayout resolves one through
 * ConexaoPorNome. LogotipoEmpresa and ProximaSequencia put their select inside a TSavepoint
 * because they handle its failure themselves; elsewhere errors go up to the caller.
 * GravaClausulaIn adds rows under a numeric key, which LimpaClausulaIn deletes as a group.
 */
#include "host/U_TERVA.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

#include "host/Database1.h"
#include "host/Query.h"
#include "platform/TDateTime.h"
#include "platform/Workstation.h"

QSqlDatabase ConexaoPorNome(const QString& database) {
  if (database.compare(QLatin1String(TDatabase1::DatabaseName), Qt::CaseInsensitive) == 0) return DataBase();
  return QSqlDatabase::database(database);
}

QString RetornaUsuario() {
  // The login, as the host knows its users, even after the role switch.
  TQuery q(QStringLiteral("select upper(session_user) \"USER\""));
  q.Open();
  return q.Value(QStringLiteral("USER")).toString();
}

double DataHoraServidor() {
  // clock_timestamp() keeps moving inside a transaction, where now() would stay at its start;
  // fractions of a second are cut off.
  TQuery q(QStringLiteral("SELECT date_trunc('second', clock_timestamp())::timestamp \"Data\""));
  q.Open();
  return platform::ParaTDateTime(q.Value(QStringLiteral("Data")).toDateTime());
}

QVariant RetornaEmpresa() {
  TQuery q(QStringLiteral("select terva.pkg_terva__get_empresa() EMPRESA"));
  q.Open();
  const QVariant v = q.Value(QStringLiteral("EMPRESA"));
  // No current company comes back as an invalid QVariant, so it stays distinct from company 0.
  return v.isNull() ? QVariant() : QVariant(v.toInt());
}

QString NomeEmpresa(double empresa) {
  // Zero or less means all companies and needs no query; a positive code without a row gives an
  // empty name.
  if (empresa <= 0) return QStringLiteral("<Todas>");
  TQuery q(QStringLiteral("select RAZAO_SOCIAL NOME from TERVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
  q.Bind(QStringLiteral("empresa"), empresa);
  return q.Open() ? q.Value(QStringLiteral("NOME")).toString().toUpper() : QString();
}

QImage LogotipoEmpresa() {
  try {
    TQuery q(QStringLiteral("SELECT LOGOTIPO FROM TERVA_FIS.EMPRESA\n"
                            " WHERE CODIGO_EMPRESA = TERVA.PKG_TERVA__GET_EMPRESA()"));
    // Without the savepoint a failing select would abort the caller's transaction, although the
    // catch below turns the failure into an empty image.
    TSavepoint sp;
    const bool achou = q.Open();
    sp.Libera();
    if (!achou || q.Value(0).isNull()) return {};
    return QImage::fromData(q.Value(0).toByteArray());
  } catch (...) {
    return {};
  }
}

double ProximaSequencia(const QString& sequencia) {
  const QString nome = sequencia.trimmed();
  try {
    // nextval is not undone by a rollback, so a number taken here is spent and gaps can appear.
    TQuery q(QStringLiteral("SELECT nextval(:sequencia) SEQUENCIAL"));
    TSavepoint sp;
    q.Bind(QStringLiteral("sequencia"), nome.toLower());
    q.Open();
    sp.Libera();
    return q.Value(QStringLiteral("SEQUENCIAL")).toDouble();
  } catch (const std::exception&) {
    throw ETerva(QStringLiteral("Sequence %1 não existe!").arg(nome));
  }
}

namespace {
QString ValorComoTexto(const QVariant& valor) {
  switch (valor.typeId()) {
    case QMetaType::QDate: return valor.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    // 17 significant digits carry a double without loss, and a whole number gets no decimals:
    // 1234.0 becomes "1234".
    case QMetaType::Float: return QString::number(valor.toDouble(), 'g', 17);
    default: return valor.toString();
  }
}
}  // namespace

QVariant BuscaValor(TNomeSql tabela, TNomeSql coluna, TNomeSql colunaChave, TNomeSql condicao,
                    const QVariant& chave) {
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :chave")
                    .arg(QLatin1String(coluna.texto), QLatin1String(tabela.texto), QLatin1String(colunaChave.texto));
  // The parentheses keep an "or" inside the condition from bypassing the key: "A = 1 or B = 2"
  // still applies just to rows matching :chave.
  if (*condicao.texto) sql += QStringLiteral("\nAND (%1)").arg(QLatin1String(condicao.texto));
  TQuery q(sql);
  q.Bind(QStringLiteral("chave"), ValorComoTexto(chave));
  return q.Open() ? q.Value(0) : QVariant();
}

QVariant BuscaConfig(TNomeSql coluna) {
  TQuery q(QStringLiteral("SELECT %1 FROM TERVA.CONFIG_TERVA LIMIT 1").arg(QLatin1String(coluna.texto)));
  return q.Open() ? q.Value(0) : QVariant();
}

void LimpaClausulaIn(int chave) {
  TQuery(QStringLiteral("DELETE FROM TERVA.CLAUSULA_IN WHERE CHAVE = :Chave")).Bind(QStringLiteral("Chave"), chave).Exec();
}

void GravaClausulaIn(int chave, const QVariant& valor) {
  QString coluna;
  QVariant dados;
  // The value's type picks the column that receives it. Null and unlisted types, such as qlonglong
  // or bool, raise ETerva before any SQL runs.
  switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
      coluna = QStringLiteral("NUMERO");
      dados = valor.toDouble();
      break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      coluna = QStringLiteral("DATA");
      dados = valor.toDateTime();
      break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
      coluna = QStringLiteral("CARACTER");
      dados = valor.toString();
      break;
    default:
      throw ETerva(QStringLiteral("Tipo de dado inválido!"));
  }
  // The column name is one of the three literals above, so building it into the text is no way in
  // for the value, which is bound.
  TQuery(QStringLiteral("INSERT INTO TERVA.CLAUSULA_IN ( CHAVE , %1 ) VALUES ( :CHAVE , :DADOS )").arg(coluna))
      .Bind(QStringLiteral("CHAVE"), chave)
      .Bind(QStringLiteral("DADOS"), dados)
      .Exec();
}

void RegistraUsoLayout(const QString& database, double idLayout) {
  TQuery(QStringLiteral(" select terva_ven.pkg_layout_exp__setar_data_utilizacao(:id_layout_exp) "),
         ConexaoPorNome(database))
      .Bind(QStringLiteral("id_layout_exp"), idLayout)
      .Exec();
}

QString NomeTerminal() {
  const QString cliente = qEnvironmentVariable("ClientName");
  const QString aparado = cliente.trimmed();
  // A client name under four characters counts as unusable: " pc7 " trims to three and gives the
  // computer's name, while "caixa01" gives "CAIXA01".
  const bool usaComputador = aparado.isEmpty() || aparado == QLatin1String("Console") ||
                             aparado == QLatin1String("MS Sans Serif") || aparado.size() < 4 ||
                             cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0x00FF));
  return (usaComputador ? platform::NomeComputador() : aparado).toUpper();
}

QString PastaTemporaria() { return platform::PastaTemporariaSistema(); }

QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto) {
  // An empty search text would match at the same position forever, since the loop advances by its
  // length.
  if (procurado.isEmpty()) return texto;
  QString resultado;
  qsizetype inicio = 0;
  for (qsizetype achado; (achado = texto.indexOf(procurado, inicio, Qt::CaseSensitive)) >= 0;
       inicio = achado + procurado.size()) {
    resultado += QStringView(texto).mid(inicio, achado - inicio);
    resultado += substituto;
  }
  resultado += QStringView(texto).mid(inicio);
  return resultado;
}

void SubstituiTextoSQL(TQuery& query, const QString& procurado, const QString& substituto) {
  // Call it before Exec. Each line is searched alone, so a marker split over two lines is not
  // found.
  for (QString& linha : query.SQL()) linha = SubstituiTexto(linha, procurado, substituto);
}

QString HexParaUnicode(const QByteArray& hexadecimal) {
  // An odd last digit is dropped to keep the pairs aligned, and below an odd last byte too. The
  // bytes are read in machine order: on little-endian, "4100420" becomes 41 00 42 and yields "A".
  const QByteArray bytes = QByteArray::fromHex(hexadecimal.left(hexadecimal.size() / 2 * 2));
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

/*
 * Audits a finished run by comparing what the database recorded with what the printers received
 * and the stations journaled. SQL rules look for offending rows on their own; the label checks
 * first read the job and journal files, load the weighings of the chosen terminals, and match
 * labels to weighings by order, box and weight. That one matching feeds both the totals per order
 * and the count of missing, repeated and orphan labels. A query that fails throws
 * std::runtime_error and ends the audit, while a file that cannot be opened is skipped.
 */
#include "tools/InvariantesEstoque.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace {

// Limits the failure texts kept per check, not the count: totalFalhas goes on rising, and Ok() and
// the report's final tally rely on it.
constexpr int kFalhasMostradas = 5;

void Falha(TVerificacao& v, const QString& texto) {
  if (v.falhas.size() < kFalhasMostradas) v.falhas << texto;
  ++v.totalFalhas;
}

// Runs one forward-only query, throwing the driver's message on failure. The prefix is bound only
// when the SQL names :PREFIXO, so rules over a whole table can use the same helper. One bind
// serves every place the name appears in the statement, and the % added here makes LIKE match by
// the start of the terminal name.
QSqlQuery Consulta(QSqlDatabase& db, const QString& sql, const QString& prefixo) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  if (sql.contains(QLatin1String(":PREFIXO"))) q.bindValue(QStringLiteral(":PREFIXO"), prefixo + QLatin1Char('%'));
  if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  return q;
}

// Each query lists offenders (first column: their description) and the
// check's number of cases comes from `casos`.
TVerificacao Regra(QSqlDatabase& db, const QString& prefixo, const QString& nome, const QString& casos,
                   const QString& infratores) {
  // The verdict comes from the offender rows alone. The case count is for the report, so a rule
  // with zero cases and no offenders passes.
  TVerificacao v;
  v.nome = nome;
  QSqlQuery c = Consulta(db, casos, prefixo);
  if (c.next()) v.casos = c.value(0).toLongLong();
  QSqlQuery q = Consulta(db, infratores, prefixo);
  while (q.next()) Falha(v, q.value(0).toString());
  return v;
}

// One whole box label at a printer, as its traceability code names it.
struct TLinhaEtiqueta {
  qint64 ordem = 0;
  QString caixa;
  QString produto;
  double peso = 0;
};

struct TRegistros {
  QList<TLinhaEtiqueta> etiquetas;  // every whole label of every job
  // Holds one step per id, the latest line read. An id left at "impresso" or "imprimindo" with no
  // row in the database marks a station that stopped before its commit.
  QHash<qint64, QString> diario;    // weighing id -> the last step journaled
  QHash<qint64, int> segundasVias;  // weighing id -> second copies a station's start printed
  qint64 trabalhos = 0;
  qint64 parciais = 0;
};

// Turns "41,42" into 41 and 42. Empty pieces are dropped, so a trailing comma adds no id that
// would upset the count compared in Cargas.
QList<qint64> Ids(const QByteArray& lista) {
  QList<qint64> ids;
  for (const QByteArray& id : lista.split(','))
    if (!id.trimmed().isEmpty()) ids << id.trimmed().toLongLong();
  return ids;
}

// The box label's traceability code, "CX:box;PR:product;OP:order;...;PL:net",
// in a label that reached its end (^XZ): a label the printer got only in
// part prints nothing whole.
void LeTrabalho(const QString& caminho, TRegistros& r) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return;
  // Latin-1 maps each byte to one character, so binary data in a job cannot break the decoding
  // ahead of the pattern.
  const QString dados = QString::fromLatin1(f.readAll());
  ++r.trabalhos;
  // The four captures are box, product, order and net weight. Excluding ^ between OP and PL keeps
  // the whole code inside one printer field, and the lazy tail stops at the nearest ^XZ, so a job
  // holding several labels gives one match for each.
  static const QRegularExpression rotulo(
      QStringLiteral("CX:([^;^]*);PR:([^;^]*);OP:([0-9]+);[^^]*PL:([0-9.]+)\\^FS.*?\\^XZ"),
      QRegularExpression::DotMatchesEverythingOption);
  bool inteiro = false;
  for (auto it = rotulo.globalMatch(dados); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    r.etiquetas << TLinhaEtiqueta{m.captured(3).toLongLong(), m.captured(1), m.captured(2), m.captured(4).toDouble()};
    inteiro = true;
  }
  // Counts the job, not the label: a job with one whole label followed by a cut one is not
  // partial.
  if (!inteiro) ++r.parciais;
}

void LeDiario(const QString& caminho, TRegistros& r) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& linha : f.readAll().split('\n')) {
    const QList<QByteArray> campos = linha.split(' ');
    // Skips blank lines, such as the piece after the last newline, and lines cut before their ids.
    if (campos.size() < 2) continue;
    // Second copies are tallied apart so that they do not overwrite the last step of the weighing
    // they repeat.
    const bool segundaVia = campos[0] == "segunda-via";
    for (qint64 id : Ids(campos[1]))
      if (segundaVia)
        ++r.segundasVias[id];
      else
        r.diario[id] = QString::fromUtf8(campos[0]);
  }
}

TRegistros LeRegistros(const QString& pasta) {
  TRegistros r;
  QDirIterator it(pasta, {QStringLiteral("job-*.prn"), QStringLiteral("diario-*.txt")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    if (caminho.endsWith(QLatin1String(".prn")))
      LeTrabalho(caminho, r);
    else
      LeDiario(caminho, r);
  }
  return r;
}

struct TPesagemNoBanco {
  qint64 ordem = 0;
  double peso = 0;
  QString caixa;  // the number of the box the weighing consumed or created
};

// The left join keeps weighings that have no box. Those take the name DS plus their id, such as
// DS57, which must equal the text the label carries or Associa finds no match; the bigint cast
// keeps decimals out of that text.
QHash<qint64, TPesagemNoBanco> Pesagens(QSqlDatabase& db, const QString& prefixo) {
  QHash<qint64, TPesagemNoBanco> pesagens;
  QSqlQuery q = Consulta(db, QStringLiteral(
      "SELECT d.id_pesagem_desossa, d.id_ordem_producao, d.peso, "
      "       coalesce(l.numero_caixa, 'DS' || d.id_pesagem_desossa::bigint) "
      "  FROM terva_pec.pesagem_desossa d LEFT JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = d.id_lote_entrada "
      " WHERE d.nome_terminal LIKE :PREFIXO"), prefixo);
  while (q.next())
    pesagens[q.value(0).toLongLong()] = {q.value(1).toLongLong(), q.value(2).toDouble(), q.value(3).toString()};
  return pesagens;
}

// The labels of each committed weighing: those naming its order and box with
// its weight. A box is the weighing's number when it made none, so a number
// a rolled-back weighing printed comes back with the next one: its label is
// told apart by its weight, or counted as the rolled-back one's.
struct TEtiquetasPorPesagem {
  QHash<qint64, QList<TLinhaEtiqueta>> daPesagem;
  qint64 semPesagem = 0;
};

// Indexes the weighings by order and box, then credits each label to at most one of them. Labels
// that fit none are only counted here; Etiquetas decides whether the journals explain them.
TEtiquetasPorPesagem Associa(const QHash<qint64, TPesagemNoBanco>& pesagens, const TRegistros& r) {
  QHash<QPair<qint64, QString>, QList<qint64>> porCaixa;
  for (auto it = pesagens.begin(); it != pesagens.end(); ++it) porCaixa[{it->ordem, it->caixa}] << it.key();
  TEtiquetasPorPesagem a;
  for (const TLinhaEtiqueta& e : r.etiquetas) {
    // Zero stands for "no match", so this relies on weighing ids never being zero. The tolerance
    // is half a gram: a label of 1.250 fits a recorded 1.2504 but not 1.251.
    qint64 achada = 0;
    for (qint64 id : porCaixa.value({e.ordem, e.caixa}))
      if (qAbs(pesagens.value(id).peso - e.peso) <= 0.0005) achada = id;
    if (achada)
      a.daPesagem[achada] << e;
    else
      ++a.semPesagem;
  }
  return a;
}

// Every committed weighing has its label, with its own box number and weight,
// exactly once; a label without its weighing is allowed only where a killed
// station explains it.
TVerificacao Etiquetas(const QHash<qint64, TPesagemNoBanco>& pesagens, const TRegistros& r,
                       const TEtiquetasPorPesagem& a, bool orfasPermitidas, TEtiquetasOrfas& orfas) {
  TVerificacao v;
  v.nome = QStringLiteral("a label job for every committed weighing, none for a rolled-back one");
  v.casos = pesagens.size();
  // Starts from the labels that matched nothing and grows below with surplus copies, since a
  // surplus copy may belong to a weighing that was rolled back with the same box and weight.
  qint64 semPesagem = a.semPesagem;
  for (auto it = pesagens.begin(); it != pesagens.end(); ++it) {
    const qint64 vezes = a.daPesagem.value(it.key()).size();
    // A committed weighing without a label fails even when orphans are allowed; that permission
    // covers extra labels, not missing ones.
    if (vezes == 0) Falha(v, QStringLiteral("weighing %1 (order %2, box %3, %4 kg) has no label")
                                 .arg(it.key()).arg(it->ordem).arg(it->caixa).arg(it->peso));
    // A second copy the station's start printed is the one extra label allowed.
    const qint64 segundas = std::min<qint64>(std::max<qint64>(vezes - 1, 0), r.segundasVias.value(it.key()));
    orfas.segundasVias += segundas;
    // With 3 labels and 1 journaled second copy, one copy is accepted and 3 - 1 - 1 = 1 is
    // surplus. With no label the result is -1, which the tests below ignore.
    const qint64 alem = vezes - 1 - segundas;
    if (alem > 0 && !orfasPermitidas)
      Falha(v, QStringLiteral("weighing %1 printed %2 times").arg(it.key()).arg(vezes));
    if (alem > 0) semPesagem += alem;
  }
  // What the journals say was printed for weighings that never committed.
  for (auto it = r.diario.begin(); it != r.diario.end(); ++it) {
    // Only ids absent from the database count as orphans. One whose last step is "commit" falls in
    // neither group, so its label stays unexplained and shows up as a failure.
    if (pesagens.contains(it.key())) continue;
    if (it.value() == QLatin1String("impresso")) ++orfas.aposImpressao;
    if (it.value() == QLatin1String("imprimindo")) ++orfas.durantImpressao;
  }
  const qint64 explicadas = orfas.aposImpressao + orfas.durantImpressao;
  // Three labels without a weighing against two journaled interruptions leave one unexplained. The
  // floor at zero is needed because a station can journal "imprimindo" and stop before a whole
  // label gets through, so the journals may explain more labels than exist.
  orfas.semDiario = std::max<qint64>(0, semPesagem - explicadas);
  // When orphans are not allowed, one such label is enough to fail and the text reports 0
  // explained. When they are allowed, only the unexplained remainder fails.
  if (semPesagem > 0 && (!orfasPermitidas || orfas.semDiario > 0))
    Falha(v, QStringLiteral("%1 labels printed for weighings not recorded (journal explains %2)")
                 .arg(semPesagem).arg(orfasPermitidas ? explicadas : 0));
  orfas.trabalhosParciais = r.parciais;
  return v;
}

// Per order, the rows the database counts and weighs against the weighings
// the printers were given for them: two records written apart must agree.
TVerificacao Totais(QSqlDatabase& db, const QString& prefixo, const QHash<qint64, TPesagemNoBanco>& pesagens,
                    const TEtiquetasPorPesagem& a) {
  TVerificacao v;
  v.nome = QStringLiteral("every order's totals equal the sum of its rows and of its labels");
  QHash<qint64, QPair<qint64, double>> etiquetas;
  for (auto it = pesagens.begin(); it != pesagens.end(); ++it)
    for (const TLinhaEtiqueta& l : a.daPesagem.value(it.key()).mid(0, 1)) {
      etiquetas[it->ordem].first += 1;
      etiquetas[it->ordem].second += l.peso;
    }
  QSqlQuery q = Consulta(db, QStringLiteral(
      "SELECT d.id_ordem_producao, count(*), sum(d.peso) "
      "  FROM terva_pec.pesagem_desossa d WHERE d.nome_terminal LIKE :PREFIXO GROUP BY d.id_ordem_producao"), prefixo);
  while (q.next()) {
    ++v.casos;
    const qint64 ordem = q.value(0).toLongLong();
    const qint64 linhas = q.value(1).toLongLong();
    const double peso = q.value(2).toDouble();
    const auto e = etiquetas.value(ordem);
    // Each label may differ from its row by half a gram, so the allowance grows with the rows,
    // plus one for the sum itself: 10 rows allow 0.0055 kg.
    if (e.first != linhas || qAbs(e.second - peso) > 0.0005 * double(linhas + 1))
      Falha(v, QStringLiteral("order %1: rows %2 / %3 kg, labels %4 / %5 kg")
                   .arg(ordem).arg(linhas).arg(peso, 0, 'f', 3).arg(e.first).arg(e.second, 0, 'f', 3));
  }
  return v;
}

}  // namespace

// Orphan counts do not decide the result by themselves; they matter only through the failures that
// Etiquetas recorded.
bool TResultadoInvariantes::Ok() const {
  for (const TVerificacao& v : verificacoes)
    if (!v.Ok()) return false;
  return true;
}

QString TResultadoInvariantes::Texto() const {
  QString t;
  for (const TVerificacao& v : verificacoes) {
    t += QStringLiteral("%1 %2 (%3 checked)\n").arg(v.Ok() ? QStringLiteral("[ok]  ") : QStringLiteral("[FAIL]"), v.nome)
             .arg(v.casos);
    for (const QString& f : v.falhas) t += QStringLiteral("         %1\n").arg(f);
    // With 8 failures, five are listed and this line adds "... 8 in all".
    if (v.totalFalhas > v.falhas.size()) t += QStringLiteral("         ... %1 in all\n").arg(v.totalFalhas);
  }
  t += QStringLiteral("weighings %1, label jobs %2\n").arg(pesagens).arg(trabalhos);
  t += QStringLiteral("label printed, weighing rolled back: %1 after the label reached the printer (print -> commit "
                      "window), %2 while the printer was taking it, %3 unexplained; jobs with no whole label: %4\n")
           .arg(orfas.aposImpressao).arg(orfas.durantImpressao).arg(orfas.semDiario).arg(orfas.trabalhosParciais);
  t += QStringLiteral("labels printed again as a second copy by a station's start: %1\n").arg(orfas.segundasVias);
  return t;
}

// The pallets a load run put in the plant (public.carga_pallet_caixa: which
// box it put on which pallet) and the loads the stations committed
// (cargas-*.txt: "carga GRAMS ids" after each commit). None of them when the
// run read no pallet.
static QList<TVerificacao> Cargas(QSqlDatabase& db, const QString& prefixo, const QString& pasta) {
  QList<TVerificacao> v;
  // to_regclass gives NULL for a table that does not exist, where selecting from it would make
  // Consulta throw. Returning early leaves out the load sums too.
  QSqlQuery existe = Consulta(db, QStringLiteral("SELECT to_regclass('public.carga_pallet_caixa') IS NOT NULL"), prefixo);
  if (!existe.next() || !existe.value(0).toBool()) return v;
  // A box must have been weighed 0 times while its pallet stands and exactly once after it was
  // dismantled. One weighing on a standing pallet is therefore an offender, as is an unweighed box
  // of a dismantled one. Weighings from all terminals count, not just those with the prefix.
  v << Regra(db, prefixo, QStringLiteral("every box of a pallet consumed exactly once, a pallet whole or not at all"),
             QStringLiteral("SELECT count(*) FROM public.carga_pallet_caixa"),
             QStringLiteral("SELECT 'pallet ' || c.id_pallet || ' box ' || c.id_lote_entrada || ' weighed ' || "
                            "       (SELECT count(*) FROM terva_pec.pesagem_desossa d "
                            "         WHERE d.id_lote_entrada = c.id_lote_entrada) || "
                            "       ' times, pallet dismantled: ' || (p.data_desmontagem IS NOT NULL) "
                            "  FROM public.carga_pallet_caixa c JOIN terva_pcp.pallet p USING (id_pallet) "
                            " WHERE (SELECT count(*) FROM terva_pec.pesagem_desossa d "
                            "         WHERE d.id_lote_entrada = c.id_lote_entrada) "
                            "       <> CASE WHEN p.data_desmontagem IS NULL THEN 0 ELSE 1 END"));
  // Looks at the same event from the box's side: once the pallet has a dismantling date, no box
  // row may still point to it.
  v << Regra(db, prefixo, QStringLiteral("a dismantled pallet has no box left on it"),
             QStringLiteral("SELECT count(*) FROM terva_pcp.pallet WHERE data_desmontagem IS NOT NULL "
                            "AND id_pallet IN (SELECT id_pallet FROM public.carga_pallet_caixa)"),
             QStringLiteral("SELECT 'pallet ' || p.id_pallet || ' still holds box ' || l.id_lote_entrada "
                            "  FROM terva_pcp.pallet p JOIN terva_pcp.lote_entrada l ON l.id_pallet = p.id_pallet "
                            " WHERE p.data_desmontagem IS NOT NULL "
                            "   AND p.id_pallet IN (SELECT id_pallet FROM public.carga_pallet_caixa)"));
  TVerificacao soma;
  soma.nome = QStringLiteral("the weights recorded for a load sum to the weighed load");
  QDirIterator arquivos(pasta, {QStringLiteral("cargas-*.txt")}, QDir::Files, QDirIterator::Subdirectories);
  while (arquivos.hasNext()) {
    QFile f(arquivos.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& linha : f.readAll().split('\n')) {
      const QList<QByteArray> c = linha.split(' ');
      // Expects exactly three fields, as in "carga 12500 41,42"; other lines, the empty last one
      // included, are passed over.
      if (c.size() != 3 || c[0] != "carga") continue;
      ++soma.casos;
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT round(sum(peso) * 1000)::bigint, count(*) FROM terva_pec.pesagem_desossa "
                               "WHERE id_pesagem_desossa = ANY (string_to_array(:IDS, ',')::numeric[])"));
      q.bindValue(QStringLiteral(":IDS"), QString::fromLatin1(c[2]));
      if (!q.exec() || !q.next()) throw std::runtime_error(q.lastError().text().toStdString());
      // Compares whole grams, so the example needs a sum of 12500 and two rows. The row count is
      // needed as well: it exposes an id that is missing from the database even if the remaining
      // weights happen to add up.
      if (q.value(0).toLongLong() != c[1].toLongLong() || q.value(1).toLongLong() != Ids(c[2]).size())
        Falha(soma, QStringLiteral("load %1 g recorded as %2 g over %3 weighings")
                        .arg(QString::fromLatin1(c[1]), q.value(0).toString(), q.value(1).toString()));
    }
  }
  v << soma;
  return v;
}

// The queries run one after another and no transaction is opened here, so call it once the
// stations have stopped; a weighing committed midway could be seen by one check and not by
// another.
TResultadoInvariantes VerificaInvariantes(QSqlDatabase& db, const QString& prefixo, const QString& pasta,
                                          bool orfasPermitidas) {
  TResultadoInvariantes r;
  // Covers the whole table, whatever the terminal. Shipped boxes are counted as cases but left out
  // of the grouping, so a number shared with a shipped box is not a duplicate. A NULL flag counts
  // as 0.
  r.verificacoes << Regra(
      db, prefixo, QStringLiteral("no duplicate live box number"),
      QStringLiteral("SELECT count(*) FROM terva_pcp.lote_entrada WHERE coalesce(cancelado, 0) = 0"),
      QStringLiteral("SELECT numero_caixa || ' x' || count(*) FROM terva_pcp.lote_entrada "
                     " WHERE coalesce(cancelado, 0) = 0 AND coalesce(expedido, 0) = 0 "
                     " GROUP BY numero_caixa HAVING count(*) > 1"));
  // The flag and the history must agree: cancelado = 1 with two 'C' rows fails, and so does one
  // 'C' row with the flag unset. Weighings without a box drop out of both queries.
  r.verificacoes << Regra(
      db, prefixo, QStringLiteral("every consumed box cancelled exactly once"),
      QStringLiteral("SELECT count(DISTINCT id_lote_entrada) FROM terva_pec.pesagem_desossa WHERE nome_terminal LIKE :PREFIXO"),
      QStringLiteral("SELECT 'box ' || l.id_lote_entrada || ' cancelado=' || coalesce(l.cancelado, 0) || ', cancellations ' || "
                     "       (SELECT count(*) FROM terva_pcp.lote_entrada_historico h "
                     "         WHERE h.id_lote_entrada = l.id_lote_entrada AND h.operacao = 'C') "
                     "  FROM terva_pcp.lote_entrada l "
                     " WHERE l.id_lote_entrada IN (SELECT id_lote_entrada FROM terva_pec.pesagem_desossa "
                     "                              WHERE nome_terminal LIKE :PREFIXO) "
                     "   AND (coalesce(l.cancelado, 0) <> 1 OR (SELECT count(*) FROM terva_pcp.lote_entrada_historico h "
                     "         WHERE h.id_lote_entrada = l.id_lote_entrada AND h.operacao = 'C') <> 1)"));
  // Checks the link both ways: a QA box with no quartering or with several, then a quartering of
  // origin D whose box does not exist. The case count covers the boxes only.
  r.verificacoes << Regra(
      db, prefixo, QStringLiteral("every new quartering box linked to its quartering"),
      QStringLiteral("SELECT count(*) FROM terva_pcp.lote_entrada WHERE origem = 'QA' AND nome_terminal LIKE :PREFIXO"),
      QStringLiteral("SELECT 'box ' || l.id_lote_entrada || ' has ' || "
                     "       (SELECT count(*) FROM terva_pcp.quarteio q WHERE q.id_lote_entrada = l.id_lote_entrada) || "
                     "       ' quarterings' "
                     "  FROM terva_pcp.lote_entrada l WHERE l.origem = 'QA' AND l.nome_terminal LIKE :PREFIXO "
                     "   AND (SELECT count(*) FROM terva_pcp.quarteio q WHERE q.id_lote_entrada = l.id_lote_entrada) <> 1 "
                     "UNION ALL "
                     "SELECT 'quartering ' || q.id_quarteio || ' without its box' FROM terva_pcp.quarteio q "
                     " WHERE q.origem = 'D' AND q.nome_terminal LIKE :PREFIXO AND NOT EXISTS "
                     "       (SELECT 1 FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = q.id_lote_entrada)"));
  // The prefix chooses the orders, but every weighing in them is grouped, so a number repeated by
  // a terminal outside the prefix is caught too.
  r.verificacoes << Regra(
      db, prefixo, QStringLiteral("no weighing number twice in an order"),
      QStringLiteral("SELECT count(*) FROM terva_pec.pesagem_desossa WHERE nome_terminal LIKE :PREFIXO"),
      QStringLiteral("SELECT 'order ' || id_ordem_producao || ' number ' || numero || ' x' || count(*) "
                     "  FROM terva_pec.pesagem_desossa "
                     " WHERE id_ordem_producao IN (SELECT id_ordem_producao FROM terva_pec.pesagem_desossa "
                     "                              WHERE nome_terminal LIKE :PREFIXO) "
                     " GROUP BY id_ordem_producao, numero HAVING count(*) > 1"));
  r.verificacoes << Cargas(db, prefixo, pasta);
  const TRegistros registros = LeRegistros(pasta);
  const QHash<qint64, TPesagemNoBanco> pesagens = Pesagens(db, prefixo);
  // Needs both the files and the weighings loaded, and its result must exist before Totais and
  // Etiquetas, which share it.
  const TEtiquetasPorPesagem associadas = Associa(pesagens, registros);
  r.verificacoes << Totais(db, prefixo, pesagens, associadas);
  // Also fills r.orfas, which Texto prints even when the check passes.
  r.verificacoes << Etiquetas(pesagens, registros, associadas, orfasPermitidas, r.orfas);
  r.pesagens = pesagens.size();
  r.trabalhos = registros.trabalhos;
  return r;
}

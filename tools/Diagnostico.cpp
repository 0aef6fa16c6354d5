/*
 * Checks a station's surroundings one after another and returns for each a status, what was seen
 * and, on failure, what to do about it. Executa fixes the order and skips a check whose needs are
 * not met. The station check has to run before the scale and reader checks, because it sets the
 * temEstacao_ flag that lets them run. An ETerva thrown by a check run through the verifica helper
 * becomes a failed result, so the later checks still run. The SQL here only reads, but the printer
 * check sends a real job, and the scale and reader checks open their ports.
 */
#include "tools/Diagnostico.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cmath>

#include "framework/Sons.h"
#include "host/Erros.h"
#include "host/Query.h"
#include "labels/PortaImpressora.h"
#include "labels/SaidaImpressora.h"
#include "scale/TConexaoBalanca.h"
#include "tools/ConsoleEstacao.h"
#include "traceability/LeitorSerial.h"

namespace {

TVerificacao Ok(const QString& nome, const QString& visto) { return {nome, TSituacaoVerificacao::Ok, visto, {}}; }
TVerificacao Falha(const QString& nome, const QString& visto, const QString& oQueFazer) {
  return {nome, TSituacaoVerificacao::Falha, visto, oQueFazer};
}
// The reason takes the place of what was seen, and the remedy stays empty.
TVerificacao NaoVerificada(const QString& nome, const QString& porque) {
  return {nome, TSituacaoVerificacao::NaoVerificada, porque, {}};
}

// An empty ZPL format: a label printer takes it as a job and prints nothing.
constexpr char kTrabalhoTeste[] = "^XA^XZ\n";

// The station's own packages: what it calls must be callable by its login.
constexpr char kRotinasSemDireito[] = R"(
SELECT string_agg(p.oid::regprocedure::text, ', ' ORDER BY 1)
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname LIKE 'terva%'
   AND p.proname ~ '^pkg_(pesagem_desossa|entrada_desossa_retorno|lote_entrada|pallet|quarteio)__'
   AND NOT has_function_privilege(p.oid, 'EXECUTE'))";

// string_agg over no rows gives null, so null means that the login may insert into all four
// tables; otherwise the result names those it may not.
constexpr char kTabelasSemDireito[] = R"(
SELECT string_agg(t, ', ' ORDER BY t)
  FROM unnest(array['terva_pec.pesagem_desossa', 'terva_pcp.lote_entrada', 'terva_ven.conta_corrente_produto',
                    'terva_pec.pesagem_desossa_log']) t
 WHERE NOT has_table_privilege(t, 'INSERT'))";

// Layouts the station prints with: the lines' entry labels, the production
// tables' items, the materials' and the slaughter destinations'.
constexpr char kLayoutsEmUso[] = R"(
WITH EM_USO AS (
  SELECT id_layout_etq_entrada_desossa ID FROM terva_pcp.linha_producao WHERE COALESCE(ativa, 1) = 1
  UNION SELECT id_layout_exp FROM terva_pcp.item_tabela_pcp
  UNION SELECT id_layout_exp FROM terva_mat.material
  UNION SELECT layout_etiqueta FROM terva_pec.destino_abate)
SELECT count(*) EM_USO,
       string_agg(CASE WHEN l.id_layout_exp IS NULL THEN u.ID || ' (não existe)'
                       WHEN COALESCE(l.ativo, 0) <> 1 THEN u.ID || ' ' || COALESCE(l.descricao, '') END, ', '
                  ORDER BY u.ID) INATIVOS
  FROM EM_USO u LEFT JOIN terva_ven.layout_exp l ON l.id_layout_exp = u.ID
 WHERE u.ID IS NOT NULL)";

// Turns the null of an aggregate that found nothing into an empty string, which the callers read
// as nothing wrong.
QString Texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

// There is no default label, so a compiler that warns about unhandled enumerators can point here
// when a status is added. Until it gets its own case, such a status would read as "skip".
QString TextoSituacao(TSituacaoVerificacao s) {
  switch (s) {
    case TSituacaoVerificacao::Ok: return QStringLiteral("ok");
    case TSituacaoVerificacao::Falha: return QStringLiteral("fail");
    case TSituacaoVerificacao::NaoVerificada: break;
  }
  return QStringLiteral("skip");
}

// The caller has already tried to connect and to bind the module, and passes on what went wrong.
// An empty erroModulo_ counts as a bound module.
TDiagnostico::TDiagnostico(QSqlDatabase db, QString erroConexao, QString erroModulo, TOpcoesDiagnostico opcoes)
    : db_(std::move(db)),
      erroConexao_(std::move(erroConexao)),
      erroModulo_(std::move(erroModulo)),
      opcoes_(std::move(opcoes)) {}

QList<TVerificacao> TDiagnostico::Executa() {
  QList<TVerificacao> r;
  const bool conectado = db_.isOpen();
  // Being connected and being bound are kept apart: with a connection but a module error, schema,
  // layouts, clock and two-phase still run, while station, scale and reader are skipped.
  const bool ligado = conectado && erroModulo_.isEmpty();
  // A check that cannot run says what it needs; one that throws failed.
  auto verifica = [&](const QString& nome, TVerificacao (TDiagnostico::*verificacao)(), bool pode, const char* precisa) {
    if (!pode) {
      r << NaoVerificada(nome, QString::fromLatin1(precisa));
      return;
    }
    try {
      // The result is appended only after the check has returned, so a check that throws adds just
      // the failed entry below and each name appears once.
      r << (this->*verificacao)();
    } catch (const ETerva& e) {
      r << Falha(nome, e.Mensagem().simplified(), QStringLiteral("see the message; the doctor changed nothing"));
    }
  };
  // Not gated, since this is the check that reports a missing connection.
  r << Banco();
  verifica(QStringLiteral("schema"), &TDiagnostico::Esquema, conectado, "needs the database");
  verifica(QStringLiteral("station"), &TDiagnostico::Estacao, ligado, "needs the module bound to the database");
  // Must be worked out after the station check has run, because that check sets temEstacao_.
  // Without a settings row the scale and the reader are skipped instead of failing for the same
  // cause.
  const bool comEstacao = ligado && temEstacao_;
  verifica(QStringLiteral("scale"), &TDiagnostico::Balanca, comEstacao, "needs the station's settings");
  verifica(QStringLiteral("reader"), &TDiagnostico::Leitor, comEstacao, "needs the station's settings");
  // Needs no database, and turns an ETerva from the port into its own failed result, so it does
  // not go through verifica.
  r << Impressora();
  verifica(QStringLiteral("layouts"), &TDiagnostico::Layouts, conectado, "needs the database");
  r << Sons();
  verifica(QStringLiteral("clock"), &TDiagnostico::Relogios, conectado, "needs the database");
  verifica(QStringLiteral("two-phase"), &TDiagnostico::TransacoesPreparadas, conectado, "needs the database");
  return r;
}

// Goes from the broadest cause to the narrowest, connection, module, role, then single rights, and
// returns at the first failure, because the later queries make sense only when the earlier steps
// hold.
TVerificacao TDiagnostico::Banco() {
  const QString nome = QStringLiteral("database");
  if (!db_.isOpen())
    return Falha(nome, erroConexao_.simplified(),
                 QStringLiteral("start the server or fix PGHOST/PGPORT/PGDATABASE/PGUSER and the password "
                                "(PGPASSWORD or ~/.pgpass)"));
  if (!erroModulo_.isEmpty())
    return Falha(nome, QStringLiteral("connected, but the module cannot work on it: %1").arg(erroModulo_.simplified()),
                 QStringLiteral("point PGDATABASE at the plant's ERP database, or load the host database "
                                "(/usr/share/deboning-station/db/load.sh)"));
  // MEMBER asks whether the login belongs to the role, directly or through another one, not
  // whether it inherits the role's privileges. That is why the rights themselves are tested
  // separately below.
  TQuery papel(QStringLiteral("SELECT current_user USUARIO, current_database() BANCO, pg_has_role(current_user, 'terva_user', 'MEMBER') ESTACAO"),
               db_);
  papel.Open();
  const QString usuario = papel.Value(QStringLiteral("USUARIO")).toString();
  if (!papel.Value(QStringLiteral("ESTACAO")).toBool())
    return Falha(nome, QStringLiteral("%1 is not a member of terva_user").arg(usuario),
                 QStringLiteral("GRANT terva_user TO %1 (as the database's owner)").arg(usuario));
  TQuery rotinas(QString::fromLatin1(kRotinasSemDireito), db_);
  rotinas.Open();
  TQuery tabelas(QString::fromLatin1(kTabelasSemDireito), db_);
  tabelas.Open();
  QStringList faltam;
  // Empty results are left out so that the joined message has no stray comma when only one of the
  // two queries found something.
  for (const QString& sem : {Texto(rotinas.Value(0)), Texto(tabelas.Value(0))})
    if (!sem.isEmpty()) faltam << sem;
  if (!faltam.isEmpty())
    return Falha(nome, QStringLiteral("%1 may not use: %2").arg(usuario, faltam.join(QStringLiteral(", "))),
                 QStringLiteral("reload erp/db/schema/099_direitos.sql on this database"));
  return Ok(nome, QStringLiteral("connected as %1 to %2, station rights in place").arg(usuario, papel.Value(QStringLiteral("BANCO")).toString()));
}

// Compares file names in one direction: each expected file must be recorded as applied, while
// recorded files that are not expected are ignored. The missing ones are listed in the order of
// opcoes_.esquemas.
TVerificacao TDiagnostico::Esquema() {
  const QString nome = QStringLiteral("schema");
  QStringList aplicados;
  TQuery q(QStringLiteral("SELECT arquivo FROM terva.esquema_aplicado"), db_);
  // Open() already stands on the first row, hence the do-while; a plain loop on Next() would lose
  // that row and report its file as missing.
  if (q.Open()) do aplicados << q.Value(0).toString(); while (q.Next());
  QStringList faltam;
  for (const QString& arquivo : opcoes_.esquemas)
    if (!aplicados.contains(arquivo)) faltam << arquivo;
  if (!faltam.isEmpty())
    return Falha(nome, QStringLiteral("not applied: %1").arg(faltam.join(QStringLiteral(", "))),
                 QStringLiteral("load the missing files of erp/db/schema in name order (erp/db/load.sh)"));
  return Ok(nome, QStringLiteral("%1 schema files, all applied").arg(opcoes_.esquemas.size()));
}

TVerificacao TDiagnostico::Estacao() {
  const QString nome = QStringLiteral("station");
  TQuery linha(QStringLiteral("SELECT nome_alias, balanca, porta_leitor, tipo_leitor FROM terva_pcp.parametro_balanca "
                              "WHERE codigo_empresa = CAST(:EMPRESA AS numeric) AND estacao = CAST(:ESTACAO AS varchar)"),
               db_);
  linha.Bind(QStringLiteral("EMPRESA"), opcoes_.empresa).Bind(QStringLiteral("ESTACAO"), opcoes_.terminal);
  if (!linha.Open())
    return Falha(nome, QStringLiteral("no settings row for terminal \"%1\" of company %2").arg(opcoes_.terminal).arg(opcoes_.empresa),
                 QStringLiteral("add the terminal in the ERP's scale parameters (terva_pcp.parametro_balanca) or "
                                "give its name with --terminal"));
  // The number of items is only reported and does not decide the result.
  TQuery itens(QStringLiteral("SELECT count(*) FROM terva_pcp.parametro_balanca_item i JOIN terva_pcp.parametro_balanca b "
                              "ON b.id_parametro_balanca = i.id_parametro_balanca WHERE b.codigo_empresa = CAST(:EMPRESA AS numeric) "
                              "AND b.estacao = CAST(:ESTACAO AS varchar)"),
               db_);
  itens.Bind(QStringLiteral("EMPRESA"), opcoes_.empresa).Bind(QStringLiteral("ESTACAO"), opcoes_.terminal);
  itens.Open();
  // Set only once the row has been found and the items counted; an exception before this point
  // leaves the scale and reader checks skipped.
  temEstacao_ = true;
  return Ok(nome, QStringLiteral("\"%1\" (%2), %3 scale item(s)")
                      .arg(opcoes_.terminal, linha.Value(QStringLiteral("nome_alias")).toString())
                      .arg(itens.Value(0).toInt()));
}

// Opens the scale with the terminal's own settings and waits for one parsable frame. A terminal
// without scale settings makes the loading throw, which Executa turns into a failed result.
TVerificacao TDiagnostico::Balanca() {
  const QString nome = QStringLiteral("scale");
  TDialogosConsole dialogos(QStringLiteral("deboning-doctor"));
  // Warnings are kept instead of printed, because they are added to the failure text when the port
  // does not open.
  dialogos.imprime = false;
  TServicoDialogos* anterior = &TServicoDialogos::Atual();
  TServicoDialogos::Instala(&dialogos);
  // Puts the previous dialog service back on every way out, including an exception while the
  // settings load. Locals are destroyed in reverse order, so the scale is gone before the service
  // changes, and dialogos is still alive until then.
  struct TRestaura {
    TServicoDialogos* anterior;
    ~TRestaura() { TServicoDialogos::Instala(anterior); }
  } restaura{anterior};

  const TConfiguracaoBalanca c = ConfiguracaoBalancaDoTerminal(db_, opcoes_.empresa, opcoes_.terminal, 0);
  // Used in the messages only: host and port for a network scale ("I"), the port name for the
  // others.
  const QString endereco = c.parametros.balancaComunicacao == QLatin1String("I")
                               ? QStringLiteral("%1:%2").arg(c.parametros.balancaIP).arg(c.parametros.balancaIpPorta)
                               : c.parametros.PortaComunicacao;
  TConexaoBalanca balanca(c.parametros);
  balanca.Configura(c.parametros, c.rotinaFixa);
  // Two counters tell a silent scale from one whose frames do not fit the configured positions.
  int quadros = 0, legiveis = 0;
  QEventLoop laco;
  // laco is the context object, so the connection ends with the loop. A frame that cannot be
  // parsed is counted and the wait goes on; the first parsable one ends it early.
  QObject::connect(&balanca, &TConexaoBalanca::Leitura, &laco, [&](const TLeituraBalanca& l) {
    ++quadros;
    if (l.Legivel()) {
      ++legiveis;
      laco.quit();
    }
  });
  const bool aberta = balanca.Abre();
  balanca.Ativa(true);
  if (aberta) {
    // Limits the wait; without the timer a silent scale would keep exec() from returning.
    QTimer::singleShot(opcoes_.esperaBalancaMs, &laco, &QEventLoop::quit);
    laco.exec();
  }
  balanca.Fecha();
  const QString avisos = dialogos.avisos.join(QStringLiteral("; "));
  if (!aberta)
    return Falha(nome, QStringLiteral("%1 does not open%2").arg(endereco, avisos.isEmpty() ? QString() : QStringLiteral(": ") + avisos),
                 QStringLiteral("check the cable or network and the scale item's port/address"));
  // With no frame at all the advice concerns the indicator. With, say, 3 frames and none parsable,
  // the link works and the advice turns to the frame positions.
  if (legiveis == 0)
    return Falha(nome,
                 quadros == 0 ? QStringLiteral("%1 open, no frame within %2 ms").arg(endereco).arg(opcoes_.esperaBalancaMs)
                              : QStringLiteral("%1 open, %2 frame(s), none parsable").arg(endereco).arg(quadros),
                 quadros == 0 ? QStringLiteral("switch the indicator on and set it to send continuously")
                              : QStringLiteral("compare the indicator's frame with the scale item's positions "
                                               "(scale-monitor --terminal shows each frame)"));
  return Ok(nome, QStringLiteral("%1 gives parsable frames").arg(endereco));
}

// Proves only that the port can be opened; no code is read.
TVerificacao TDiagnostico::Leitor() {
  const QString nome = QStringLiteral("reader");
  const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(opcoes_.empresa, opcoes_.terminal, 0);
  // Only type "S" has a port to try, so any other type passes at once.
  if (p.TipoLeitor != QLatin1String("S"))
    return Ok(nome, QStringLiteral("keyboard-type reader (%1): nothing to open").arg(p.TipoLeitor));
  TLeitorSerial leitor;
  leitor.Abre(p);
  // The state and the error text are taken before Fecha(), since a closed reader could no longer
  // tell whether the opening had worked.
  const bool aberto = leitor.Aberto();
  const QString erro = leitor.Porta().errorString();
  leitor.Fecha();
  if (!aberto)
    return Falha(nome, QStringLiteral("%1 does not open: %2").arg(p.PortaComunicacaoLeitor, erro),
                 QStringLiteral("plug the reader in, check the station's reader port and that this user may use it "
                                "(group dialout)"));
  return Ok(nome, QStringLiteral("%1 opens").arg(p.PortaComunicacaoLeitor));
}

TVerificacao TDiagnostico::Impressora() {
  const QString nome = QStringLiteral("printer");
  // A port given in the options wins; the ini file is read only when there is none.
  const QString porta = opcoes_.portaImpressora.isEmpty() ? arquivos_porta::LePortaImpressoraIni(QStringLiteral("PRN"))
                                                          : opcoes_.portaImpressora;
  try {
    // Success means that the port took the bytes. The job prints nothing, so no label comes out to
    // confirm it.
    EscrevePorta(porta, QByteArray(kTrabalhoTeste));
  } catch (const ETerva& e) {
    return Falha(nome, QStringLiteral("%1: %2").arg(porta, e.Mensagem().simplified()),
                 QStringLiteral("switch the printer on, check its cable or address, or pick its port with --printer"));
  }
  return Ok(nome, QStringLiteral("%1 took a test job").arg(porta));
}

// INATIVOS is null when all is well, because the CASE yields null for an active layout and
// string_agg skips nulls. UNION counts a layout used in several places once, and the LEFT JOIN
// keeps ids without a layout row so that they are reported too.
TVerificacao TDiagnostico::Layouts() {
  const QString nome = QStringLiteral("layouts");
  TQuery q(QString::fromLatin1(kLayoutsEmUso), db_);
  q.Open();
  const QString inativos = Texto(q.Value(QStringLiteral("INATIVOS")));
  if (!inativos.isEmpty())
    return Falha(nome, QStringLiteral("in use but not active: %1").arg(inativos),
                 QStringLiteral("activate these layouts in the ERP or point their users at an active one"));
  return Ok(nome, QStringLiteral("%1 layout(s) in use, all active").arg(q.Value(QStringLiteral("EM_USO")).toInt()));
}

// Looks the files up without playing them. Both are tested before returning, so one message can
// name both.
TVerificacao TDiagnostico::Sons() {
  const QString nome = QStringLiteral("sounds");
  TSons sons;
  sons.DefinePasta(opcoes_.pastaSons);
  QStringList faltam;
  if (sons.Arquivo(TSom::Ok).isEmpty()) faltam << QStringLiteral("ok.wav");
  if (sons.Arquivo(TSom::Erro).isEmpty()) faltam << QStringLiteral("Erro.wav");
  if (!faltam.isEmpty())
    return Falha(nome, QStringLiteral("missing in %1: %2").arg(opcoes_.pastaSons, faltam.join(QStringLiteral(", "))),
                 QStringLiteral("reinstall the package, or set DEBONING_SOUND_DIR to the folder with the files"));
  return Ok(nome, QStringLiteral("ok.wav and Erro.wav in %1").arg(opcoes_.pastaSons));
}

// Estimates the local time at which the server read its clock as the middle of the round trip. If
// the query starts at 1000 ms and takes 40 ms, local is 1020; a server value of 3520 then gives
// 2.5 s ahead.
TVerificacao TDiagnostico::Relogios() {
  const QString nome = QStringLiteral("clock");
  QElapsedTimer ida;
  ida.start();
  const qint64 antes = QDateTime::currentMSecsSinceEpoch();
  // clock_timestamp() gives the moment of the call, whereas now() would stay at the start of the
  // transaction and make the server seem behind.
  TQuery q(QStringLiteral("SELECT CAST(extract(epoch FROM clock_timestamp()) * 1000 AS bigint)"), db_);
  q.Open();
  const qint64 local = antes + ida.elapsed() / 2;
  const double diferencaS = double(q.Value(0).toLongLong() - local) / 1000.0;
  const QString visto = QStringLiteral("server %1 %2 s from this machine")
                            .arg(diferencaS >= 0 ? QStringLiteral("ahead") : QStringLiteral("behind"))
                            .arg(std::abs(diferencaS), 0, 'f', 1);
  // A difference equal to the tolerance still passes. The text is rounded to a tenth, so with a
  // tolerance of 2 a difference of 2.04 fails although it shows as 2.0.
  if (std::abs(diferencaS) > opcoes_.toleranciaRelogioS)
    return Falha(nome, visto, QStringLiteral("synchronise both clocks with the plant's time server (NTP)"));
  return Ok(nome, visto);
}

// PostgreSQL refuses PREPARE TRANSACTION while this setting is 0. Any value above 0 passes; it is
// not compared with the number of stations.
TVerificacao TDiagnostico::TransacoesPreparadas() {
  const QString nome = QStringLiteral("two-phase");
  TQuery q(QStringLiteral("SELECT current_setting('max_prepared_transactions')"), db_);
  q.Open();
  const int maximo = q.Value(0).toInt();
  if (maximo <= 0)
    return Falha(nome, QStringLiteral("max_prepared_transactions = %1: labels print before the commit").arg(maximo),
                 QStringLiteral("set max_prepared_transactions to at least the number of stations in the server's "
                                "postgresql.conf and restart it"));
  return Ok(nome, QStringLiteral("max_prepared_transactions = %1").arg(maximo));
}

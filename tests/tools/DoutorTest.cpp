// deboning-doctor as a technician runs it: the demo plant's copy, the scale
// and printer simulators, and one fault at a time.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <unistd.h>
#include <algorithm>
#include <optional>

#include "tests/labels/SimuladorImpressora.h"
#include "tests/support/Simuladores.h"
#include "tests/support/TestDatabase.h"

namespace {

// The check's line: "ok   scale     ..." / "fail printer   ...".
QString Linha(const TSaidaFerramenta& s, const QString& verificacao) {
  // Both status words are padded to five characters, so mid(5) starts at the check's name: "fail
  // printer" and "ok   scale" give "printer" and "scale". The space added to the name keeps it
  // from matching a longer name that begins the same way.
  for (const QString& l : s.linhas)
    if (l.mid(5).startsWith(verificacao + QLatin1Char(' '))) return l;
  return {};
}

// The members are public because the fault table's functions reach them through a Doutor&.
// GoogleTest builds a new fixture for each test, so a fault put into one copy of the database does
// not carry over to the next.
class Doutor : public ::testing::Test {
 public:
  void SetUp() override {
    // The simulator's port is known only at run time, so the demo's scale row is pointed at it
    // before the doctor reads it.
    admin_ = banco_.ConectaAdmin(QStringLiteral("doutor_admin"));
    AjustaPortaBalanca(balanca_.Porta());
  }
  void TearDown() override {
    // Qt wants no QSqlDatabase object left on a connection when it is removed. Both steps come
    // before the destruction of banco_, which drops the copy this connection is open on.
    admin_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("doutor_admin"));
  }
  void AjustaPortaBalanca(int porta) {
    TTestDatabase::Executa(admin_, QStringLiteral("update terva_pcp.parametro_balanca_item set ip_porta = %1 "
                                                  "where id_parametro_balanca_item = 1")
                                       .arg(porta));
  }
  // An empty banco means the fixture's own copy; a test names another to point the doctor
  // elsewhere.
  TSaidaFerramenta Executa(const QString& impressora, QStringList extra = {}, const QString& banco = {}) {
    return ExecutaFerramenta(QStringLiteral("deboning-doctor"), banco.isEmpty() ? banco_.Nome() : banco,
                             QStringList{QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"),
                                         QStringLiteral("--printer"), impressora} +
                                 extra);
  }

  TTestDatabase banco_;
  QSqlDatabase admin_;
  // The doubled backslashes pass the escapes to the simulator as text, not as control bytes.
  TSimuladorBalanca balanca_{{QStringLiteral("\\x02E012500\\x03")}};
  TSimuladorImpressora impressora_{{QStringLiteral("--tcp"), QStringLiteral("0")}};
  // Filled by the refusing-printer fault alone. It lives in the fixture because the simulator must
  // still be running after prepara returns, when the doctor connects.
  std::optional<TSimuladorImpressora> recusa_;
};

TEST_F(Doutor, EveryCheckPassesOnTheDemoPlantAndTheTestJobReachesThePrinter) {
  const TSaidaFerramenta s = Executa(impressora_.PortaTcp());
  ASSERT_EQ(s.codigo, 0) << s.linhas.join('\n').toStdString() << s.erro.toStdString();
  // Ten lines, all "ok", means one line per check with no advice between them; a check added to
  // the doctor changes this number.
  ASSERT_EQ(s.linhas.size(), 10) << s.linhas.join('\n').toStdString();
  for (const QString& l : s.linhas) EXPECT_TRUE(l.startsWith(QStringLiteral("ok "))) << l.toStdString();
  EXPECT_EQ(impressora_.EsperaTrabalhos(1).size(), 1);
}

// Each fault fails its own check, says what to do, and the doctor exits 1.
struct TFalha {
  // Also becomes the test's name, so it must be unique and hold just letters, digits and spaces.
  const char* falha;
  const char* verificacao;
  // Text that the failing line must contain.
  const char* visto;
  // A plain function pointer, so the lambdas cannot capture and do all their work through the
  // fixture.
  QString (*prepara)(Doutor&);  // gives the printer port to test
};

// GoogleTest finds this by argument lookup and shows the fault's name instead of the struct's raw
// bytes.
void PrintTo(const TFalha& f, std::ostream* os) { *os << f.falha; }

class DoutorComFalha : public Doutor, public ::testing::WithParamInterface<TFalha> {};

const TFalha kFalhas[] = {
    {"scale stopped", "scale", "no frame",
     [](Doutor& d) {
       // A port nothing listens on: the simulator is gone.
       d.AjustaPortaBalanca(1);
       // The working printer is returned here, as in the other rows that do not test the printer,
       // so that no second check fails.
       return d.impressora_.PortaTcp();
     }},
    {"printer refusing", "printer", "tcp://127.0.0.1",
     [](Doutor& d) {
       d.recusa_.emplace(QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--refuse")});
       return d.recusa_->PortaTcp();
     }},
    {"layout made inactive", "layouts", "1 Etiqueta de Caixa",
     [](Doutor& d) {
       TTestDatabase::Executa(d.admin_, QStringLiteral("update terva_ven.layout_exp set ativo = 0 where id_layout_exp = 1"));
       return d.impressora_.PortaTcp();
     }},
    {"schema file missing", "schema", "095_retorno_materia_prima.sql",
     [](Doutor& d) {
       // Just the record of the file goes; what the script created stays in the database.
       TTestDatabase::Executa(d.admin_, QStringLiteral("delete from terva.esquema_aplicado where arquivo = '095_retorno_materia_prima.sql'"));
       return d.impressora_.PortaTcp();
     }},
    {"routine not granted", "database", "pkg_pesagem_desossa__grava_peca",
     [](Doutor& d) {
       TTestDatabase::Executa(d.admin_, QStringLiteral("revoke execute on all functions in schema terva_pec from terva_user"));
       return d.impressora_.PortaTcp();
     }},
};

TEST_P(DoutorComFalha, FailsItsCheckAloneWithWhatToDo) {
  const TFalha& c = GetParam();
  // prepara is evaluated as an argument, so the fault is in place before the doctor starts.
  const TSaidaFerramenta s = Executa(c.prepara(*this));
  EXPECT_EQ(s.codigo, 1) << s.erro.toStdString();
  // The position is needed, not just the text, because the advice is read from the line after it.
  const int i = s.linhas.indexOf(Linha(s, QLatin1String(c.verificacao)));
  ASSERT_GE(i, 0) << s.linhas.join('\n').toStdString();
  EXPECT_TRUE(s.linhas[i].startsWith(QStringLiteral("fail"))) << s.linhas[i].toStdString();
  EXPECT_TRUE(s.linhas[i].contains(QLatin1String(c.visto))) << s.linhas[i].toStdString();
  ASSERT_LT(i + 1, s.linhas.size());
  EXPECT_TRUE(s.linhas[i + 1].trimmed().startsWith(QStringLiteral("->"))) << s.linhas[i + 1].toStdString();
  // The anchor counts lines that start with "fail", not messages that mention the word.
  EXPECT_EQ(s.linhas.filter(QRegularExpression(QStringLiteral("^fail"))).size(), 1) << s.linhas.join('\n').toStdString();
}

// GoogleTest does not accept spaces in a parameter's name, so "scale stopped" becomes
// "scale_stopped".
INSTANTIATE_TEST_SUITE_P(Falhas, DoutorComFalha, ::testing::ValuesIn(kFalhas), [](const auto& info) {
  std::string nome = info.param.falha;
  std::replace(nome.begin(), nome.end(), ' ', '_');
  return nome;
});

// Without the database the checks that need it are not run, the others are,
// and a monitoring system reads the same verdict as JSON.
TEST_F(Doutor, WithoutTheDatabaseOnlyTheLocalChecksRunAndJsonSaysNotOk) {
  const TSaidaFerramenta s = Executa(impressora_.PortaTcp(), {QStringLiteral("--json")}, QStringLiteral("sem_tal_banco"));
  EXPECT_EQ(s.codigo, 1);
  const QJsonObject raiz = QJsonDocument::fromJson(s.linhas.join('\n').toUtf8()).object();
  // The default of true makes a missing "ok", or output that is not JSON, fail here instead of
  // passing as false.
  EXPECT_FALSE(raiz.value(QStringLiteral("ok")).toBool(true));
  QHash<QString, QString> situacao;
  for (const QJsonValue& v : raiz.value(QStringLiteral("checks")).toArray())
    situacao.insert(v[QStringLiteral("check")].toString(), v[QStringLiteral("status")].toString());
  EXPECT_EQ(situacao.value(QStringLiteral("database")), QStringLiteral("fail"));
  // Skipped, not failed: the scale's port is stored in the database that cannot be opened.
  EXPECT_EQ(situacao.value(QStringLiteral("scale")), QStringLiteral("skip"));
  EXPECT_EQ(situacao.value(QStringLiteral("printer")), QStringLiteral("ok"));
  EXPECT_EQ(situacao.value(QStringLiteral("sounds")), QStringLiteral("ok"));
}

}  // namespace

namespace {

// A server of its own with two-phase commit off (a setting only a server
// start changes): the doctor must say so.
class TServidorSemDuasFases {
 public:
  TServidorSemDuasFases() {
    // The newest installed PostgreSQL is used, by version sort. initdb refuses to run as root, so
    // root hands the folder to postgres and runs the commands as that user. With no listen address
    // the server is reached just through the socket in its folder, where 5499 is part of the
    // socket's name. set -e turns a failed step into a nonzero exit.
    const QString script = QStringLiteral(R"sh(
      set -e
      pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
      dir=$1; as=""
      if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; as="runuser -u postgres --"; fi
      $as "$pgbin/initdb" -D "$dir/data" -U "$2" --auth=trust >/dev/null
      $as "$pgbin/pg_ctl" -D "$dir/data" -w -l "$dir/log" \
        -o "-c max_prepared_transactions=0 -c listen_addresses='' -k $dir -p 5499" start >/dev/null)sh");
    usuario_ = geteuid() == 0 ? QStringLiteral("postgres") : qEnvironmentVariable("USER");
    // The "-" fills $0, so the folder arrives as $1 and the user as $2.
    iniciado_ = QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("-"),
                                                          pasta_.path(), usuario_}) == 0;
  }
  ~TServidorSemDuasFases() {
    // Runs before pasta_ is destroyed, so the server stops before its folder is deleted. An
    // immediate stop skips the clean shutdown, which a cluster about to be thrown away does not
    // need.
    const QString para = QStringLiteral(R"sh(
      pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1); as=""
      [ "$(id -u)" -eq 0 ] && as="runuser -u postgres --"
      $as "$pgbin/pg_ctl" -D "$1/data" -m immediate -w stop >/dev/null 2>&1)sh");
    QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), para, QStringLiteral("-"), pasta_.path()});
  }
  bool Iniciado() const { return iniciado_; }
  QProcessEnvironment Ambiente() const {
    QProcessEnvironment a;
    // libpq takes a host that begins with a slash as the socket's directory.
    a.insert(QStringLiteral("PGHOST"), pasta_.path());
    a.insert(QStringLiteral("PGPORT"), QStringLiteral("5499"));
    a.insert(QStringLiteral("PGUSER"), usuario_);
    return a;
  }

 private:
  QTemporaryDir pasta_;
  QString usuario_;
  bool iniciado_ = false;
};

TEST(DoutorServidor, TwoPhaseCommitOffIsAFailureWithWhatToDo) {
  TServidorSemDuasFases servidor;
  ASSERT_TRUE(servidor.Iniciado());
  TSimuladorImpressora impressora({QStringLiteral("--tcp"), QStringLiteral("0")});
  // initdb creates the "postgres" database, so the doctor can connect and get as far as the
  // server's settings.
  const TSaidaFerramenta s =
      ExecutaFerramenta(QStringLiteral("deboning-doctor"), QStringLiteral("postgres"),
                        {QStringLiteral("--terminal"), QStringLiteral("DEMO-DESOSSA"), QStringLiteral("--printer"),
                         impressora.PortaTcp()},
                        servidor.Ambiente());
  EXPECT_EQ(s.codigo, 1);
  const int i = s.linhas.indexOf(Linha(s, QStringLiteral("two-phase")));
  ASSERT_GE(i, 0) << s.linhas.join('\n').toStdString() << s.erro.toStdString();
  EXPECT_TRUE(s.linhas[i].startsWith(QStringLiteral("fail ")));
  EXPECT_TRUE(s.linhas[i].contains(QStringLiteral("max_prepared_transactions = 0"))) << s.linhas[i].toStdString();
  ASSERT_LT(i + 1, s.linhas.size());
  EXPECT_TRUE(s.linhas[i + 1].contains(QStringLiteral("max_prepared_transactions"))) << s.linhas[i + 1].toStdString();
  // A bare server is no station's database: the rights check says so too.
  EXPECT_TRUE(Linha(s, QStringLiteral("database")).startsWith(QStringLiteral("fail ")));
}

}  // namespace

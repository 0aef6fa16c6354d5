#pragma once
// The checks a technician runs before a station goes into a shift. Each
// gives one line: what was checked, ok or not, what was seen and, when it
// failed, what to do. Nothing here writes: the connection is read-only.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

enum class TSituacaoVerificacao { Ok, Falha, NaoVerificada };

struct TVerificacao {
  QString nome;
  TSituacaoVerificacao situacao = TSituacaoVerificacao::NaoVerificada;
  QString visto;      // what was found
  QString oQueFazer;  // empty when ok
};

struct TOpcoesDiagnostico {
  int empresa = 1;
  QString terminal;
  QString portaImpressora;  // empty: the one the weighing screen uses
  QString pastaSons;        // where the module plays its sounds from
  QStringList esquemas;     // the schema files the module was built with
  int esperaBalancaMs = 3000;
  int toleranciaRelogioS = 5;
};

class TDiagnostico {
 public:
  // db is open, or erroConexao says why not; erroModulo says why the module
  // could not be bound to an open db (empty when it was).
  TDiagnostico(QSqlDatabase db, QString erroConexao, QString erroModulo, TOpcoesDiagnostico opcoes);
  QList<TVerificacao> Executa();

 private:
  TVerificacao Banco();
  TVerificacao Esquema();
  TVerificacao Estacao();
  TVerificacao Balanca();
  TVerificacao Leitor();
  TVerificacao Impressora();
  TVerificacao Layouts();
  TVerificacao Sons();
  TVerificacao Relogios();
  TVerificacao TransacoesPreparadas();

  QSqlDatabase db_;
  QString erroConexao_;
  QString erroModulo_;
  TOpcoesDiagnostico opcoes_;
  bool temEstacao_ = false;
};

// A name of each situation as the report prints it: "ok", "fail", "skip".
QString TextoSituacao(TSituacaoVerificacao s);

#pragma once
// Small recurring questions to the database and the workstation. Each
// database function runs one short statement on "Data_Base" and never
// commits or rolls back.
#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "host/Query.h"

QString RetornaUsuario();
double DataHoraServidor();
QVariant RetornaEmpresa();
QString NomeEmpresa(double empresa);
QImage LogotipoEmpresa();
double ProximaSequencia(const QString& sequencia);

// Table, column and key-column names and the extra condition are program
// text (TNomeSql) and go into the statement as they are. Only the key value
// is bound.
QVariant BuscaValor(TNomeSql tabela, TNomeSql coluna, TNomeSql colunaChave, TNomeSql condicao, const QVariant& chave);
QVariant BuscaConfig(TNomeSql coluna);

void LimpaClausulaIn(int chave);
void GravaClausulaIn(int chave, const QVariant& valor);

// `database` names the connection, so that a worker thread can pass its own.
void RegistraUsoLayout(const QString& database, double idLayout);

QString NomeTerminal();
QString PastaTemporaria();
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto);
void SubstituiTextoSQL(TQuery& query, const QString& procurado, const QString& substituto);
QString HexParaUnicode(const QByteArray& hexadecimal);

// The connection a dataset names: "Data_Base" (any case) is Database1.
QSqlDatabase ConexaoPorNome(const QString& database);

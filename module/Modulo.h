#pragma once
// The module's life as the host drives it through the three exports. The
// exports themselves are thin C wrappers over these functions, so tests can
// drive the same sequence in-process.
#include <QDateTime>
#include <QSqlDatabase>
#include <functional>

class QObject;

namespace modulo {

// The clocks of the start-up check; tests replace them.
struct TRelogios {
  std::function<double()> servidor;
  std::function<double()> local;
};
void DefineRelogios(TRelogios relogios);
void RestauraRelogios();

// True when the two day counts are at most 0.125 day (three hours) apart.
bool RelogiosConferem(double servidor, double local);

// Owner of every form the module opens; it lives until LibExit.
QObject* Aplicacao();

void Inicia();
void DBSync(QSqlDatabase* handle);
void Ex_F_PesagemDesossa(bool modal);
void LibExit();

}  // namespace modulo

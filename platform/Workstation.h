#pragma once
// What the workstation itself tells about where and who it is.
#include <QString>

namespace platform {

// The machine's own name (what Windows called the computer name).
QString NomeComputador();

// The system temporary folder, always ending with a separator.
QString PastaTemporariaSistema();

// Ends this workstation's own program (the host process the module runs
// in), as a log-off does: every event loop returns, so the host unwinds and
// exits normally. No other process is touched, whatever its name.
void EncerraProcessoProprio();

}  // namespace platform

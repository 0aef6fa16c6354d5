#pragma once
// What the workstation itself tells about where and who it is.
#include <QString>

namespace platform {

// The machine's own name (what Windows called the computer name).
QString NomeComputador();

// The system temporary folder, always ending with a separator.
QString PastaTemporariaSistema();

}  // namespace platform

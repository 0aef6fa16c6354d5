#pragma once
// The module's log: one Qt logging category per subsystem, so a plant can
// follow one part (QT_LOGGING_RULES="deboning.db.debug=true") without the
// rest. Warnings and errors are always on; the debug messages of every
// category are switched on by the workstation setting DEBONING_LOG_DEBUG=1.
// Nothing secret is ever logged: statements are logged by their text, never
// with their bound values, and credential checks never log the password.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logDb)     // "deboning.db": statements and transactions
Q_DECLARE_LOGGING_CATEGORY(logScale)  // "deboning.scale": scales, readers, ports
Q_DECLARE_LOGGING_CATEGORY(logPrint)  // "deboning.print": reports and labels
Q_DECLARE_LOGGING_CATEGORY(logUi)     // "deboning.ui": screens, handlers and the error dialog

// True when the setting DEBONING_LOG_DEBUG switches the debug messages on.
bool LogDebugLigado();

#pragma once

#include "engine/engine_export.h"

#include <QString>

namespace engine {

// A start that fails says why on standard error and, when the program has a display, in a dialog too:
// a member who started it from the desktop's menu sees no terminal. Returns once the dialog is closed.
ENGINE_EXPORT void reportStartFailure(const QString &reason);
// The dialog alone, shown whatever the display.
ENGINE_EXPORT void showStartFailure(const QString &reason);

} // namespace engine

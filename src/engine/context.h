#pragma once
// What the engine's commands need from the window: the user (messages, beep), progress texts,
// the calls into the view and shell, and the user's number format.

#include "core/numbers.h"
#include "core/seams.h"

namespace xylo {

struct EngineContext {
  Messages& messages;
  Progress& progress;
  WindowHooks& hooks;
  NumberLocale locale = NumberLocale::english();
};

}  // namespace xylo

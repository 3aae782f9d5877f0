#pragma once
// What the engine's commands need from the window: the user (messages, beep), progress texts,
// the calls into the view and shell, and the user's number format.

#include "core/dataset.h"
#include "core/numbers.h"
#include "core/seams.h"

namespace xylo {

struct EngineContext {
  Messages& messages;
  Progress& progress;
  WindowHooks& hooks;
  NumberLocale locale = NumberLocale::english();
};

// The data changed since the last save: File > Save becomes enabled.
inline void markUnsaved(ShellState& shell, EngineContext& ctx) {
  shell.saveCheck = false;
  ctx.hooks.saveStateChanged();
}

}  // namespace xylo

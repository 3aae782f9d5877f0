#pragma once
// What the engine's commands need from the window: the user (messages, beep), progress texts,
// the calls into the view and shell, and the user's number format.

#include <string>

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

// A command refuses: the reason in a message titled with the program's name. Returns false, for
// the caller to return.
inline bool refuse(Messages& messages, const std::string& text) {
  messages.ask(text, kAppTitle, Buttons::OK, Icon::Exclamation);
  return false;
}

}  // namespace xylo

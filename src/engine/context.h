#pragma once
// What the engine's steps need from their caller: the user (messages, beep), progress texts,
// the busy pointer and redraw calls, and the user's number format.

#include <string>

#include "core/numbers.h"
#include "core/seams.h"
#include "core/series.h"  // kAppTitle

namespace xylo {

struct EngineContext {
  Messages& messages;
  Progress& progress;
  WindowHooks& hooks;
  NumberLocale locale = NumberLocale::english();
};

// A command refuses: the reason in a message titled with the program's name. Returns false, for
// the caller to return.
inline bool refuse(Messages& messages, const std::string& text) {
  messages.ask(text, kAppTitle, Buttons::OK, Icon::Exclamation);
  return false;
}

}  // namespace xylo

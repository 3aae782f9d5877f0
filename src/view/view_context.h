#pragma once
// Everything the view's handlers work with for one window: its data set, the engine context
// (messages and beep, progress and event processing, locale), the host that shows things, and the
// view's own state (readout texts, the running edge scroll).

#include "engine/context.h"
#include "view/edge_scroll.h"
#include "view/readout_texts.h"
#include "view/view_host.h"
#include "workspace/workspace.h"

namespace xylo {

struct ViewContext {
  Workspace& ds;
  EngineContext& engine;  // engine.hooks should be `host` itself
  ViewHost& host;
  ReadoutTexts readouts;
  EdgeScroll edge;
  bool changeValueOpen = false;  // no second Change value while its dialog is open

  ViewContext(Workspace& d, EngineContext& e, ViewHost& h) : ds(d), engine(e), host(h) {}
  const NumberLocale& locale() const { return engine.locale; }
};

}  // namespace xylo

#pragma once
// What a main window reads from the settings store when it loads and writes when it closes. The
// keys, their defaults and text forms are those of the settings table (models/settings_keys.h).

#include <optional>
#include <string>

#include "core/seams.h"
#include "models/shell_rules.h"
#include "workspace/workspace.h"

namespace xylo {

struct WindowStartSettings {
  int16_t zoomFactor = 1;
  TwipsRect geometry{1000, 1000, 6500, 6500};
  int16_t dateCol = 1;
  int16_t timeCol = 2;
  std::string equation = kDefaultEquation;
  int32_t blank = kDefaultBlank;
  std::string ref = "0";
  bool high = true;
  bool zero = false;
};

// Reads the keys with their defaults. Values that are not numbers read as the default; "Zero" is
// read as a check box ("True", "False" or a number).
WindowStartSettings readWindowSettings(const Settings& store);

// Puts the values into a fresh data set: zoomLevel follows zoomFactor, and a stored factor other
// than 1, 2, 4 or 8 is made one of them, since the zoom commands only step through those.
void applyWindowSettings(Workspace& ds, const WindowStartSettings& s);

// Window closing: "Ref", "High", "Date", "Time", "ZoomFactor", then the geometry unless the window
// is minimised (no geometry given).
void writeClosingSettings(Settings& store, const Workspace& ds, const std::optional<TwipsRect>& geometry);

// New window: the four geometry keys of the window to come.
void writeNewWindowGeometry(Settings& store, const TwipsRect& next);

}  // namespace xylo

#pragma once
// What a main window reads from the settings store when it loads and writes when it closes. The
// keys, their defaults and text forms are those of the settings table (models/settings_keys.h).
// The store keeps the window's geometry in twips, as saved settings always had it (15 to a
// pixel); it is read into pixels and saved back as twips here and nowhere else.

#include <optional>
#include <string>

#include "core/seams.h"
#include "models/shell_rules.h"
#include "workspace/workspace.h"

namespace xylo {

struct WindowStartSettings {
  int16_t zoomFactor = 1;
  PixelRect geometry{1000.0 / 15, 1000.0 / 15, 6500.0 / 15, 6500.0 / 15};  // in pixels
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

// Window closing: "Ref", "High", "Date", "Time", "ZoomFactor", then the geometry (in pixels)
// unless the window is minimised (no geometry given).
void writeClosingSettings(Settings& store, const Workspace& ds, const std::optional<PixelRect>& geometry);

// New window: the four geometry keys of the window to come (`next` in pixels).
void writeNewWindowGeometry(Settings& store, const PixelRect& next);

}  // namespace xylo

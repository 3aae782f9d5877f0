#include "models/window_settings.h"

#include "models/settings_keys.h"
#include "view/viewport.h"

namespace xylo {

WindowStartSettings readWindowSettings(const Settings& store) {
  WindowStartSettings s;
  s.zoomFactor = settingInt16(store, SettingId::ZoomFactor);
  // The geometry is kept at single precision, as it always was.
  s.geometry.left = float(settingNumber(store, SettingId::MainLeft));
  s.geometry.top = float(settingNumber(store, SettingId::MainTop));
  s.geometry.width = float(settingNumber(store, SettingId::MainWidth));
  s.geometry.height = float(settingNumber(store, SettingId::MainHeight));
  s.dateCol = settingInt16(store, SettingId::Date);
  s.timeCol = settingInt16(store, SettingId::Time);
  s.equation = settingText(store, SettingId::Equation);
  s.blank = settingInt32(store, SettingId::Blank);
  s.ref = settingText(store, SettingId::Ref);
  s.high = settingInt16(store, SettingId::High) != 0;
  s.zero = settingTruth(store, SettingId::Zero);
  return s;
}

void applyWindowSettings(Workspace& ds, const WindowStartSettings& s) {
  setZoomFactor(ds, s.zoomFactor);
  ds.dateCol = s.dateCol;
  ds.timeCol = s.timeCol;
  ds.equation = s.equation;
  ds.blank = s.blank;
  ds.refText = s.ref;
  ds.highBox = s.high;
  ds.zeroOut = s.zero;
}

void writeClosingSettings(Settings& store, const Workspace& ds, const std::optional<TwipsRect>& geometry) {
  saveSetting(store, SettingId::Ref, ds.refText);
  saveSettingTruth(store, SettingId::High, ds.highBox);
  saveSetting(store, SettingId::Date, std::to_string(ds.dateCol));
  saveSetting(store, SettingId::Time, std::to_string(ds.timeCol));
  saveSetting(store, SettingId::ZoomFactor, std::to_string(ds.zoomFactor));
  if (geometry) writeNewWindowGeometry(store, *geometry);
}

void writeNewWindowGeometry(Settings& store, const TwipsRect& next) {
  saveSettingNumber(store, SettingId::MainLeft, next.left);
  saveSettingNumber(store, SettingId::MainTop, next.top);
  saveSettingNumber(store, SettingId::MainWidth, next.width);
  saveSettingNumber(store, SettingId::MainHeight, next.height);
}

}  // namespace xylo

/*
 * Carries a main window's state between the settings store, a plain struct and the data set.
 * Loading takes two steps, reading the struct from the store and then applying it to the data set,
 * while closing writes straight from the data set. The geometry never enters the data set: it
 * stays in the struct as pixels, and the factor of 15 is applied on both ways.
 */
#include "models/window_settings.h"

#include "models/settings_keys.h"
#include "view/viewport.h"

namespace xylo {
namespace {

// The stored geometry's unit: twips, 1440 per inch, so 15 to a logical pixel at 96 per inch.
constexpr double kStoredTwipsPerPixel = 15;

}  // namespace

WindowStartSettings readWindowSettings(const Settings& store) {
  WindowStartSettings s;
  s.zoomFactor = settingInt16(store, SettingId::ZoomFactor);
  // The geometry is kept at single precision, as it always was, and stored in twips.
  auto pixels = [&store](SettingId id) {
    // The value is narrowed before the division, so the quotient is a double: the default width
    // 6500 gives about 433.33 pixels.
    return double(float(settingNumber(store, id))) / kStoredTwipsPerPixel;
  };
  s.geometry.left = pixels(SettingId::MainLeft);
  s.geometry.top = pixels(SettingId::MainTop);
  s.geometry.width = pixels(SettingId::MainWidth);
  s.geometry.height = pixels(SettingId::MainHeight);
  s.dateCol = settingInt16(store, SettingId::Date);
  s.timeCol = settingInt16(store, SettingId::Time);
  s.equation = settingText(store, SettingId::Equation);
  s.blank = settingInt32(store, SettingId::Blank);
  s.ref = settingText(store, SettingId::Ref);
  // Read through the integer form, so a stored "0.5" rounds to 0 and counts as unchecked, while
  // "Zero" below would take it as checked.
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

void writeClosingSettings(Settings& store, const Workspace& ds, const std::optional<PixelRect>& geometry) {
  saveSetting(store, SettingId::Ref, ds.refText);
  saveSettingTruth(store, SettingId::High, ds.highBox);
  saveSetting(store, SettingId::Date, std::to_string(ds.dateCol));
  saveSetting(store, SettingId::Time, std::to_string(ds.timeCol));
  saveSetting(store, SettingId::ZoomFactor, std::to_string(ds.zoomFactor));
  // Without a geometry the four stored keys keep their earlier values.
  if (geometry) writeNewWindowGeometry(store, *geometry);
}

void writeNewWindowGeometry(Settings& store, const PixelRect& next) {
  // Stored in twips, as saved settings have them.
  saveSettingNumber(store, SettingId::MainLeft, next.left * kStoredTwipsPerPixel);
  saveSettingNumber(store, SettingId::MainTop, next.top * kStoredTwipsPerPixel);
  saveSettingNumber(store, SettingId::MainWidth, next.width * kStoredTwipsPerPixel);
  saveSettingNumber(store, SettingId::MainHeight, next.height * kStoredTwipsPerPixel);
}

}  // namespace xylo

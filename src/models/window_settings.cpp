#include "models/window_settings.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "view/viewport.h"

namespace xylo {
namespace {

// A stored number: written by this program in the plain form, so the C form is tried first; a
// value typed under the user's locale is accepted as well.
std::optional<double> storedNumber(const Settings& store, const std::string& key) {
  auto text = store.read(key);
  if (!text) return std::nullopt;
  if (auto v = parseLocaleNumber(*text, NumberLocale::c())) return v;
  return parseLocaleNumber(*text, NumberLocale::english());
}

template <typename Int>
std::optional<Int> storedInteger(const Settings& store, const std::string& key) {
  auto v = storedNumber(store, key);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const double r = roundHalfEven(*v);
  if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return Int(r);
}

std::optional<bool> storedTruth(const Settings& store, const std::string& key) {
  auto text = store.read(key);
  if (!text) return std::nullopt;
  if (*text == "True" || *text == "true") return true;
  if (*text == "False" || *text == "false") return false;
  auto v = storedNumber(store, key);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::string plain(double v) {
  return formatPlain(v, NumberLocale::c());
}

}  // namespace

WindowStartSettings readWindowSettings(const Settings& store) {
  WindowStartSettings s;
  if (auto z = storedInteger<int16_t>(store, "ZoomFactor")) s.zoomFactor = *z;
  auto geometry = [&](const char* key, double& field) {
    if (auto v = storedNumber(store, key); v && std::isfinite(*v)) field = float(*v);
  };
  geometry("MainLeft", s.geometry.left);
  geometry("MainTop", s.geometry.top);
  geometry("MainWidth", s.geometry.width);
  geometry("MainHeight", s.geometry.height);
  if (auto v = storedInteger<int16_t>(store, "Date")) s.dateCol = *v;
  if (auto v = storedInteger<int16_t>(store, "Time")) s.timeCol = *v;
  s.equation = store.read("Equation", kDefaultEquation);
  if (auto v = storedInteger<int32_t>(store, "Blank")) s.blank = *v;
  s.ref = store.read("Ref", "0");
  if (auto v = storedInteger<int16_t>(store, "High")) s.high = *v != 0;
  if (auto v = storedTruth(store, "Zero")) s.zero = *v;
  return s;
}

void applyWindowSettings(DataSet& ds, const WindowStartSettings& s) {
  setZoomFactor(ds, s.zoomFactor);
  ds.dateCol = s.dateCol;
  ds.timeCol = s.timeCol;
  ds.equation = s.equation;
  ds.blank = s.blank;
  ds.refText = s.ref;
  ds.highBox = s.high;
  ds.zeroOut = s.zero;
}

void writeClosingSettings(Settings& store, const DataSet& ds, const std::optional<TwipsRect>& geometry) {
  store.save("Ref", ds.refText);
  store.save("High", ds.highBox ? "1" : "0");
  store.save("Date", std::to_string(ds.dateCol));
  store.save("Time", std::to_string(ds.timeCol));
  store.save("ZoomFactor", std::to_string(ds.zoomFactor));
  if (geometry) writeNewWindowGeometry(store, *geometry);
}

void writeNewWindowGeometry(Settings& store, const TwipsRect& next) {
  store.save("MainLeft", plain(next.left));
  store.save("MainTop", plain(next.top));
  store.save("MainWidth", plain(next.width));
  store.save("MainHeight", plain(next.height));
}

}  // namespace xylo

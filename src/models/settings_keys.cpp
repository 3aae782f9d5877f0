/*
 * Reads and writes typed values in a store that holds text. The typed readers share one path:
 * storedOrDefault fetches the text, a form function parses it or gives nothing, and in that case
 * the key's default text goes through the same form. settingText skips the forms and returns the
 * text as it is. The writers turn their value into text and end in saveSetting.
 */
#include "models/settings_keys.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"

namespace xylo {
namespace {

std::optional<double> finiteNumber(std::string_view text) {
  auto v = settingNumberForm(text);
  // Infinity and NaN are turned away here, so integerForm only ever rounds finite values.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

template <typename Int>
std::optional<Int> integerForm(std::string_view text) {
  auto v = finiteNumber(text);
  if (!v) return std::nullopt;
  // Rounding comes before the range test: for int16_t 32767.4 is kept as 32767, while 32767.5
  // becomes 32768 and is refused. The test must precede the cast, since converting an out-of-range
  // double to an integer is undefined.
  const double r = roundHalfEven(*v);
  if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return Int(r);
}

// A stored value in its form, else the default's. The table's defaults are all in their form.
template <typename T, typename Form>
T storedOrDefault(const Settings& store, SettingId id, Form form) {
  if (auto text = store.read(settingKey(id).name)) {
    if (auto v = form(*text)) return *v;
  }
  return form(settingKey(id).defaultText).value_or(T{});
}

}  // namespace

std::string settingText(const Settings& store, SettingId id) {
  return store.read(settingKey(id).name, settingKey(id).defaultText);
}

std::string settingText(const Settings& store, SettingId id, const std::string& fallback) {
  return store.read(settingKey(id).name, fallback);
}

std::optional<double> settingNumberForm(std::string_view text) {
  if (auto v = parseLocaleNumber(text, NumberLocale::c())) return v;
  return parseLocaleNumber(text, NumberLocale::english());
}

std::optional<bool> settingTruthForm(std::string_view text) {
  if (text == "True" || text == "true") return true;
  if (text == "False" || text == "false") return false;
  // Other spellings, such as "TRUE", are not truth words and go on to the number form.
  auto v = settingNumberForm(text);
  if (!v) return std::nullopt;
  return *v != 0;
}

double settingNumber(const Settings& store, SettingId id) {
  return storedOrDefault<double>(store, id, finiteNumber);
}

int16_t settingInt16(const Settings& store, SettingId id) {
  return storedOrDefault<int16_t>(store, id, integerForm<int16_t>);
}

int32_t settingInt32(const Settings& store, SettingId id) {
  return storedOrDefault<int32_t>(store, id, integerForm<int32_t>);
}

bool settingTruth(const Settings& store, SettingId id) {
  return storedOrDefault<bool>(store, id, settingTruthForm);
}

void saveSetting(Settings& store, SettingId id, const std::string& text) {
  store.save(settingKey(id).name, text);
}

void saveSettingTruth(Settings& store, SettingId id, bool checked) {
  saveSetting(store, id, std::string(checked ? "1" : "0"));
}

void saveSettingNumber(Settings& store, SettingId id, double value) {
  saveSetting(store, id, formatPlain(value, NumberLocale::c()));
}

}  // namespace xylo

/*
 * Moves the quality-control and gap-filling fields between the settings, the typed texts and
 * checked values, and turns a quality result into rows for display. Loading and saving pass the
 * texts on unchecked; readQualityFields and readFillFields check them, stop at the first one
 * refused and return its message. The logging interval is in minutes, and 0 or less means there
 * are no row times. Columns are 1-based in the texts and 0-based in the results.
 */
#include "models/quality_dialog.h"

#include <charconv>
#include <cmath>

#include "core/numbers.h"
#include "models/column_kinds.h"
#include "models/settings_keys.h"

namespace xylo {

namespace {

// Drops spaces at both ends, but not tabs, before parsing; the number's form does not depend on a
// user locale passed in.
std::optional<double> numberOf(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return parsePlainNumber(s);
}

// The result is still 1-based. With 12 columns "3" gives 3, while "2.5", "0" and "13" give
// nothing. The range is tested before the cast, so the value fits an int.
std::optional<int> columnOf(const std::string& text, int columns) {
  const auto n = numberOf(text);
  if (!n || *n != std::floor(*n) || *n < 1 || *n > columns) return std::nullopt;
  return int(*n);
}

// The label list may be shorter than the table. A missing or empty label falls back to the 1-based
// number, so column 4 reads "5".
std::string labelOf(const Series& data, int col) {
  const std::string l = std::size_t(col) < data.labels.size() ? data.labels[std::size_t(col)] : "";
  return l.empty() ? std::to_string(col + 1) : l;
}

}  // namespace

QualityFields loadQualityFields(const Settings& store) {
  QualityFields f;
  const std::string on = settingText(store, SettingId::QcRules);
  // The setting holds one character per rule, in rule order, and anything but '0' switches the
  // rule on. Rules beyond the end of the text keep their default: "10" sets the first on, the
  // second off and leaves the rest.
  for (int i = 0; i < kQcRuleCount; ++i)
    f.on[std::size_t(i)] =
        std::size_t(i) < on.size() ? on[std::size_t(i)] != '0' : QcRules{}.on[std::size_t(i)];
  f.rangeLow = settingText(store, SettingId::QcRangeLow);
  f.rangeHigh = settingText(store, SettingId::QcRangeHigh);
  f.spikeWindow = settingText(store, SettingId::QcSpikeWindow);
  f.spikeK = settingText(store, SettingId::QcSpikeK);
  f.powerFraction = settingText(store, SettingId::QcPowerFraction);
  f.powerDays = settingText(store, SettingId::QcPowerDays);
  f.flatLength = settingText(store, SettingId::QcFlatLength);
  return f;
}

void saveQualityFields(Settings& store, const QualityFields& f) {
  std::string on;
  // The position in the text is all that ties a flag to its rule, so reordering the rules would
  // change what stored settings mean.
  for (bool b : f.on) on += b ? '1' : '0';
  saveSetting(store, SettingId::QcRules, on);
  saveSetting(store, SettingId::QcRangeLow, f.rangeLow);
  saveSetting(store, SettingId::QcRangeHigh, f.rangeHigh);
  saveSetting(store, SettingId::QcSpikeWindow, f.spikeWindow);
  saveSetting(store, SettingId::QcSpikeK, f.spikeK);
  saveSetting(store, SettingId::QcPowerFraction, f.powerFraction);
  saveSetting(store, SettingId::QcPowerDays, f.powerDays);
  saveSetting(store, SettingId::QcFlatLength, f.flatLength);
}

QualityCheck readQualityFields(const QualityFields& f, double interval) {
  QualityCheck check;
  QcRules rules;
  rules.on = f.on;
  // Returns before check.rules is set, so the caller can tell a refusal by the missing rules.
  auto refuse = [&](const std::string& text) {
    check.message = text;
    return check;
  };
  RangeLimits limits;
  // The assignment inside the condition stores the limit and tests it at once; an empty text skips
  // it and leaves that side open.
  if (!f.rangeLow.empty() && !(limits.lower = numberOf(f.rangeLow)))
    return refuse("The lower limit must be a number or empty.");
  if (!f.rangeHigh.empty() && !(limits.upper = numberOf(f.rangeHigh)))
    return refuse("The upper limit must be a number or empty.");
  // Equal limits pass: 5 and 5 is accepted, 6 and 5 is not.
  if (limits.lower && limits.upper && *limits.lower > *limits.upper)
    return refuse("The lower limit lies above the upper one.");
  if (limits.lower || limits.upper) rules.limits = {limits};
  const auto window = parseDuration(f.spikeWindow);
  // The bounds apply to the parsed value; minutesAt brings in the logging interval only
  // afterwards.
  if (!window || !qcField(QcField::SpikeWindow).allows(window->value))
    return refuse("The spike window must be a length such as 2h, 90min or 8rows.");
  rules.spikeWindowMinutes = window->minutesAt(interval);
  const auto k = numberOf(f.spikeK);
  if (!k || !qcField(QcField::SpikeK).allows(*k))
    return refuse("The spike factor k must be a number above 0.");
  rules.spikeK = *k;
  const auto fraction = numberOf(f.powerFraction);
  if (!fraction || !qcField(QcField::PowerFraction).allows(*fraction))
    return refuse("The power-failure fraction must be a number between 0 and 1.");
  rules.powerFraction = *fraction;
  const auto days = numberOf(f.powerDays);
  if (!days || !qcField(QcField::PowerDays).allows(*days))
    return refuse("The power-failure days must be a number above 0.");
  rules.powerDays = *days;
  const auto flat = parseDuration(f.flatLength);
  if (!flat || !qcField(QcField::FlatLength).allows(flat->value))
    return refuse("The flat-line length must be a length such as 12h or 48rows.");
  rules.flatMinutes = flat->minutesAt(interval);
  // Handed over only here, after the last field has passed, so half-read rules never leave this
  // function.
  check.rules = rules;
  return check;
}

std::string lengthsNote(double interval) {
  // Without times a minute counts as one row, which is how 2h comes to 120.
  if (interval <= 0) return "No date and time columns: lengths count rows (2h = 120 rows).";
  // The fixed words take 52 characters and %g at most 13, so the text fits.
  char text[96];
  std::snprintf(text, sizeof text, "Lengths in time at the logging interval of %g minutes.", interval);
  return text;
}

std::vector<QualityCountRow> qualityCountRows(const QcResult& result, const Series& data) {
  std::vector<QualityCountRow> rows;
  for (const ColumnFlags& f : result.columns) rows.push_back({labelOf(data, f.col), f.counts, f.flaggedRows});
  return rows;
}

std::vector<QualityStretchRow> qualityStretchRows(const QcResult& result, const Series& data,
                                                  const RowTimes& times) {
  std::vector<QualityStretchRow> rows;
  // The last two members stay 0-based numbers, for jumping to the stretch; the others are display
  // texts.
  for (const FlagStretch& s : flagStretches(result))
    rows.push_back({labelOf(data, s.col), rowTimeText(times, s.first), rowTimeText(times, s.last),
                    qcRuleTitle(s.rule), std::to_string(s.count()), s.col, s.first});
  return rows;
}

// Only the two limits are stored. Which kinds are chosen and the condition columns start from the
// defaults of FillFields each time.
FillFields loadFillFields(const Settings& store) {
  FillFields f;
  f.shortLimit = settingText(store, SettingId::FillShort);
  f.longLimit = settingText(store, SettingId::FillLong);
  return f;
}

void saveFillFields(Settings& store, const FillFields& f) {
  saveSetting(store, SettingId::FillShort, f.shortLimit);
  saveSetting(store, SettingId::FillLong, f.longLimit);
}

FillCheck readFillFields(const FillFields& f, int columns, double interval) {
  FillCheck check;
  if (!f.shortGaps && !f.longGaps) {
    check.message = "Choose short gaps, long gaps or both.";
    return check;
  }
  // The limit of a kind that is not chosen is not parsed, so a bad text there does not block the
  // other kind.
  if (f.shortGaps) {
    const auto d = parseDuration(f.shortLimit);
    if (!d || d->value <= 0) {
      check.message = "The short-gap limit must be a length such as 2h or 4rows.";
      return check;
    }
    check.shortRows = d->wholeRowsAt(interval);
  }
  if (f.longGaps) {
    // Tested before the limit, so a table without times gets this message whatever was typed.
    if (interval <= 0) {
      check.message = "Long gaps need the date and time columns (Tools > Options...).";
      return check;
    }
    const auto d = parseDuration(f.longLimit);
    if (!d || d->value <= 0) {
      check.message = "The long-gap limit must be a length such as 7d or 3d.";
      return check;
    }
    check.longMinutes = d->minutesAt(interval);
    // The tuples hold pointers, so writing through `col` fills `check` itself. An empty text
    // leaves the column at -1, and "4" is stored as 3.
    for (auto [text, col, name] : {std::tuple{&f.radiationColumn, &check.radiationCol, "radiation"},
                                   std::tuple{&f.vpdColumn, &check.vpdCol, "VPD"}}) {
      if (text->empty()) continue;
      const auto c = columnOf(*text, columns);
      if (!c) {
        check.message = std::string("The ") + name + " column must be a column of the data (1 to " +
                        std::to_string(columns) + ") or empty.";
        return check;
      }
      *col = *c - 1;
    }
    // Both columns are needed for anything beyond the clock-time mean; with radiation alone this
    // is still true.
    check.diurnalOnly = check.radiationCol < 0 || check.vpdCol < 0;
  }
  // A refused check may already hold values such as shortRows, so `ok` must be tested before they
  // are used.
  check.ok = true;
  return check;
}

std::pair<std::string, std::string> proposedFillColumns(const Series& data) {
  const RoleGuess roles = guessRoles(data);
  // A guess from guessRoles wins, so a guessed 3 gives "4". Otherwise the detection's column is
  // taken if the detection ran, the column is in range and its kind is the wanted one or unknown;
  // one recognised as another kind is not proposed.
  auto text = [&](int guessed, int detection, ColumnKind kind) -> std::string {
    if (guessed >= 0) return std::to_string(guessed + 1);
    const bool ran = data.automaticMode && !data.lullFlags.empty();
    if (ran && detection >= 0 && detection < data.columns) {
      const ColumnKind seen = columnKindOf(data, detection);
      if (seen == kind || seen == ColumnKind::Unknown) return std::to_string(detection + 1);
    }
    return {};
  };
  return {text(roles.radiation, data.parCol, ColumnKind::Radiation),
          text(roles.vpd, data.vpdCol, ColumnKind::Vpd)};
}

}  // namespace xylo

/*
 * Turns the settings of a run into a TOML recipe and reads such a recipe back into the same
 * structure. recipeOf copies the parameters and takes labels, units and column roles from the
 * opened series; writeRecipe sends the result through one writer per group, which append to a
 * shared Out. readRecipe parses the text and hands each table to its reader inside a Group, which
 * notes the keys asked for so that finish() can refuse the others. A refusal is thrown from any
 * depth and leaves readRecipe as an error text with its line. Writers and readers share nothing
 * but the key names, so a key added to a writer must be added to its reader too, or the recipe is
 * refused.
 */
#include "pipeline/recipe.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "io/sha256.h"
#include "pipeline/zero_flow_fields.h"

namespace xylo::pipeline {

namespace {

// ---- Writing: one function per group, each key on its own line. ----

std::string quoted(const std::string& s) {
  // Makes a TOML basic string: quote and backslash get a backslash, so a path C:\data is written
  // as C:\\data. Control characters may not stand raw in such a string, while the bytes of UTF-8
  // letters pass unchanged.
  std::string out = "\"";
  for (const char c : s) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass the test for
    // less than 0x20; the cast keeps them out of the escapes.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", u);
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The shortest text that reads back as the same double, always with a point or an exponent.
std::string number(double v) {
  // These two return early because their names hold no point, and nan would otherwise leave as
  // nan.0, which TOML does not know.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char text[64];
  // to_chars writes no closing zero, so the text is built from the start and the end pointer. The
  // shortest form of a double fits well within 64 characters.
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  std::string s(text, end);
  // Keeps the value a TOML float: 2 is written as 2.0, while 0.5 and 1e+22 stay as they are.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

std::string boolean(bool b) {
  return b ? "true" : "false";
}

// `each` must return finished TOML text, quotes included, for one value. An empty vector gives [],
// which the readers tell apart from a key that is not there.
template <class T, class F>
std::string list(const std::vector<T>& values, F each) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += each(values[i]);
  }
  return out + "]";
}

std::string strings(const std::vector<std::string>& values) {
  return list(values, quoted);
}

// Collects the recipe as it grows. A key belongs to the group header written last, so group() has
// to come before the keys of that group.
struct Out {
  std::string text;
  void group(const char* name, const char* comment = nullptr) {
    text += "\n";
    // The mark is put before the first line only; a comment with a line break must bring the mark
    // for its next line itself, as the one for the calibration does.
    if (comment) text += std::string("# ") + comment + "\n";
    text += std::string("[") + name + "]\n";
  }
  // The value goes in as it is: callers quote texts and format numbers first.
  void key(const char* name, const std::string& value) { text += std::string(name) + " = " + value + "\n"; }
};

// In digits and a point only, as a length is read: the shortest such text of the same double,
// however large or small (an exponent would not read back).
std::string durationText(const Duration& d) {
  // A value of 120 that is not in rows gives 120min, and 48 in rows gives 48rows. Group::duration
  // reads both back through parseDuration.
  char text[1100];  // the longest fixed text of a finite double, the smallest subnormal, is 1,076
  const auto end = std::to_chars(text, text + sizeof text, d.value, std::chars_format::fixed).ptr;
  return std::string(text, end) + (d.rows ? "rows" : "min");
}

// Any plane other than the two named counts as readings; planeOf is the way back and takes a
// missing key as readings too.
const char* planeName(int plane) {
  return plane == kBaseline ? "baseline" : plane == kConverted ? "output" : "readings";
}

const char* dateOrderName(DateOrder order) {
  return order == DateOrder::DayFirst ? "day-first" : order == DateOrder::MonthFirst ? "month-first" : "auto";
}

void writeProgram(Out& o, const Recipe& r) {
  o.group("program");
  o.key("name", quoted(r.program));
  o.key("version", quoted(r.version));
  o.key("date", quoted(r.date));
}

void writeInput(Out& o, const Recipe& r) {
  o.group("input", "The raw file: a replay on another file warns unless the hash is ignored.");
  o.key("name", quoted(r.input.name));
  o.key("size", std::to_string(r.input.size));
  o.key("sha256", quoted(r.input.sha256));
}

// An opened file ends after the delimiter. The import keys must stay out then, because readRead
// asks for them only when the type is import and finish() would refuse them.
void writeRead(Out& o, const RunParameters& p) {
  o.group("read", "File > Open's type (its delimiter) or the import of a logger file.");
  o.key("type", quoted(p.import ? "import" : "open"));
  o.key("delimiter", quoted(std::string(1, p.open.delim)));
  if (!p.import) return;
  const ImportStep& s = *p.import;
  o.key("na_markers", strings(s.options.extraMarkers));
  o.key("decimal_comma", boolean(s.options.decimalComma));
  o.key("date_order", quoted(dateOrderName(s.options.dateOrder)));
  o.key("fill_gaps", boolean(s.options.fillGaps));
  o.key("shift_minutes", std::to_string(s.options.shiftMinutes));
  // The field counts from 0 and the recipe from 1, so index 2 is written as 3 and -1, no column,
  // as 0. readRead subtracts the 1 again.
  o.key("timestamp_column", std::to_string(s.options.timestampColumn + 1));
  o.key("joins", strings(s.joins));
  // Only a work that hashed its joined files names the hashes, so that other recipes read as before.
  if (!s.joinHashes.empty()) o.key("join_sha256", strings(s.joinHashes));
  o.key("vpd_from", s.vpdFrom ? strings({s.vpdFrom->first, s.vpdFrom->second}) : "[]");
}

void writeColumns(Out& o, const RunParameters& p) {
  o.group("columns", "Labels and units as the run had them; parameters are the \"Do not convert\" columns.");
  o.key("labels", strings(p.labels));
  o.key("units", strings(p.units));
  // These numbers already count from 1, as recipeOf builds them, so nothing is added here, unlike
  // the timestamp column and the limits.
  o.key("parameters", list(p.parameterColumns, [](int c) { return std::to_string(c); }));
  // Only a work with discarded columns names them, so that other recipes read as before.
  if (!p.discardedColumns.empty())
    o.key("discarded", list(p.discardedColumns, [](int c) { return std::to_string(c); }));
  o.key("save_labels", boolean(p.saveLabels));
  o.key("zero_out", boolean(p.zeroOut));
}

void writeTime(Out& o, const RunParameters& p) {
  o.group("time", "1-based columns of the row times; 0: none.");
  o.key("date", std::to_string(p.time.dateCol.value_or(0)));
  o.key("time", std::to_string(p.time.timeCol.value_or(0)));
  o.key("year", std::to_string(p.time.yearCol.value_or(0)));
  o.key("second", std::to_string(p.time.secondCol.value_or(0)));
}

// The group is left out when no quality step was run. Its mere presence makes readQuality set the
// step, so an empty group would not mean the same.
void writeQuality(Out& o, const RunParameters& p) {
  if (!p.quality) return;
  const QualityStep& q = *p.quality;
  o.group("quality", "The rules run on the readings; blank: what they flagged was blanked.");
  // Only the rules that are switched on are named, in the order of their numbers; the reader takes
  // a rule missing from the list as off.
  std::vector<std::string> on;
  for (int i = 0; i < kQcRuleCount; ++i)
    if (q.rules.on[std::size_t(i)]) on.push_back(qcRuleName(QcRule(i)));
  o.key("rules", strings(on));
  o.key("limits", list(q.rules.limits, [](const RangeLimits& l) {
          std::string t = "{ column = " + std::to_string(l.col + 1);
          if (l.lower) t += ", lower = " + number(*l.lower);
          if (l.upper) t += ", upper = " + number(*l.upper);
          return t + " }";
        }));
  o.key("spike_window_minutes", number(q.rules.spikeWindowMinutes));
  o.key("spike_k", number(q.rules.spikeK));
  o.key("power_fraction", number(q.rules.powerFraction));
  o.key("power_days", number(q.rules.powerDays));
  o.key("flat_minutes", number(q.rules.flatMinutes));
  o.key("plateau_minutes", number(q.rules.plateauMinutes));
  o.key("diurnal_correlation", number(q.rules.diurnalCorrelation));
  o.key("dtmax_jump", number(q.rules.dtmaxJump));
  // TOML has no null, so a length that is not set is written as an empty text, which
  // Group::duration turns back into no length.
  o.key("spike_window", quoted(q.spikeWindow ? durationText(*q.spikeWindow) : ""));
  o.key("flat_length", quoted(q.flatLength ? durationText(*q.flatLength) : ""));
  o.key("plateau_length", quoted(q.plateauLength ? durationText(*q.plateauLength) : ""));
  o.key("blank", boolean(q.blank));
}

void writeDetection(Out& o, const RunParameters& p) {
  o.group("detection",
          "\"VPD pre-process\": the lull detection's fields (1-based columns), and whether it ran.");
  o.key("run", boolean(p.lullDetection));
  o.key("vpd", quoted(p.detection.vpd));
  o.key("par", quoted(p.detection.par));
  o.key("vpd_limit", quoted(p.detection.vpdLimit));
  o.key("par_limit", quoted(p.detection.parLimit));
  o.key("lull_time", quoted(p.detection.lullTime));
}

// The fields are kept as the texts that were typed, not as parsed numbers, so a replay parses the
// same input again.
void writeZeroFlow(Out& o, const RunParameters& p) {
  const ZeroFlowFields& f = p.zeroFlow;
  o.group("zero_flow", "The method (none, pd, ed, mw, dr) and its fields as typed.");
  // No method is written as the word none. The text in f.method is not written; the reader sets it
  // again from this key.
  o.key("method", quoted(p.method ? methodName(*p.method) : "none"));
  o.key("window", quoted(f.window));
  o.key("radiation_condition", boolean(f.radiationCondition));
  o.key("radiation_column", quoted(f.radiationColumn));
  o.key("radiation_limit", quoted(f.radiationLimit));
  o.key("days", quoted(f.days));
  o.key("ed_window", quoted(f.edWindow));
  o.key("sr_limit", quoted(f.srLimit));
  o.key("vpd_limit", quoted(f.vpdLimit));
  o.key("cv_limit", quoted(f.cvLimit));
  o.key("daily_steps", boolean(f.dailySteps));
  o.key("place", quoted(f.place));
  o.key("dr_drop", quoted(f.drDrop));
  o.key("window_ends", quoted(f.windowEnds));
  o.key("segments", quoted(f.segments));
  o.key("like", quoted(f.like));
  o.key("year_column", quoted(f.yearColumn));
  o.key("ed_vpd_limit_from_detection", boolean(p.edVpdLimitGiven));
}

void writeConversion(Out& o, const RunParameters& p) {
  o.group("conversion", "The equation (B baseline, X reading) and \"Baseline is high\".");
  o.key("equation", quoted(p.equation));
  o.key("equation_given", boolean(p.equationGiven));
  o.key("high", boolean(p.highBox));
  // Left out when not set, so that reading leaves the optional empty; a 0 here would be a real
  // value.
  if (p.blank) o.key("blank", number(*p.blank));
  o.key("recalculate", boolean(p.recalculate));
}

void writeCalibration(Out& o, const RunParameters& p) {
  o.group("calibration",
          "Calibration curves (\"all\", \"species:NAME\", \"genus:NAME\", \"wood:NAME\", \"study:NAME\",\n"
          "# \"file:PATH\"; []: the equation) and the probes' reach for the heartwood correction (mm).");
  // text() gives the form that calibrationChoiceFromText parses in readCalibration.
  o.key("curves", list(p.calibrations, [](const CalibrationChoice& c) { return quoted(c.text()); }));
  o.key("probe_length_mm", number(p.probeLengthMm));
  if (p.sapwoodInReachMm) o.key("sapwood_in_reach_mm", number(*p.sapwoodInReachMm));
  o.key("probes", quoted(p.probes.value_or("")));
}

void writeFill(Out& o, const RunParameters& p) {
  o.group("fill", "Gap lengths (\"2h\", \"48rows\"; \"\": no fill) and the long fill's columns.");
  o.key("short", quoted(p.fill.shortGaps ? durationText(*p.fill.shortGaps) : ""));
  o.key("long", quoted(p.fill.longGaps ? durationText(*p.fill.longGaps) : ""));
  o.key("radiation_column", std::to_string(p.fill.radiationCol));
  o.key("vpd_column", std::to_string(p.fill.vpdCol));
  o.key("flag_columns", boolean(p.flagColumns));
}

// One [[edit]] table per edit, in the order of the list, which the reader keeps. The header is
// written by hand because group() makes single brackets, and a repeated [edit] is an error in
// TOML.
void writeEdits(Out& o, const RunParameters& p) {
  for (const ManualEdit& e : p.edits) {
    o.text += "\n[[edit]]\n";
    o.key("kind", quoted(editKindName(e.kind)));
    o.key("column", std::to_string(e.column));
    o.key("plane", quoted(planeName(e.plane)));
    o.key("row", std::to_string(e.row));
    o.key("time", quoted(e.time));
    // Only these kinds span several rows. For the others last_row is left out, and readEdit then
    // sets the last row to the first.
    const bool range =
        e.kind == EditKind::DeleteReadings || e.kind == EditKind::Bridge || e.kind == EditKind::Paste;
    if (range) {
      o.key("last_row", std::to_string(e.lastRow));
      o.key("last_time", quoted(e.lastTime));
    }
    // The row and time that a point came from exist for a moved point only.
    if (e.kind == EditKind::MovePoint) {
      o.key("from_row", std::to_string(e.fromRow));
      o.key("from_time", quoted(e.fromTime));
    }
    if (e.kind == EditKind::TypeValue || e.kind == EditKind::Paste) o.key("values", list(e.values, number));
  }
}

// File names that are not set are written as empty texts, and Group::path makes them unset again.
void writeOutput(Out& o, const RunParameters& p) {
  o.group("output", "What was saved; \"\": not written.");
  o.key("file", quoted(p.output.value_or("")));
  o.key("delimiter", quoted(std::string(1, p.outputDelim)));
  o.key("readings", boolean(p.contents.in));
  o.key("baseline", boolean(p.contents.base));
  o.key("converted", boolean(p.contents.out));
  o.key("header", boolean(p.contents.header));
  o.key("dots", boolean(p.contents.dots));
  o.key("header_date", quoted(p.headerDate));
  o.key("qc_report", quoted(p.qcReport.value_or("")));
  o.key("fill_report", quoted(p.fillReport.value_or("")));
  o.key("daily_dtmax", quoted(p.dailyDtmax.value_or("")));
  o.key("daily", quoted(p.daily.value_or("")));
  o.key("trees", quoted(p.trees.value_or("")));
  o.key("tree_daily", quoted(p.treeDaily.value_or("")));
  o.key("uncertainty", quoted(p.uncertaintyOut.value_or("")));
  o.key("uncertainty_steps", quoted(p.uncertaintySteps.value_or("")));
  o.key("calibration_band", quoted(p.calibrationBand.value_or("")));
  o.key("calibration_fits", quoted(p.calibrationFits.value_or("")));
}

void writeDaily(Out& o, const RunParameters& p) {
  const DailyStep& d = p.dailyOptions;
  o.group("daily", "The unit of the output and the daily results' settings (minutes after midnight).");
  o.key("unit", quoted(d.unitId));
  o.key("unit_label", quoted(d.unitLabel));
  o.key("unit_factor", number(d.unitFactor));
  o.key("day_start", number(d.dayStart));
  o.key("stamp_end", boolean(d.stampEnd));
  o.key("coverage", number(d.coverage));
  o.key("scale_up", boolean(d.scaleUp));
  // A span is one key with a list of two numbers, so start and end are given together or not at
  // all; a start at five in the morning is 300.0.
  o.key("predawn", list(std::vector<double>{d.predawnStart, d.predawnEnd}, number));
  o.key("midday", list(std::vector<double>{d.middayStart, d.middayEnd}, number));
}

void writeUncertainty(Out& o, const RunParameters& p) {
  const UncertaintyStep& u = p.uncertainty;
  o.group("uncertainty", "The Monte Carlo run over the zero-flow choice; runs 0: none.");
  o.key("runs", std::to_string(u.runs));
  o.key("seed", std::to_string(u.seed));
  o.key("methods", list(u.methods, [](ZeroFlowMethod m) { return quoted(methodName(m)); }));
  o.key("pd_end", list(std::vector<double>{u.pdEndLow, u.pdEndHigh}, number));
  o.key("ed_spread", number(u.edSpread));
  o.key("a_spread", number(u.aSpread));
  o.key("b_spread", number(u.bSpread));
  o.key("days", list(std::vector<int>{u.daysLow, u.daysHigh}, [](int v) { return std::to_string(v); }));
  o.key("lull_vpd", list(std::vector<double>{u.lullVpdLow, u.lullVpdHigh}, number));
  o.key("draw_calibration", quoted(p.drawCalibration.value_or("")));
  o.key("sapwood_sd_mm", number(p.sapwoodSdMm));
  o.key("latin_hypercube", boolean(p.latinHypercube));
  o.key("total_order", boolean(p.totalOrder));
}

// ---- Reading: each group's keys checked, unknown ones refused with their line. ----

struct Refusal {
  // The finished message, line number included, which readRecipe passes on as it is.
  std::string text;
};

std::string lineOf(const toml::source_region& at) {
  return "line " + std::to_string(at.begin.line) + ": ";
}

// Throws instead of returning an error, and [[noreturn]] tells the compiler so. Readers rely on
// this when they use a value straight after the check that may refuse it.
[[noreturn]] void refuse(const toml::source_region& at, const std::string& text) {
  throw Refusal{lineOf(at) + text};
}

// One table of the recipe while it is read. The setters change their target only when the key is
// present, so the caller's defaults stand for missing keys; path() is the exception. Types are
// matched exactly, so "3" in quotes is not taken as a number. The table is held by reference and
// has to outlive the Group.
class Group {
public:
  Group(const toml::table& table, std::string name) : table_(table), name_(std::move(name)) {}

  // Every lookup goes through here, because this is what makes a key known to finish(). The key is
  // noted even when it is absent, and asking twice does no harm.
  const toml::node* node(const char* key) {
    // Only a view of the name is stored, so it must live until finish(); the callers pass
    // literals.
    known_.push_back(key);
    return table_.get(key);
  }
  void text(const char* key, std::string& to) {
    if (const toml::node* n = node(key)) {
      const auto v = n->value_exact<std::string>();
      if (!v) bad(*n, key, "a text in quotes");
      to = *v;
    }
  }
  void flag(const char* key, bool& to) {
    if (const toml::node* n = node(key)) {
      const auto v = n->value_exact<bool>();
      if (!v) bad(*n, key, "true or false");
      to = *v;
    }
  }
  // The range is tested, both ends included, in 64 bits before the value is narrowed. With a high
  // of 32767 the number 40000 is refused, not wrapped. The bounds given must fit into Int.
  template <class Int>
  void integer(const char* key, Int& to, int64_t low, int64_t high) {
    if (const toml::node* n = node(key)) {
      const auto v = n->value_exact<int64_t>();
      if (!v || *v < low || *v > high)
        bad(*n, key, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
      to = Int(*v);
    }
  }
  void real(const char* key, double& to) {
    if (const toml::node* n = node(key)) to = realOf(*n, key);
  }
  // An optional number is set only when the recipe gives it.
  void real(const char* key, std::optional<double>& to) {
    if (const toml::node* n = node(key)) to = realOf(*n, key);
  }
  double realOf(const toml::node& n, const char* key) {
    // A whole number is tried first because the exact match for double does not take TOML
    // integers. So 2 and 2.0 both read as 2. The TOML values nan and inf get through as well, and
    // a caller with a range has to deal with them.
    if (const auto i = n.value_exact<int64_t>()) return double(*i);
    const auto v = n.value_exact<double>();
    if (!v) bad(n, key, "a number");
    return *v;
  }
  // Null means that the key is absent, and callers then keep their defaults; an empty list comes
  // back as an array and usually clears the target.
  const toml::array* array(const char* key) {
    const toml::node* n = node(key);
    if (!n) return nullptr;
    if (!n->is_array()) bad(*n, key, "a list in brackets");
    return n->as_array();
  }
  void texts(const char* key, std::vector<std::string>& to) {
    if (const toml::array* a = array(key)) {
      // A list that is given replaces the default list as a whole, it does not add to it.
      to.clear();
      for (const toml::node& n : *a) {
        const auto v = n.value_exact<std::string>();
        if (!v) bad(n, key, "a list of texts");
        to.push_back(*v);
      }
    }
  }
  // A list of two numbers.
  void pair(const char* key, double& first, double& second) {
    if (const toml::array* a = array(key)) {
      // The length is checked before the two elements are fetched, since get() has nothing to give
      // beyond the end.
      if (a->size() != 2) bad(*a, key, "two numbers");
      first = realOf(*a->get(0), key);
      second = realOf(*a->get(1), key);
    }
  }
  void duration(const char* key, std::optional<Duration>& to) {
    if (const toml::node* n = node(key)) {
      const auto v = n->value_exact<std::string>();
      if (!v) bad(*n, key, "a length in quotes (\"2h\", \"48rows\") or \"\"");
      // An empty text switches the length off, while a missing key leaves the default.
      // parseDuration is not asked about the empty text, so it is not taken for a malformed one.
      if (v->empty()) {
        to.reset();
        return;
      }
      to = parseDuration(*v);
      if (!to) bad(*n, key, "a length such as \"90min\", \"2h\", \"7d\" or \"48rows\"");
    }
  }
  // Both a missing key and an empty text unset the target, so a default already in `to` does not
  // survive the call. This differs from duration().
  void path(const char* key, std::optional<std::string>& to) {
    std::string v;
    text(key, v);
    if (v.empty())
      to.reset();
    else
      to = v;
  }
  [[noreturn]] void bad(const toml::node& n, const char* key, const std::string& what) {
    refuse(n.source(), "[" + name_ + "] " + key + " must be " + what);
  }
  // Gives readEdit a place in the text to point at when the key it wants to complain about is
  // missing.
  const toml::table& self() const { return table_; }
  // Every key of the group was read: any other is refused.
  void finish() {
    // Has to be the last call of a reader: a key asked for after it would already have been
    // refused as unknown.
    for (const auto& [key, value] : table_) {
      if (std::find(known_.begin(), known_.end(), key.str()) == known_.end())
        refuse(key.source(), "unknown key '" + std::string(key.str()) + "' in [" + name_ + "]");
    }
  }

private:
  const toml::table& table_;
  std::string name_;
  std::vector<std::string_view> known_;
};

int planeOf(Group& g, const toml::node* n) {
  if (!n) return kUnconverted;
  const auto v = n->value_exact<std::string>();
  if (v && *v == "readings") return kUnconverted;
  if (v && *v == "baseline") return kBaseline;
  if (v && *v == "output") return kConverted;
  g.bad(*n, "plane", "\"readings\", \"baseline\" or \"output\"");
}

// The fallback is put in first, so a missing key always has the right size and the node behind the
// refusal exists. The size counts bytes: a character outside ASCII takes several in UTF-8 and is
// refused.
char delimiterOf(Group& g, const char* key, char fallback) {
  std::string d(1, fallback);
  g.text(key, d);
  if (d.size() != 1) g.bad(*g.node(key), key, "one character");
  return d[0];
}

void readProgram(Group g, Recipe& r) {
  g.text("name", r.program);
  g.text("version", r.version);
  g.text("date", r.date);
  g.finish();
}

void readInput(Group g, Recipe& r) {
  g.text("name", r.input.name);
  // -1 is accepted along with the real sizes from 0 up.
  g.integer("size", r.input.size, -1, INT64_MAX);
  g.text("sha256", r.input.sha256);
  g.finish();
  // The name is held in two places, in the input and in the run; recipeOf keeps them equal in the
  // same way.
  r.run.input = r.input.name;
}

void readRead(Group g, RunParameters& p) {
  std::string type = "open";
  g.text("type", type);
  // The node can be dereferenced because the text differs from its accepted default only when the
  // key was there. The other checks of this pattern rest on the same ground.
  if (type != "open" && type != "import") g.bad(*g.node("type"), "type", "\"open\" or \"import\"");
  p.open.delim = delimiterOf(g, "delimiter", p.open.delim);
  if (type == "import") {
    // Starts from the defaults of ImportStep, and the run gets it only once all its keys have been
    // accepted.
    ImportStep s;
    g.texts("na_markers", s.options.extraMarkers);
    g.flag("decimal_comma", s.options.decimalComma);
    std::string order = "auto";
    g.text("date_order", order);
    if (order == "day-first")
      s.options.dateOrder = DateOrder::DayFirst;
    else if (order == "month-first")
      s.options.dateOrder = DateOrder::MonthFirst;
    else if (order != "auto")
      g.bad(*g.node("date_order"), "date_order", "\"auto\", \"day-first\" or \"month-first\"");
    g.flag("fill_gaps", s.options.fillGaps);
    g.integer("shift_minutes", s.options.shiftMinutes, -100000, 100000);
    // Starting at 0 makes a missing key give -1, no column given; a 3 in the recipe becomes index
    // 2.
    int stamp = 0;
    g.integer("timestamp_column", stamp, 0, 100000);
    s.options.timestampColumn = stamp - 1;
    g.texts("joins", s.joins);
    g.texts("join_sha256", s.joinHashes);
    // Hashes may be missing altogether, but when given they must match the joins in number, as the
    // two lists are paired by position.
    if (!s.joinHashes.empty() && s.joinHashes.size() != s.joins.size())
      g.bad(*g.node("join_sha256"), "join_sha256", "one hash per joined file");
    std::vector<std::string> vpd;
    g.texts("vpd_from", vpd);
    if (vpd.size() == 2)
      s.vpdFrom = std::pair{vpd[0], vpd[1]};
    else if (!vpd.empty())
      g.bad(*g.node("vpd_from"), "vpd_from", "two columns or []");
    p.import = s;
  }
  // With the type open, an import key such as decimal_comma was not asked for and is refused here
  // as unknown.
  g.finish();
}

void readColumns(Group g, RunParameters& p) {
  g.texts("labels", p.labels);
  g.texts("units", p.units);
  // The comparison with the last column taken demands strictly rising numbers, which also rules
  // out duplicates: [2, 5, 5] is refused at the second 5, and so is [5, 2] at the 2.
  if (const toml::array* a = g.array("parameters")) {
    p.parameterColumns.clear();
    for (const toml::node& n : *a) {
      const auto v = n.value_exact<int64_t>();
      if (!v || *v < 1 || *v > 32767) g.bad(n, "parameters", "a list of columns from 1 on");
      if (!p.parameterColumns.empty() && *v <= p.parameterColumns.back())
        g.bad(n, "parameters", "columns in ascending order");
      p.parameterColumns.push_back(int(*v));
    }
    // The text form has to follow the list, so it is built anew from it: columns 2 and 5 give 2,5.
    // An absent key leaves both as they were.
    p.parameterColumnsText.clear();
    for (int c : p.parameterColumns) {
      if (!p.parameterColumnsText.empty()) p.parameterColumnsText += ',';
      p.parameterColumnsText += std::to_string(c);
    }
  }
  if (const toml::array* a = g.array("discarded")) {
    p.discardedColumns.clear();
    for (const toml::node& n : *a) {
      const auto v = n.value_exact<int64_t>();
      if (!v || *v < 1 || *v > 32767) g.bad(n, "discarded", "a list of columns from 1 on");
      if (!p.discardedColumns.empty() && *v <= p.discardedColumns.back())
        g.bad(n, "discarded", "columns in ascending order");
      p.discardedColumns.push_back(int(*v));
    }
  }
  g.flag("save_labels", p.saveLabels);
  g.flag("zero_out", p.zeroOut);
  g.finish();
}

void readTime(Group g, RunParameters& p) {
  // Translates between 0 in the recipe and an empty optional in the run. The present value is the
  // starting point, so a missing key changes nothing.
  auto column = [&](const char* key, std::optional<int>& to) {
    int v = to.value_or(0);
    g.integer(key, v, 0, 32767);
    to = v > 0 ? std::optional<int>(v) : std::nullopt;
  };
  column("date", p.time.dateCol);
  column("time", p.time.timeCol);
  column("year", p.time.yearCol);
  column("second", p.time.secondCol);
  g.finish();
}

void readQuality(Group g, RunParameters& p) {
  QualityStep q;
  if (const toml::array* a = g.array("rules")) {
    // All rules go off first, so that the list alone decides; an empty list runs none, and without
    // the key the defaults of QualityStep stay.
    q.rules.on.fill(false);
    for (const toml::node& n : *a) {
      const auto v = n.value_exact<std::string>();
      const auto rule = v ? qcRuleFromName(*v) : std::nullopt;
      if (!rule) g.bad(n, "rules", "a list of range, positive, spike, power, flat and diurnal");
      q.rules.on[std::size_t(*rule)] = true;
    }
  }
  if (const toml::array* a = g.array("limits")) {
    for (const toml::node& n : *a) {
      if (!n.is_table()) g.bad(n, "limits", "a list of { column = N, lower = X, upper = Y }");
      // The inline table gets a Group of its own, so a misspelt bound is refused too, under the
      // name quality.limits.
      Group limit(*n.as_table(), "quality.limits");
      RangeLimits l;
      int col = 0;
      limit.integer("column", col, 0, 32767);
      l.col = col - 1;
      double v = 0;
      // The bound is set only when its key exists; otherwise the optional stays empty and that
      // side is open, which is not the same as a limit of 0.
      if (limit.node("lower")) {
        limit.real("lower", v);
        l.lower = v;
      }
      if (limit.node("upper")) {
        limit.real("upper", v);
        l.upper = v;
      }
      limit.finish();
      q.rules.limits.push_back(l);
    }
  }
  g.real("spike_window_minutes", q.rules.spikeWindowMinutes);
  g.real("spike_k", q.rules.spikeK);
  g.real("power_fraction", q.rules.powerFraction);
  g.real("power_days", q.rules.powerDays);
  g.real("flat_minutes", q.rules.flatMinutes);
  g.real("plateau_minutes", q.rules.plateauMinutes);
  g.real("diurnal_correlation", q.rules.diurnalCorrelation);
  g.real("dtmax_jump", q.rules.dtmaxJump);
  g.duration("spike_window", q.spikeWindow);
  g.duration("flat_length", q.flatLength);
  g.duration("plateau_length", q.plateauLength);
  g.flag("blank", q.blank);
  g.finish();
  // Set even when the group held no keys: the group itself is what turns the quality step on.
  p.quality = q;
}

void readDetection(Group g, RunParameters& p) {
  g.flag("run", p.lullDetection);
  g.text("vpd", p.detection.vpd);
  g.text("par", p.detection.par);
  g.text("vpd_limit", p.detection.vpdLimit);
  g.text("par_limit", p.detection.parLimit);
  g.text("lull_time", p.detection.lullTime);
  g.finish();
}

void readZeroFlow(Group g, RunParameters& p) {
  ZeroFlowFields& f = p.zeroFlow;
  std::string method = "none";
  g.text("method", method);
  // With none the optional is emptied and f.method is left alone. A named method sets both, the
  // parsed value and the text of the field, so that they agree.
  if (method == "none") {
    p.method.reset();
  } else {
    p.method = methodFromName(method);
    if (!p.method) g.bad(*g.node("method"), "method", "none, lull, pd, ed, mw or dr");
    f.method = method;
  }
  g.text("window", f.window);
  // Tested only when the recipe gives the key and it is neither empty nor auto. The text is cut at
  // the first dash and both halves must be clock times: 22:00-05:00 is tested as 22:00 and 05:00.
  // The text itself is stored, not the minutes.
  if (const toml::node* n = g.node("window"); n && !f.window.empty() && f.window != "auto") {
    const auto dash = f.window.find('-');
    if (dash == std::string::npos || !clockMinutes(f.window.substr(0, dash)) ||
        !clockMinutes(f.window.substr(dash + 1)))
      g.bad(*n, "window", "HH:MM-HH:MM or auto");
  }
  g.flag("radiation_condition", f.radiationCondition);
  g.text("radiation_column", f.radiationColumn);
  g.text("radiation_limit", f.radiationLimit);
  g.text("days", f.days);
  g.text("ed_window", f.edWindow);
  g.text("sr_limit", f.srLimit);
  g.text("vpd_limit", f.vpdLimit);
  g.text("cv_limit", f.cvLimit);
  g.flag("daily_steps", f.dailySteps);
  g.text("place", f.place);
  // Here and in the next three checks the default of the field must be one of the accepted words,
  // because with the key absent there is no node to point the refusal at.
  if (f.place != "first" && f.place != "last") g.bad(*g.node("place"), "place", "\"first\" or \"last\"");
  g.text("dr_drop", f.drDrop);
  if (f.drDrop != "day" && f.drDrop != "window")
    g.bad(*g.node("dr_drop"), "dr_drop", "\"day\" or \"window\"");
  g.text("window_ends", f.windowEnds);
  if (f.windowEnds != "hold" && f.windowEnds != "shrink")
    g.bad(*g.node("window_ends"), "window_ends", "\"hold\" or \"shrink\"");
  g.text("segments", f.segments);
  if (f.segments != "none" && f.segments != "trex")
    g.bad(*g.node("segments"), "segments", "\"none\" or \"trex\"");
  g.text("like", f.like);
  g.text("year_column", f.yearColumn);
  g.flag("ed_vpd_limit_from_detection", p.edVpdLimitGiven);
  g.finish();
}

void readConversion(Group g, RunParameters& p) {
  g.text("equation", p.equation);
  g.flag("equation_given", p.equationGiven);
  g.flag("high", p.highBox);
  // Takes the overload for optionals, so the blank stays unset unless the recipe names it.
  g.real("blank", p.blank);
  g.flag("recalculate", p.recalculate);
  g.finish();
}

void readCalibration(Group g, RunParameters& p) {
  if (const toml::array* a = g.array("curves")) {
    p.calibrations.clear();
    for (const toml::node& n : *a) {
      const auto v = n.value_exact<std::string>();
      const auto c = v ? calibrationChoiceFromText(*v) : std::nullopt;
      if (!c) g.bad(n, "curves", "a list of all, species:NAME, genus:NAME, wood:NAME, study:NAME, file:PATH");
      p.calibrations.push_back(*c);
    }
  }
  g.real("probe_length_mm", p.probeLengthMm);
  g.real("sapwood_in_reach_mm", p.sapwoodInReachMm);
  g.path("probes", p.probes);
  g.finish();
}

void readFill(Group g, RunParameters& p) {
  // A missing length leaves what the parameters already hold, and only an empty text switches the
  // filling off.
  g.duration("short", p.fill.shortGaps);
  g.duration("long", p.fill.longGaps);
  g.integer("radiation_column", p.fill.radiationCol, 0, 32767);
  g.integer("vpd_column", p.fill.vpdCol, 0, 32767);
  g.flag("flag_columns", p.flagColumns);
  g.finish();
}

void readEdit(Group g, RunParameters& p) {
  ManualEdit e;
  std::string kind;
  g.text("kind", kind);
  // The kind is settled before the other keys are read, so an edit of an unknown kind is refused
  // for that reason first.
  const auto k = editKindFromName(kind);
  if (!k) {
    const toml::node* n = g.node("kind");
    // Without the key there is no node, and the message then takes the line of the edit's own
    // table.
    g.bad(n ? *n : g.self(), "kind", "add-point, move-point, delete-point, delete, bridge, type or paste");
  }
  e.kind = *k;
  g.integer("column", e.column, 1, 32767);
  e.plane = planeOf(g, g.node("plane"));
  g.integer("row", e.row, 1, INT32_MAX);
  g.text("time", e.time);
  // Must come after row and before last_row: an edit at row 40 without a last row then covers 40
  // to 40, and a last row that is given overwrites this.
  e.lastRow = e.row;
  g.integer("last_row", e.lastRow, 1, INT32_MAX);
  g.text("last_time", e.lastTime);
  g.integer("from_row", e.fromRow, 0, INT32_MAX);
  g.text("from_time", e.fromTime);
  // realOf takes each element, so whole numbers and fractions can be mixed in the list.
  if (const toml::array* a = g.array("values"))
    for (const toml::node& n : *a) e.values.push_back(g.realOf(n, "values"));
  g.finish();
  // Appended, so the edits stay in the order of the file.
  p.edits.push_back(std::move(e));
}

void readOutput(Group g, RunParameters& p) {
  // The path keys of this group are unset when missing, so a recipe without them asks for none of
  // these files, whatever the parameters held before.
  g.path("file", p.output);
  p.outputDelim = delimiterOf(g, "delimiter", p.outputDelim);
  g.flag("readings", p.contents.in);
  g.flag("baseline", p.contents.base);
  g.flag("converted", p.contents.out);
  g.flag("header", p.contents.header);
  g.flag("dots", p.contents.dots);
  g.text("header_date", p.headerDate);
  g.path("qc_report", p.qcReport);
  g.path("fill_report", p.fillReport);
  g.path("daily_dtmax", p.dailyDtmax);
  g.path("daily", p.daily);
  g.path("trees", p.trees);
  g.path("tree_daily", p.treeDaily);
  g.path("uncertainty", p.uncertaintyOut);
  g.path("uncertainty_steps", p.uncertaintySteps);
  g.path("calibration_band", p.calibrationBand);
  g.path("calibration_fits", p.calibrationFits);
  g.finish();
}

void readDaily(Group g, RunParameters& p) {
  DailyStep& d = p.dailyOptions;
  g.text("unit", d.unitId);
  g.text("unit_label", d.unitLabel);
  g.real("unit_factor", d.unitFactor);
  g.real("day_start", d.dayStart);
  g.flag("stamp_end", d.stampEnd);
  g.real("coverage", d.coverage);
  // Written as a negated test so that nan, which compares false with everything, is refused as
  // well. 0 is refused and 1 is accepted.
  if (!(d.coverage > 0 && d.coverage <= 1))
    g.bad(*g.node("coverage"), "coverage", "a share above 0 and at most 1");
  g.flag("scale_up", d.scaleUp);
  g.pair("predawn", d.predawnStart, d.predawnEnd);
  g.pair("midday", d.middayStart, d.middayEnd);
  g.finish();
}

void readUncertainty(Group g, RunParameters& p) {
  UncertaintyStep& u = p.uncertainty;
  g.integer("runs", u.runs, 0, 100000000);
  g.integer("seed", u.seed, 0, INT64_MAX);
  if (const toml::array* a = g.array("methods")) {
    u.methods.clear();
    for (const toml::node& n : *a) {
      const auto v = n.value_exact<std::string>();
      const auto m = v ? methodFromName(*v) : std::nullopt;
      if (!m) g.bad(n, "methods", "a list of lull, pd, ed, mw and dr");
      u.methods.push_back(*m);
    }
  }
  g.pair("pd_end", u.pdEndLow, u.pdEndHigh);
  g.real("ed_spread", u.edSpread);
  g.real("a_spread", u.aSpread);
  g.real("b_spread", u.bSpread);
  // pair() works on doubles, so the two day counts go through locals that start from the present
  // values; without the key they come back unchanged.
  double low = u.daysLow, high = u.daysHigh;
  g.pair("days", low, high);
  u.daysLow = int(low);
  u.daysHigh = int(high);
  g.pair("lull_vpd", u.lullVpdLow, u.lullVpdHigh);
  g.path("draw_calibration", p.drawCalibration);
  // path() has already made an empty text unset, so only the two words are left to compare.
  if (p.drawCalibration && *p.drawCalibration != "database" && *p.drawCalibration != "uniform")
    g.bad(*g.node("draw_calibration"), "draw_calibration", "\"database\", \"uniform\" or \"\"");
  g.real("sapwood_sd_mm", p.sapwoodSdMm);
  g.flag("latin_hypercube", p.latinHypercube);
  g.flag("total_order", p.totalOrder);
  g.finish();
}

// Stops a plain value under a group's name, such as fill = 3, before a reader would treat it as a
// table. The reference points into the parsed root.
const toml::table& tableOf(const toml::node& n, const std::string& name) {
  if (!n.is_table()) refuse(n.source(), "[" + name + "] must be a group of keys");
  return *n.as_table();
}

}  // namespace

std::string programVersion() {
  return std::to_string(XYLOTRACE_VERSION_MAJOR) + "." + std::to_string(XYLOTRACE_VERSION_MINOR) + "." +
         std::to_string(XYLOTRACE_VERSION_PATCH);
}

// The labels, units and column roles come from the opened series, not from the parameters, because
// the recipe has to name them as the run had them. The parameters are copied first and these
// fields are then overwritten, so this order matters.
Recipe recipeOf(const RunParameters& p, const Series& opened, const RecipeInput& input,
                const std::string& program, const std::string& date) {
  Recipe r;
  r.program = program;
  r.version = programVersion();
  r.date = date;
  r.input = input;
  r.run = p;
  r.run.input = input.name;
  // These three are left empty, so the recipe carries only settings and no tie to the objects of
  // the run it came from; the writers do not use them.
  r.run.figure = nullptr;
  r.run.opened = nullptr;
  r.run.summary = nullptr;
  // A negative count would turn into a huge size in the resize below.
  const int columns = std::max<int>(opened.columns, 0);
  // Brings the labels to one per column: of five labels with three columns the first three are
  // copied, and with two labels the resize adds an empty third.
  r.run.labels.assign(
      opened.labels.begin(),
      opened.labels.begin() + std::min<std::ptrdiff_t>(columns, std::ptrdiff_t(opened.labels.size())));
  r.run.labels.resize(std::size_t(columns));
  r.run.units = opened.units;
  // Rebuilt by asking the series about each column in turn, which gives numbers from 1 in rising
  // order, as readColumns demands.
  r.run.parameterColumns.clear();
  for (int c = 0; c < columns; ++c)
    if (opened.isParameterColumn(c)) r.run.parameterColumns.push_back(c + 1);
  r.run.discardedColumns.clear();
  for (int c = 0; c < columns; ++c)
    if (opened.isDiscarded(c)) r.run.discardedColumns.push_back(c + 1);
  // The list alone carries the columns in a recipe; readColumns makes the text from it again.
  r.run.parameterColumnsText.clear();
  const TimeColumns& t = opened.timeColumns;
  // The series marks a missing time column with a negative index, the parameters with an empty
  // optional; index 0 becomes column 1.
  auto oneBased = [](int c) { return c >= 0 ? std::optional<int>(c + 1) : std::nullopt; };
  r.run.time =
      TimeSource{oneBased(t.dateCol), oneBased(t.timeCol), oneBased(t.yearCol), oneBased(t.secondCol)};
  return r;
}

// The order of the calls is the order of the groups in the file, and readRecipe goes through its
// groups in the same order.
std::string writeRecipe(const Recipe& r) {
  Out o;
  o.text =
      "# Xylotrace recipe: what a run did, to give the same numbers from the raw file again.\n"
      "# Replay: xylotrace-batch --recipe FILE [input] output. Comments are allowed; unknown keys are not.\n";
  // A reviewer sees first what the replay will not do as the window did.
  for (const std::string& note : r.run.replayNotes) o.text += "# " + note + "\n";
  // The empty line that group() puts before its header ends the block of comments at the top, and
  // readRecipe stops looking for notes there.
  writeProgram(o, r);
  writeInput(o, r);
  writeRead(o, r.run);
  writeColumns(o, r.run);
  writeTime(o, r.run);
  writeQuality(o, r.run);
  writeDetection(o, r.run);
  writeZeroFlow(o, r.run);
  writeConversion(o, r.run);
  writeCalibration(o, r.run);
  writeFill(o, r.run);
  writeEdits(o, r.run);
  writeDaily(o, r.run);
  writeUncertainty(o, r.run);
  writeOutput(o, r.run);
  return o.text;
}

RecipeRead readRecipe(const std::string& text) {
  RecipeRead result;
  toml::table root;
  try {
    // Syntax errors, duplicate keys and tables among them, are found here, before any reader runs,
    // and get the same line prefix as a refusal.
    root = toml::parse(text);
  } catch (const toml::parse_error& e) {
    result.error = lineOf(e.source()) + std::string(e.description());
    return result;
  }
  using Reader = std::function<void(const toml::table&, Recipe&)>;
  // The name here finds the reader, and the one given to Group appears in its messages.
  // std::less<> allows a lookup by the views that the parser gives for its keys, without making
  // strings of them.
  const std::map<std::string, Reader, std::less<>> groups = {
      {"program", [](const toml::table& t, Recipe& r) { readProgram(Group(t, "program"), r); }},
      {"input", [](const toml::table& t, Recipe& r) { readInput(Group(t, "input"), r); }},
      {"read", [](const toml::table& t, Recipe& r) { readRead(Group(t, "read"), r.run); }},
      {"columns", [](const toml::table& t, Recipe& r) { readColumns(Group(t, "columns"), r.run); }},
      {"time", [](const toml::table& t, Recipe& r) { readTime(Group(t, "time"), r.run); }},
      {"quality", [](const toml::table& t, Recipe& r) { readQuality(Group(t, "quality"), r.run); }},
      {"detection", [](const toml::table& t, Recipe& r) { readDetection(Group(t, "detection"), r.run); }},
      {"zero_flow", [](const toml::table& t, Recipe& r) { readZeroFlow(Group(t, "zero_flow"), r.run); }},
      {"conversion", [](const toml::table& t, Recipe& r) { readConversion(Group(t, "conversion"), r.run); }},
      {"calibration",
       [](const toml::table& t, Recipe& r) { readCalibration(Group(t, "calibration"), r.run); }},
      {"fill", [](const toml::table& t, Recipe& r) { readFill(Group(t, "fill"), r.run); }},
      {"daily", [](const toml::table& t, Recipe& r) { readDaily(Group(t, "daily"), r.run); }},
      {"uncertainty",
       [](const toml::table& t, Recipe& r) { readUncertainty(Group(t, "uncertainty"), r.run); }},
      {"output", [](const toml::table& t, Recipe& r) { readOutput(Group(t, "output"), r.run); }},
  };
  // A refusal ends the reading at once. The recipe may be half filled by then, so callers have to
  // look at ok, which is set only at the very end.
  try {
    // Groups in the order they are written, so that one group can rely on another read before it.
    for (const char* name :
         {"program", "input", "read", "columns", "time", "quality", "detection", "zero_flow", "conversion",
          "calibration", "fill", "daily", "uncertainty", "output"}) {
      // A group that is absent is skipped and keeps its defaults. The result of find is used
      // unchecked, so each name in this list needs its entry in the map; a name in the map alone
      // would be accepted but not read.
      if (const toml::node* n = root.get(name)) groups.find(name)->second(tableOf(*n, name), result.recipe);
    }
    // Edits stand outside the map because they are an array of tables, not one table. The check on
    // the array makes it sound to take each element as a table in the loop.
    if (const toml::node* n = root.get("edit")) {
      if (!n->is_array_of_tables()) refuse(n->source(), "edits are written as [[edit]]");
      for (const toml::node& e : *n->as_array()) readEdit(Group(*e.as_table(), "edit"), result.recipe.run);
    }
    // Covers everything else at the top level, single keys outside a group included. It runs last,
    // so a mistake inside a known group is reported first, even if it stands further down.
    for (const auto& [key, value] : root) {
      if (key.str() != "edit" && !groups.count(key.str()))
        refuse(key.source(), "unknown group [" + std::string(key.str()) + "]");
    }
  } catch (const Refusal& r) {
    result.error = r.text;
    return result;
  }
  // The notes at the top come back with the work, so that a recipe saved again keeps them.
  std::size_t at = 0;
  // Goes through the raw text because the parser drops comments. Only the unbroken block of
  // comment lines at the very start counts; the first line that begins otherwise, an empty one
  // too, ends it.
  while (at < text.size() && text[at] == '#') {
    // Without a further line break find gives npos, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    // Tests the start of the line only, so the fixed header lines are passed over. Cutting two
    // characters removes the mark and its space, which writeRecipe puts back. A note that begins
    // in another way is written but not read back.
    if (line.rfind("# This recipe ", 0) == 0) result.recipe.run.replayNotes.push_back(line.substr(2));
    // May point one past the end after a last line without a break; the loop condition then stops.
    at = end + 1;
  }
  result.ok = true;
  return result;
}

// Size and hash are taken from the bytes as given, before any parsing, so a mere change of line
// endings already makes it another file.
RecipeInput describeInput(const std::string& name, std::string_view bytes) {
  return RecipeInput{name, int64_t(bytes.size()), sha256Hex(bytes)};
}

}  // namespace xylo::pipeline

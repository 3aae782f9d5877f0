/*
 * Turns the typed text of a zero-flow run into numbers and switches, and stops at the first field
 * that does not hold. readZeroFlowFields goes through the fields in a fixed order, method first,
 * and skips those that belong to another method or to a switch that is off. Numbers pass through
 * wholeNumber and times through clockMinutes. applyLike works a step earlier: it writes words from
 * the peer table into the convention fields, where they are later checked like typed ones. Columns
 * count from 1 in the text and from 0 in the parameters.
 */
#include "pipeline/zero_flow_fields.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/zero_flow/fields.h"

namespace xylo {

namespace {

// Despite its name this reads any finite decimal number, so 2.5 passes; a caller that needs a
// whole one compares the result with its floor. The number must fill the text apart from spaces
// around it: "12a" and "1,5" give nothing, and neither does a blank field.
std::optional<double> wholeNumber(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  std::string_view s(text.data() + start, text.size() - start);
  // from_chars takes a minus sign but no plus, so "+5" would be refused without this.
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which only the isfinite test turns away.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string columnOutside(const std::string& what, const std::string& typed, int columns) {
  return "The " + what + " column " + typed + " is not a column of the data (1 to " +
         std::to_string(columns) + ").";
}

}  // namespace

namespace {

// TREX places its daily values at the night's first point and splits its series at gaps;
// fluxfixer drops by each window's mean and shrinks its windows at the ends.
constexpr PeerConventions kPeers[] = {
    {.name = "trex", .place = "first", .drDrop = "day", .windowEnds = "hold", .segments = "trex"},
    {.name = "fluxfixer", .place = "first", .drDrop = "window", .windowEnds = "shrink", .segments = "none"},
};

}  // namespace

std::span<const PeerConventions> peerConventions() {
  return kPeers;
}

// The name must match exactly, case included. The result points into the constant table, so it
// stays valid and must not be freed.
const PeerConventions* peerConventions(const std::string& name) {
  for (const PeerConventions& peer : kPeers)
    if (name == peer.name) return &peer;
  return nullptr;
}

bool applyLike(ZeroFlowFields& f, const std::string& like,
               const std::function<bool(std::string_view)>& typed) {
  const PeerConventions* peer = peerConventions(like);
  if (!peer) return false;
  // Without a `typed` function every field counts as not given, and all four are overwritten.
  auto set = [&](ZeroFlowField field, std::string& to, const char* value) {
    if (!typed || !typed(zeroFlowField(field).option)) to = value;
  };
  set(ZeroFlowField::Place, f.place, peer->place);
  set(ZeroFlowField::DrDrop, f.drDrop, peer->drDrop);
  set(ZeroFlowField::WindowEnds, f.windowEnds, peer->windowEnds);
  set(ZeroFlowField::Segments, f.segments, peer->segments);
  f.like = like;
  return true;
}

std::string conventionsText(const ZeroFlowFields& f) {
  using F = ZeroFlowField;
  return std::string(zeroFlowField(F::Place).option) + ' ' + f.place + ' ' + zeroFlowField(F::DrDrop).option +
         ' ' + f.drDrop + ' ' + zeroFlowField(F::WindowEnds).option + ' ' + f.windowEnds + ' ' +
         zeroFlowField(F::Segments).option + ' ' + f.segments;
}

std::optional<double> clockMinutes(const std::string& text) {
  const auto colon = text.find(':');
  // One or two digits, a colon and exactly two digits: with the colon at position 1 the length
  // must be 4, so "6:30" passes, while "6:3" and "06:30 " with its space do not.
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
  int h = 0, m = 0;
  // The digits are checked first because the from_chars results below are not looked at: it would
  // accept "-5" and stop quietly at a letter.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != colon && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  std::from_chars(text.data(), text.data() + colon, h);
  std::from_chars(text.data() + colon + 1, text.data() + text.size(), m);
  // 24:00 is let through as the end of the day and gives 1440; 24:01 is not.
  if (m > 59 || h > 24 || (h == 24 && m != 0)) return std::nullopt;
  return double(h * 60 + m);
}

FieldsCheck readZeroFlowFields(const ZeroFlowFields& f, const Series& ds, int currentColumn) {
  FieldsCheck check;
  // Returns a copy of check. Its params are set only right before a successful return, so a
  // refusal never carries half-read parameters.
  auto fail = [&](std::string text) {
    check.message = std::move(text);
    return check;
  };
  const auto method = methodFromName(f.method);
  if (!method) return fail("The method must be lull, pd, ed, mw or dr, not '" + f.method + "'.");
  ZeroFlowParams p;
  p.method = *method;
  if (!ds.hasData() || ds.columns < 1) return fail("There is no data for the zero-flow method.");
  if (p.method == ZeroFlowMethod::Lull) {
    // The lull detection reads the window's VPD and PAR fields and needs no clock.
    if (!f.allColumns) return fail("The lull detection treats every probe column at once.");
    // Just the method is set here; the other parameters keep their defaults and the remaining
    // fields are not looked at.
    check.params = p;
    return check;
  }
  if (!ds.dataArray.contains(ds.timeColumns.dateCol, 0) || !ds.dataArray.contains(ds.timeColumns.timeCol, 0))
    return fail("These methods need the date and time columns; set them in Tools > Options.");
  p.time = ds.timeColumns;
  if (!f.yearColumn.empty()) {
    const auto y = wholeNumber(f.yearColumn);
    if (!y || *y != std::floor(*y) || *y < 1 || *y > ds.columns)
      return fail(columnOutside("year", f.yearColumn, ds.columns));
    p.time.yearCol = int(*y) - 1;
  }
  // "auto" has no dash, so both times stay empty and only autoWindow lets it pass; windowStart and
  // windowEnd then keep their defaults. No order is asked of the two times: "22:00-04:00" gives
  // 1320 and 240.
  const auto dash = f.window.find('-');
  const auto start = dash == std::string::npos ? std::nullopt : clockMinutes(f.window.substr(0, dash));
  const auto end = dash == std::string::npos ? std::nullopt : clockMinutes(f.window.substr(dash + 1));
  p.autoWindow = f.window == "auto";
  if ((!start || !end) && !p.autoWindow)
    return fail("The predawn window must be two times as HH:MM-HH:MM, not '" + f.window + "'.");
  if (!p.autoWindow) {
    p.windowStart = *start;
    p.windowEnd = *end;
  }
  // The peers' conventions: each a choice of two words.
  struct Choice {
    const std::string& text;
    ZeroFlowField field;
    // The word that sets the switch; the other allowed word clears it.
    const char* second;
    // Refers into p, so the loop below writes the parameter itself.
    bool& to;
    const char* what;
  } choices[] = {{f.place, ZeroFlowField::Place, "first", p.placeFirst, "placement"},
                 {f.drDrop, ZeroFlowField::DrDrop, "window", p.dropByWindow, "dr drop"},
                 {f.windowEnds, ZeroFlowField::WindowEnds, "shrink", p.shrinkEnds, "window ends"},
                 {f.segments, ZeroFlowField::Segments, "trex", p.trexSegments, "segments"}};
  for (const Choice& c : choices) {
    const FieldInfo& info = zeroFlowField(c.field);
    if (!field_text::isChoice(info.placeholder, c.text)) {
      std::string words = info.placeholder;
      // The placeholder holds both words with a bar between them, so "a|b" reads "a or b" in the
      // message. Without a bar replace would throw, so a new choice needs one.
      words.replace(words.find('|'), 1, " or ");
      return fail(std::string("The ") + c.what + " must be " + words + ", not '" + c.text + "'.");
    }
    c.to = c.text == c.second;
  }
  if (f.radiationCondition) {
    const auto c = wholeNumber(f.radiationColumn);
    if (!c || *c != std::floor(*c) || *c < 1 || *c > ds.columns)
      return fail(columnOutside("radiation", f.radiationColumn, ds.columns));
    p.radiationCol = int(*c) - 1;
    const auto limit = wholeNumber(f.radiationLimit);
    if (!limit) return fail("The radiation limit must be a number, not '" + f.radiationLimit + "'.");
    p.radiationLimit = *limit;
  }
  if (givesPlacements(p.method)) {
    const auto n = wholeNumber(f.days);
    if (!n || *n != std::floor(*n) || !zeroFlowField(ZeroFlowField::Days).allows(*n))
      return fail("The number of days must be a whole number of at least 1, not '" + f.days + "'.");
    p.days = int(*n);
  }
  if (p.method == ZeroFlowMethod::Environmental) {
    const auto w = wholeNumber(f.edWindow);
    if (!w || !zeroFlowField(ZeroFlowField::EdWindow).allows(*w))
      return fail("The environmental window must be a number of minutes above 0, not '" + f.edWindow + "'.");
    p.edWindowMinutes = *w;
    struct Limit {
      const std::string& text;
      double& to;
      const char* name;
    } limits[] = {
        {f.srLimit, p.srLimit, "radiation"}, {f.vpdLimit, p.vpdLimit, "VPD"}, {f.cvLimit, p.cvLimit, "CV"}};
    for (const Limit& l : limits) {
      const auto v = wholeNumber(l.text);
      if (!v) return fail(std::string("The ") + l.name + " limit must be a number, not '" + l.text + "'.");
      l.to = *v;
    }
    // These two columns come from the series, not from a field. They count from 0, hence the 1
    // added for the message; an unset -1 is reported as column 0.
    if (ds.vpdCol < 0 || ds.vpdCol >= ds.columns)
      return fail(columnOutside("VPD", std::to_string(ds.vpdCol + 1), ds.columns));
    if (ds.parCol < 0 || ds.parCol >= ds.columns)
      return fail(columnOutside("radiation", std::to_string(ds.parCol + 1), ds.columns));
    p.edVpdCol = ds.vpdCol;
    p.edRadiationCol = ds.parCol;
  }
  p.dailySteps = f.dailySteps;
  if (!f.allColumns) {
    // The default currentColumn of -1 ends here, so a caller that leaves it out must have
    // allColumns set.
    if (currentColumn < 0 || currentColumn >= ds.columns) return fail("There is no current column to treat.");
    if (ds.isParameterColumn(currentColumn))
      return fail("The current column is marked \"Do not convert\"; choose a probe column.");
    p.column = currentColumn;
  }
  check.params = p;
  return check;
}

}  // namespace xylo

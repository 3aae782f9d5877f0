/*
 * Turns the arguments of the batch converter into BatchOptions or into one error message. A table
 * gives each option its help and a setter; parseArguments looks an argument up there, lets the
 * setter check and store the value, and stops at the first setter that returns a text. The options
 * are checked against each other only once all arguments are read, because they may come in any
 * order. For those checks several setters also record that their option was typed, which a stored
 * value equal to the default would not show.
 */
#include "batch_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "core/numbers.h"
#include "engine/equation.h"
#include "engine/quality/fields.h"
#include "engine/units.h"
#include "engine/zero_flow/fields.h"
#include "io/file_types.h"
#include "pipeline/zero_flow_fields.h"

namespace xylo::batch {
namespace {

// fileTypeFromName and fileTypeFromPath cast a table row's index straight to FileType, so the
// shared table and the enum must number space, tab and comma alike. A change to either one alone
// stops the build here instead of mixing up delimiters.
static_assert(kDataFileTypes[0].index == int(FileType::Space) &&
              kDataFileTypes[1].index == int(FileType::Tab) &&
              kDataFileTypes[2].index == int(FileType::Comma));

// The cast to unsigned char is needed because tolower is undefined for negative arguments, which a
// signed char gives for bytes above 127, as in names with accents.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads the whole text as a decimal int of at least 1. from_chars skips no blanks and takes no
// plus sign, and the comparison with the end refuses anything left over, so "8" gives 8 while "0",
// " 8", "+8", "8x" and a number too large for int give nullopt. Callers pass pieces of a split
// value, and an empty piece, such as the one after the comma in "3,", is refused as well.
std::optional<int> parsePositive(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 1) return std::nullopt;
  return value;
}

// The setters of the option table, one for each kind of value.

std::string setFileType(std::optional<FileType>& field, std::string_view name, const std::string& value) {
  // Here and in the setters below an empty return means the value was accepted, and any other text
  // is the message parseArguments reports. Fields are written only after the checks have passed,
  // so a refused value leaves the options as they were.
  const auto type = fileTypeFromName(value);
  if (!type) return std::string(name) + " must be asc, txt or csv, not '" + value + "'";
  field = type;
  return {};
}

std::string setInType(ParseResult& r, std::string_view name, const std::string& value) {
  return setFileType(r.options.inType, name, value);
}

std::string setOutType(ParseResult& r, std::string_view name, const std::string& value) {
  return setFileType(r.options.outType, name, value);
}

// Keeps the list twice, as typed and as parsed columns in rising order without repeats: "8,1-3,2"
// is stored beside 1, 2, 3, 8. Giving the option again replaces the list and does not add to it.
std::string setParams(ParseResult& r, std::string_view, const std::string& value) {
  const auto columns = parseColumnList(value);
  if (!columns) return "--params needs column numbers from 1 on such as 1-5,8, not '" + value + "'";
  r.options.params = value;
  r.options.paramColumns = *columns;
  return {};
}

// One of the five detection fields of the labels dialog, kept as typed.
template <std::string BatchOptions::*Field>
std::string setDetectionField(ParseResult& r, std::string_view name, const std::string& value) {
  // The text is not checked here. The two records are for parseArguments: the flag says that some
  // detection option was typed, and the list says which ones, because the ed method reads only
  // three of the five and the others must be named in its message.
  r.options.*Field = value;
  r.options.detectionFieldGiven = true;
  r.options.detectionFieldsGiven.emplace_back(name);
  return {};
}

// The zero-flow method options. Each records that it was typed, for the check that the method
// chosen uses it.
void methodOptionGiven(ParseResult& r, std::string_view name) {
  // parseArguments also hands this list to applyLike, which asks by option name whether a
  // convention was typed. A convention's setter that did not record itself would look untyped
  // there, and an option given apart is meant to win over --like.
  r.options.methodOptionsGiven.emplace_back(name);
}

// Stores the method as the enum that the later checks compare and as the text of the zero-flow
// fields. That lull also switches the detection on is settled in parseArguments, after the last
// argument, because a later --method may still replace this one.
std::string setMethod(ParseResult& r, std::string_view name, const std::string& value) {
  const auto method = methodFromName(value);
  if (!method) return std::string(name) + " must be lull, pd, ed, mw or dr, not '" + value + "'";
  r.options.method = method;
  r.options.zeroFlow.method = value;
  return {};
}

// A limit of a field's descriptor as its messages name it: "0", "1".
std::string limitText(double v) {
  // %g drops trailing zeros, so 1.0 becomes "1" and 0.5 stays "0.5". With its six significant
  // digits the longest result is far shorter than the 32 characters of the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Takes "auto" or two clock times split at the first dash. The missing dash has to be tested
// before the times: npos + 1 wraps to 0, and the second substr would then read the whole text
// again. Only the form of the two times is checked, not which of them is earlier.
std::string setPdWindow(ParseResult& r, std::string_view name, const std::string& value) {
  const auto dash = value.find('-');
  if (value != "auto" && (dash == std::string::npos || !clockMinutes(value.substr(0, dash)) ||
                          !clockMinutes(value.substr(dash + 1))))
    return std::string(name) + " must be two times as HH:MM-HH:MM, not '" + value + "'";
  r.options.zeroFlow.window = value;
  methodOptionGiven(r, name);
  return {};
}

// Splits "7,100" into column 7 and limit 100. Without a comma col stays empty, so the first
// refusal returns before any substr uses comma + 1. Both parts are then stored as text, and
// radiationCondition is what says that the condition was asked for at all.
std::string setPdRadiation(ParseResult& r, std::string_view name, const std::string& value) {
  const auto comma = value.find(',');
  const auto col =
      comma == std::string::npos ? std::nullopt : parsePositive(std::string_view(value).substr(0, comma));
  if (!col)
    return std::string(name) + " needs a column from 1 on and a limit such as 7,100, not '" + value + "'";
  if (!parsePlainNumber(std::string_view(value).substr(comma + 1)))
    return std::string(name) + ": the limit must be a number, not '" + value.substr(comma + 1) + "'";
  r.options.zeroFlow.radiationCondition = true;
  r.options.zeroFlow.radiationColumn = value.substr(0, comma);
  r.options.zeroFlow.radiationLimit = value.substr(comma + 1);
  methodOptionGiven(r, name);
  return {};
}

// parsePositive makes sure of a whole number, and the field's descriptor then decides whether it
// is large enough. The message takes its limit from the same descriptor, so changing the minimum
// there changes the check and the text together.
std::string setDays(ParseResult& r, std::string_view name, const std::string& value) {
  const FieldInfo& f = zeroFlowField(ZeroFlowField::Days);
  const auto days = parsePositive(value);
  if (!days || !f.allows(double(*days)))
    return std::string(name) + " must be a whole number of at least " + limitText(f.minimum) + ", not '" +
           value + "'";
  r.options.zeroFlow.days = value;
  methodOptionGiven(r, name);
  return {};
}

// A number of a zero-flow method within its field's limits, kept as typed.
template <std::string ZeroFlowFields::*Field, ZeroFlowField Info>
std::string setMethodNumber(ParseResult& r, std::string_view name, const std::string& value) {
  // Field is the text to store and Info the descriptor whose limits apply; the compiler checks
  // only their types, so a caller must pass two that belong together. A text that is no number and
  // a number outside the limits get different messages. The unit is tested by its first character,
  // so a field without one needs an empty text and not a null pointer.
  const FieldInfo& f = zeroFlowField(Info);
  const auto number = parsePlainNumber(value);
  if (!number) return std::string(name) + " must be a number, not '" + value + "'";
  if (!f.allows(*number))
    return std::string(name) + " must be a number" + (*f.unit ? std::string(" of ") + f.unit : "") +
           " above " + limitText(f.minimum) + ", not '" + value + "'";
  r.options.zeroFlow.*Field = value;
  methodOptionGiven(r, name);
  return {};
}

// The general setSwitch would set a flag just as well, but it would not record the option among
// the method options typed.
std::string setDailySteps(ParseResult& r, std::string_view name, const std::string&) {
  r.options.zeroFlow.dailySteps = true;
  methodOptionGiven(r, name);
  return {};
}

// One of the words of a convention's field, kept as typed.
template <std::string ZeroFlowFields::*Field, ZeroFlowField Info>
std::string setMethodChoice(ParseResult& r, std::string_view name, const std::string& value) {
  // The descriptor's placeholder, words split by '|', doubles as the list of values allowed. The
  // value is checked against it and the refusal is built from it, so help, check and message
  // follow one text.
  const FieldInfo& f = zeroFlowField(Info);
  if (!field_text::isChoice(f.placeholder, value)) {
    std::string words = f.placeholder;
    // The placeholder must hold a '|', because replace throws out_of_range at npos. Only the first
    // one is turned into " or ", which reads well for a choice of two words.
    words.replace(words.find('|'), 1, " or ");
    return std::string(name) + " must be " + words + ", not '" + value + "'";
  }
  r.options.zeroFlow.*Field = value;
  methodOptionGiven(r, name);
  return {};
}

// Only the name is kept. The conventions behind it are filled in by applyLike at the end of
// parseArguments, when it is known which of them were typed apart, so --like may stand before or
// after those options. A refusal lists the names of the known sets, joined by "or", so a set added
// to peerConventions shows up in the message by itself.
std::string setLike(ParseResult& r, std::string_view name, const std::string& value) {
  if (!peerConventions(value)) {
    std::string names;
    for (const PeerConventions& peer : peerConventions())
      names += (names.empty() ? "" : " or ") + std::string(peer.name);
    return std::string(name) + " must be " + names + ", not '" + value + "'";
  }
  r.options.zeroFlow.like = value;
  return {};
}

// The number is checked here but stored as typed, since the year column is one of the zero-flow
// text fields, while the columns handled by setTimeColumn are ints of BatchOptions.
std::string setYearCol(ParseResult& r, std::string_view name, const std::string& value) {
  if (!parsePositive(value))
    return std::string(name) + " needs a column number from 1 on, not '" + value + "'";
  r.options.zeroFlow.yearColumn = value;
  methodOptionGiven(r, name);
  return {};
}

// One setter for the date, time and second columns. Numbers above 32767 are refused because a data
// set counts its columns in 16 bits, so no file could have such a column. The number stays
// 1-based, as typed.
template <int BatchOptions::*Field>
std::string setTimeColumn(ParseResult& r, std::string_view name, const std::string& value) {
  const auto column = parsePositive(value);
  if (!column || *column > std::numeric_limits<int16_t>::max())
    return std::string(name) + " needs a column number from 1 on, not '" + value + "'";
  r.options.*Field = *column;
  methodOptionGiven(r, name);
  return {};
}

// An empty name reaches this check through "--daily-dtmax=" or an empty argument, and the same
// holds for the other options that name a file. This one also counts as a method option, unlike
// --daily.
std::string setDailyDtmax(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.dailyDtmax = value;
  methodOptionGiven(r, name);
  return {};
}

// Compares the last four characters in lower case, so "Chart.PNG" passes, and stores the name with
// its case unchanged. A name shorter than four characters gets an empty extension, which matches
// none of the three and keeps substr within the text.
std::string setPlot(ParseResult& r, std::string_view name, const std::string& value) {
  const std::string ext = value.size() >= 4 ? lower(value.substr(value.size() - 4)) : std::string();
  if (ext != ".png" && ext != ".svg" && ext != ".pdf")
    return std::string(name) + " needs a file name ending in .png, .svg or .pdf, not '" + value + "'";
  r.options.plot = value;
  return {};
}

// "3,7" gives column 3 for the upper chart and 7 for the lower. A third number is refused without
// a check of its own, because everything after the first comma, such as "7,9", must then be one
// whole number. plotOptionGiven lets parseArguments refuse the option when --plot is missing.
std::string setPlotColumns(ParseResult& r, std::string_view name, const std::string& value) {
  const std::size_t comma = value.find(',');
  const auto top =
      comma == std::string::npos ? std::nullopt : parsePositive(std::string_view(value).substr(0, comma));
  const auto bottom =
      comma == std::string::npos ? std::nullopt : parsePositive(std::string_view(value).substr(comma + 1));
  if (!top || !bottom)
    return std::string(name) + " needs two column numbers TOP,BOTTOM from 1 on, not '" + value + "'";
  r.options.plotColumns = std::pair(*top, *bottom);
  r.options.plotOptionGiven = true;
  return {};
}

// The text is not parsed here, because days and calendar dates refer to the date columns of an
// input that is not open yet. Only an empty text can be refused this early.
std::string setPlotRows(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs FROM-TO or a date range";
  r.options.plotRows = value;
  r.options.plotOptionGiven = true;
  return {};
}

// Lower case comes first, so "180X120MM" works like "180x120mm". The unit is then cut off if it is
// there, and the rest is split at the x into 180 and 120. Each side has to lie from 20 to 2000 on
// its own, both ends included.
std::string setPlotSize(ParseResult& r, std::string_view name, const std::string& value) {
  std::string t = lower(value);
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "mm") == 0) t.resize(t.size() - 2);
  const std::size_t x = t.find('x');
  const auto w = x == std::string::npos ? std::nullopt : parsePlainNumber(std::string_view(t).substr(0, x));
  const auto h = x == std::string::npos ? std::nullopt : parsePlainNumber(std::string_view(t).substr(x + 1));
  if (!w || !h || *w < 20 || *h < 20 || *w > 2000 || *h > 2000)
    return std::string(name) + " needs WIDTHxHEIGHTmm from 20x20mm to 2000x2000mm, not '" + value + "'";
  r.options.plotWidthMm = *w;
  r.options.plotHeightMm = *h;
  r.options.plotOptionGiven = true;
  return {};
}

// Evaluates the equation now only to learn whether it would be refused, so that a typing error
// ends the run before any file is read. The text is stored as typed. equationGiven marks it as the
// user's even where it equals the default, which the check of --unit relies on.
std::string setEquation(ParseResult& r, std::string_view name, const std::string& value) {
  if (const std::string refusal = equationRefusal(evaluate(value)); !refusal.empty())
    return std::string(name) + ": " + refusal;
  r.options.equation = value;
  r.options.equationGiven = true;
  return {};
}

// The number is kept as a double, but the blank is passed on as a 32-bit integer, to
// importOptionsFrom for one. A value that does not round into that range is therefore refused here
// and not cut down later.
std::string setBlank(ParseResult& r, std::string_view, const std::string& value) {
  const auto number = parsePlainNumber(value);
  if (!number) return "--blank must be a number, not '" + value + "'";
  if (!roundsIntoInt32(*number)) return "--blank must lie between -2147483648 and 2147483647";
  r.options.blank = *number;
  return {};
}

// Collects the words in local flags and stores all three at the end, so the list replaces the
// default planes: "converted" alone switches the other two off, and a bad word changes nothing.
// Case does not matter and a repeated word has no effect, but an empty piece, as in "baseline,",
// is refused.
std::string setPlanes(ParseResult& r, std::string_view, const std::string& value) {
  bool in = false, base = false, out = false;
  std::string_view rest = value;
  while (true) {
    // For the last word find gives npos, and substr(0, npos) then takes the whole rest, so the
    // last word needs no case of its own. The other comma lists in these setters are walked the
    // same way.
    const auto comma = rest.find(',');
    const std::string word = lower(std::string(rest.substr(0, comma)));
    if (word == "unconverted")
      in = true;
    else if (word == "baseline")
      base = true;
    else if (word == "converted")
      out = true;
    else
      return "--planes takes unconverted, baseline and converted separated by commas, not '" + value + "'";
    // The loop has to end before remove_prefix: npos + 1 is 0, so nothing would be removed and the
    // last word would be read again without end.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  r.options.planeIn = in;
  r.options.planeBase = base;
  r.options.planeOut = out;
  return {};
}

// The date becomes part of the file's header line, and a line break inside it would split that
// header into two lines.
std::string setDate(ParseResult& r, std::string_view, const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos) return "--date must be a single line";
  r.options.date = value;
  return {};
}

// A folder given here also changes how parseArguments reads the file names: all of them are then
// inputs, where otherwise the second of two is the output.
std::string setOutDir(ParseResult& r, std::string_view, const std::string& value) {
  if (value.empty()) return "--out-dir needs a folder";
  r.options.outDir = value;
  return {};
}

// An option without a value that sets one field.
template <bool BatchOptions::*Field, bool To>
std::string setSwitch(ParseResult& r, std::string_view, const std::string&) {
  // Field and the value it takes are both fixed by the template, so the same function serves
  // switches that turn something on, such as --quiet, and those that clear a field, such as
  // --no-header, which sets header to false.
  r.options.*Field = To;
  return {};
}

// Zero is refused and has no special meaning such as one job for each core.
std::string setJobs(ParseResult& r, std::string_view, const std::string& value) {
  const auto jobs = parsePositive(value);
  if (!jobs) return "--jobs needs a whole number from 1 on, not '" + value + "'";
  r.options.jobs = *jobs;
  return {};
}

// Reading goes on after --version and after --help. parseArguments returns once the loop is
// through and before it asks for file names, so both work without an INPUT, while a wrong option
// elsewhere on the line is still reported as an error.
std::string setVersion(ParseResult& r, std::string_view, const std::string&) {
  r.version = true;
  return {};
}

std::string setHelp(ParseResult& r, std::string_view, const std::string&) {
  r.help = true;
  return {};
}

// The options of the logger-file importer; each one also switches it on.

std::string setImport(ParseResult& r, std::string_view, const std::string&) {
  r.options.import = true;
  return {};
}

// Works as setSwitch does but turns the import on as well, so --day-first on its own is enough to
// have INPUT read as a logger file.
template <bool BatchOptions::*Field, bool To>
std::string setImportSwitch(ParseResult& r, std::string_view, const std::string&) {
  r.options.*Field = To;
  r.options.import = true;
  return {};
}

// Each piece is taken as it stands, with its case and blanks, and an empty piece counts too:
// "x,,y" adds three markers. The pieces are appended, so several --na options add up, where most
// list options keep only the last list given.
std::string setMarkers(ParseResult& r, std::string_view, const std::string& value) {
  std::string_view rest = value;
  while (true) {
    const auto comma = rest.find(',');
    r.options.naMarkers.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  r.options.import = true;
  return {};
}

// from_chars reads a minus sign but no plus, so a leading '+' is taken off by hand: "+30" gives 30
// and "-30" gives -30. The limit of 10 * 24 * 60 = 14400 minutes is ten days either way.
std::string setShiftMinutes(ParseResult& r, std::string_view, const std::string& value) {
  std::string_view s = value;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int minutes = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), minutes);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || std::abs(minutes) > 10 * 24 * 60)
    return "--shift-minutes needs whole minutes between -14400 and 14400, not '" + value + "'";
  r.options.shiftMinutes = minutes;
  r.options.import = true;
  return {};
}

// The limit is picked by comparing the member pointer: 180 degrees for the longitude and 14 hours
// for any other field, which today is the UTC offset alone. A third option using this setter would
// get 14 without notice. The absolute value is compared, so both ends of the range are allowed.
template <std::optional<double> BatchOptions::*Field>
std::string setDegreesOrHours(ParseResult& r, std::string_view name, const std::string& value) {
  const auto number = parsePlainNumber(value);
  const double limit = Field == &BatchOptions::longitude ? 180.0 : 14.0;
  if (!number || std::fabs(*number) > limit)
    return std::string(name) + " needs a number between -" + std::to_string(int(limit)) + " and " +
           std::to_string(int(limit)) + ", not '" + value + "'";
  r.options.*Field = *number;
  r.options.import = true;
  return {};
}

// Appends, so that each --join adds one more file and the files stay in the order they were typed.
std::string setJoin(ParseResult& r, std::string_view, const std::string& value) {
  if (value.empty()) return "--join needs a file";
  r.options.joins.push_back(value);
  r.options.import = true;
  return {};
}

// Asks for exactly one comma with some text on both sides. Whether a side is a number or a label
// is left open, as labels are known only when the file's header has been read. A label that itself
// contains a comma cannot be given here; its column number can.
std::string setVpdFrom(ParseResult& r, std::string_view, const std::string& value) {
  const auto comma = value.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == value.size() ||
      value.find(',', comma + 1) != std::string::npos)
    return "--vpd-from needs two columns TCOL,RHCOL (numbers from 1 or labels), not '" + value + "'";
  r.options.vpdFrom = std::make_pair(value.substr(0, comma), value.substr(comma + 1));
  r.options.import = true;
  return {};
}

// The daily metrics' options.

template <std::optional<std::string> BatchOptions::*field>
std::string setRecipeFile(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.*field = value;
  return {};
}

std::string setDaily(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.daily = value;
  return {};
}

// Takes the id of a known unit or a bare factor and keeps three things: the text as typed, which
// the later message quotes, the factor to g m-2 s-1, which parseArguments compares with 1, and the
// label. The refusal lists the ids from outputUnits(), so a unit added there is named here without
// a change.
std::string setUnit(ParseResult& r, std::string_view name, const std::string& value) {
  const auto unit = unitFromText(value);
  if (!unit) {
    std::string ids;
    for (const OutputUnit& u : outputUnits()) ids += std::string(ids.empty() ? "" : ", ") + u.id;
    return std::string(name) + " must be one of " + ids + " or a factor to g m-2 s-1 above 0, not '" + value +
           "'";
  }
  r.options.unit = value;
  r.options.unitFactor = unit->factor;
  r.options.unitLabel = unit->label;
  return {};
}

// Stored as minutes after midnight, so 06:30 becomes 390. 24:00 would be 1440, the same moment as
// 00:00 of the next day, and is refused so that the start lies within the day.
std::string setDayStart(ParseResult& r, std::string_view name, const std::string& value) {
  const auto minutes = clockMinutes(value);
  if (!minutes || *minutes >= 1440)
    return std::string(name) + " must be a time HH:MM before 24:00, not '" + value + "'";
  r.options.dayStart = *minutes;
  return {};
}

// The word is compared in lower case and kept as a flag that is true for the end of the interval
// and false for its start.
std::string setStamp(ParseResult& r, std::string_view name, const std::string& value) {
  const std::string word = lower(value);
  if (word != "end" && word != "start")
    return std::string(name) + " must be end or start, not '" + value + "'";
  r.options.stampEnd = word == "end";
  return {};
}

// Both ends are allowed: 1 asks for a value at each step of the day and 0 asks for none. A
// percentage such as 90 is refused and not divided by 100.
std::string setCoverage(ParseResult& r, std::string_view name, const std::string& value) {
  const auto number = parsePlainNumber(value);
  if (!number || *number < 0 || *number > 1)
    return std::string(name) + " must be a share from 0 to 1 such as 0.9, not '" + value + "'";
  r.options.coverage = *number;
  return {};
}

// Stores both ends in minutes after midnight: 11:00-13:00 gives 660 and 780. The dash is tested
// for each half, because without one dash + 1 would wrap to 0 and the whole text would be taken
// for the second time. Start and End are of one type, so the compiler does not notice if they are
// passed in the wrong order.
template <double BatchOptions::*Start, double BatchOptions::*End>
std::string setMeanWindow(ParseResult& r, std::string_view name, const std::string& value) {
  const auto dash = value.find('-');
  const auto from = dash == std::string::npos ? std::nullopt : clockMinutes(value.substr(0, dash));
  const auto to = dash == std::string::npos ? std::nullopt : clockMinutes(value.substr(dash + 1));
  if (!from || !to) return std::string(name) + " must be two times as HH:MM-HH:MM, not '" + value + "'";
  r.options.*Start = *from;
  r.options.*End = *to;
  return {};
}

// For options whose only rule is that the file name is not empty. The field is an optional, and
// the checks in parseArguments use has_value() to tell whether the output or table was asked for.
template <std::optional<std::string> BatchOptions::*Field>
std::string setFile(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.*Field = value;
  return {};
}

// Zero must not get through: parseArguments reads uncertaintyRuns above 0 as the sign that the
// Monte Carlo run was asked for, and 0 as the state without the option.
std::string setUncertainty(ParseResult& r, std::string_view name, const std::string& value) {
  const auto runs = parsePositive(value);
  if (!runs || *runs > 1000000)
    return std::string(name) + " needs a number of runs from 1 to 1000000, not '" + value + "'";
  r.options.uncertaintyRuns = *runs;
  return {};
}

// parsePositive does not fit here, since it refuses 0 and ends at the largest int, while a seed
// may use all 64 bits. Reading into an unsigned type makes from_chars refuse a minus sign, so "-1"
// gives a message and does not wrap to a huge seed. A number beyond 64 bits is reported through
// ec.
std::string setSeed(ParseResult& r, std::string_view name, const std::string& value) {
  uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size())
    return std::string(name) + " needs a whole number from 0 on, not '" + value + "'";
  r.options.seed = seed;
  return {};
}

// Methods keep the order in which they are first named, and repeats are dropped: "pd,mw,pd" gives
// pd and mw. The list is built aside and then replaces the one in the options, so the default
// method is not kept beside those typed.
std::string setUncertaintyMethods(ParseResult& r, std::string_view name, const std::string& value) {
  std::vector<ZeroFlowMethod> methods;
  std::string_view rest = value;
  while (true) {
    const auto comma = rest.find(',');
    const std::string word(rest.substr(0, comma));
    const auto method = methodFromName(word);
    if (!method)
      return std::string(name) + " takes lull, pd, ed, mw and dr separated by commas, not '" + value + "'";
    if (std::find(methods.begin(), methods.end(), *method) == methods.end()) methods.push_back(*method);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  r.options.uncertaintyMethods = methods;
  return {};
}

// 06:00-09:00 is stored as 360 and 540 minutes. Here the order of the two times is checked, unlike
// in the window setters, because these are the ends of a range to draw from. Equal times pass and
// leave a single value.
std::string setPdEndRange(ParseResult& r, std::string_view name, const std::string& value) {
  const auto dash = value.find('-');
  const auto from = dash == std::string::npos ? std::nullopt : clockMinutes(value.substr(0, dash));
  const auto to = dash == std::string::npos ? std::nullopt : clockMinutes(value.substr(dash + 1));
  if (!from || !to || *to < *from)
    return std::string(name) + " must be two times as HH:MM-HH:MM, the first not after the second, not '" +
           value + "'";
  r.options.pdEndLow = *from;
  r.options.pdEndHigh = *to;
  return {};
}

// Both ends are whole numbers from 1 on, such as 5 and 11 for "5-11". Only the upper end is
// compared with 100000, which is enough because the lower one may not exceed it.
std::string setDaysRange(ParseResult& r, std::string_view name, const std::string& value) {
  const auto dash = value.find('-');
  const auto from =
      dash == std::string::npos ? std::nullopt : parsePositive(std::string_view(value).substr(0, dash));
  const auto to =
      dash == std::string::npos ? std::nullopt : parsePositive(std::string_view(value).substr(dash + 1));
  if (!from || !to || *to < *from || *to > 100000)
    return std::string(name) + " must be two whole numbers of days as N-M, N at most M, not '" + value + "'";
  r.options.daysLow = *from;
  r.options.daysHigh = *to;
  return {};
}

// The first dash is the separator, so LOW can have neither a minus sign nor a negative exponent.
// "0.03-0.15" gives 0.03 and 0.15, and equal ends are allowed.
std::string setLullVpdRange(ParseResult& r, std::string_view name, const std::string& value) {
  const auto dash = value.find('-');
  const auto from =
      dash == std::string::npos ? std::nullopt : parsePlainNumber(std::string_view(value).substr(0, dash));
  const auto to =
      dash == std::string::npos ? std::nullopt : parsePlainNumber(std::string_view(value).substr(dash + 1));
  if (!from || !to || *to < *from)
    return std::string(name) + " must be two numbers as LOW-HIGH such as 0.03-0.15, not '" + value + "'";
  r.options.lullVpdLow = *from;
  r.options.lullVpdHigh = *to;
  return {};
}

template <double BatchOptions::*Field>
std::string setSpread(ParseResult& r, std::string_view name, const std::string& value) {
  const auto number = parsePlainNumber(value);
  if (!number || *number < 0 || *number >= 1)
    return std::string(name) + " must be a share from 0 to below 1 such as 0.2, not '" + value + "'";
  r.options.*Field = *number;
  return {};
}

// Calibration curves and the probes' geometry.

std::string setCalibration(ParseResult& r, std::string_view name, const std::string& value) {
  // Each use adds a choice to those before it, so curves of a species and curves from a file are
  // combined by giving the option twice.
  const auto choice = calibrationChoiceFromText(value);
  if (!choice)
    return std::string(name) +
           " takes all, species:NAME, genus:NAME, wood:NAME, study:NAME or file:PATH, not '" + value + "'";
  r.options.calibrations.push_back(*choice);
  return {};
}

// Writes into an optional that stays empty unless the option is typed. parseArguments depends on
// this for --sapwood-in-reach: a value there, whatever its size, counts as a request to correct
// the output.
template <std::optional<double> BatchOptions::*Field>
std::string setMillimetres(ParseResult& r, std::string_view name, const std::string& value) {
  const auto number = parsePlainNumber(value);
  if (!number || *number <= 0 || *number > 1000)
    return std::string(name) + " needs a length in mm above 0 such as 20, not '" + value + "'";
  r.options.*Field = *number;
  return {};
}

// The word is stored in lower case, so whatever reads it later has only the spellings "database"
// and "uniform" to compare with.
std::string setDrawCalibration(ParseResult& r, std::string_view name, const std::string& value) {
  const std::string word = lower(value);
  if (word != "database" && word != "uniform")
    return std::string(name) + " must be database or uniform, not '" + value + "'";
  r.options.drawCalibration = word;
  return {};
}

// 0 is accepted and means that the depth is not drawn, just as without the option. For that reason
// parseArguments demands --uncertainty only when the value is above 0.
std::string setSapwoodSd(ParseResult& r, std::string_view name, const std::string& value) {
  const auto number = parsePlainNumber(value);
  if (!number || *number < 0 || *number > 1000)
    return std::string(name) + " needs a standard deviation in mm from 0 on such as 3, not '" + value + "'";
  r.options.sapwoodSdMm = *number;
  return {};
}

// Quality control and gap filling. Every quality option switches --qc on.

std::string setQc(ParseResult& r, std::string_view, const std::string&) {
  r.options.qc = true;
  return {};
}

// Starts with every rule off, so the list replaces the default set: "spike,flat" leaves those two
// on and the rest off. The local array is copied into the options only when all words are known.
std::string setQcRules(ParseResult& r, std::string_view name, const std::string& value) {
  std::array<bool, kQcRuleCount> on{};
  std::string_view rest = value;
  while (true) {
    const auto comma = rest.find(',');
    const std::string word(rest.substr(0, comma));
    const auto rule = qcRuleFromName(lower(word));
    if (!rule)
      return std::string(name) +
             " takes range, positive, spike, power, flat and diurnal separated by commas, not '" + value +
             "'";
    on[std::size_t(*rule)] = true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  r.options.qcRules.on = on;
  r.options.qc = true;
  return {};
}

// Either side may be empty: "0.2,1.5" sets both limits and ",20" only the upper one. A lone "," is
// refused, as a range without limits could flag nothing. A second comma is refused too, which
// catches numbers typed with a decimal comma, as in "0,2,1,5".
std::string setQcRange(ParseResult& r, std::string_view name, const std::string& value) {
  const auto comma = value.find(',');
  const std::string refusal =
      std::string(name) +
      " needs LO,HI with either side left empty for no limit, such as 0.2,1.5 or ,20, not '" + value + "'";
  if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) return refusal;
  RangeLimits limits;
  const std::string lo = value.substr(0, comma), hi = value.substr(comma + 1);
  // The assignment inside the condition stores the limit and tests at once whether the text was a
  // number. An empty side is passed over first, so its limit stays unset and does not count as a
  // wrong number.
  if (!lo.empty() && !(limits.lower = parsePlainNumber(lo))) return refusal;
  if (!hi.empty() && !(limits.upper = parsePlainNumber(hi))) return refusal;
  if (!limits.lower && !limits.upper) return refusal;
  if (limits.lower && limits.upper && *limits.lower > *limits.upper)
    return std::string(name) + ": the lower limit lies above the upper one in '" + value + "'";
  // The limits are held as a list, and this replaces it by a single entry; a second --qc-range
  // does not add to the first.
  r.options.qcRules.limits = {limits};
  r.options.qc = true;
  return {};
}

// Field and Info have to name the same quantity, because the compiler checks only their types. A
// length paired with another field's descriptor would be held to the wrong limits without any
// error.
template <std::optional<Duration> BatchOptions::*Field, QcField Info>
std::string setQcDuration(ParseResult& r, std::string_view name, const std::string& value) {
  const auto duration = parseDuration(value);
  if (!duration || !qcField(Info).allows(duration->value))
    return std::string(name) + " needs a length such as 90min, 2h, 7d or 48rows, not '" + value + "'";
  r.options.*Field = duration;
  r.options.qc = true;
  return {};
}

// A number of a quality rule within its field's limits: above the minimum, and below a maximum
// where the field is a fraction.
template <double QcRules::*Field, QcField Info>
std::string setQcNumber(ParseResult& r, std::string_view name, const std::string& value) {
  // Two tests for two messages. The first looks at the minimum alone, strictly above it where the
  // descriptor says so. What then still fails allows() is taken to lie beyond the maximum, which
  // gets the message about a fraction.
  const FieldInfo& f = qcField(Info);
  const auto number = parsePlainNumber(value);
  if (!number || !(f.aboveMinimum ? *number > f.minimum : *number >= f.minimum))
    return std::string(name) + " must be a number above " + limitText(f.minimum) + ", not '" + value + "'";
  if (!f.allows(*number))
    return std::string(name) + " must be a fraction between " + limitText(f.minimum) + " and " +
           limitText(f.maximum) + ", not '" + value + "'";
  r.options.qcRules.*Field = *number;
  r.options.qc = true;
  return {};
}

// The correlation of the no-diurnal-pattern rule, which it switches on.
std::string setQcDiurnal(ParseResult& r, std::string_view name, const std::string& value) {
  // The rule is switched on only when the number was accepted. The order on the command line
  // counts: a --qc-rules that comes later replaces the whole set and switches the rule off again
  // unless its list names diurnal.
  std::string error = setQcNumber<&QcRules::diurnalCorrelation, QcField::DiurnalCorrelation>(r, name, value);
  if (error.empty()) r.options.qcRules.on[std::size_t(QcRule::NoDiurnal)] = true;
  return error;
}

template <bool BatchOptions::*Field>
std::string setQcSwitch(ParseResult& r, std::string_view, const std::string&) {
  r.options.*Field = true;
  r.options.qc = true;
  return {};
}

std::string setQcReport(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.qcReport = value;
  r.options.qc = true;
  return {};
}

// Unlike the quality options above, the fill options leave qc as it is: gaps can be filled without
// any reading being flagged.
template <std::optional<Duration> BatchOptions::*Field>
std::string setFillLength(ParseResult& r, std::string_view name, const std::string& value) {
  const auto duration = parseDuration(value);
  if (!duration || duration->value <= 0)
    return std::string(name) + " needs a length such as 2h, 7d or 4rows, not '" + value + "'";
  r.options.*Field = duration;
  return {};
}

std::string setFillReport(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.fillReport = value;
  return {};
}

// The field is a plain int in which 0 stands for no column given, as the later check for
// --fill-long reads it. That works because parsePositive does not return 0.
template <int BatchOptions::*Field>
std::string setFillColumn(ParseResult& r, std::string_view name, const std::string& value) {
  const auto column = parsePositive(value);
  if (!column || *column > std::numeric_limits<int16_t>::max())
    return std::string(name) + " needs a column number from 1 on, not '" + value + "'";
  r.options.*Field = *column;
  return {};
}

// Declared ahead because makeOptionTable calls it and stands before the long table that defines
// it.
std::vector<OptionRow> fixedOptionRows();

// An option of a method's or rule's field, as its descriptor gives it: name, value, help and
// default.
OptionRow fieldRow(const FieldInfo& f, OptionGroup group,
                   std::string (*apply)(ParseResult&, std::string_view, const std::string&)) {
  // The default is passed on only where the help text has a place for it, marked {default}. For
  // other fields the row's default stays empty, even if the descriptor has one.
  const std::string_view help = f.help;
  return OptionRow{.name = f.option,
                   .placeholder = f.placeholder,
                   .group = group,
                   .help = help,
                   .defaultText = help.find("{default}") == std::string_view::npos ? "" : f.defaultText,
                   .apply = apply};
}

// The zero-flow methods' fields in the order of their table; --vpd-limit is the lull detection's
// option, listed with it, that ed reads too.
std::vector<OptionRow> methodFieldRows() {
  using F = ZeroFlowField;
  using Z = ZeroFlowFields;
  // Walking the enum by number keeps the options in the order of the descriptors, and the switch
  // gives each its setter. A field added to the enum needs a case here as well: without one apply
  // stays null, and its row enters the table with no setter to call.
  std::vector<OptionRow> rows;
  for (int i = 0; i < kZeroFlowFieldCount; ++i) {
    const F field = F(i);
    std::string (*apply)(ParseResult&, std::string_view, const std::string&) = nullptr;
    switch (field) {
      case F::Window:
        apply = setPdWindow;
        break;
      case F::Radiation:
        apply = setPdRadiation;
        break;
      case F::Days:
        apply = setDays;
        break;
      case F::DailySteps:
        apply = setDailySteps;
        break;
      case F::EdWindow:
        apply = setMethodNumber<&Z::edWindow, F::EdWindow>;
        break;
      case F::SrLimit:
        apply = setMethodNumber<&Z::srLimit, F::SrLimit>;
        break;
      case F::CvLimit:
        apply = setMethodNumber<&Z::cvLimit, F::CvLimit>;
        break;
      case F::VpdLimit:
        // continue goes on with the next field of the loop and so skips the push_back below. A
        // break would leave only the switch and add a second --vpd-limit row, with a null setter.
        continue;
      case F::Place:
        apply = setMethodChoice<&Z::place, F::Place>;
        break;
      case F::DrDrop:
        apply = setMethodChoice<&Z::drDrop, F::DrDrop>;
        break;
      case F::WindowEnds:
        apply = setMethodChoice<&Z::windowEnds, F::WindowEnds>;
        break;
      case F::Segments:
        apply = setMethodChoice<&Z::segments, F::Segments>;
        break;
    }
    rows.push_back(fieldRow(zeroFlowField(field), OptionGroup::ZeroFlow, apply));
  }
  return rows;
}

// The quality rules' fields in the order of their table.
std::vector<OptionRow> qualityFieldRows() {
  using F = QcField;
  using O = BatchOptions;
  // Built like methodFieldRows, with the same need for a case per field. Range and the diurnal
  // correlation have setters of their own, since the first holds two limits in one text and the
  // second also switches its rule on; the others differ only in their template arguments.
  std::vector<OptionRow> rows;
  for (int i = 0; i < kQcFieldCount; ++i) {
    const F field = F(i);
    std::string (*apply)(ParseResult&, std::string_view, const std::string&) = nullptr;
    switch (field) {
      case F::Range:
        apply = setQcRange;
        break;
      case F::SpikeWindow:
        apply = setQcDuration<&O::spikeWindow, F::SpikeWindow>;
        break;
      case F::SpikeK:
        apply = setQcNumber<&QcRules::spikeK, F::SpikeK>;
        break;
      case F::PowerFraction:
        apply = setQcNumber<&QcRules::powerFraction, F::PowerFraction>;
        break;
      case F::PowerDays:
        apply = setQcNumber<&QcRules::powerDays, F::PowerDays>;
        break;
      case F::FlatLength:
        apply = setQcDuration<&O::flatLength, F::FlatLength>;
        break;
      case F::PlateauLength:
        apply = setQcDuration<&O::plateauLength, F::PlateauLength>;
        break;
      case F::DiurnalCorrelation:
        apply = setQcDiurnal;
        break;
      case F::DtmaxJump:
        apply = setQcNumber<&QcRules::dtmaxJump, F::DtmaxJump>;
        break;
    }
    rows.push_back(fieldRow(qcField(field), OptionGroup::Quality, apply));
  }
  return rows;
}

// The defaults shown are the constants BatchOptions starts from.
std::vector<OptionRow> makeOptionTable() {
  // Begins with the fixed rows and then slips the two generated groups in, so their options exist
  // only once, in the descriptors, and still stand beside the option they belong to.
  std::vector<OptionRow> rows = fixedOptionRows();
  // The methods' and rules' fields go where their groups list them: after --method and after
  // --qc-rules.
  auto after = [&](std::string_view name, std::vector<OptionRow> more) {
    // The name has to be in the table. If it were not, find_if would give end() and the insert at
    // end() + 1 would be undefined, so renaming --method or --qc-rules means changing the calls
    // below too.
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const OptionRow& r) { return r.name == name; });
    // The insert may move all rows to new memory, which is why the place is looked up anew on each
    // call and not kept between the two.
    rows.insert(at + 1, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  after("--method", methodFieldRows());
  after("--qc-rules", qualityFieldRows());
  return rows;
}

// Every option that is not a method's or rule's field, in the order --help lists them.
std::vector<OptionRow> fixedOptionRows() {
  using G = OptionGroup;
  using O = BatchOptions;
  // The initialisers must follow the order in which OptionRow declares its members, and those left
  // out keep their defaults; the switches here leave out the placeholder. A row's place does not
  // decide its group: --jobs follows the import rows but belongs to Files. Defaults written as
  // text, such as "0.9" for --coverage, have to be kept equal to BatchOptions by hand, while those
  // taken from O{} follow it.
  return {
      {.name = "--in-type",
       .placeholder = "asc|txt|csv",
       .group = G::Files,
       .help = "delimiter of INPUT: space, tab or comma\n"
               "(default: from INPUT's extension: .asc space, .txt tab, else comma)",
       .apply = setInType},
      {.name = "--out-type",
       .placeholder = "asc|txt|csv",
       .group = G::Files,
       .help = "delimiter of OUTPUT; OUTPUT's extension is forced to match\n"
               "(.asc, .txt, .csv) as Save does (default: from OUTPUT's extension)",
       .apply = setOutType},
      {.name = "--out-dir",
       .placeholder = "DIR",
       .group = G::Files,
       .help = "write each INPUT's result into DIR under the input's name with the\n"
               "output extension (default type there: the input's own type); goes on\n"
               "after a rejected file",
       .apply = setOutDir},

      {.name = "--params",
       .placeholder = "LIST",
       .group = G::ColumnRoles,
       .help = "parameter columns (\"Do not convert\"), 1-based, e.g. 1-5,8 (default:\n"
               "none). They are written unchanged into every plane and never\n"
               "converted; the detection takes every other column as a sensor.\n"
               "A file of ours with all three planes keeps the columns it was\n"
               "saved with as parameter columns, and LIST adds to them",
       .apply = setParams},
      {.name = "--save-labels",
       .group = G::ColumnRoles,
       .help = "\"Save labels in output file\" (default off)",
       .apply = setSwitch<&O::saveLabels, true>},
      {.name = "--auto",
       .group = G::ColumnRoles,
       .help = "\"VPD pre-process\": run the zero-flow detection and its built-in\n"
               "conversion (default off; without it the labels dialog's OK is not\n"
               "run and only --params and --save-labels apply)",
       .apply = setSwitch<&O::autoDetect, true>},
      {.name = "--vpd",
       .placeholder = "N",
       .group = G::ColumnRoles,
       .help = "1-based VPD column (default {default})          these five need --auto;\n"
               "--vpd, --par and --vpd-limit also serve --method ed and ed\n"
               "(all five: lull) drawn by --uncertainty",
       .defaultText = kLabelsVpdDefault,
       .apply = setDetectionField<&O::vpdText>},
      {.name = "--par",
       .placeholder = "N",
       .group = G::ColumnRoles,
       .help = "1-based PAR column (default {default})",
       .defaultText = kLabelsParDefault,
       .apply = setDetectionField<&O::parText>},
      {.name = "--vpd-limit",
       .placeholder = "F",
       .group = G::ColumnRoles,
       .help = "VPD limit (default {default})",
       .defaultText = kLabelsVpdLimitDefault,
       .apply = setDetectionField<&O::vpdLimitText>},
      {.name = "--par-limit",
       .placeholder = "F",
       .group = G::ColumnRoles,
       .help = "PAR limit (default {default})",
       .defaultText = kLabelsParLimitDefault,
       .apply = setDetectionField<&O::parLimitText>},
      {.name = "--lull-time",
       .placeholder = "N",
       .group = G::ColumnRoles,
       .help = "minimum time intervals (default {default})",
       .defaultText = kLabelsLullTimeDefault,
       .apply = setDetectionField<&O::lullTimeText>},

      {.name = "--method",
       .placeholder = "NAME",
       .group = G::ZeroFlow,
       .help = "zero-flow method lull, pd, ed, mw or dr: lull = the lull\n"
               "detection (--auto); pd predawn maximum; ed predawn points in dark,\n"
               "humid, steady air; mw moving-window maximum of pd; dr double\n"
               "regression of pd (default: none, or lull with --auto); pd and ed\n"
               "switch the automatic mode on",
       .apply = setMethod},
      {.name = "--date-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the day of year (default {default}; with --import\n"
               "the import's DOY column)",
       .defaultText = "1",
       .apply = setTimeColumn<&O::dateCol>},
      {.name = "--time-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the time, hours x 100 + minutes (default {default};\n"
               "with --import the import's Time column)",
       .defaultText = "2",
       .apply = setTimeColumn<&O::timeCol>},
      {.name = "--year-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the year (default: the column labelled Year;\n"
               "without one a day is a run of rows with the same day of year)",
       .apply = setYearCol},
      {.name = "--second-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the seconds of the minute (default: a column\n"
               "labelled Second right after the time column, as an import writes it)",
       .apply = setTimeColumn<&O::secondCol>},
      {.name = "--daily-dtmax",
       .placeholder = "FILE",
       .group = G::ZeroFlow,
       .help = "write the daily dTmax table as CSV: one row per probe and day,\n"
               "column,label,date,year,doy,P,point_time,value,own,jump (1: the\n"
               "day's value jumps off the days around it, see --qc-dtmax-jump)",
       .apply = setDailyDtmax},
      {.name = "--like",
       .placeholder = "NAME",
       .group = G::ZeroFlow,
       .help = "the conventions of a published package, trex or fluxfixer: trex =\n"
               "--place first --segments trex; fluxfixer = --place first --dr-drop\n"
               "window --window-ends shrink (an option given apart wins); named in\n"
               "the run's summary",
       .apply = setLike},

      {.name = "--plot",
       .placeholder = "FILE",
       .group = G::Plot,
       .help = "also write the chart of the result as a figure (.png at 300 dpi, .svg\n"
               "or .pdf), as File > Export Chart does",
       .apply = setPlot},
      {.name = "--plot-columns",
       .placeholder = "N,M",
       .group = G::Plot,
       .help = "1-based columns N of the upper and M of the lower chart (default: the\n"
               "first probe column above, the first other --params column below)",
       .apply = setPlotColumns},
      {.name = "--plot-rows",
       .placeholder = "FROM-TO",
       .group = G::Plot,
       .help = "1-based rows to show (default all); or days FIRST..LAST of the date\n"
               "column (152..158), or calendar days with a Year column\n"
               "(2014-06-01..2014-06-07)",
       .apply = setPlotRows},
      {.name = "--plot-size",
       .placeholder = "WxHmm",
       .group = G::Plot,
       .help = "size of the figure, width by height (default 180x120mm)",
       .apply = setPlotSize},

      {.name = "--equation",
       .placeholder = "TEXT",
       .group = G::Conversion,
       .help = "equation in B and X, normalised as the options dialog does\n"
               "(default \"{default}\"); with --method or --auto the equation of\n"
               "the output: the run recalculates with it after the zero flow",
       .defaultText = kDefaultEquation,
       .apply = setEquation},
      {.name = "--recalculate",
       .group = G::Conversion,
       .help = "Recalculate All with the equation after opening (and after --auto)",
       .apply = setSwitch<&O::recalculate, true>},
      {.name = "--low",
       .group = G::Conversion,
       .help = "\"Baseline is high\" unchecked (default checked)",
       .apply = setSwitch<&O::low, true>},
      {.name = "--blank",
       .placeholder = "N",
       .group = G::Conversion,
       .help = "number for missing values; re-marks missing baseline and converted\n"
               "values after opening as the options dialog does (default {default})",
       .defaultText = std::to_string(kDefaultBlank),
       .apply = setBlank},
      {.name = "--zero",
       .group = G::Conversion,
       .help = "\"initiallize with zeros\": unfilled converted values start as 0",
       .apply = setSwitch<&O::zero, true>},
      {.name = "--stop-on-error",
       .group = G::Conversion,
       .help = "answer Cancel to the first equation message (the run stops\n"
               "converting, the file is still saved) instead of OK",
       .apply = setSwitch<&O::stopOnError, true>},

      {.name = "--planes",
       .placeholder = "LIST",
       .group = G::Saving,
       .help = "planes to write, any of unconverted,baseline,converted\n"
               "(default {default})",
       .defaultText = kPlanesDefault,
       .apply = setPlanes},
      {.name = "--no-header",
       .group = G::Saving,
       .help = "no header line; refused when unconverted or baseline is written",
       .apply = setSwitch<&O::header, false>},
      {.name = "--no-dots",
       .group = G::Saving,
       .help = "write missing values as the blank number (default: dots)",
       .apply = setSwitch<&O::dots, false>},
      {.name = "--date",
       .placeholder = "TEXT",
       .group = G::Saving,
       .help = "date text of the header line (default: today's long date)",
       .apply = setDate},

      {.name = "--quiet",
       .group = G::Other,
       .help = "no progress on standard error",
       .apply = setSwitch<&O::quiet, true>},
      {.name = "--help", .shortName = "-h", .group = G::Other, .help = "this text", .apply = setHelp},

      {.name = "--import",
       .group = G::Import,
       .help = "read INPUT as a logger file comes (Campbell TOA5, comma, semicolon,\n"
               "tab or space delimited, title and unit lines, quoted fields, text\n"
               "timestamps) instead of as File > Open does; the timestamp becomes\n"
               "Year, DOY and Time columns, marked \"Do not convert\" with RECORD",
       .apply = setImport},
      {.name = "--na",
       .placeholder = "LIST",
       .group = G::Import,
       .help = "more missing-value markers, comma-separated, besides empty, NA, NaN,\n"
               "NAN, nan, #N/A, -9999, -6999 and -7999",
       .apply = setMarkers},
      {.name = "--decimal-comma",
       .group = G::Import,
       .help = "numbers are written with a decimal comma (default: a semicolon file\n"
               "with cells such as 12,5 has them, any other a decimal point)",
       .apply = setImportSwitch<&O::decimalComma, true>},
      {.name = "--day-first",
       .group = G::Import,
       .help = "slash dates are D/M/Y (default: decided from the values, else M/D/Y);\n"
               "values that contradict it refuse the import",
       .apply = setImportSwitch<&O::dayFirst, true>},
      {.name = "--month-first",
       .group = G::Import,
       .help = "slash dates are M/D/Y; values that contradict it refuse the import",
       .apply = setImportSwitch<&O::monthFirst, true>},
      {.name = "--no-fill-gaps",
       .group = G::Import,
       .help = "no rows inserted for missing time steps (default: one row per step)",
       .apply = setImportSwitch<&O::fillGaps, false>},
      {.name = "--shift-minutes",
       .placeholder = "N",
       .group = G::Import,
       .help = "shift every time by N whole minutes (negative allowed)",
       .apply = setShiftMinutes},
      {.name = "--longitude",
       .placeholder = "DEG",
       .group = G::Import,
       .help = "with --utc-offset: shift to local solar time, 4 x DEG - 60 x HOURS\n"
               "minutes rounded to whole minutes (degrees east positive)",
       .apply = setDegreesOrHours<&O::longitude>},
      {.name = "--utc-offset",
       .placeholder = "HOURS",
       .group = G::Import,
       .help = "the time zone of the file's clock, hours east of UTC",
       .apply = setDegreesOrHours<&O::utcOffset>},
      {.name = "--join",
       .placeholder = "FILE",
       .group = G::Import,
       .help = "import FILE the same way (no gap rows, the same clock shift) and add\n"
               "its columns but its time columns after the last column, matched on\n"
               "row time: the same time, else the nearest within half the interval,\n"
               "else missing; may be given several times",
       .apply = setJoin},
      {.name = "--vpd-from",
       .placeholder = "TCOL,RHCOL",
       .group = G::Import,
       .help = "add a last column VPD_kPa from air temperature (deg C) and relative\n"
               "humidity (%) columns (numbers from 1 or labels), WMO 2008; it is\n"
               "marked \"Do not convert\"",
       .apply = setVpdFrom},
      {.name = "--jobs",
       .placeholder = "N",
       .group = G::Files,
       .help = "convert N inputs at a time, each in a process of its own with its\n"
               "share of the cores (default {default}); results, exit status and\n"
               "messages as one by one, each file's messages together in input order",
       .defaultText = std::to_string(O{}.jobs),
       .apply = setJobs},
      {.name = "--no-output",
       .group = G::Files,
       .help = "write no OUTPUT, only the side outputs asked for (--daily,\n"
               "--daily-dtmax, --tree-daily, --uncertainty-out, --qc-report,\n"
               "--fill-report, --plot); OUTPUT may be left out and, when given, is\n"
               "not written",
       .apply = setSwitch<&O::noOutput, true>},
      {.name = "--version",
       .group = G::Other,
       .help = "print the version and the build's git commit",
       .apply = setVersion},

      {.name = "--daily",
       .placeholder = "FILE",
       .group = G::Daily,
       .help = "write the daily metrics of the converted output as CSV: per day\n"
               "date, year, doy, then per probe total (kg m-2 d-1), coverage,\n"
               "filled, mean, max, max time, predawn, midday, dTmax and method;\n"
               "the second line gives the units; with --method also dTmax jump\n"
               "(1: see --qc-dtmax-jump)",
       .apply = setDaily},
      {.name = "--unit",
       .placeholder = "NAME|FACTOR",
       .group = G::Daily,
       .help = "unit of the equation's output: g/m2/s, cm3/cm2/h, mL/cm2/min,\n"
               "m3/m2/s, mm/h, or its factor to g m-2 s-1 (default {default});\n"
               "a run that converts needs --equation for another unit",
       .defaultText = O{}.unit,
       .apply = setUnit},
      {.name = "--day-start",
       .placeholder = "HH:MM",
       .group = G::Daily,
       .help = "days run from this clock time to the same time next day\n"
               "(default 00:00)",
       .apply = setDayStart},
      {.name = "--stamp",
       .placeholder = "end|start",
       .group = G::Daily,
       .help = "a row's time stamps the end or the start of its interval\n"
               "(default start)",
       .apply = setStamp},
      {.name = "--coverage",
       .placeholder = "F",
       .group = G::Daily,
       .help = "share of a day's steps that must have a value for its total\n"
               "(default {default})",
       .defaultText = "0.9",
       .apply = setCoverage},
      {.name = "--scale-up",
       .group = G::Daily,
       .help = "a day below --coverage gets its total scaled up to the full day\n"
               "instead of none",
       .apply = setSwitch<&O::scaleUp, true>},
      {.name = "--predawn-mean",
       .placeholder = "FROM-TO",
       .group = G::Daily,
       .help = "window of the predawn mean, both ends included (default 04:00-06:00)",
       .apply = setMeanWindow<&O::predawnStart, &O::predawnEnd>},
      {.name = "--midday-mean",
       .placeholder = "FROM-TO",
       .group = G::Daily,
       .help = "window of the midday mean (default 11:00-13:00)",
       .apply = setMeanWindow<&O::middayStart, &O::middayEnd>},
      {.name = "--trees",
       .placeholder = "FILE",
       .group = G::Daily,
       .help = "the tree table: each tree's probe columns and the sapwood area\n"
               "each stands for (the format of the <name>.trees.csv beside a data\n"
               "file, see the README); needs --tree-daily",
       .apply = setFile<&O::trees>},
      {.name = "--tree-daily",
       .placeholder = "FILE",
       .group = G::Daily,
       .help = "write each tree's water use per day as CSV: litres, and litres\n"
               "per m2 of ground when the table gives the stand's sapwood area\n"
               "per ground area; a tree name starting with = + - or @ is\n"
               "written with a leading ' so no spreadsheet runs it as a formula",
       .apply = setFile<&O::treeDaily>},
      {.name = "--uncertainty",
       .placeholder = "RUNS",
       .group = G::Uncertainty,
       .help = "Monte Carlo run over the zero-flow choice: each run draws a method\n"
               "and its parameters and the calibration a K^b (see\n"
               "--draw-calibration); needs --uncertainty-out",
       .apply = setUncertainty},
      {.name = "--uncertainty-out",
       .placeholder = "FILE",
       .group = G::Uncertainty,
       .help = "write per probe and day the median, 5 % and 95 % quantiles of the\n"
               "daily total, and each drawn factor's first-order share of the\n"
               "variance of the period's total, as CSV; its first line records\n"
               "the seed and the ranges",
       .apply = setFile<&O::uncertaintyOut>},
      {.name = "--seed",
       .placeholder = "N",
       .group = G::Uncertainty,
       .help = "seed of the draws; the same seed gives the same numbers on any\n"
               "number of cores (default {default})",
       .defaultText = "1",
       .apply = setSeed},
      {.name = "--draw-methods",
       .placeholder = "LIST",
       .group = G::Uncertainty,
       .help = "methods drawn from, any of lull,pd,ed,mw,dr (default: --method's,\n"
               "or pd); lull reads --vpd, --par, --par-limit and --lull-time",
       .apply = setUncertaintyMethods},
      {.name = "--range-pd-end",
       .placeholder = "FROM-TO",
       .group = G::Uncertainty,
       .help = "range of the predawn window's end (default 06:00-09:00)",
       .apply = setPdEndRange},
      {.name = "--range-lull",
       .placeholder = "LOW-HIGH",
       .group = G::Uncertainty,
       .help = "range of the lull detection's VPD limit (default 0.03-0.15)",
       .apply = setLullVpdRange},
      {.name = "--range-ed",
       .placeholder = "F",
       .group = G::Uncertainty,
       .help = "ed's three limits drawn within +-F of their values (default {default})",
       .defaultText = "0.5",
       .apply = setSpread<&O::edSpread>},
      {.name = "--range-days",
       .placeholder = "N-M",
       .group = G::Uncertainty,
       .help = "range of mw's and dr's days (default 5-11)",
       .apply = setDaysRange},
      {.name = "--range-a",
       .placeholder = "F",
       .group = G::Uncertainty,
       .help = "with --draw-calibration uniform: a drawn within +-F of the\n"
               "equation's (default {default}); a and b are read from an equation\n"
               "a*((B/X)-1)^b, else 119 and 1.23",
       .defaultText = "0.2",
       .apply = setSpread<&O::aSpread>},
      {.name = "--range-b",
       .placeholder = "F",
       .group = G::Uncertainty,
       .help = "with --draw-calibration uniform: b drawn within +-F of the\n"
               "equation's (default {default})",
       .defaultText = "0.1",
       .apply = setSpread<&O::bSpread>},

      {.name = "--calibration",
       .placeholder = "CHOICE",
       .group = G::Calibration,
       .help = "convert the probe columns through calibration curves: all, or those\n"
               "of species:NAME, genus:NAME, wood:NAME (Coniferous, Diffuse-porous,\n"
               "Ring-porous, Monocot) or study:NAME, or file:PATH (two columns, K and\n"
               "sap flux density, the unit in the header, default cm3 cm-2 h-1);\n"
               "may be given several times; standard error names the columns whose\n"
               "K goes beyond the curves' points, with the share of their steps",
       .apply = setCalibration},
      {.name = "--calibration-band",
       .placeholder = "CSV",
       .group = G::Calibration,
       .help = "write per step the 2.5 % and 97.5 % of the curves for each\n"
               "converted column as CSV",
       .apply = setFile<&O::calibrationBand>},
      {.name = "--calibration-fits",
       .placeholder = "CSV",
       .group = G::Calibration,
       .help = "write the chosen experiments (all without --calibration) as CSV:\n"
               "study,species,genus,wood,n,a,b,residual_sd (a in cm3 cm-2 h-1)",
       .apply = setFile<&O::calibrationFits>},
      {.name = "--probe-length",
       .placeholder = "MM",
       .group = G::Calibration,
       .help = "length of the heated probe for the heartwood correction\n"
               "(default {default} mm)",
       .defaultText = "20",
       .apply = setMillimetres<&O::probeLengthMm>},
      {.name = "--sapwood-in-reach",
       .placeholder = "MM",
       .group = G::Calibration,
       .help = "sapwood depth within every probe's reach; shallower than the probe,\n"
               "the reading is corrected for the heartwood part before K; without\n"
               "--calibration the output stays the equation's a*((B/X)-1)^b",
       .apply = setMillimetres<&O::sapwoodInReachMm>},

      {.name = "--probes",
       .placeholder = "FILE",
       .group = G::Calibration,
       .help = "the probe table: per probe column its tree, depth, length, sapwood\n"
               "in reach, species and calibration, per tree its DBH, bark, sapwood\n"
               "depth (or the species' allometry) and radial profile (annuli or\n"
               "gaussian); the format of the <name>.probes.csv beside a data file;\n"
               "with --tree-daily the trees' water use comes from it",
       .apply = setFile<&O::probes>},
      {.name = "--draw-calibration",
       .placeholder = "HOW",
       .group = G::Uncertainty,
       .help = "database: (ln a, b) drawn jointly from a bivariate normal with the\n"
               "mean and covariance of the --calibration curves (all 42 without a\n"
               "choice; a probe of --probes with curves of its own from those);\n"
               "uniform: a and b from --range-a and --range-b (default database)",
       .apply = setDrawCalibration},
      {.name = "--sapwood-sd",
       .placeholder = "MM",
       .group = G::Uncertainty,
       .help = "draw the sapwood depth in each probe's reach (--sapwood-in-reach\n"
               "or --probes) from a normal with this SD, truncated at 5 mm\n"
               "(default 0: not drawn)",
       .apply = setSapwoodSd},
      {.name = "--latin-hypercube",
       .group = G::Uncertainty,
       .help = "Latin hypercube sampling of the factors instead of independent draws",
       .apply = setSwitch<&O::latinHypercube, true>},
      {.name = "--total-order",
       .group = G::Uncertainty,
       .help = "add Jansen's total-order indices with 200-fold bootstrap intervals\n"
               "for the period total and the mean daily total (runs x (1 + drawn\n"
               "factors) more runs)",
       .apply = setSwitch<&O::totalOrder, true>},
      {.name = "--uncertainty-steps",
       .placeholder = "F",
       .group = G::Uncertainty,
       .help = "write to the file F per step and probe the mean, SD, 2.5 % and\n"
               "97.5 % of the output across the runs as CSV (keeps every run's\n"
               "output: runs x rows x probes x 4 bytes)",
       .apply = setFile<&O::uncertaintySteps>},

      {.name = "--qc",
       .group = G::Quality,
       .help = "flag readings of the probe columns by the quality rules and print\n"
               "a summary per column on standard error (before the zero flow)",
       .apply = setQc},
      {.name = "--qc-rules",
       .placeholder = "LIST",
       .group = G::Quality,
       .help = "the rules switched on, any of range,positive,spike,power,flat,\n"
               "diurnal (default: all but diurnal; range flags nothing without\n"
               "--qc-range)",
       .apply = setQcRules},
      {.name = "--qc-blank",
       .group = G::Quality,
       .help = "blank the flagged readings (and their output) before the zero flow",
       .apply = setQcSwitch<&O::qcBlank>},
      {.name = "--qc-report",
       .placeholder = "FILE",
       .group = G::Quality,
       .help = "write the flagged stretches as CSV:\n"
               "column,label,rule,first_row,last_row,start,end,count",
       .apply = setQcReport},
      {.name = "--fill-short",
       .placeholder = "DURATION",
       .group = G::Quality,
       .help = "bridge runs of missing readings up to DURATION (2h, say) between two\n"
               "readings by a straight line, after the conversion; baseline and\n"
               "output are computed again there",
       .apply = setFillLength<&O::fillShort>},
      {.name = "--fill-long",
       .placeholder = "DURATION",
       .group = G::Quality,
       .help = "fill runs of missing output up to DURATION (7d, say): the mean output\n"
               "of steps with radiation within 50 and VPD within 0.5 of the step's in\n"
               "+-7 days (at least 3), else in +-14 days, else the mean at the same\n"
               "clock time +-1 h in +-7 days; needs the date and time columns",
       .apply = setFillLength<&O::fillLong>},
      {.name = "--fill-radiation",
       .placeholder = "N",
       .group = G::Quality,
       .help = "1-based radiation column of --fill-long (default: none)",
       .apply = setFillColumn<&O::fillRadiationCol>},
      {.name = "--fill-vpd",
       .placeholder = "N",
       .group = G::Quality,
       .help = "1-based VPD column (kPa) of --fill-long (default: none; without both\n"
               "columns only the clock-time mean applies)",
       .apply = setFillColumn<&O::fillVpdCol>},
      {.name = "--fill-report",
       .placeholder = "FILE",
       .group = G::Quality,
       .help = "write the filled stretches as CSV:\n"
               "column,label,method,first_row,last_row,start,end,count",
       .apply = setFillReport},
      {.name = "--flag-columns",
       .group = G::Quality,
       .help = "add a parameter column \"LABEL flag\" per probe: 0 measured, 1-5 the\n"
               "rule that flagged it, 9 missing, 11 bridged, 21-23 the long-gap\n"
               "fallback; implies --save-labels",
       .apply = setSwitch<&O::flagColumns, true>},

      {.name = "--recipe",
       .placeholder = "FILE",
       .group = G::Recipe,
       .help = "replay the recipe FILE (written by --write-recipe or beside a file\n"
               "the desktop saved) on its input, or on INPUT when one is given:\n"
               "xylotrace-batch --recipe FILE [INPUT] OUTPUT; only the report\n"
               "names, --plot, --date and the recipe options go with it",
       .apply = setRecipeFile<&O::recipe>},
      {.name = "--ignore-hash",
       .group = G::Recipe,
       .help = "replay a recipe on an input whose SHA-256 differs from the recipe's\n"
               "(default: the run stops, exit 2)",
       .apply = setSwitch<&O::ignoreHash, true>},
      {.name = "--write-recipe",
       .placeholder = "FILE",
       .group = G::Recipe,
       .help = "write this run's recipe to FILE (TOML): the input's name, size and\n"
               "SHA-256 and every setting, so that --recipe FILE gives the same results",
       .apply = setRecipeFile<&O::writeRecipe>},
      {.name = "--methods-text",
       .placeholder = "FILE",
       .group = G::Recipe,
       .help = "write a methods paragraph of the run with its references to FILE\n"
               "(Markdown when FILE ends in .md, else plain text)",
       .apply = setRecipeFile<&O::methodsText>},
  };
}

// Compares whole names, so an option cannot be shortened. The test for an empty shortName keeps a
// row without a short form from matching an empty name. The pointer leads into the static table,
// so it stays valid after the call, and nullptr means that the option is unknown.
const OptionRow* findOption(std::string_view name) {
  for (const OptionRow& row : optionTable())
    if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
  return nullptr;
}

}  // namespace

// Built on the first call and kept for the rest of the program; the language makes this first call
// safe between threads. Since the table does not change afterwards, references and row pointers
// into it can be held.
const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> table = makeOptionTable();
  return table;
}

// Takes an extension without its dot, such as "csv". The cast relies on the static_assert at the
// top, which ties the table's index to the enum.
std::optional<FileType> fileTypeFromName(const std::string& name) {
  const DataFileType* type = fileTypeWithExtension(name);
  if (!type) return std::nullopt;
  return FileType(type->index);
}

// The folders are cut off first so that a dot in one of them is not taken for the file's
// extension: "run.txt/data" leaves "data", which has no dot and gives Comma. An extension that is
// not in the table gives Comma as well, so a path always yields a type and never an error.
FileType fileTypeFromPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  const DataFileType* type = dot == std::string::npos ? nullptr : fileTypeWithExtension(name.substr(dot + 1));
  return type ? FileType(type->index) : FileType::Comma;
}

// Returns the 1-based columns in rising order, each once. "1-3,2,8" collects 1, 2, 3, 2, 8 and
// ends as 1, 2, 3, 8. An empty text or piece, a number below 1 and a range that runs backwards,
// such as "5-3", give nullopt. A range that ends above 32767 adds only its end, so "3-40000" gives
// 40000 alone and the list still shows that it asks for too much.
std::optional<std::vector<int>> parseColumnList(const std::string& text) {
  std::vector<int> columns;
  std::string_view rest = text;
  if (rest.empty()) return std::nullopt;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const auto dash = item.find('-');
    // Without a dash substr(0, npos) is the whole item and last takes over the value of first, so
    // a single column goes through the code below as a range of one.
    const auto first = parsePositive(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : parsePositive(item.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    // A column beyond the 16-bit column count of any data set can never fit; stop before a
    // huge range fills memory.
    if (*last > std::numeric_limits<int16_t>::max())
      columns.push_back(*last);
    else
      for (int c = *first; c <= *last; ++c) columns.push_back(c);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  std::sort(columns.begin(), columns.end());
  // unique removes only equal neighbours, so it gives a list without repeats only because the sort
  // comes first.
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

namespace {

// The options a recipe does not hold: where the results go, the figure, the header date and how
// the run talks.
bool outsideRecipe(const OptionRow& row) {
  // parseArguments lists every option for which this is false in recipeHeld, and --recipe then
  // refuses the command line. A new option that may go with --recipe therefore needs its name
  // here, unless it is in the Recipe or Plot group. The row's long name is compared, so -h is
  // covered by "--help".
  static const std::string_view kOutside[] = {
      "--daily", "--daily-dtmax", "--qc-report",     "--fill-report", "--tree-daily", "--uncertainty-out",
      "--date",  "--quiet",       "--stop-on-error", "--out-type",    "--help",       "--version"};
  return row.group == OptionGroup::Recipe || row.group == OptionGroup::Plot ||
         std::find(std::begin(kOutside), std::end(kOutside), row.name) != std::end(kOutside);
}

// --recipe FILE [INPUT] OUTPUT: the recipe holds every setting of the run.
ParseResult& recipeArguments(ParseResult& r, const std::vector<std::string>& positional) {
  // Replaces the usual reading of the file names and all the checks that follow it, because
  // parseArguments returns straight after this. Whatever must hold for a replay as well has to be
  // tested here.
  BatchOptions& o = r.options;
  // recipeHeld is in the order typed, so the message names the first option that does not go with
  // a recipe, as the user wrote it.
  if (!o.recipeHeld.empty()) {
    r.error = o.recipeHeld.front() + " cannot be used with --recipe: the recipe holds the run's settings";
  } else if (positional.empty() || positional.size() > 2) {
    r.error = "give --recipe FILE [INPUT] OUTPUT";
  } else {
    // A single name is the output, which is why back() serves both cases. The inputs are then left
    // empty, and the recipe's own input is the one replayed.
    if (positional.size() == 2) o.inputs = {positional[0]};
    o.output = positional.back();
  }
  // The same rule stands among the checks of parseArguments, which a run with --recipe does not
  // reach.
  if (r.error.empty() && o.plotOptionGiven && !o.plot)
    r.error = "--plot-columns, --plot-rows and --plot-size only take effect with --plot";
  return r;
}

}  // namespace

// Works in stages: the loop applies the options one by one and collects the file names, then the
// names are given their roles, then the options are checked against each other. On an error
// r.error holds the message, and the options may be only partly filled, so a caller has to look at
// error first.
ParseResult parseArguments(const std::vector<std::string>& args) {
  ParseResult r;
  BatchOptions& o = r.options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" has fewer than two characters and counts as a file name, not as an option. After
    // "--" everything does, which is the way to give a file whose name starts with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the first '=' separates, so a value may contain more of them. Without one substr(0,
    // npos) is the whole argument, and the value is looked for in the next one.
    const auto equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionRow* row = findOption(name);
    std::string error;
    if (row && row->takesValue()) {
      std::string value;
      // A value after '=' may be empty and is left for the setter to judge. Otherwise the next
      // argument is taken whatever it looks like, so "--shift-minutes -30" works, and the ++i
      // keeps the loop from reading it a second time. If nothing follows, the setter is not
      // called.
      if (equals != std::string::npos)
        value = arg.substr(equals + 1);
      else if (i + 1 < args.size())
        value = args[++i];
      else
        error = name + " needs a value";
      if (error.empty()) error = row->apply(r, name, value);
    } else if (equals != std::string::npos) {
      // A switch written with a value, such as --quiet=no, is refused; ignoring the value would
      // switch on what the user meant to leave off. The name of an unknown option with '=' ends up
      // here too.
      error = "option " + name + " takes no value";
    } else if (row) {
      error = row->apply(r, name, {});
    } else {
      error = "unknown option " + name;
    }
    // The first wrong option ends the reading, so the arguments after it are neither applied nor
    // checked.
    if (!error.empty()) {
      r.error = error;
      return r;
    }
    // Recorded for every run, since --recipe may come after the options it excludes. Whether the
    // record matters is known only when the loop is done.
    if (row && !outsideRecipe(*row)) o.recipeHeld.push_back(name);
  }
  // Must come before the file names are checked, or --help alone would be answered with a
  // complaint about a missing input.
  if (r.help || r.version) return r;
  if (o.recipe) return recipeArguments(r, positional);

  // The output name is left empty on purpose: "in.csv out.csv" gives the input in.csv and drops
  // the second name. Only the first name is taken, so this branch leaves at most one input.
  if (o.noOutput) {
    // A command line that names OUTPUT stays usable with the switch added; nothing is saved there.
    if (o.outDir)
      r.error = "--no-output and --out-dir exclude each other";
    else if (positional.empty() || positional.size() > 2)
      r.error = positional.empty() ? "no input file given" : "more than one INPUT needs --out-dir DIR";
    else
      o.inputs = {positional[0]};
  } else if (o.outDir) {
    // The list is stored even if it is empty, which is harmless as the error is set already. Here
    // alone can there be more than one input, and the checks for a single INPUT below are about
    // this case.
    if (positional.empty()) r.error = "no input file given";
    o.inputs = positional;
  } else if (positional.size() != 2) {
    r.error = positional.size() < 2 ? "give an INPUT and an OUTPUT file (or --out-dir DIR INPUT...)"
                                    : "more than one INPUT needs --out-dir DIR";
  } else {
    o.inputs = {positional[0]};
    o.output = positional[1];
  }
  // From here on each check asks first whether r.error is still empty, so the earliest rule broken
  // is the one reported. A new check needs the same test, or it would overwrite the message before
  // it.
  if (r.error.empty() && !o.header && (o.planeIn || o.planeBase))
    r.error = "--no-header cannot be used when unconverted or baseline data are written";
  // --auto and --method lull ask for the same detection, so they may be given together, while any
  // other method beside --auto is a contradiction.
  if (r.error.empty() && o.method) {
    if (o.autoDetect && *o.method != ZeroFlowMethod::Lull)
      r.error = std::string("--auto is the lull detection; it cannot be used with --method ") +
                methodName(*o.method);
    // Makes both spellings look alike to the checks below and to the run, which then need to ask
    // only for autoDetect.
    if (*o.method == ZeroFlowMethod::Lull) o.autoDetect = true;
  }
  // Has to wait until all arguments are read: the callback tells applyLike which conventions were
  // typed, and one of them may stand after --like on the command line.
  if (!o.zeroFlow.like.empty())
    applyLike(o.zeroFlow, o.zeroFlow.like, [&](std::string_view option) {
      return std::find(o.methodOptionsGiven.begin(), o.methodOptionsGiven.end(), option) !=
             o.methodOptionsGiven.end();
    });
  // Lull only fills the place where no method was given. The test below asks for o.method as well,
  // so this is not mistaken for the user's choice.
  const ZeroFlowMethod method = o.method ? *o.method : ZeroFlowMethod::Lull;
  if (r.error.empty() && o.method && method == ZeroFlowMethod::Environmental) {
    for (const std::string& name : o.detectionFieldsGiven)
      if (name != "--vpd" && name != "--par" && name != "--vpd-limit")
        r.error = name + " only takes effect with --auto or --method lull";
  } else if (r.error.empty() && o.detectionFieldGiven && !o.autoDetect) {
    // The uncertainty run reads them when it draws the lull detection (all five) or ed (the
    // columns and the VPD limit).
    auto draws = [&](ZeroFlowMethod m) {
      // Both parts are needed, as the list of methods says nothing about whether an uncertainty
      // run was asked for.
      return o.uncertaintyRuns > 0 && std::find(o.uncertaintyMethods.begin(), o.uncertaintyMethods.end(),
                                                m) != o.uncertaintyMethods.end();
    };
    // Lull reads all five fields, so finding it among the methods drawn settles the question. With
    // ed alone each option typed must be one of its three: --vpd with --par passes, while --vpd
    // with --par-limit does not, since the second would have no effect.
    bool read = draws(ZeroFlowMethod::Lull);
    if (!read && draws(ZeroFlowMethod::Environmental)) {
      read = true;
      for (const std::string& name : o.detectionFieldsGiven)
        if (name != "--vpd" && name != "--par" && name != "--vpd-limit") read = false;
    }
    if (!read)
      r.error = "--vpd, --par, --vpd-limit, --par-limit and --lull-time only take effect with --auto";
  }
  // A run that converts without an equation of the user's gives g m-2 s-1 (the built-in conversion
  // and the default equation): another unit would label its totals wrongly. Without a conversion
  // the output is the file's own, and --unit says what it is in.
  const bool converts = o.autoDetect || o.method.has_value() || o.recalculate;
  // Compares the factor and not the text, so g/m2/s and a typed factor of 1 both pass without an
  // equation.
  if (r.error.empty() && !o.equationGiven && o.unitFactor != 1 && converts)
    r.error = "--unit " + o.unit +
              " needs --equation: the built-in conversion and the default equation give "
              "g m-2 s-1";
  // A side output is one file named on the command line, and a second input would have to write to
  // the same one. The tests for a single INPUT further down have the same reason.
  if (r.error.empty() && o.dailyDtmax && o.inputs.size() > 1) r.error = "--daily-dtmax takes a single INPUT";
  if (r.error.empty() && o.plot && o.inputs.size() > 1) r.error = "--plot takes a single INPUT";
  if (r.error.empty() && o.plotOptionGiven && !o.plot)
    r.error = "--plot-columns, --plot-rows and --plot-size only take effect with --plot";
  if (r.error.empty() && o.daily && o.inputs.size() > 1) r.error = "--daily takes a single INPUT";
  // Comparing the two has_value() results finds the case in which just one of them is given.
  // --tree-daily alone passes with --probes, because the probe table names the trees as well.
  if (r.error.empty() && o.trees.has_value() != o.treeDaily.has_value() && !(o.probes && o.treeDaily))
    r.error = "--trees and --tree-daily are given together";
  // Both tables describe trees, so with both given it would be unclear which of them the water use
  // comes from.
  if (r.error.empty() && o.trees && o.probes && o.treeDaily)
    r.error = "--tree-daily takes the trees of --trees or of --probes, not both";
  if (r.error.empty() && o.treeDaily && o.inputs.size() > 1) r.error = "--tree-daily takes a single INPUT";
  // Refuses both halves at once: draws with nowhere to write their result, and a result file
  // without any draws.
  if (r.error.empty() && (o.uncertaintyRuns > 0) != o.uncertaintyOut.has_value())
    r.error = "--uncertainty and --uncertainty-out are given together";
  if (r.error.empty() && o.uncertaintyOut && o.inputs.size() > 1)
    r.error = "--uncertainty-out takes a single INPUT";
  if (r.error.empty() && o.uncertaintySteps && o.inputs.size() > 1)
    r.error = "--uncertainty-steps takes a single INPUT";
  if (r.error.empty() && o.uncertaintyRuns == 0 &&
      (o.drawCalibration || o.sapwoodSdMm > 0 || o.uncertaintySteps))
    r.error = "--draw-calibration, --sapwood-sd and --uncertainty-steps only take effect with --uncertainty";
  // One message serves both reports. If both were given it names --qc-report, and --fill-report
  // comes up once that one is gone.
  if (r.error.empty() && (o.qcReport || o.fillReport) && o.inputs.size() > 1)
    r.error = std::string(o.qcReport ? "--qc-report" : "--fill-report") + " takes a single INPUT";
  if (r.error.empty() && o.fillReport && !o.fillShort && !o.fillLong)
    r.error = "--fill-report needs --fill-short or --fill-long";
  // The two columns are ints with 0 for not given, so each can be tested like a flag. Only the
  // long fill compares radiation and VPD; the short one draws a straight line and has no use for
  // them.
  if (r.error.empty() && (o.fillRadiationCol || o.fillVpdCol) && !o.fillLong)
    r.error = "--fill-radiation and --fill-vpd only take effect with --fill-long";
  // The band is computed for columns converted through curves or corrected for heartwood. Each of
  // these three options can bring that about, so any one of them is enough.
  const bool calibrates = !o.calibrations.empty() || o.sapwoodInReachMm || o.probes;
  if (r.error.empty() && o.calibrationBand && !calibrates)
    r.error = "--calibration-band needs --calibration, --sapwood-in-reach or --probes";
  if (r.error.empty() && o.calibrationBand && o.inputs.size() > 1)
    r.error = "--calibration-band takes a single INPUT";
  // The flag columns are told apart by their labels, "LABEL flag", which the output would not
  // contain unless labels are saved.
  if (o.flagColumns) o.saveLabels = true;
  // Without this check importOptionsFrom would quietly prefer day first, as it tests that flag
  // before the other.
  if (r.error.empty() && o.dayFirst && o.monthFirst)
    r.error = "--day-first and --month-first exclude each other";
  // The solar shift is computed from both numbers, and importOptionsFrom passes over one that
  // comes alone, so the times would stay unshifted without a word.
  if (r.error.empty() && o.longitude.has_value() != o.utcOffset.has_value())
    r.error = "--longitude and --utc-offset are given together";
  // importOptionsFrom lets the solar shift replace the typed minutes, so giving both is refused
  // here before one of them can get lost.
  if (r.error.empty() && o.longitude && o.shiftMinutes)
    r.error = "--shift-minutes and --longitude with --utc-offset exclude each other";
  if (r.error.empty() && (o.writeRecipe || o.methodsText) && o.inputs.size() > 1)
    r.error = std::string(o.writeRecipe ? "--write-recipe" : "--methods-text") + " takes a single INPUT";
  return r;
}

}  // namespace xylo::batch

#include "batch_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/numbers.h"
#include "engine/equation.h"
#include "io/file_types.h"

namespace xylo::batch {
namespace {

static_assert(kDataFileTypes[0].index == int(FileType::Space) &&
              kDataFileTypes[1].index == int(FileType::Tab) &&
              kDataFileTypes[2].index == int(FileType::Comma));

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<int> parsePositive(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 1) return std::nullopt;
  return value;
}

// The whole text as a finite decimal number ("+" allowed, "." as decimal point).
std::optional<double> parseWholeNumber(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The setters of the option table, one for each kind of value.

std::string setFileType(std::optional<FileType>& field, std::string_view name, const std::string& value) {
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
  r.options.*Field = value;
  r.options.detectionFieldGiven = true;
  r.options.detectionFieldsGiven.emplace_back(name);
  return {};
}

// The zero-flow method options. Each records that it was typed, for the check that the method
// chosen uses it.
void methodOptionGiven(ParseResult& r, std::string_view name) {
  r.options.methodOptionsGiven.emplace_back(name);
}

std::string setMethod(ParseResult& r, std::string_view name, const std::string& value) {
  const auto method = methodFromName(value);
  if (!method) return std::string(name) + " must be lull, pd, ed, mw or dr, not '" + value + "'";
  r.options.method = method;
  r.options.zeroFlow.method = value;
  return {};
}

std::string setPdWindow(ParseResult& r, std::string_view name, const std::string& value) {
  const auto dash = value.find('-');
  if (dash == std::string::npos || !clockMinutes(value.substr(0, dash)) ||
      !clockMinutes(value.substr(dash + 1)))
    return std::string(name) + " must be two times as HH:MM-HH:MM, not '" + value + "'";
  r.options.zeroFlow.window = value;
  methodOptionGiven(r, name);
  return {};
}

std::string setPdRadiation(ParseResult& r, std::string_view name, const std::string& value) {
  const auto comma = value.find(',');
  const auto col =
      comma == std::string::npos ? std::nullopt : parsePositive(std::string_view(value).substr(0, comma));
  if (!col)
    return std::string(name) + " needs a column from 1 on and a limit such as 7,100, not '" + value + "'";
  if (!parseWholeNumber(std::string_view(value).substr(comma + 1)))
    return std::string(name) + ": the limit must be a number, not '" + value.substr(comma + 1) + "'";
  r.options.zeroFlow.radiationCondition = true;
  r.options.zeroFlow.radiationColumn = value.substr(0, comma);
  r.options.zeroFlow.radiationLimit = value.substr(comma + 1);
  methodOptionGiven(r, name);
  return {};
}

std::string setDays(ParseResult& r, std::string_view name, const std::string& value) {
  if (!parsePositive(value))
    return std::string(name) + " must be a whole number of at least 1, not '" + value + "'";
  r.options.zeroFlow.days = value;
  methodOptionGiven(r, name);
  return {};
}

// A number of a zero-flow method, kept as typed.
template <std::string ZeroFlowFields::*Field>
std::string setMethodNumber(ParseResult& r, std::string_view name, const std::string& value) {
  const auto number = parseWholeNumber(value);
  if (!number) return std::string(name) + " must be a number, not '" + value + "'";
  if (Field == &ZeroFlowFields::edWindow && *number <= 0)
    return std::string(name) + " must be a number of minutes above 0, not '" + value + "'";
  r.options.zeroFlow.*Field = value;
  methodOptionGiven(r, name);
  return {};
}

std::string setDailySteps(ParseResult& r, std::string_view name, const std::string&) {
  r.options.zeroFlow.dailySteps = true;
  methodOptionGiven(r, name);
  return {};
}

std::string setYearCol(ParseResult& r, std::string_view name, const std::string& value) {
  if (!parsePositive(value))
    return std::string(name) + " needs a column number from 1 on, not '" + value + "'";
  r.options.zeroFlow.yearColumn = value;
  methodOptionGiven(r, name);
  return {};
}

template <int BatchOptions::*Field>
std::string setTimeColumn(ParseResult& r, std::string_view name, const std::string& value) {
  const auto column = parsePositive(value);
  if (!column || *column > std::numeric_limits<int16_t>::max())
    return std::string(name) + " needs a column number from 1 on, not '" + value + "'";
  r.options.*Field = *column;
  methodOptionGiven(r, name);
  return {};
}

std::string setDailyDtmax(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  r.options.dailyDtmax = value;
  methodOptionGiven(r, name);
  return {};
}

std::string setPlot(ParseResult& r, std::string_view name, const std::string& value) {
  const std::string ext = value.size() >= 4 ? lower(value.substr(value.size() - 4)) : std::string();
  if (ext != ".png" && ext != ".svg" && ext != ".pdf")
    return std::string(name) + " needs a file name ending in .png, .svg or .pdf, not '" + value + "'";
  r.options.plot = value;
  return {};
}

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

std::string setPlotRows(ParseResult& r, std::string_view name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs FROM-TO or a date range";
  r.options.plotRows = value;
  r.options.plotOptionGiven = true;
  return {};
}

std::string setPlotSize(ParseResult& r, std::string_view name, const std::string& value) {
  std::string t = lower(value);
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "mm") == 0) t.resize(t.size() - 2);
  const std::size_t x = t.find('x');
  const auto w = x == std::string::npos ? std::nullopt : parseWholeNumber(std::string_view(t).substr(0, x));
  const auto h = x == std::string::npos ? std::nullopt : parseWholeNumber(std::string_view(t).substr(x + 1));
  if (!w || !h || *w < 20 || *h < 20 || *w > 2000 || *h > 2000)
    return std::string(name) + " needs WIDTHxHEIGHTmm from 20x20mm to 2000x2000mm, not '" + value + "'";
  r.options.plotWidthMm = *w;
  r.options.plotHeightMm = *h;
  r.options.plotOptionGiven = true;
  return {};
}

std::string setEquation(ParseResult& r, std::string_view name, const std::string& value) {
  if (const std::string refusal = equationRefusal(evaluate(value)); !refusal.empty())
    return std::string(name) + ": " + refusal;
  r.options.equation = value;
  r.options.equationGiven = true;
  return {};
}

std::string setBlank(ParseResult& r, std::string_view, const std::string& value) {
  const auto number = parseWholeNumber(value);
  if (!number) return "--blank must be a number, not '" + value + "'";
  if (!roundsIntoInt32(*number)) return "--blank must lie between -2147483648 and 2147483647";
  r.options.blank = *number;
  return {};
}

std::string setPlanes(ParseResult& r, std::string_view, const std::string& value) {
  bool in = false, base = false, out = false;
  std::string_view rest = value;
  while (true) {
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
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  r.options.planeIn = in;
  r.options.planeBase = base;
  r.options.planeOut = out;
  return {};
}

std::string setDate(ParseResult& r, std::string_view, const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos) return "--date must be a single line";
  r.options.date = value;
  return {};
}

std::string setOutDir(ParseResult& r, std::string_view, const std::string& value) {
  if (value.empty()) return "--out-dir needs a folder";
  r.options.outDir = value;
  return {};
}

// An option without a value that sets one field.
template <bool BatchOptions::*Field, bool To>
std::string setSwitch(ParseResult& r, std::string_view, const std::string&) {
  r.options.*Field = To;
  return {};
}

std::string setHelp(ParseResult& r, std::string_view, const std::string&) {
  r.help = true;
  return {};
}

// The defaults shown are the constants BatchOptions starts from.
std::vector<OptionRow> makeOptionTable() {
  using G = OptionGroup;
  using O = BatchOptions;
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
               "converted; the detection takes every other column as a sensor",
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
       .help = "1-based VPD column (default {default})          these five need --auto",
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
      {.name = "--pd-window",
       .placeholder = "FROM-TO",
       .group = G::ZeroFlow,
       .help = "predawn window HH:MM-HH:MM, both ends included; 22:00-06:00 wraps\n"
               "midnight (default {default})",
       .defaultText = ZeroFlowFields{}.window,
       .apply = setPdWindow},
      {.name = "--pd-radiation",
       .placeholder = "COL,LIM",
       .group = G::ZeroFlow,
       .help = "only rows whose radiation (1-based column) is below LIM are\n"
               "predawn candidates, e.g. 7,100 (default: no condition)",
       .apply = setPdRadiation},
      {.name = "--days",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "days of the mw and dr window (default {default})",
       .defaultText = ZeroFlowFields{}.days,
       .apply = setDays},
      {.name = "--daily-steps",
       .group = G::ZeroFlow,
       .help = "mw, dr: hold each day's value to the next (default: linear in rows)",
       .apply = setDailySteps},
      {.name = "--ed-window",
       .placeholder = "MINUTES",
       .group = G::ZeroFlow,
       .help = "ed: minutes ending at a point that must be dark, humid and steady\n"
               "(default {default}); reads the --vpd and --par columns",
       .defaultText = ZeroFlowFields{}.edWindow,
       .apply = setMethodNumber<&ZeroFlowFields::edWindow>},
      {.name = "--sr-limit",
       .placeholder = "F",
       .group = G::ZeroFlow,
       .help = "ed: highest mean radiation (default {default}); --vpd-limit: highest\n"
               "mean VPD (default 0.1 for ed)",
       .defaultText = ZeroFlowFields{}.srLimit,
       .apply = setMethodNumber<&ZeroFlowFields::srLimit>},
      {.name = "--cv-limit",
       .placeholder = "F",
       .group = G::ZeroFlow,
       .help = "ed: highest coefficient of variation of the readings, per cent\n"
               "(default {default})",
       .defaultText = ZeroFlowFields{}.cvLimit,
       .apply = setMethodNumber<&ZeroFlowFields::cvLimit>},
      {.name = "--date-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the day of year (default {default})",
       .defaultText = "1",
       .apply = setTimeColumn<&O::dateCol>},
      {.name = "--time-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the time, hours x 100 + minutes (default {default})",
       .defaultText = "2",
       .apply = setTimeColumn<&O::timeCol>},
      {.name = "--year-col",
       .placeholder = "N",
       .group = G::ZeroFlow,
       .help = "1-based column of the year (default: the column labelled Year;\n"
               "without one a day is a run of rows with the same day of year)",
       .apply = setYearCol},
      {.name = "--daily-dtmax",
       .placeholder = "FILE",
       .group = G::ZeroFlow,
       .help = "write the daily dTmax table as CSV: one row per probe and day,\n"
               "column,label,date,year,doy,P,point_time,value,own",
       .apply = setDailyDtmax},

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
               "(default \"{default}\")",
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
  };
}

const OptionRow* findOption(std::string_view name) {
  for (const OptionRow& row : optionTable())
    if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
  return nullptr;
}

}  // namespace

const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> table = makeOptionTable();
  return table;
}

std::optional<FileType> fileTypeFromName(const std::string& name) {
  const DataFileType* type = fileTypeWithExtension(name);
  if (!type) return std::nullopt;
  return FileType(type->index);
}

FileType fileTypeFromPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  const DataFileType* type = dot == std::string::npos ? nullptr : fileTypeWithExtension(name.substr(dot + 1));
  return type ? FileType(type->index) : FileType::Comma;
}

std::optional<std::vector<int>> parseColumnList(const std::string& text) {
  std::vector<int> columns;
  std::string_view rest = text;
  if (rest.empty()) return std::nullopt;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const auto dash = item.find('-');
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
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

ParseResult parseArguments(const std::vector<std::string>& args) {
  ParseResult r;
  BatchOptions& o = r.options;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const auto equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionRow* row = findOption(name);
    std::string error;
    if (row && row->takesValue()) {
      std::string value;
      if (equals != std::string::npos)
        value = arg.substr(equals + 1);
      else if (i + 1 < args.size())
        value = args[++i];
      else
        error = name + " needs a value";
      if (error.empty()) error = row->apply(r, name, value);
    } else if (equals != std::string::npos) {
      error = "option " + name + " takes no value";
    } else if (row) {
      error = row->apply(r, name, {});
    } else {
      error = "unknown option " + name;
    }
    if (!error.empty()) {
      r.error = error;
      return r;
    }
  }
  if (r.help) return r;

  if (o.outDir) {
    if (positional.empty()) r.error = "no input file given";
    o.inputs = positional;
  } else if (positional.size() != 2) {
    r.error = positional.size() < 2 ? "give an INPUT and an OUTPUT file (or --out-dir DIR INPUT...)"
                                    : "more than one INPUT needs --out-dir DIR";
  } else {
    o.inputs = {positional[0]};
    o.output = positional[1];
  }
  if (r.error.empty() && !o.header && (o.planeIn || o.planeBase))
    r.error = "--no-header cannot be used when unconverted or baseline data are written";
  if (r.error.empty() && o.method) {
    if (o.autoDetect && *o.method != ZeroFlowMethod::Lull)
      r.error = std::string("--auto is the lull detection; it cannot be used with --method ") +
                methodName(*o.method);
    if (*o.method == ZeroFlowMethod::Lull) o.autoDetect = true;
  }
  const ZeroFlowMethod method = o.method ? *o.method : ZeroFlowMethod::Lull;
  if (r.error.empty() && o.method && method == ZeroFlowMethod::Environmental) {
    for (const std::string& name : o.detectionFieldsGiven)
      if (name != "--vpd" && name != "--par" && name != "--vpd-limit")
        r.error = name + " only takes effect with --auto or --method lull";
  } else if (r.error.empty() && o.detectionFieldGiven && !o.autoDetect) {
    r.error = "--vpd, --par, --vpd-limit, --par-limit and --lull-time only take effect with --auto";
  }
  if (r.error.empty() && o.dailyDtmax && o.inputs.size() > 1) r.error = "--daily-dtmax takes a single INPUT";
  if (r.error.empty() && o.plot && o.inputs.size() > 1) r.error = "--plot takes a single INPUT";
  if (r.error.empty() && o.plotOptionGiven && !o.plot)
    r.error = "--plot-columns, --plot-rows and --plot-size only take effect with --plot";
  return r;
}

}  // namespace xylo::batch

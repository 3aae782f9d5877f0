#include "batch_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/numbers.h"

namespace xylo::batch {
namespace {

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

// Options that take a value, each with the field it fills.
bool takesValue(std::string_view name) {
  static constexpr std::string_view names[] = {
      "--in-type",   "--out-type", "--params", "--vpd",    "--par",  "--vpd-limit", "--par-limit",
      "--lull-time", "--equation", "--blank",  "--planes", "--date", "--out-dir"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Applies one option with its value; returns the usage error or an empty text.
std::string applyValue(BatchOptions& o, const std::string& name, const std::string& value) {
  if (name == "--in-type" || name == "--out-type") {
    const auto type = fileTypeFromName(value);
    if (!type) return name + " must be asc, txt or csv, not '" + value + "'";
    (name == "--in-type" ? o.inType : o.outType) = type;
  } else if (name == "--params") {
    const auto columns = parseColumnList(value);
    if (!columns) return "--params needs column numbers from 1 on such as 1-5,8, not '" + value + "'";
    o.params = value;
    o.paramColumns = *columns;
  } else if (name == "--vpd") {
    o.vpdText = value;
    o.detectionFieldGiven = true;
  } else if (name == "--par") {
    o.parText = value;
    o.detectionFieldGiven = true;
  } else if (name == "--vpd-limit") {
    o.vpdLimitText = value;
    o.detectionFieldGiven = true;
  } else if (name == "--par-limit") {
    o.parLimitText = value;
    o.detectionFieldGiven = true;
  } else if (name == "--lull-time") {
    o.lullTimeText = value;
    o.detectionFieldGiven = true;
  } else if (name == "--equation") {
    o.equation = value;
    o.equationGiven = true;
  } else if (name == "--blank") {
    const auto number = parseWholeNumber(value);
    if (!number) return "--blank must be a number, not '" + value + "'";
    if (!roundsIntoInt32(*number))
      return "--blank must lie between -2147483648 and 2147483647";
    o.blank = *number;
  } else if (name == "--planes") {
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
    o.planeIn = in;
    o.planeBase = base;
    o.planeOut = out;
  } else if (name == "--date") {
    if (value.find_first_of("\r\n") != std::string::npos) return "--date must be a single line";
    o.date = value;
  } else if (name == "--out-dir") {
    if (value.empty()) return "--out-dir needs a folder";
    o.outDir = value;
  }
  return {};
}

std::string applyFlag(BatchOptions& o, std::string_view name, bool& help) {
  if (name == "--help" || name == "-h")
    help = true;
  else if (name == "--auto")
    o.autoDetect = true;
  else if (name == "--recalculate")
    o.recalculate = true;
  else if (name == "--low")
    o.low = true;
  else if (name == "--zero")
    o.zero = true;
  else if (name == "--no-header")
    o.header = false;
  else if (name == "--no-dots")
    o.dots = false;
  else if (name == "--save-labels")
    o.saveLabels = true;
  else if (name == "--stop-on-error")
    o.stopOnError = true;
  else if (name == "--quiet")
    o.quiet = true;
  else
    return "unknown option " + std::string(name);
  return {};
}

}  // namespace

std::optional<FileType> fileTypeFromName(const std::string& name) {
  const std::string n = lower(name);
  if (n == "asc") return FileType::Space;
  if (n == "txt") return FileType::Tab;
  if (n == "csv") return FileType::Comma;
  return std::nullopt;
}

FileType fileTypeFromPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return FileType::Comma;
  const std::string ext = lower(name.substr(dot + 1));
  if (ext == "asc") return FileType::Space;
  if (ext == "txt") return FileType::Tab;
  return FileType::Comma;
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
    std::string error;
    if (takesValue(name)) {
      std::string value;
      if (equals != std::string::npos)
        value = arg.substr(equals + 1);
      else if (i + 1 < args.size())
        value = args[++i];
      else
        error = name + " needs a value";
      if (error.empty()) error = applyValue(o, name, value);
    } else if (equals != std::string::npos) {
      error = "option " + name + " takes no value";
    } else {
      error = applyFlag(o, name, r.help);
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
  if (r.error.empty() && o.detectionFieldGiven && !o.autoDetect)
    r.error = "--vpd, --par, --vpd-limit, --par-limit and --lull-time only take effect with --auto";
  return r;
}

}  // namespace xylo::batch

/*
 * Turns the bytes of a delimited logger text into a table of numeric columns with one time per
 * row, and words a summary of what was found. `Importer::run` drives it: the layout is settled
 * from a sample of the first lines, each column gets a kind, and the rows are then parsed in
 * parallel blocks into `store_` and `stampTimes_`. From these come the row times, which are
 * sorted, freed of duplicates and given gap rows before the output columns are built. The steps
 * share the members of `Importer`, so their order is fixed. A step that cannot go on returns a
 * `Rejection`, which ends the import.
 */
#include "io/importer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "core/parallel.h"
#include "io/cell_text.h"
#include "io/number_text.h"
#include "io/row_parser.h"

namespace xylo {
namespace {

constexpr std::size_t kSampleLines = 200;  // lines examined for the layout of the file
// A field list longer than this is rejected by `layout`. `fieldTexts` stops one field past it, so
// the excess is still noticed without storing an endless line.
constexpr int kMaxColumns = std::numeric_limits<int16_t>::max();
// Row indices are kept as `int32_t` in `emptyBefore`, in the sort order and in the gap-row source
// list, so a larger count could not be addressed.
constexpr int64_t kMaxRows = std::numeric_limits<int32_t>::max();

using Rejection = ReadMessage;

Rejection reject(std::string text) {
  return Rejection{std::move(text), kImportErrorTitle, Icon::Critical};
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool blankLine(std::string_view s) {
  // True for an empty line as well. A line made of tabs alone is blank too, even when tab is the
  // delimiter; the counting and the parsing pass both ask here, so they agree on which lines are
  // rows.
  return std::all_of(s.begin(), s.end(), isBlank);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Where the line ending at `e` (a CR, LF or the end) lets the next line start.
const char* afterLineEnd(const char* e, const char* end) {
  if (e == end) return end;
  // CR LF counts as one line ending. Taken as two, every line of such a file would be followed by
  // an empty one and the line numbers in messages would double.
  if (*e == '\r' && e + 1 != end && e[1] == '\n') return e + 2;
  return e + 1;
}

// The fields of one line: `fn(index, content)` with the content of a quoted field between its
// quotes (doubled quotes left as they are). With a blank delimiter runs of blanks separate like
// one; any other delimiter separates on its own, so a trailing delimiter gives an empty field.
template <typename Fn>
int scanFields(std::string_view line, char delim, Fn&& fn, bool* openQuote = nullptr) {
  const char* p = line.data();
  const char* const end = p + line.size();
  // Only the space delimiter merges runs. For the others `1,,3` has three fields, the middle one
  // empty, and `1,2,` has three as well, the last one empty.
  const bool runs = delim == ' ';
  if (runs) {
    while (p != end && isBlank(*p)) ++p;
    if (p == end) return 0;
  }
  int i = 0;
  while (true) {
    const char* q = p;
    while (q != end && *q == ' ' && *q != delim) ++q;
    const char* next;
    std::string_view content;
    if (q != end && *q == '"') {
      const char* s = q + 1;
      const char* c = s;
      bool closed = true;
      while (true) {
        const void* r = std::memchr(c, '"', std::size_t(end - c));
        if (!r) {
          closed = false;
          break;
        }
        c = static_cast<const char*>(r);
        // Two quotes in a row are an escaped quote inside the field, so the search goes on behind
        // both. `fieldText` later makes them one.
        if (c + 1 != end && c[1] == '"') {
          c += 2;
          continue;
        }
        break;
      }
      if (closed) {
        content = std::string_view(s, std::size_t(c - s));
        next = c + 1;
        // Whatever stands between the closing quote and the next delimiter is dropped, and a
        // delimiter inside the quotes does not split the field.
        const void* d = next == end ? nullptr : std::memchr(next, delim, std::size_t(end - next));
        next = d ? static_cast<const char*>(d) : end;
      } else {
        // A quote that never closes (a line cut short) quotes nothing: the field ends at the next
        // delimiter, so the rest of the line keeps its cells.
        if (openQuote) *openQuote = true;
        const void* d = std::memchr(s, delim, std::size_t(end - s));
        next = d ? static_cast<const char*>(d) : end;
        content = std::string_view(s, std::size_t(next - s));
      }
    } else {
      const void* d = std::memchr(p, delim, std::size_t(end - p));
      next = d ? static_cast<const char*>(d) : end;
      content = std::string_view(p, std::size_t(next - p));
    }
    fn(i++, content);
    if (next == end) break;
    // When the delimiter was the last character, `p` is now `end`. The loop runs once more and
    // reports the empty last field, except with blank runs, where trailing blanks end the line.
    p = next + 1;
    if (runs) {
      while (p != end && isBlank(*p)) ++p;
      if (p == end) break;
    }
  }
  return i;
}

// A field's text for labels and units: trimmed, doubled quotes made single.
std::string fieldText(std::string_view content) {
  std::string out;
  const std::string_view t = trim(content);
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    out += t[i];
    if (t[i] == '"' && i + 1 < t.size() && t[i + 1] == '"') ++i;
  }
  return out;
}

std::vector<std::string> fieldTexts(std::string_view line, char delim) {
  std::vector<std::string> out;
  scanFields(line, delim, [&](int, std::string_view c) {
    // One field more than the limit is let in on purpose of the check in `layout`, which compares
    // the size with `kMaxColumns`.
    if (out.size() <= std::size_t(kMaxColumns)) out.push_back(fieldText(c));
  });
  return out;
}

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The whole cell (blanks around it allowed) as a number with `decimal` as its decimal mark.
bool parseNumber(std::string_view cell, char decimal, double& out) {
  // Plain decimals take a fast path; anything else goes through `cellNumber`. For `-12.50` the
  // digits give mantissa 1250 with two fraction digits, so 1250 / 100 = 12.5 and the sign makes it
  // -12.5. `out` is written only on success, and a blank cell is not a number.
  const char* p = cell.data();
  const char* end = p + cell.size();
  while (p != end && isBlank(*p)) ++p;
  while (end != p && isBlank(end[-1])) --end;
  if (p == end) return false;
  const char* q = p;
  const bool negative = *q == '-';
  if (negative || *q == '+') ++q;
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  while (q != end && unsigned(*q - '0') < 10) mantissa = mantissa * 10 + uint64_t(*q++ - '0'), ++digits;
  if (q != end && *q == decimal) {
    ++q;
    while (q != end && unsigned(*q - '0') < 10)
      mantissa = mantissa * 10 + uint64_t(*q++ - '0'), ++digits, ++fraction;
  }
  // Up to 15 digits the mantissa and the power of ten are both exact doubles, so the one division
  // gives the correctly rounded value. It also keeps `fraction` inside `kPow10`. A longer digit
  // string may have overflowed the mantissa, which is then not used.
  if (q == end && digits > 0 && digits <= 15) {
    const double v = double(mantissa) / kPow10[fraction];
    out = negative ? -v : v;
    return true;
  }
  // Exponents, long digit strings: the general number form, with the decimal mark made a point.
  char buffer[96];
  const std::size_t n = std::size_t(end - p);
  // The cell must fit the buffer; a text of 96 characters or more is not taken as a number.
  if (n >= sizeof buffer) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = p[i];
    // In a decimal-comma file a point is no decimal mark. Without this test `1.5` would pass as a
    // number once the commas are turned into points.
    if (decimal == ',' && c == '.') return false;
    buffer[i] = c == decimal ? '.' : c;
  }
  const auto v = cellNumber(std::string_view(buffer, n));
  if (!v) return false;
  out = *v;
  return true;
}

// The missing-value markers in two forms: the exact text, and the value for markers that are
// numbers. The second form lets a marker such as -9999 also match a cell written `-9999.0`.
class Markers {
public:
  explicit Markers(const std::vector<std::string>& texts) : texts_(texts) {
    for (const std::string& t : texts_) {
      double v = 0;
      if (parseNumber(t, '.', v) && std::find(values_.begin(), values_.end(), v) == values_.end())
        values_.push_back(v);
    }
  }
  bool text(std::string_view trimmed) const {
    // An empty cell is missing whatever the marker list holds. The caller trims the text first,
    // and the comparison is case-sensitive.
    if (trimmed.empty()) return true;
    return std::find(texts_.begin(), texts_.end(), trimmed) != texts_.end();
  }
  bool value(double v) const {
    for (double m : values_)
      if (v == m) return true;
    return false;
  }

private:
  std::vector<std::string> texts_;
  std::vector<double> values_;
};

// A line of the sample: its text, 1-based number and where it starts.
struct SampleLine {
  // A view into the imported bytes, which must outlive the sample.
  std::string_view text;
  int64_t number = 0;
  // Offset from the start of the bytes after a byte order mark has been removed; `readRows` begins
  // at the offset of the first data line.
  std::size_t start = 0;
};

// Number and Clock columns have a value vector in `store_`, a Stamp column fills `stampTimes_`,
// and a Text column is not stored but listed in the summary.
enum class InKind { Number, Stamp, Clock, Text };

struct InColumn {
  InKind kind = InKind::Number;
  int store = -1;  // index of its value column while reading (Number, Clock)
  std::string label, unit;
  ColumnRole role = ColumnRole::Reading;
};

// What one block of rows found besides its cells.
struct BlockFacts {
  int64_t missing = 0, text = 0;
  bool firstOver12 = false, secondOver12 = false;  // slash dates: parts that can only be days
  // These hold row indices counted from the first data row, not line numbers. `lineOf` turns them
  // into lines when a message is written.
  int64_t firstOver12Line = 0, secondOver12Line = 0;
  bool haveOffset = false, offsetZ = false, offsetChanges = false;
  int offset = 0;
  bool seconds = false;
  // Ascending, with one entry per empty line, so two empty lines before row 7 put 7 in twice.
  // `lineOf` counts these entries.
  std::vector<int32_t> emptyBefore;  // rows that follow an empty line
  // Two-digit years: the earliest read as 19xx and the latest read as 20xx, with their rows.
  int earliest19 = 0, latest20 = 0;
  // A row of -1 means that no such year was seen, and the year beside it is then meaningless.
  int64_t earliest19Row = -1, latest20Row = -1;
  void twoDigitYear(int year, int64_t row) {
    if (year < 2000 && (earliest19Row < 0 || year < earliest19)) earliest19 = year, earliest19Row = row;
    if (year >= 2000 && (latest20Row < 0 || year > latest20)) latest20 = year, latest20Row = row;
  }
};

// What a stamp has, apart from its values: its form and the parts written. The cells of a
// timestamp column share one; a cell without a part the others have is cut or damaged.
struct StampShape {
  StampText::Form form = StampText::None;
  int yearDigits = 0;
  bool hasTime = false, hasSeconds = false, meridiem = false, hasOffset = false;
  bool operator==(const StampShape&) const = default;
  // Gives the shapes a fixed order as map keys, so that `classify` resolves a tie between equally
  // frequent shapes the same way on every run.
  bool operator<(const StampShape& o) const {
    auto key = [](const StampShape& s) {
      return std::tuple(int(s.form), s.yearDigits, s.hasTime, s.hasSeconds, s.meridiem, s.hasOffset);
    };
    return key(*this) < key(o);
  }
};

StampShape shapeOf(const StampText& s) {
  return StampShape{s.form, s.yearDigits, s.hasTime, s.hasSeconds, s.meridiem, s.hasOffset};
}

std::string offsetText(bool z, int minutes) {
  if (z) return "Z";
  char buf[16];
  // Hours and minutes are taken from the absolute value, because division of a negative number
  // would put a sign in both parts. An offset of -90 gives `-01:30`.
  const int a = std::abs(minutes);
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
  return buf;
}

uint64_t memoryLimitOf(uint64_t limit) {
  // Zero means that no limit was set: the physical memory is used where it can be asked for, and
  // otherwise there is no limit.
  if (limit != 0) return limit;
#if defined(__linux__)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return uint64_t(pages) * uint64_t(pageSize);
#endif
  return std::numeric_limits<uint64_t>::max();
}

bool labelIs(const std::string& label, std::initializer_list<const char*> names) {
  // Labels are compared trimmed and in lower case, as whole words: `Year` matches `year`, while
  // `Year built` does not.
  std::string l = lower(trim(label));
  // A unit written into the label ("doy (1-366)") does not count.
  const auto paren = l.find(" (");
  if (paren != std::string::npos) l.resize(paren);
  for (const char* n : names)
    if (l == n) return true;
  return false;
}

bool isYearLabel(const std::string& l) {
  return labelIs(l, {"year", "yr", "yyyy"});
}
bool isDoyLabel(const std::string& l) {
  return labelIs(l, {"doy", "jday", "julian day", "day of year", "dayofyear", "day_of_year", "jd"});
}
bool isHhmmLabel(const std::string& l) {
  return labelIs(l, {"hhmm", "time", "hour", "hourmin", "hrmin", "hour_min", "hh:mm"});
}
bool isSecondLabel(const std::string& l) {
  return labelIs(l, {"second", "sec", "seconds", "ss"});
}
bool isRecordLabel(const std::string& l) {
  return labelIs(l, {"record", "rec", "recnbr", "rec_num", "record number"});
}

// Holds the state of one import and is good for one `run`, since the results are moved out of it
// at the end. The bytes, options and progress object are referred to, not copied, and must live as
// long as it does.
class Importer {
public:
  Importer(std::string_view bytes, const ImportOptions& opt, Progress& progress)
      : bytes_(bytes), opt_(opt), progress_(progress) {}
  std::optional<Rejection> run(ImportedTable& out);

private:
  std::optional<Rejection> layout();
  std::optional<Rejection> classify();
  std::optional<Rejection> readRows(DateOrder order);
  std::optional<Rejection> settleDateOrder();
  std::optional<Rejection> twoDigitYears();
  void rowTimes();
  std::optional<Rejection> regularise();
  void build(ImportedTable& out);
  int64_t lineOf(int64_t row) const;

  std::string_view bytes_;
  const ImportOptions& opt_;
  Progress& progress_;
  ImportSummary sum_;
  std::vector<SampleLine> sample_;
  std::size_t firstData_ = 0;  // sample index of the first data line
  char delim_ = ',';
  char decimal_ = '.';
  bool toa5_ = false;
  std::vector<InColumn> in_;
  std::vector<std::string> markerTexts_;
  // Column indices, -1 when there is none. At most one timestamp column and one time-of-day column
  // are used.
  int stampCol_ = -1, clockCol_ = -1;
  bool stampHasTime_ = false;
  StampShape stampShape_;     // the parts every stamp of the column has
  bool stampPadded_ = false;  // ISO dates of two-digit months and days (most): a day of one digit is cut
  bool stampOfColumn(const StampText& s) const {
    return shapeOf(s) == stampShape_ && (!stampPadded_ || s.padded);
  }
  // Set by `rowTimes` when the times come from numeric columns, and back to -1 when the set is
  // incomplete. `build` takes `yearCol_ >= 0` as the sign that this source was used.
  int yearCol_ = -1, doyCol_ = -1, hhmmCol_ = -1, secondCol_ = -1;  // numeric time source
  DateOrder order_ = DateOrder::MonthFirst;
  // True when the values themselves settle the order, so that the summary can say whether it was
  // read from the data or assumed.
  bool orderDecided_ = false;

  // The number of file rows until `regularise`, and the number of output rows after it.
  int64_t rows_ = 0;
  // One vector per Number or Clock column, found through `InColumn::store`. Clock columns hold
  // milliseconds of the day, with -1 for a cell that gave no time.
  std::vector<std::vector<double>> store_;
  std::vector<int64_t> stampTimes_;
  // Stays empty when the table has no time source; `regularise` and `build` test for that.
  std::vector<int64_t> times_;
  std::vector<int32_t> emptyBefore_;
  BlockFacts facts_;
};

int64_t Importer::lineOf(int64_t row) const {
  const auto before =
      std::upper_bound(emptyBefore_.begin(), emptyBefore_.end(), int32_t(row)) - emptyBefore_.begin();
  return sum_.firstDataLine + row + before;
}

// Finds the header lines, delimiter, decimal mark and column labels from the first non-empty
// lines. TOA5 has a fixed header of four lines; for other text all of this is inferred from how
// the lines split. On success `in_` has at least one column and `firstData_` points into the
// sample.
std::optional<Rejection> Importer::layout() {
  // Removed from `bytes_` itself, so that offsets taken here and in `readRows` share one base and
  // the mark does not stick to the first label.
  if (bytes_.size() >= 3 && std::memcmp(bytes_.data(), "\xEF\xBB\xBF", 3) == 0) bytes_.remove_prefix(3);
  const char* const base = bytes_.data();
  const char* const end = base + bytes_.size();
  const char* p = base;
  int64_t number = 0;
  while (p != end && sample_.size() < kSampleLines) {
    const char* e = findLineEnd(p, end);
    ++number;
    const std::string_view text(p, std::size_t(e - p));
    // Empty lines are not sampled but still counted in `number`, so the line numbers reported stay
    // those of the file.
    if (!blankLine(text)) sample_.push_back(SampleLine{text, number, std::size_t(p - base)});
    p = afterLineEnd(e, end);
  }
  if (sample_.empty()) return reject(kNoTable);

  Markers markers(markerTexts_);
  // TOA5: the environment line, then names, units and processing.
  std::string first;
  scanFields(sample_[0].text, ',', [&](int i, std::string_view c) {
    if (i == 0) first = std::string(trim(c));
  });
  if (first == "TOA5") {
    toa5_ = true;
    sum_.format = "Campbell TOA5";
    if (sample_.size() < 4)
      return reject("This TOA5 file ends inside its four header lines: it has " +
                    std::to_string(sample_.size()) + (sample_.size() == 1 ? " line" : " lines") +
                    ", the field names, units and processing lines are expected.");
    delim_ = ',';
    decimal_ = opt_.decimalComma ? ',' : '.';
    sum_.titleLines = 1;
    sum_.labelsLine = true;
    sum_.unitLines = 2;
    // The header is four lines long, so index 4 of the sample is the first data line. With just
    // four lines sampled there is no such entry, which the check below rejects.
    firstData_ = 4;
    const auto names = fieldTexts(sample_[1].text, ',');
    const auto units = fieldTexts(sample_[2].text, ',');
    in_.resize(names.size());
    for (std::size_t c = 0; c < names.size(); ++c) {
      in_[c].label = names[c];
      if (c < units.size()) in_[c].unit = units[c];
    }
    if (sample_.size() == 4) return reject(kNoDataRows);
  } else {
    sum_.format = "delimited text";
    // The second half of the sample votes on the delimiter, so that title and label lines at the
    // top have little say. Of 200 lines the last 100 are used, of 5 the last 3.
    const std::size_t tailFrom = sample_.size() / 2;
    const std::size_t tailSize = sample_.size() - tailFrom;
    struct Choice {
      char delim;
      int mode = 0;
      std::size_t freq = 0;
    };
    std::optional<Choice> chosen, best;
    // The order is a ranking, as the first candidate that splits well wins. Semicolon stands
    // before comma because `1,5;2,5` also splits evenly at its decimal commas, and space is last
    // because `2024-01-01 00:00,1.5` splits evenly at the space.
    for (char cand : {'\t', ';', ',', ' '}) {
      std::unordered_map<int, std::size_t> counts;
      for (std::size_t i = tailFrom; i < sample_.size(); ++i)
        ++counts[scanFields(sample_[i].text, cand, [](int, std::string_view) {})];
      // The most frequent field count of the candidate. The larger count wins a tie, which also
      // makes the result independent of the map's iteration order.
      Choice c{cand};
      for (const auto& [n, f] : counts)
        if (f > c.freq || (f == c.freq && n > c.mode)) c.mode = n, c.freq = f;
      // A count of one field means that the candidate does not split the lines at all.
      if (c.mode < 2) continue;
      // Nine lines in ten must agree on the field count: 90 of 100. If no candidate gets there,
      // the one with the most agreeing lines is taken, and a comma if none splits anything.
      if (!chosen && c.freq * 10 >= tailSize * 9) chosen = c;
      if (!best || c.freq > best->freq) best = c;
    }
    delim_ = chosen ? chosen->delim : best ? best->delim : ',';
    // A semicolon file with cells such as 12,5 writes decimal commas.
    bool commaNumbers = false;
    if (delim_ == ';') {
      for (std::size_t i = tailFrom; i < sample_.size() && !commaNumbers; ++i)
        scanFields(sample_[i].text, delim_, [&](int, std::string_view c) {
          const std::string_view t = trim(c);
          const auto k = t.find(',');
          // The comma needs a digit on both sides, so a text such as `a, b` does not count. One
          // such cell settles it for the whole file.
          if (k != std::string_view::npos && k > 0 && k + 1 < t.size() &&
              std::isdigit(static_cast<unsigned char>(t[k - 1])) &&
              std::isdigit(static_cast<unsigned char>(t[k + 1])))
            commaNumbers = true;
        });
    }
    decimal_ = opt_.decimalComma || commaNumbers ? ',' : '.';

    // Data lines: every non-empty field a number, a marker or a timestamp.
    std::vector<int> nonEmpty(sample_.size()), fields(sample_.size());
    std::vector<char> dataLike(sample_.size());
    // A data line: most of its filled fields are numbers, markers or timestamps (a text column
    // such as a note may fill the rest).
    for (std::size_t i = 0; i < sample_.size(); ++i) {
      int filled = 0, values = 0;
      fields[i] = scanFields(sample_[i].text, delim_, [&](int, std::string_view c) {
        const std::string_view t = trim(c);
        if (t.empty()) return;
        ++filled;
        double v;
        StampText s;
        if (parseNumber(t, decimal_, v) || markers.text(t) || readStamp(t, s)) ++values;
      });
      nonEmpty[i] = filled;
      // More than half is required: 3 values of 5 filled fields pass (6 > 5), 2 of 4 do not (4 >
      // 4). A line without a filled field is not a data line.
      dataLike[i] = filled > 0 && 2 * values > filled;
    }
    const auto firstDataIt = std::find(dataLike.begin(), dataLike.end(), char(1));
    if (firstDataIt == dataLike.end()) return reject(kNoTable);
    firstData_ = std::size_t(firstDataIt - dataLike.begin());
    // Two counts are needed: filled fields are compared with header lines to find the labels,
    // while all fields, empty ones included, give the number of columns.
    std::unordered_map<int, std::size_t> filledCounts, fieldCounts;
    for (std::size_t i = firstData_; i < sample_.size(); ++i)
      if (dataLike[i]) ++filledCounts[nonEmpty[i]], ++fieldCounts[fields[i]];
    auto modeOf = [](const std::unordered_map<int, std::size_t>& m) {
      int mode = 0;
      std::size_t f = 0;
      for (const auto& [n, c] : m)
        if (c > f || (c == f && n > mode)) mode = n, f = c;
      return mode;
    };
    const int dataFilled = modeOf(filledCounts);
    const int dataFields = modeOf(fieldCounts);
    // Before the data: title lines (fewer filled fields than the data), the labels line, units.
    std::optional<std::size_t> labels;
    // A title line usually fills fewer fields than a data row, so the first line that fills as
    // many is taken for the labels.
    for (std::size_t i = 0; i < firstData_ && !labels; ++i)
      if (nonEmpty[i] >= dataFilled) labels = i;
    // No header line is as full as the data, as when some columns have no label: the fullest one
    // is taken, the first of them on a tie.
    if (!labels && firstData_ > 0) {
      labels = 0;
      for (std::size_t i = 1; i < firstData_; ++i)
        if (nonEmpty[i] > nonEmpty[*labels]) labels = i;
    }
    // Units are words: a line after the labels with a quote that never closes (a cut line), or
    // with a number where the data have numbers (a row whose timestamp is damaged), is a data
    // line, read or left out with the other rows.
    if (labels) {
      // Marks which cells of the first data line are numbers. A header line with a number in one
      // of those places cannot be a units line.
      std::vector<char> numeric;
      scanFields(sample_[firstData_].text, delim_, [&](int, std::string_view c) {
        double v;
        numeric.push_back(parseNumber(trim(c), decimal_, v));
      });
      for (std::size_t i = *labels + 1; i < firstData_; ++i) {
        bool open = false, numberCell = false;
        scanFields(
            sample_[i].text, delim_,
            [&](int c, std::string_view cell) {
              double v;
              if (std::size_t(c) < numeric.size() && numeric[std::size_t(c)] &&
                  parseNumber(trim(cell), decimal_, v))
                numberCell = true;
            },
            &open);
        if (open || numberCell) {
          // The data now start at the earliest such line, so the unit lines counted below end
          // before it.
          firstData_ = i;
          break;
        }
      }
    }
    std::vector<std::string> names, units;
    if (labels) {
      sum_.labelsLine = true;
      sum_.titleLines = int(*labels);
      // Everything between labels and data counts as unit lines. With the labels at sample index 2
      // and data at index 4 there are two title lines and one unit line. The units themselves are
      // read from the first of them.
      sum_.unitLines = int(firstData_ - *labels - 1);
      names = fieldTexts(sample_[*labels].text, delim_);
      if (sum_.unitLines > 0) units = fieldTexts(sample_[*labels + 1].text, delim_);
    }
    // Neither the labels nor the rows alone bound the width: a label without data keeps its
    // column, and a data column without a label is named by its 1-based position.
    const std::size_t columns = std::max<std::size_t>(names.size(), std::size_t(std::max(dataFields, 1)));
    in_.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
      in_[c].label = c < names.size() && !names[c].empty() ? names[c] : std::to_string(c + 1);
      if (c < units.size()) in_[c].unit = units[c];
    }
  }
  if (in_.size() > std::size_t(kMaxColumns)) return reject(kTooManyColumns);
  if (in_.empty()) return reject(kNoDataColumns);
  sum_.delimiter = delim_;
  sum_.decimalMark = decimal_;
  sum_.firstDataLine = sample_[firstData_].number;
  return std::nullopt;
}

// Gives each column its kind from the cells of the sampled data lines, and picks the timestamp and
// time-of-day columns. Needs the layout and the full marker list, which for TOA5 is completed
// after `layout`. The kinds stay fixed from here on, so a cell further down that does not fit is
// read as missing or as no time.
std::optional<Rejection> Importer::classify() {
  Markers markers(markerTexts_);
  struct Counts {
    int numbers = 0, stamps = 0, dated = 0, timed = 0, clocks = 0, other = 0;
    bool firstOver12 = false, secondOver12 = false;
    std::map<StampShape, std::pair<int, int>> shapes;  // stamps of each shape, of them padded
  };
  std::vector<Counts> counts(in_.size());
  for (std::size_t i = firstData_; i < sample_.size(); ++i) {
    scanFields(sample_[i].text, delim_, [&](int c, std::string_view cell) {
      if (std::size_t(c) >= in_.size()) return;
      Counts& k = counts[std::size_t(c)];
      const std::string_view t = trim(cell);
      double v;
      StampText s;
      // The tests run from the strictest reading down, and a cell counts once. Markers and empty
      // cells add to no count, so gaps in a column do not influence its kind.
      if (parseNumber(t, decimal_, v))
        ++k.numbers;
      else if (markers.text(t))
        return;
      else if (readStamp(t, s) && s.form != StampText::TimeOnly) {
        ++k.stamps;
        k.timed += s.hasTime;
        auto [it, added] = k.shapes.try_emplace(shapeOf(s), 0, 0);
        ++it->second.first;
        it->second.second += s.padded;
      } else if (readStamp(t, s)) {
        ++k.clocks;
      } else {
        ++k.other;
      }
    });
  }
  int stores = 0;
  for (std::size_t c = 0; c < in_.size(); ++c) {
    InColumn& col = in_[c];
    Counts& k = counts[c];
    // The shape most stamps have (the first in order on a tie).
    auto shape = k.shapes.end();
    for (auto it = k.shapes.begin(); it != k.shapes.end(); ++it)
      if (shape == k.shapes.end() || it->second.first > shape->second.first) shape = it;
    const int ofShape = shape == k.shapes.end() ? 0 : shape->second.first;
    // Timestamps of one shape in more than half of the filled cells make the timestamp column;
    // its other cells leave their rows without a time.
    const bool mostlyStamps = 2 * ofShape > k.numbers + k.stamps + k.clocks + k.other;
    const bool onlyStamps = k.stamps > 0 && k.numbers == 0 && k.other == 0 && k.clocks == 0;
    const bool chosen = int(c) == opt_.timestampColumn;
    if (opt_.timestampColumn >= 0 ? chosen && k.stamps > 0 && (k.numbers == 0 || mostlyStamps)
                                  : stampCol_ < 0 && (mostlyStamps || onlyStamps)) {
      // An index given in the options limits the choice to that column; otherwise the first one
      // that qualifies wins. Both ways need at least one stamp, so `shape` points at an entry
      // here.
      col.kind = InKind::Stamp;
      stampCol_ = int(c);
      stampShape_ = shape->first;
      stampPadded_ = shape->first.form == StampText::Iso && 2 * shape->second.second > shape->second.first;
      stampHasTime_ = stampShape_.hasTime;
      // The order of slash dates from the stamps of the column's shape alone.
      for (std::size_t i = firstData_; i < sample_.size(); ++i)
        scanFields(sample_[i].text, delim_, [&](int f, std::string_view cell) {
          StampText st;
          if (f != int(c) || !readStamp(trim(cell), st) || !stampOfColumn(st) || st.form != StampText::Slash)
            return;
          // A part above 12 can only be a day: `25/3/2024` shows day first, `3/25/2024` month
          // first. When both or neither occur in the sample the order stays undecided, and `run`
          // looks at the whole file.
          k.firstOver12 |= st.first > 12;
          k.secondOver12 |= st.second > 12;
        });
      if (k.firstOver12 && !k.secondOver12) order_ = DateOrder::DayFirst, orderDecided_ = true;
      if (k.secondOver12 && !k.firstOver12) order_ = DateOrder::MonthFirst, orderDecided_ = true;
    } else if (k.numbers > 0 || (k.stamps + k.clocks + k.other) == 0) {
      // One number among the cells is enough, and the text cells then become missing values. A
      // column with nothing in the sample is also taken as numeric, since later rows may fill it.
      col.kind = InKind::Number;
    } else if (k.clocks > 0 && k.other == 0 && k.stamps == 0 && clockCol_ < 0) {
      // Only the first column of pure times of day becomes the clock; a further one ends up as
      // text.
      col.kind = InKind::Clock;
      clockCol_ = int(c);
    } else {
      col.kind = InKind::Text;
    }
    // Numbers the stored columns without holes, so `store_` has no vector for Stamp and Text
    // columns.
    if (col.kind == InKind::Number || col.kind == InKind::Clock) col.store = stores++;
  }
  store_.resize(std::size_t(stores));
  for (const InColumn& col : in_) sum_.fileColumns.push_back(col.label);
  sum_.timestampColumn = stampCol_;
  // A timestamp column asked for explicitly is not replaced by another one: the import is refused
  // when it has no usable stamps or does not exist.
  if (opt_.timestampColumn >= 0 && stampCol_ != opt_.timestampColumn) {
    const std::string name = std::size_t(opt_.timestampColumn) < in_.size()
                                 ? "Column " + in_[std::size_t(opt_.timestampColumn)].label
                                 : "Column " + std::to_string(opt_.timestampColumn + 1);
    return reject(name + " holds no timestamps (line " + std::to_string(sum_.firstDataLine) + " on).");
  }
  return std::nullopt;
}

// Parses every data row in parallel: cut the bytes into blocks at line ends, count the rows of
// each block, allocate the columns, then parse each block into its own range of rows. `run` may
// call it a second time with another date order, so columns, facts and empty-line list are all set
// afresh.
std::optional<Rejection> Importer::readRows(DateOrder order) {
  const char* const base = bytes_.data();
  const char* const end = base + bytes_.size();
  const std::size_t from = sample_[firstData_].start;
  const std::size_t size = bytes_.size() - from;
  const int threads = size >= opt_.parallelMinBytes ? threadCount(opt_.threads) : 1;
  const int blocks = threads == 1 ? 1 : threads * 4;

  // Blocks start right after a line ending.
  std::vector<const char*> starts(std::size_t(blocks) + 1);
  starts[0] = base + from;
  starts[std::size_t(blocks)] = end;
  for (int b = 1; b < blocks; ++b) {
    const char* nominal = base + from + size * std::size_t(b) / std::size_t(blocks);
    // A very long line can reach past several nominal cuts. Keeping the cut at or behind the
    // previous start leaves the blocks between empty and the starts in ascending order.
    nominal = std::max(nominal, starts[std::size_t(b - 1)]);
    // At the very start of the data there is no earlier byte of a data row to look at, so the
    // block simply begins there.
    if (nominal == base + from) {
      starts[std::size_t(b)] = nominal;
      continue;
    }
    // The line holding the byte before `nominal` ends this block.
    const char* e = findLineEnd(nominal - 1, end);
    starts[std::size_t(b)] = afterLineEnd(e, end);
  }
  std::vector<int64_t> blockRows(std::size_t(blocks) + 1, 0);
  std::vector<int64_t> blockLines(std::size_t(blocks) + 1, 0);
  runTasks(blocks, threads, [&](int b) {
    int64_t rows = 0;
    for (const char* p = starts[std::size_t(b)]; p < starts[std::size_t(b) + 1];) {
      const char* e = findLineEnd(p, end);
      if (!blankLine(std::string_view(p, std::size_t(e - p)))) ++rows;
      p = afterLineEnd(e, end);
    }
    blockRows[std::size_t(b) + 1] = rows;
  });
  // Running totals turn the counts into the first row of each block: counts of 10, 0 and 7 become
  // 0, 10, 10, 17. The threads can then write their rows without locking.
  for (int b = 0; b < blocks; ++b) blockRows[std::size_t(b) + 1] += blockRows[std::size_t(b)];
  rows_ = blockRows[std::size_t(blocks)];
  if (rows_ < 1) return reject(kNoDataRows);
  if (rows_ > kMaxRows) return reject("This file has more than " + std::to_string(kMaxRows) + " rows!");
  // Eight bytes per cell, for the stored columns and the timestamps. Checked before the
  // allocation, so that a table too large ends in a message.
  const uint64_t cells = uint64_t(rows_) * (store_.size() + (stampCol_ >= 0 ? 1 : 0));
  if (cells * 8 > memoryLimitOf(opt_.memoryLimit))
    return reject("Not enough memory for " + std::to_string(rows_) + " rows of " +
                  std::to_string(in_.size()) + " columns!");
  // Filled one column per thread: the pages of a large table are first touched in parallel.
  runTasks(int(store_.size()) + 1, threads, [&](int s) {
    // The task after the last stored column fills the timestamps. Their starting value `kNoTime`
    // also serves the rows too short to reach the timestamp column.
    if (s < int(store_.size()))
      store_[std::size_t(s)].assign(std::size_t(rows_), 0.0);
    else if (stampCol_ >= 0)
      stampTimes_.assign(std::size_t(rows_), kNoTime);
  });

  const Markers markers(markerTexts_);
  const double bv = double(opt_.blank);
  const int nIn = int(in_.size());
  std::vector<double*> storeOf(in_.size(), nullptr);
  for (std::size_t c = 0; c < in_.size(); ++c)
    if (in_[c].store >= 0) storeOf[c] = store_[std::size_t(in_[c].store)].data();
  int64_t* const stamps = stampTimes_.empty() ? nullptr : stampTimes_.data();
  const char decimal = decimal_;
  const char delim = delim_;
  auto facts = std::vector<BlockFacts>(std::size_t(blocks));
  std::atomic<int64_t> done{0};
  progress_.status("importing data");
  runTasks(
      blocks, threads,
      [&](int b) {
        BlockFacts& f = facts[std::size_t(b)];
        // Index in the whole table, not in the block; every row number noted in `f` is of this
        // kind.
        int64_t row = blockRows[std::size_t(b)];
        for (const char* p = starts[std::size_t(b)]; p < starts[std::size_t(b) + 1];) {
          const char* e = findLineEnd(p, end);
          const std::string_view line(p, std::size_t(e - p));
          p = afterLineEnd(e, end);
          if (blankLine(line)) {
            f.emptyBefore.push_back(int32_t(row));
            continue;
          }
          const int seen = scanFields(line, delim, [&](int c, std::string_view cell) {
            // Fields beyond the known columns are ignored.
            if (c >= nIn) return;
            const InColumn& col = in_[std::size_t(c)];
            switch (col.kind) {
              case InKind::Number: {
                double v;
                if (parseNumber(cell, decimal, v)) {
                  // A marker written as another text of the same number is caught by its value.
                  // Missing and text cells are counted apart but are both stored as the blank
                  // value.
                  if (markers.value(v)) v = bv, ++f.missing;
                } else {
                  if (markers.text(trim(cell)))
                    ++f.missing;
                  else
                    ++f.text;
                  v = bv;
                }
                storeOf[std::size_t(c)][row] = v;
                break;
              }
              case InKind::Stamp: {
                StampText s;
                int64_t t = kNoTime;
                // A stamp that reads but lacks parts the column's others have, such as a date cut
                // off before its time, gets no time. Taken as it reads, it would put the row at
                // midnight.
                if (readStamp(cell, s) && stampOfColumn(s)) {
                  if (s.yearDigits == 2) f.twoDigitYear(s.year, row);
                  if (s.form == StampText::Slash) {
                    if (s.first > 12 && !f.firstOver12) f.firstOver12 = true, f.firstOver12Line = row;
                    if (s.second > 12 && !f.secondOver12) f.secondOver12 = true, f.secondOver12Line = row;
                  }
                  // Under the wrong order a date such as `25/3/2024` has month 25 and gives
                  // `kNoTime`, which is why a change of order needs the rows read again.
                  t = stampTime(s, order);
                  if (t != kNoTime && s.hasOffset) {
                    // Tells `Z` from `+00:00`: both are offset 0, but the summary shows the one
                    // the file uses.
                    const bool z = s.offsetMinutes == 0 && trim(cell).back() == 'Z';
                    if (!f.haveOffset)
                      f.haveOffset = true, f.offset = s.offsetMinutes, f.offsetZ = z;
                    else if (s.offsetMinutes != f.offset)
                      f.offsetChanges = true;
                  }
                }
                stamps[row] = t;
                break;
              }
              case InKind::Clock: {
                StampText s;
                // -1 stands for no time, because 0 is a valid time of day, midnight.
                int64_t ms = -1;
                if (readStamp(cell, s) && s.form == StampText::TimeOnly)
                  ms = msOfDay(s.hour, s.minute, s.seconds);
                storeOf[std::size_t(c)][row] = double(ms);
                break;
              }
              case InKind::Text:
                break;
            }
          });
          // Cells the row does not reach are missing.
          for (int c = seen; c < nIn; ++c) {
            const InColumn& col = in_[std::size_t(c)];
            if (col.kind == InKind::Number) storeOf[std::size_t(c)][row] = bv, ++f.missing;
            // Number and Clock vectors start out as zeros, which would pass for a reading or for
            // midnight, so the cells not reached must be set.
            if (col.kind == InKind::Clock) storeOf[std::size_t(c)][row] = -1;
          }
          ++row;
          // The shared counter is raised once per 4096 rows, which keeps the threads from
          // contending for it on each row.
          if ((row & 0xFFF) == 0) done += 0x1000;
        }
      },
      [&] {
        progress_.rowCounter(done.load());
        progress_.processEvents();
      });
  progress_.rowCounter(rows_);

  // Merging in block order matters: the first line seen with a part above 12 is then the earliest
  // in the file, and the list of empty lines stays ascending for the search in `lineOf`.
  facts_ = BlockFacts{};
  emptyBefore_.clear();
  for (BlockFacts& f : facts) {
    facts_.missing += f.missing;
    facts_.text += f.text;
    if (f.firstOver12 && !facts_.firstOver12)
      facts_.firstOver12 = true, facts_.firstOver12Line = f.firstOver12Line;
    if (f.secondOver12 && !facts_.secondOver12)
      facts_.secondOver12 = true, facts_.secondOver12Line = f.secondOver12Line;
    if (f.haveOffset) {
      if (!facts_.haveOffset)
        facts_.haveOffset = true, facts_.offset = f.offset, facts_.offsetZ = f.offsetZ;
      else if (f.offset != facts_.offset)
        facts_.offsetChanges = true;
    }
    facts_.offsetChanges |= f.offsetChanges;
    if (f.earliest19Row >= 0) facts_.twoDigitYear(f.earliest19, f.earliest19Row);
    if (f.latest20Row >= 0) facts_.twoDigitYear(f.latest20, f.latest20Row);
    emptyBefore_.insert(emptyBefore_.end(), f.emptyBefore.begin(), f.emptyBefore.end());
  }
  return std::nullopt;
}

std::optional<Rejection> Importer::twoDigitYears() {
  // Years 69-99 and 00-68 in one file: the pivot lies between its rows (1968 and 1969 written as
  // 68 and 69 are a century apart). Stamps that cross 1999 to 2000 lie close and read well.
  if (facts_.earliest19Row < 0 || facts_.latest20Row < 0 || facts_.latest20 - facts_.earliest19 <= 50)
    return std::nullopt;
  // Writes both digits one by one, so 2005 gives `05`.
  auto two = [](int year) { return std::to_string(year % 100 / 10) + std::to_string(year % 10); };
  return reject(
      "The two-digit years of column " + in_[std::size_t(stampCol_)].label + " were read as " +
      std::to_string(facts_.latest20) + " (line " + std::to_string(lineOf(facts_.latest20Row)) + ") and " +
      std::to_string(facts_.earliest19) + " (line " + std::to_string(lineOf(facts_.earliest19Row)) +
      "): 00 to 68 are read as 2000 to 2068, 69 to 99 as " +
      "1969 to 1999. Write the years with four digits (" + std::to_string(facts_.earliest19) + " for " +
      two(facts_.earliest19) + ", " + std::to_string(facts_.latest20 - 100) + " for " + two(facts_.latest20) +
      "), for one by saving the file again with a four-digit year format, and " + "import it again.");
}

// Checks that the whole file can be read in one date order; needs a timestamp column and the facts
// of `readRows`. Under Auto only parts above 12 on both sides are a conflict, while an order set
// in the options is refused by a single date that contradicts it.
std::optional<Rejection> Importer::settleDateOrder() {
  const std::string& label = in_[std::size_t(stampCol_)].label;
  auto refuse = [&](const char* first, int64_t row) {
    return reject("The dates of column " + label + " cannot be " + first + ": line " +
                  std::to_string(lineOf(row)) + " has a number above 12 where the month would be.");
  };
  // Days above 12 on both sides: no order reads every date.
  if (opt_.dateOrder == DateOrder::Auto && facts_.firstOver12 && facts_.secondOver12) {
    Rejection r = refuse("month first", facts_.firstOver12Line);
    r.text += " Nor can they be day first: line " + std::to_string(lineOf(facts_.secondOver12Line)) +
              " has a number above 12 where the month would be.";
    return r;
  }
  if (opt_.dateOrder == DateOrder::MonthFirst && facts_.firstOver12)
    return refuse("month first", facts_.firstOver12Line);
  if (opt_.dateOrder == DateOrder::DayFirst && facts_.secondOver12)
    return refuse("day first", facts_.secondOver12Line);
  return std::nullopt;
}

// Picks the source of the row times, in this order: a timestamp column, joined with the clock
// column when it has dates only, then the numeric year, day of year and time columns. Without any
// of them `times_` stays empty and the rows keep their file order. The roles set here tell `build`
// which columns to write anew from the final times.
void Importer::rowTimes() {
  const double bv = double(opt_.blank);
  auto value = [&](int col, int64_t r) {
    const double v = store_[std::size_t(in_[std::size_t(col)].store)][std::size_t(r)];
    // The blank value is an ordinary number in `store_`; as NaN it cannot be mistaken for a year
    // or a day.
    return v == bv ? std::numeric_limits<double>::quiet_NaN() : v;
  };
  if (stampCol_ >= 0 && (stampHasTime_ || clockCol_ < 0)) {
    times_ = std::move(stampTimes_);
    const std::string& label = in_[std::size_t(stampCol_)].label;
    sum_.timeColumn = label;
    // The timestamp already has a time, so the separate clock column is carried along with its own
    // values and does not define the row time.
    if (clockCol_ >= 0) in_[std::size_t(clockCol_)].role = ColumnRole::OtherTime;
  } else if (stampCol_ >= 0) {
    // A date column beside a time-of-day column.
    times_ = std::move(stampTimes_);
    const double* clock = store_[std::size_t(in_[std::size_t(clockCol_)].store)].data();
    for (int64_t r = 0; r < rows_; ++r) {
      if (times_[std::size_t(r)] == kNoTime) continue;
      // Both parts are needed, or the row has no time. A clock of 24:00 is the whole day, 86400000
      // ms, so 2024-01-05 with 24:00 becomes 2024-01-06 00:00.
      times_[std::size_t(r)] = clock[r] < 0 ? kNoTime : times_[std::size_t(r)] + int64_t(clock[r]);
    }
    in_[std::size_t(clockCol_)].role = ColumnRole::Time;
    sum_.timeColumn = in_[std::size_t(stampCol_)].label + " and " + in_[std::size_t(clockCol_)].label;
  } else {
    for (std::size_t c = 0; c < in_.size(); ++c) {
      // Only columns read as numbers can take part, and for each role the first matching label
      // wins.
      if (in_[c].kind != InKind::Number) continue;
      const std::string& l = in_[c].label;
      if (yearCol_ < 0 && isYearLabel(l))
        yearCol_ = int(c);
      else if (doyCol_ < 0 && isDoyLabel(l))
        doyCol_ = int(c);
      else if (hhmmCol_ < 0 && isHhmmLabel(l))
        hhmmCol_ = int(c);
      else if (secondCol_ < 0 && isSecondLabel(l))
        secondCol_ = int(c);
    }
    if (yearCol_ < 0 || doyCol_ < 0 || (clockCol_ < 0 && hhmmCol_ < 0)) {
      // Year, day of year and a time are needed together. The indices found so far are cleared,
      // because `build` reads a set `yearCol_` as a time source in use.
      yearCol_ = doyCol_ = hhmmCol_ = secondCol_ = -1;
      if (clockCol_ >= 0) in_[std::size_t(clockCol_)].role = ColumnRole::OtherTime;
      return;
    }
    // A column of HH:MM cells takes precedence over a numeric one; the latter keeps its own
    // values.
    if (clockCol_ >= 0) hhmmCol_ = -1;
    times_.assign(std::size_t(rows_), kNoTime);
    const double* clock =
        clockCol_ >= 0 ? store_[std::size_t(in_[std::size_t(clockCol_)].store)].data() : nullptr;
    parallelFor(std::size_t(rows_), [&](std::size_t r) {
      const double second = secondCol_ >= 0 ? value(secondCol_, int64_t(r)) : 0.0;
      if (clock) {
        // With 0 for the time this is the midnight of that day, to which the clock's milliseconds
        // are added.
        const int64_t day = timeFromFields(value(yearCol_, int64_t(r)), value(doyCol_, int64_t(r)), 0);
        times_[r] = day == kNoTime || clock[r] < 0 ? kNoTime : day + int64_t(clock[r]);
      } else {
        times_[r] = timeFromFields(value(yearCol_, int64_t(r)), value(doyCol_, int64_t(r)),
                                   value(hhmmCol_, int64_t(r)), second);
      }
    });
    in_[std::size_t(yearCol_)].role = ColumnRole::Year;
    in_[std::size_t(doyCol_)].role = ColumnRole::DayOfYear;
    const int timeCol = clockCol_ >= 0 ? clockCol_ : hhmmCol_;
    in_[std::size_t(timeCol)].role = ColumnRole::Time;
    if (secondCol_ >= 0) in_[std::size_t(secondCol_)].role = ColumnRole::Second;
    sum_.timeColumn = in_[std::size_t(yearCol_)].label + ", " + in_[std::size_t(doyCol_)].label + " and " +
                      in_[std::size_t(timeCol)].label;
    sum_.timeForm = clockCol_ >= 0 ? "year, day of year and HH:MM" : "year, day of year and hhmm";
  }
}

// Brings the rows into strictly ascending time: applies the clock shift, leaves out rows without a
// time, sorts, drops repeated times, finds the interval and, if asked, inserts rows into gaps. Up
// to the early return only `times_` and the summary change; after it the stored columns are
// rearranged to match.
std::optional<Rejection> Importer::regularise() {
  if (times_.empty()) return std::nullopt;
  const int64_t shift = int64_t(opt_.shiftMinutes) * kMsPerMinute;
  std::vector<int32_t> order;
  order.reserve(std::size_t(rows_));
  int64_t latest = kNoTime;
  bool sorted = true;
  for (int64_t r = 0; r < rows_; ++r) {
    // A reference, so the shift is applied in place and holds even when the rows need no
    // rearranging.
    int64_t& t = times_[std::size_t(r)];
    if (t == kNoTime) {
      // The lists in the summary are capped at `kListedItems`, while the counters beside them go
      // on counting.
      if (sum_.linesWithoutTime.size() < kListedItems) sum_.linesWithoutTime.push_back(lineOf(r));
      ++sum_.rowsWithoutTime;
      continue;
    }
    t += shift;
    // Counts rows earlier than the latest time so far, not backward steps: for 10:00, 10:30,
    // 10:10, 10:20 that is two rows.
    if (latest != kNoTime && t < latest) ++sum_.outOfOrderRows, sorted = false;
    latest = std::max(latest, t);
    order.push_back(int32_t(r));
  }
  if (order.empty())
    return reject("No row of this file has a time: column " + sum_.timeColumn +
                  " holds no time that can be read (line " + std::to_string(sum_.firstDataLine) + ").");
  if (!sorted)
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return times_[std::size_t(a)] < times_[std::size_t(b)]; });
  std::vector<int32_t> kept;
  kept.reserve(order.size());
  for (int32_t r : order) {
    // Equal times are neighbours after the sort, so comparing with the last kept row finds them
    // all. The steps computed from `kept` are therefore above zero.
    if (!kept.empty() && times_[std::size_t(kept.back())] == times_[std::size_t(r)]) {
      ++sum_.duplicateRows;
      if (sum_.duplicates.size() < kListedItems)
        sum_.duplicates.push_back({lineOf(r), times_[std::size_t(r)]});
      continue;
    }
    kept.push_back(r);
  }
  order.clear();
  order.shrink_to_fit();
  // The interval: the most frequent step, the smaller one on a tie.
  std::unordered_map<int64_t, int64_t> steps;
  for (std::size_t i = 1; i < kept.size(); ++i)
    ++steps[times_[std::size_t(kept[i])] - times_[std::size_t(kept[i - 1])]];
  int64_t interval = 0, best = 0;
  for (const auto& [step, n] : steps)
    if (n > best || (n == best && step < interval)) interval = step, best = n;
  sum_.intervalMs = interval;
  int64_t added = 0;
  // With a single kept row there is no step; the interval stays 0 and no gap is looked for.
  if (interval > 0) {
    for (std::size_t i = 1; i < kept.size(); ++i) {
      const int64_t a = times_[std::size_t(kept[i - 1])], b = times_[std::size_t(kept[i])];
      if (b - a <= interval) continue;
      // The number of whole steps strictly between the two rows. At 30 minutes, 10:00 to 11:30
      // gives (5400000 - 1) / 1800000 = 2, for 10:30 and 11:00; without the -1 the row at 11:30
      // would be counted again.
      const int64_t n = (b - a - 1) / interval;
      ++sum_.gapCount;
      sum_.longestGapMs = std::max(sum_.longestGapMs, b - a);
      if (sum_.gaps.size() < kListedItems) sum_.gaps.push_back(TimeGap{a, b, opt_.fillGaps ? n : 0});
      added += n;
    }
  }
  sum_.gapsFilled = opt_.fillGaps && added > 0;
  // Gaps are counted and listed either way; only the rows to add fall away.
  if (!opt_.fillGaps) added = 0;
  // Guards against a far-off timestamp that would blow up the table: a file of 100 rows may gain
  // at most 1000.
  if (added > 10 * rows_)
    return reject("The gaps of this file would add " + std::to_string(added) + " rows to its " +
                  std::to_string(rows_) + ": more than ten times its rows. Import it without filling gaps.");
  const int64_t total = int64_t(kept.size()) + added;
  // A timestamp column can turn into Year, DOY, Time and Second, hence up to four columns more.
  std::size_t outColumns = store_.size() + (stampCol_ >= 0 ? 4 : 0);
  if (total > kMaxRows || uint64_t(total) * outColumns * 8 * 3 > memoryLimitOf(opt_.memoryLimit))
    return reject("Not enough memory for " + std::to_string(total) + " rows of " +
                  std::to_string(outColumns) + " columns!");
  sum_.rowsAdded = added;

  const bool identity = sorted && int64_t(kept.size()) == rows_ && added == 0;
  // Nothing to move: `times_` already has the shift and the columns are in their final order.
  if (identity) return std::nullopt;
  // The rows in time order, -1 where a gap row goes.
  std::vector<int32_t> source;
  std::vector<int64_t> finalTimes;
  source.reserve(std::size_t(total));
  finalTimes.reserve(std::size_t(total));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0 && added > 0) {
      const int64_t a = times_[std::size_t(kept[i - 1])], b = times_[std::size_t(kept[i])];
      // Must produce as many rows as were counted above: steps from `a` on that lie before `b`.
      // When the gap is no multiple of the interval, the last step before `b` is a shorter one.
      for (int64_t t = a + interval; t < b; t += interval) {
        source.push_back(-1);
        finalTimes.push_back(t);
      }
    }
    source.push_back(kept[i]);
    finalTimes.push_back(times_[std::size_t(kept[i])]);
  }
  kept = {};
  times_ = std::move(finalTimes);
  const double bv = double(opt_.blank);
  // Each column is copied in the new order and then replaces the old one, so every thread holds
  // one extra column at a time, not a second table.
  runTasks(int(store_.size()), threadCount(opt_.threads), [&](int s) {
    std::vector<double>& values = store_[std::size_t(s)];
    std::vector<double> moved(source.size());
    for (std::size_t r = 0; r < source.size(); ++r)
      moved[r] = source[r] < 0 ? bv : values[std::size_t(source[r])];
    values = std::move(moved);
  });
  // From here on a row index no longer fits `lineOf`, which counts in file rows.
  rows_ = int64_t(source.size());
  return std::nullopt;
}

// Writes the output columns in file order, fills in the summary and makes the preview. It moves
// the stored columns, the times and the summary out of the importer, so it has to come last.
void Importer::build(ImportedTable& out) {
  const double bv = double(opt_.blank);
  const std::size_t rows = std::size_t(rows_);
  std::vector<TimeFields> fields;
  const bool timed = !times_.empty();
  bool withSeconds = false;
  const int threads = threadCount(opt_.threads);
  constexpr std::size_t kBlock = 1 << 16;
  // Rounded up, so 100000 rows make two blocks, the second one shorter.
  const int blocks = int((rows + kBlock - 1) / kBlock);
  if (timed) {
    fields.resize(rows);
    // One `char` per block: the threads write to separate elements, which the packed bits of a
    // `vector<bool>` would not allow without a race.
    std::vector<char> seconds(std::size_t(blocks), 0);
    runTasks(blocks, threads, [&](int b) {
      const std::size_t end = std::min(rows, std::size_t(b + 1) * kBlock);
      for (std::size_t r = std::size_t(b) * kBlock; r < end; ++r) {
        fields[r] = timeFields(times_[r]);
        if (fields[r].second != 0) seconds[std::size_t(b)] = 1;
      }
    });
    withSeconds = std::find(seconds.begin(), seconds.end(), 1) != seconds.end();
  }
  // Makes a column from the final row times. Needs `timed`, as `fields` is empty otherwise, and
  // one of the four roles Year, DayOfYear, Time or Second.
  auto derived = [&](std::string label, ColumnRole role) {
    ImportedColumn col;
    col.label = std::move(label);
    col.role = role;
    col.values.resize(rows);
    runTasks(blocks, threads, [&](int b) {
      const std::size_t end = std::min(rows, std::size_t(b + 1) * kBlock);
      for (std::size_t r = std::size_t(b) * kBlock; r < end; ++r) {
        const TimeFields& f = fields[r];
        col.values[r] = role == ColumnRole::Year        ? f.year
                        : role == ColumnRole::DayOfYear ? f.doy
                        : role == ColumnRole::Time      ? f.hhmm
                                                        : f.second;
      }
    });
    return col;
  };
  for (std::size_t c = 0; c < in_.size(); ++c) {
    InColumn& col = in_[c];
    switch (col.kind) {
      case InKind::Text:
        sum_.textColumnsLeftOut.push_back(col.label);
        break;
      case InKind::Stamp:
        if (!timed) break;
        out.columns.push_back(derived("Year", ColumnRole::Year));
        out.columns.push_back(derived("DOY", ColumnRole::DayOfYear));
        // Stamps that are dates alone get no Time column here. When a clock column completes them,
        // that column becomes Time. Seconds are shown only if some row has them.
        if (stampHasTime_) out.columns.push_back(derived("Time", ColumnRole::Time));
        if (withSeconds && stampHasTime_) out.columns.push_back(derived("Second", ColumnRole::Second));
        break;
      case InKind::Number:
      case InKind::Clock: {
        ImportedColumn o;
        o.label = col.label;
        o.unit = col.unit;
        o.role = col.role;
        if (o.role == ColumnRole::Reading && isRecordLabel(col.label)) o.role = ColumnRole::Record;
        // A column labelled like a time but not used for the row times is marked as such, so it
        // does not pass for a reading.
        if (o.role == ColumnRole::Reading && (isYearLabel(col.label) || isDoyLabel(col.label) ||
                                              isHhmmLabel(col.label) || isSecondLabel(col.label)))
          o.role = ColumnRole::OtherTime;
        o.values = std::move(store_[std::size_t(col.store)]);
        if (timed && (o.role == ColumnRole::Year || o.role == ColumnRole::DayOfYear ||
                      o.role == ColumnRole::Time || o.role == ColumnRole::Second)) {
          // The row time's own columns show the times as they now are (shifted, gap rows).
          o.values = derived(o.label, o.role).values;
        } else if (col.kind == InKind::Clock) {
          for (double& v : o.values) {
            if (v < 0) {
              v = bv;
              continue;
            }
            // Milliseconds of the day become hours x 100 + minutes, with seconds cut off: 13:45 is
            // 49500000 ms, 825 minutes, and gives 1345. 24:00 is 1440 minutes and wraps to 0.
            const int64_t minutes = int64_t(v) / kMsPerMinute;
            v = double((minutes / 60 % 24) * 100 + minutes % 60);
          }
        }
        if (col.kind == InKind::Clock && o.unit.empty()) o.unit = "hhmm";
        // HH:MM beside year and day of year is the row time's Time column, named as the others.
        if (col.kind == InKind::Clock && o.role == ColumnRole::Time && yearCol_ >= 0) o.label = "Time";
        out.columns.push_back(std::move(o));
        break;
      }
    }
  }
  out.times = std::move(times_);
  out.rows = int32_t(rows_);
  out.blank = opt_.blank;
  sum_.rows = rows_;
  sum_.columns = int(out.columns.size());
  sum_.missingCells = facts_.missing;
  sum_.textCells = facts_.text;
  sum_.markers = markerTexts_;
  sum_.shiftMinutes = timed ? opt_.shiftMinutes : 0;
  if (facts_.haveOffset) sum_.clockOffset = offsetText(facts_.offsetZ, facts_.offset);
  sum_.clockOffsetChanges = facts_.offsetChanges;

  // The preview: labels, units, the first rows.
  std::vector<std::string> labels, units;
  for (const ImportedColumn& c : out.columns) labels.push_back(c.label), units.push_back(c.unit);
  sum_.preview.push_back(std::move(labels));
  sum_.preview.push_back(std::move(units));
  // A negative setting counts as no preview rows, and a short table shows what it has.
  const std::size_t shown = std::min<std::size_t>(rows, std::size_t(std::max(opt_.previewRows, 0)));
  for (std::size_t r = 0; r < shown; ++r) {
    std::vector<std::string> cells;
    for (const ImportedColumn& c : out.columns)
      cells.push_back(c.values[r] == bv ? std::string() : numberText(c.values[r]));
    sum_.preview.push_back(std::move(cells));
  }
  // The summary is moved as a whole, so each field must be set before this line.
  out.summary = std::move(sum_);
}

// Runs the steps in the order they depend on each other; the first rejection ends the import.
// `out` is complete only when nothing is returned.
std::optional<Rejection> Importer::run(ImportedTable& out) {
  for (const char* m : kDefaultMissingMarkers) markerTexts_.push_back(m);
  for (const std::string& m : opt_.extraMarkers) {
    // Extra markers are trimmed like the cells they are compared with, and repeats are left out so
    // that the summary lists each once.
    const std::string t(trim(m));
    if (std::find(markerTexts_.begin(), markerTexts_.end(), t) == markerTexts_.end())
      markerTexts_.push_back(t);
  }
  progress_.status("examining the file");
  if (auto r = layout()) return r;
  // Only `layout` can tell a TOA5 file, so these markers are added after it, in time for
  // `classify` and `readRows`.
  if (toa5_)
    for (const char* m : {"INF", "-INF", "+INF"})
      if (std::find(markerTexts_.begin(), markerTexts_.end(), m) == markerTexts_.end())
        markerTexts_.push_back(m);
  if (auto r = classify()) return r;
  // An order set in the options overrides what the sample showed, and the summary then does not
  // claim that the values decided it.
  if (opt_.dateOrder != DateOrder::Auto) order_ = opt_.dateOrder, orderDecided_ = false;
  if (auto r = readRows(order_)) return r;
  if (stampCol_ >= 0) {
    // Before any second reading: when no single order fits, reading the rows again would be
    // wasted.
    if (auto r = settleDateOrder()) return r;
    // The first rows could not decide; the whole file does.
    if (opt_.dateOrder == DateOrder::Auto && !orderDecided_) {
      DateOrder fromFile = order_;
      if (facts_.firstOver12 && !facts_.secondOver12) fromFile = DateOrder::DayFirst;
      if (facts_.secondOver12 && !facts_.firstOver12) fromFile = DateOrder::MonthFirst;
      orderDecided_ = facts_.firstOver12 != facts_.secondOver12;
      if (fromFile != order_) {
        order_ = fromFile;
        // The dates were turned into times under the other order, so the whole file is parsed
        // again. With the order settled by now, this happens once at most.
        if (auto r = readRows(order_)) return r;
      }
    }
    sum_.dateOrder = order_;
    sum_.dateOrderFromValues = orderDecided_;
    if (auto r = twoDigitYears()) return r;
  }
  // Taken before `regularise`, which changes `rows_` by leaving out and adding rows.
  sum_.fileRows = rows_;
  rowTimes();
  if (stampCol_ >= 0 && sum_.timeForm.empty()) {
    // The form of the first stamp that reads.
    for (std::size_t i = firstData_; i < sample_.size() && sum_.timeForm.empty(); ++i)
      scanFields(sample_[i].text, delim_, [&](int c, std::string_view cell) {
        StampText s;
        // Only a stamp of the column's own shape may describe the column; a cut one would give a
        // wrong form.
        if (c != stampCol_ || !readStamp(cell, s) || !stampOfColumn(s)) return;
        // Seconds count as written when they are not zero or when the text has two colons apart,
        // so `10:00:00` is still shown with its seconds.
        const char* time = !s.hasTime                                                        ? ""
                           : s.seconds != 0 || trim(cell).find(':') != trim(cell).rfind(':') ? " HH:MM:SS"
                                                                                             : " HH:MM";
        switch (s.form) {
          case StampText::Iso:
            sum_.timeForm = std::string("YYYY-MM-DD") + time;
            break;
          case StampText::DayMonthYear:
            sum_.timeForm = std::string("DD.MM.YYYY") + time;
            break;
          case StampText::Slash:
            sum_.timeForm = std::string(order_ == DateOrder::DayFirst ? "D/M/Y" : "M/D/Y") + time;
            break;
          default:
            break;
        }
        if (s.meridiem && !sum_.timeForm.empty()) sum_.timeForm += " AM/PM";
      });
  }
  if (auto r = regularise()) return r;
  build(out);
  // Only text columns: nothing is left to work on.
  if (out.columns.empty()) return reject(kNoDataColumns);
  return std::nullopt;
}

std::string two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string joinLines(const std::vector<int64_t>& lines, int64_t total) {
  std::string s;
  for (int64_t l : lines) s += (s.empty() ? "" : ", ") + std::to_string(l);
  // The list may be shorter than the total, and the dots say so.
  if (total > int64_t(lines.size())) s += ", ...";
  return s;
}

}  // namespace

bool isTimeRole(ColumnRole role) {
  return role == ColumnRole::Year || role == ColumnRole::DayOfYear || role == ColumnRole::Time ||
         role == ColumnRole::Second || role == ColumnRole::OtherTime;
}

int ImportedTable::columnOf(ColumnRole role) const {
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c].role == role) return int(c);
  // -1 when no column has the role; with several, the first is returned.
  return -1;
}

// The entry point: the result is either the finished table or the message of the step that refused
// the input. The bytes need to stay valid only for the length of the call.
ImportResult importLoggerFile(std::string_view bytes, const ImportOptions& options, Progress& progress) {
  ImportedTable table;
  Importer importer(bytes, options, progress);
  if (auto rejected = importer.run(table)) return std::move(*rejected);
  return table;
}

ImportResult importLoggerFile(std::string_view bytes, const ImportOptions& options) {
  SilentProgress progress;
  return importLoggerFile(bytes, options, progress);
}

std::string timeText(int64_t ms) {
  // Rounds down for times before 1970 too, where plain division would round towards zero. For -1
  // ms the day is -1, which leaves 86399999 ms in the day and gives 1969-12-31 23:59:59.999.
  const int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  const CivilDate d = civilFromDays(days);
  const int64_t inDay = ms - days * kMsPerDay;
  std::string s = std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day) + " " +
                  two(int(inDay / 3600000)) + ":" + two(int(inDay / kMsPerMinute % 60));
  const int64_t sec = inDay % kMsPerMinute;
  // Seconds appear only when they are not zero, and milliseconds only when there are some, so most
  // times end at the minute.
  if (sec != 0) {
    s += ":" + two(int(sec / 1000));
    if (sec % 1000 != 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, ".%03d", int(sec % 1000));
      s += buf;
    }
  }
  return s;
}

std::string durationText(int64_t ms) {
  // Under a minute the text is cut to five characters: 500 ms gives `0.500 s` and 30 s gives
  // `30.00 s`.
  if (ms < kMsPerMinute) return std::to_string(double(ms) / 1000.0).substr(0, 5) + " s";
  const int64_t minutes = ms / kMsPerMinute;
  const int64_t d = minutes / 1440, h = minutes / 60 % 24, m = minutes % 60;
  std::string s;
  if (d > 0) s += std::to_string(d) + " d";
  if (h > 0) s += (s.empty() ? "" : " ") + std::to_string(h) + " h";
  // From one day up the minutes are left out as too fine: 1501 minutes read `1 d 1 h`. Zero parts
  // are skipped, so 120 minutes read `2 h`.
  if (m > 0 && d == 0) s += (s.empty() ? "" : " ") + std::to_string(m) + " min";
  return s.empty() ? "0 min" : s;
}

// Words the summary line by line from its fields alone, without the table. Lines about things that
// did not occur, such as gaps or duplicates, are left out.
std::string summaryText(const ImportSummary& s) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\n"; };
  const char* delim = s.delimiter == ','    ? "comma"
                      : s.delimiter == ';'  ? "semicolon"
                      : s.delimiter == '\t' ? "tab"
                                            : "spaces";
  line("format: " + s.format + ", " + delim + " delimited, decimal " +
       (s.decimalMark == ',' ? "comma" : "point"));
  std::string header = count(s.titleLines, "title line", "title lines") + ", ";
  header += s.labelsLine ? "a labels line" : "no labels line";
  header += ", " + count(s.unitLines, "unit line", "unit lines") + "; data from line " +
            std::to_string(s.firstDataLine);
  line(header);
  std::string markers;
  for (const std::string& m : s.markers)
    markers += (markers.empty() ? "" : " ") + (m.empty() ? std::string("(empty)") : m);
  line("missing-value markers: " + markers);
  line(count(s.fileRows, "row", "rows") + " read, " + count(s.missingCells, "missing cell", "missing cells") +
       (s.textCells > 0 ? ", " + count(s.textCells, "text cell", "text cells") + " read as missing" : ""));
  if (!s.textColumnsLeftOut.empty()) {
    std::string names;
    for (const std::string& n : s.textColumnsLeftOut) names += (names.empty() ? "" : ", ") + n;
    line("text columns left out: " + names);
  }
  // Without a time column `regularise` did nothing, so there are no time facts to report.
  if (s.timeColumn.empty()) {
    line("no time column: rows kept in file order, no interval or gaps");
  } else {
    std::string t = "time: column " + s.timeColumn;
    if (!s.timeForm.empty()) t += " (" + s.timeForm + ")";
    if (s.timeForm.find("/") != std::string::npos)
      t += s.dateOrder == DateOrder::DayFirst ? ", day first" : ", month first";
    if (s.timeForm.find("/") != std::string::npos && !s.dateOrderFromValues) t += " (the values cannot tell)";
    line(t);
    if (!s.clockOffset.empty())
      line("clock of the file: " + s.clockOffset +
           (s.clockOffsetChanges ? ", changing within the file" : "") + " (times kept as written)");
    if (s.shiftMinutes != 0) line("clock shifted by " + std::to_string(s.shiftMinutes) + " min");
    if (s.rowsWithoutTime > 0)
      line(count(s.rowsWithoutTime, "row", "rows") + " without a time left out (lines " +
           joinLines(s.linesWithoutTime, s.rowsWithoutTime) + ")");
    if (s.outOfOrderRows > 0) line(count(s.outOfOrderRows, "row", "rows") + " out of order, sorted by time");
    if (s.duplicateRows > 0) {
      std::vector<int64_t> lines;
      for (const LineAndTime& d : s.duplicates) lines.push_back(d.line);
      line(count(s.duplicateRows, "duplicated time", "duplicated times") +
           " left out, the first row of each kept (lines " + joinLines(lines, s.duplicateRows) + ")");
    }
    if (s.intervalMs > 0) line("interval: " + durationText(s.intervalMs));
    if (s.gapCount > 0) {
      line(count(s.gapCount, "gap", "gaps") + ", the longest " + durationText(s.longestGapMs) +
           (s.gapsFilled ? ", " + count(s.rowsAdded, "row", "rows") + " inserted" : ", not filled"));
      for (const TimeGap& g : s.gaps) line("  gap " + timeText(g.from) + " -> " + timeText(g.to));
      // The counter goes beyond the capped list, so the dots mark the gaps not shown.
      if (s.gapCount > int64_t(s.gaps.size())) line("  ...");
    }
  }
  line("imported: " + count(s.rows, "row", "rows") + " of " + count(s.columns, "column", "columns"));
  return out;
}

}  // namespace xylo

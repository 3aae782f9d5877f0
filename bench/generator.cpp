/*
 * Generates a repeatable synthetic sap-flow logger record, either directly into a Workspace or as
 * comma or TOA5 text. Every cell is computed from the seed, row and column alone: weatherAt gives
 * what a row shares, cellAt turns that into a scaled integer, and each output formats the integer
 * in its own way. Since no state passes from row to row, the file writers can work in blocks of
 * rows, and the same spec gives the same readings in all outputs.
 */
#include "generator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace xylo::bench {
namespace {

constexpr int kStepsPerDay = 96;  // 15-minute logger interval
constexpr int kEnvironmentColumns = 5;

// Stateless hash, so that any cell can be produced on its own, in any order.
uint64_t mix(uint64_t x) {
  // The 64-bit arithmetic wraps by design; signed types would make the overflow undefined.
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Gives a repeatable number in [0, 1) for the key (seed, a, b). The b values keep draws apart: a
// column number for a cell's noise, column + 100000 for its blank test, and -1 to -3 for per-day
// and per-probe traits. A new kind of draw needs a b of its own, or it will repeat the numbers of
// another.
double unit(uint32_t seed, int64_t a, int64_t b) {
  const uint64_t h =
      mix(mix(uint64_t(seed) * 0x100000001b3ull ^ uint64_t(a)) ^ uint64_t(b) * 0x2545f4914f6cdd1dull);
  // Keeps the top 53 bits, as many as a double holds exactly, so the result can't round up to 1.
  return double(h >> 11) * 0x1.0p-53;
}

// A cell as the logger writes it: an integer count of 10^-decimals units, or blank.
struct Cell {
  int64_t scaled = 0;
  int decimals = 0;
  bool blank = false;
};

// What every column of one row shares: the time and the weather.
struct RowWeather {
  int32_t day = 0;
  int minuteOfDay = 0;
  double daylight = 0;   // 0 at night, up to 1 at noon
  double dayFactor = 0;  // sunny or cloudy day
};

RowWeather weatherAt(const GenSpec& spec, int32_t row) {
  RowWeather w;
  w.day = row / kStepsPerDay;
  // Row 100, for example, is day 1, step 4, minute 60.
  w.minuteOfDay = (row % kStepsPerDay) * (24 * 60 / kStepsPerDay);
  const double fromSunrise = double(w.minuteOfDay - 6 * 60) / (12 * 60);
  // Daylight runs from 06:00 to 18:00. The strict bounds make both ends exactly 0, which cellAt's
  // `sun > 0` test relies on to leave nights without noise.
  w.daylight = (fromSunrise > 0 && fromSunrise < 1) ? std::sin(std::numbers::pi * fromSunrise) : 0.0;
  w.dayFactor = 0.45 + 0.55 * unit(spec.seed, w.day, -1);
  return w;
}

Cell cellAt(const GenSpec& spec, const RowWeather& w, int32_t row, int col) {
  const double sun = w.daylight * w.dayFactor;
  switch (col) {
    case 0:
      // The day of year runs from 1 to 365 and starts again, with no leap days.
      return {1 + w.day % 365, 0, false};
    case 1:
      // Clock time as hhmm: minute 825 gives 13 * 100 + 45 = 1345. Midnight is 0 and belongs to
      // the new day.
      return {(w.minuteOfDay / 60) * 100 + w.minuteOfDay % 60, 0, false};
    case 2:  // VPD, kPa: low at night, peaks in the afternoon of sunny days
      return {std::lround(100 * (0.04 + 2.4 * sun + 0.02 * unit(spec.seed, row, col))), 2, false};
    case 3:  // PAR, umol m-2 s-1
      return {std::lround(1900 * sun * (0.9 + 0.1 * unit(spec.seed, row, col))), 0, false};
    case 4: {  // air temperature, deg C
      const double season = 8 * std::sin(2 * std::numbers::pi * (w.day % 365 - 110) / 365.0);
      return {std::lround(10 * (9 + season + 7 * sun + 0.5 * unit(spec.seed, row, col))), 1, false};
    }
    default: {
      const int probe = col - kEnvironmentColumns;
      // About one probe reading in 20,000 is blank. The draw is separate from the noise, so
      // changing the noise leaves the blanks where they are.
      if (unit(spec.seed, row, col + 100000) < 5e-5) return {0, 3, true};
      // Zero-flow temperature difference drifts slowly; by day sap flow lowers the reading.
      const double base = 0.75 + 0.15 * unit(spec.seed, probe, -2) +
                          0.02 * std::sin(2 * std::numbers::pi * w.day / 60.0 + probe);
      const double depth = 0.2 + 0.15 * unit(spec.seed, probe, -3);
      // With base 0.8, depth 0.25 and full sun this gives 0.6, stored as 600 with 3 decimals.
      double x = base * (1 - depth * sun);
      if (sun > 0) x += 0.002 * (unit(spec.seed, row, col) - 0.5);  // nights stay a flat plateau
      return {std::lround(1000 * x), 3, false};
    }
  }
}

// Indexed by Cell::decimals, so a cell with more than 3 decimals needs a longer table.
constexpr double kPow10[] = {1, 10, 100, 1000};

// Writes the cell with integer arithmetic only, so the text doesn't depend on floating-point
// formatting or locale. A blank adds nothing, which leaves an empty field between the commas.
void appendCell(std::string& out, const Cell& c) {
  if (c.blank) return;
  int64_t v = c.scaled;
  if (v < 0) {
    out += '-';
    v = -v;
  }
  int64_t div = 1;
  for (int i = 0; i < c.decimals; ++i) div *= 10;
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, v / div).ptr;
  if (c.decimals > 0) {
    *end++ = '.';
    int64_t frac = v % div;
    // Filled from the last digit back so that leading zeros survive: 1045 with 3 decimals has
    // whole part 1 and fraction 45, written as 1.045.
    for (int i = c.decimals - 1; i >= 0; --i) {
      end[i] = char('0' + frac % 10);
      frac /= 10;
    }
    end += c.decimals;
  }
  out.append(buf, end);
}

std::string probeLabel(int p) {
  std::string s(1, 'S');
  s += std::to_string(p);
  return s;
}

std::string labelsLine(const GenSpec& spec) {
  std::string s = "DOY,Time,VPD,PAR,Temp";
  for (int p = 1; p <= spec.probes; ++p) {
    s += ',';
    s += probeLabel(p);
  }
  return s + "\r\n";
}

// Appends rows first to last - 1 without clearing `out`, so a caller can put the header in front
// and choose any block size without changing the bytes.
void appendRows(std::string& out, const GenSpec& spec, int32_t first, int32_t last) {
  const int cols = columnCount(spec);
  for (int32_t r = first; r < last; ++r) {
    const RowWeather w = weatherAt(spec, r);
    for (int c = 0; c < cols; ++c) {
      if (c) out += ',';
      appendCell(out, cellAt(spec, w, r, c));
    }
    out += "\r\n";
  }
}

std::string toa5Header(const GenSpec& spec) {
  std::string s =
      "\"TOA5\",\"CR1000\",\"1234\",\"CR1000.Std.32\",\"CPU:sapflow.CR1\",\"4321\",\"Table15\"\r\n";
  std::string names = "\"TIMESTAMP\",\"RECORD\",\"VPD\",\"PAR\",\"Temp\"";
  std::string units = "\"TS\",\"RN\",\"kPa\",\"umol/m2/s\",\"Deg C\"";
  std::string processing = "\"\",\"\",\"Avg\",\"Avg\",\"Avg\"";
  // The three lists grow together, because names, units and processing must have one entry for
  // each column.
  for (int p = 1; p <= spec.probes; ++p) {
    names += ",\"" + probeLabel(p) + "\"";
    units += ",\"mV\"";
    processing += ",\"Avg\"";
  }
  return s + names + "\r\n" + units + "\r\n" + processing + "\r\n";
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian), and back.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  // Counts from 0000-03-01 instead. With years starting in March the leap day comes last, so month
  // lengths follow one formula. Day 16436 becomes 735904: era 5, year 14 of the era, day 306,
  // month index 10, which is 1 January 2015.
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down to the era
  // before.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, hence the added 1.
  y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

void appendToa5Rows(std::string& out, const GenSpec& spec, int32_t first, int32_t last) {
  constexpr int64_t kDay2015 = 16436;  // 2015-01-01
  const int cols = columnCount(spec);
  for (int32_t r = first; r < last; ++r) {
    const RowWeather w = weatherAt(spec, r);
    int y = 0, m = 0, d = 0;
    civilFromDays(kDay2015 + w.day, y, m, d);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "\"%04d-%02d-%02d %02d:%02d:00\",", y, m, d, w.minuteOfDay / 60,
                  w.minuteOfDay % 60);
    out += stamp;
    char record[16];
    out.append(record, std::to_chars(record, record + sizeof record, r).ptr);
    // Starts at column 2, since the timestamp already carries the day and time of columns 0 and 1.
    for (int c = 2; c < cols; ++c) {
      out += ',';
      const Cell cell = cellAt(spec, w, r, c);
      if (cell.blank)
        out += "\"NAN\"";
      else
        appendCell(out, cell);
    }
    out += "\r\n";
  }
}

}  // namespace

void fillDataSet(Workspace& ds, const GenSpec& spec) {
  const int cols = columnCount(spec);
  ds.dataArray.allocate(cols, spec.rows, false);
  // The column count is held in 16 bits, so environment columns and probes together must not
  // exceed 32767.
  ds.columns = int16_t(cols);
  ds.lines = spec.rows;
  const double blank = double(ds.blank);
  for (int32_t r = 0; r < spec.rows; ++r) {
    const RowWeather w = weatherAt(spec, r);
    for (int c = 0; c < cols; ++c) {
      const Cell cell = cellAt(spec, w, r, c);
      // Dividing the exact integer by an exact power of ten rounds once, giving the double nearest
      // to the decimal that the text files show.
      ds.at(kUnconverted, c, r) = cell.blank ? blank : double(cell.scaled) / kPow10[cell.decimals];
    }
  }
  for (int plane : {kBaseline, kConverted}) {
    for (int c = 0; c < cols; ++c) std::fill_n(ds.dataArray.column(plane, c), spec.rows, blank);
  }
  ds.labels = {"DOY", "Time", "VPD", "PAR", "Temp"};
  for (int p = 1; p <= spec.probes; ++p) ds.labels.push_back(probeLabel(p));
  ds.labels.emplace_back();
  ds.labelsAreText = 1;
  ds.labelsInFile = false;
  ds.lullFlags.assign(std::size_t(spec.rows), 0);
  ds.vpdCol = 2;
  ds.parCol = 3;
  ds.labelForm = LabelDialogState{};
  ds.rolesLoaded = true;
  // Leaves out the empty label appended at the end, so there is one text for each column.
  ds.labelForm.rowTexts.assign(ds.labels.begin(), ds.labels.end() - 1);
  ds.doNotConvert.assign(std::size_t(cols), 0);
  for (int c = 0; c < kEnvironmentColumns; ++c) ds.doNotConvert[std::size_t(c)] = 1;
  setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
}

std::string foreignCsvText(const GenSpec& spec) {
  std::string out = labelsLine(spec);
  // Seven bytes cover the longest cell with its separator, such as 0.605 and a line end, so the
  // string needn't grow while rows are added.
  out.reserve(std::size_t(spec.rows) * std::size_t(columnCount(spec)) * 7 + out.size());
  appendRows(out, spec, 0, spec.rows);
  return out;
}

bool writeForeignCsv(const std::string& path, const GenSpec& spec) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  // The labels travel in the first block, ahead of its rows.
  std::string block = labelsLine(spec);
  constexpr int32_t kBlockRows = 16384;
  for (int32_t first = 0; first < spec.rows; first += kBlockRows) {
    appendRows(block, spec, first, std::min(spec.rows, first + kBlockRows));
    if (std::fwrite(block.data(), 1, block.size(), f.get()) != block.size()) return false;
    block.clear();
  }
  // With no rows the loop never runs, so the labels are written here.
  if (spec.rows == 0 && std::fwrite(block.data(), 1, block.size(), f.get()) != block.size()) return false;
  // Releasing first keeps the deleter from closing the file twice, and the result of fclose
  // reports a failure to flush the last buffered bytes.
  return std::fclose(f.release()) == 0;
}

bool writeToa5(const std::string& path, const GenSpec& spec) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  std::string block = toa5Header(spec);
  constexpr int32_t kBlockRows = 16384;
  // The `first == 0` test lets one pass run even without rows, so the header is still written.
  for (int32_t first = 0; first < spec.rows || first == 0; first += kBlockRows) {
    appendToa5Rows(block, spec, first, std::min(spec.rows, first + kBlockRows));
    if (std::fwrite(block.data(), 1, block.size(), f.get()) != block.size()) return false;
    block.clear();
    if (spec.rows == 0) break;
  }
  return std::fclose(f.release()) == 0;
}

}  // namespace xylo::bench

#include "io/reader.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <vector>

#include "core/parallel.h"
#include "io/cell_text.h"
#include "io/file_types.h"
#include "io/header.h"
#include "io/line_map.h"
#include "io/row_parser.h"

namespace xylo {
namespace {

constexpr int kFirstLineSearch = 10000;  // lines examined for the first non-empty one
constexpr int kMaxColumns = std::numeric_limits<int16_t>::max();

using Rejection = ReadMessage;

bool labelsHaveText(const std::vector<std::string>& labels) {
  return std::any_of(labels.begin(), labels.end(),
                     [](const std::string& s) { return !s.empty() && !cellNumber(s); });
}

class FileReader {
public:
  FileReader(std::string_view bytes, const ReadOptions& opt, Progress& progress)
      : bytes_(bytes),
        opt_(opt),
        progress_(progress),
        threads_(bytes.size() >= opt.parallelMinBytes ? threadCount(opt.threads) : 1) {}

  // Fills `out` or returns the reason for refusing the file.
  std::optional<Rejection> read(ParsedFile& out);

private:
  std::optional<Rejection> readForeign(ParsedFile& out, std::string_view firstLine, int64_t lead,
                                       int32_t blank, bool zeroOut);
  std::optional<Rejection> readOwn(ParsedFile& out, std::string_view header, std::size_t afterHeader,
                                   int64_t lead, bool zeroOut);
  std::optional<Rejection> allocate(ParsedFile& out, int64_t columns, int64_t rows);
  void readSection(ParsedFile& out, int plane, int64_t firstLine, double bv);
  void fillPlane(ParsedFile& out, int plane, double value);
  void findEqualPlanes(ParsedFile& out);
  void endDataAt(std::size_t nul);
  int64_t rowsBeforeEmptyLine(int64_t firstLine, int64_t most);
  const LineMap& lines();

  std::string_view bytes_;
  const ReadOptions& opt_;
  Progress& progress_;
  int threads_;
  std::optional<LineMap> lineMap_;
  bool planeWritten_[3] = {false, false, false};
  bool sectionCut_ = false;  // a section ended before its rows did
  bool endedAtNul_ = false;
  int32_t rowsRead_ = 0;  // rows the last section read took from the file
};

const LineMap& FileReader::lines() {
  if (!lineMap_) lineMap_.emplace(bytes_, threads_);
  return *lineMap_;
}

std::optional<Rejection> FileReader::read(ParsedFile& out) {
  const bool zeroOut = opt_.zeroOut;
  // The first non-empty line is the header or the labels line.
  std::size_t pos = 0;
  int64_t lead = 0;
  std::optional<LineSpan> first;
  for (int examined = 0; examined < kFirstLineSearch && pos < bytes_.size(); ++examined) {
    const LineSpan line = lineAt(bytes_, pos);
    if (!line.text.empty()) {
      first = line;
      break;
    }
    pos = line.next;
    ++lead;
  }
  if (!first) return Rejection{kCorruptFile};
  // A program or an archive holds NUL bytes from its start; a logger's memory card written during
  // a power failure is padded with them after its last good row.
  if (const std::size_t nul = lines().firstNul(); nul != std::string_view::npos) {
    if (nul < first->next) return Rejection{kNotTextFile};
    endDataAt(nul);
  }

  std::optional<Rejection> rejected;
  if (isHeaderLine(first->text)) {
    rejected = readOwn(out, first->text, first->next, lead, zeroOut);
  } else {
    rejected = readForeign(out, first->text, lead, opt_.blank, zeroOut);
  }
  if (rejected) return rejected;
  for (int plane = 1; plane <= 3; ++plane) {
    if (!planeWritten_[plane - 1]) fillPlane(out, plane, 0.0);
  }
  if (endedAtNul_) {
    const std::string n = std::to_string(rowsRead_);
    out.messages.insert(out.messages.begin(),
                        ReadMessage{"The file holds NUL bytes after row " + n + "; " + n + " rows were read.",
                                    kAppTitle, Icon::Exclamation});
  }
  return std::nullopt;
}

void FileReader::endDataAt(std::size_t nul) {
  // The line that holds the first NUL byte may itself be cut short: the data end before it.
  bytes_ = bytes_.substr(0, startOfLineHolding(bytes_, nul));
  lineMap_.reset();
  endedAtNul_ = true;
}

int64_t FileReader::rowsBeforeEmptyLine(int64_t firstLine, int64_t most) {
  if (most <= 0) return 0;
  std::size_t pos = lines().lineStart(firstLine);
  int64_t rows = 0;
  for (; rows < most; ++rows) {
    const LineSpan line = lineAt(bytes_, pos);
    if (line.text.empty()) break;
    pos = line.next;
  }
  return rows;
}

std::optional<Rejection> FileReader::allocate(ParsedFile& out, int64_t columns, int64_t rows) {
  if (columns > kMaxColumns) {
    return Rejection{kTooManyColumns};
  }
  if (columns < 1) return Rejection{kNoDataColumns};
  if (rows < 1) return Rejection{kNoDataRows};
  const bool fits = rows <= std::numeric_limits<int32_t>::max();
  if (!fits || !out.table.allocate(int(columns), int32_t(rows), false, opt_.memoryLimit)) {
    return Rejection{"Not enough memory for " + std::to_string(rows) + " rows of " + std::to_string(columns) +
                     " columns!"};
  }
  out.columns = int(columns);
  out.lines = int32_t(rows);
  return std::nullopt;
}

std::optional<Rejection> FileReader::readForeign(ParsedFile& out, std::string_view firstLine, int64_t lead,
                                                 int32_t blank, bool zeroOut) {
  out.foreign = true;
  out.labels = splitLabels(firstLine, opt_.delim, kMaxColumns);
  out.labelsAreText = labelsHaveText(out.labels) ? 1 : 0;
  out.labelsInFile = false;
  out.blank = blank;
  // Leading empty lines are not rows; a labels line is skipped, a first line of numbers is data.
  const int64_t skip = lead + out.labelsAreText;
  if (auto r = allocate(out, int64_t(out.labels.size()), lines().lineCount() - skip)) return r;
  progress_.status("reading data");
  readSection(out, kUnconverted, skip, double(blank));
  fillPlane(out, kBaseline, double(blank));
  fillPlane(out, kConverted, zeroOut ? 0.0 : double(blank));
  return std::nullopt;
}

std::optional<Rejection> FileReader::readOwn(ParsedFile& out, std::string_view header,
                                             std::size_t afterHeader, int64_t lead, bool zeroOut) {
  const HeaderInfo info = parseHeader(header, opt_.locale);
  if (!info.error.empty()) return Rejection{info.error, kAppTitle, Icon::None};
  out.labelsInFile = info.withLabels;
  // Missing values written as dots read as the setting "Blank"; the dots form is kept apart from
  // the blank number, so a file saved with blank -1 keeps its -1 cells missing.
  const int32_t blank = info.dots ? opt_.dotsBlank : info.blank;
  out.blank = blank;

  int64_t columns = info.columns;
  const LineSpan next = afterHeader < bytes_.size() ? lineAt(bytes_, afterHeader) : LineSpan{};
  if (info.withLabels) {
    out.labels = splitLabels(next.text, opt_.delim, kMaxColumns);
    if (columns == 0) columns = int64_t(out.labels.size());
  } else {
    // Every value of our files is followed by the delimiter; the columns are named by number.
    columns = int64_t(std::count(next.text.begin(), next.text.end(), opt_.delim));
    if (columns <= kMaxColumns) {
      for (int64_t c = 1; c <= columns; ++c) out.labels.push_back(std::to_string(c));
    }
  }
  out.labelsAreText = labelsHaveText(out.labels) ? 1 : 0;

  // The header's row count is checked against the lines the file holds, so that a header that
  // lies cannot make the table larger than the file. A file that lost its last line reads as
  // before (the rows past its end are missing values); beyond that, the first section's rows
  // are read, up to the empty line that separates it from the next.
  const int64_t L = info.withLabels ? 1 : 0;
  const int64_t firstRow = lead + 1 + L;
  const int64_t linesHeld = std::max<int64_t>(0, lines().lineCount() - emptyLinesAtEnd(bytes_) - firstRow);
  int64_t claimed = info.rows;
  if (claimed > linesHeld + 1) {
    const int64_t held = rowsBeforeEmptyLine(firstRow, linesHeld);
    // Data that end at NUL bytes get their own message, which tells the rows read.
    if (!endedAtNul_) {
      out.messages.push_back(ReadMessage{"The header claims " + std::to_string(claimed) +
                                             " rows but the file holds " + std::to_string(held) + ".",
                                         kAppTitle, Icon::Exclamation});
    }
    claimed = held;
  }
  if (auto r = allocate(out, columns, claimed)) return r;

  struct Section {
    int plane;
    bool present;
    bool fill[3];  // planes 1, 2, 3 filled after this section was read
  };
  const int code = info.contentCode;
  const bool u = code & 4, b = code & 2, c = code & 1;
  // A plane the file does not hold is filled with the blank number, except plane 1 of a file
  // with converted data only, which stays 0.
  const Section sections[3] = {
      {kUnconverted, u, {false, !b, !c}},
      {kBaseline, b, {!u, false, !c && !u}},
      {kConverted, c, {false, !u && !b, false}},
  };
  const int64_t rows = out.lines;
  static const char* const kStatus[3] = {"reading unconverted data", "reading baseline data",
                                         "reading converted data"};
  int index = 0;  // sections read so far
  int sectionsRead = 0;
  for (const Section& s : sections) {
    if (!s.present) continue;
    // Header, then per section: labels line if any, the rows, one empty separator line.
    const int64_t skip = lead + 1 + L + index * (rows + L + 1);
    ++index;
    progress_.status(kStatus[s.plane - 1]);
    if (skip > lines().lineCount()) {
      // The file ends before this section: the section stays 0, its fills are not made.
      out.messages.push_back(ReadMessage{kPastEndOfFile, kAppTitle, Icon::None});
      continue;
    }
    readSection(out, s.plane, skip, double(blank));
    ++sectionsRead;
    if (s.fill[0]) fillPlane(out, kUnconverted, double(blank));
    if (s.fill[1]) fillPlane(out, kBaseline, double(blank));
    if (s.fill[2]) fillPlane(out, kConverted, zeroOut ? 0.0 : double(blank));
  }
  if (sectionsRead == 3 && !sectionCut_) findEqualPlanes(out);
  return std::nullopt;
}

void FileReader::findEqualPlanes(ParsedFile& out) {
  const int32_t rows = out.lines;
  if (rows <= 0) return;
  out.equalPlanes.assign(std::size_t(out.columns), 0);
  runTasks(out.columns, threads_, [&](int c) {
    const double* in = out.table.read(kUnconverted, c);
    const double* base = out.table.read(kBaseline, c);
    const double* conv = out.table.read(kConverted, c);
    bool equal = true;
    for (int32_t r = 0; r < rows && equal; ++r) equal = in[r] == base[r] && in[r] == conv[r];
    out.equalPlanes[std::size_t(c)] = equal ? 1 : 0;
  });
}

void FileReader::readSection(ParsedFile& out, int plane, int64_t firstLine, double bv) {
  const LineMap& map = lines();
  const int columns = out.columns;
  const int32_t rows = out.lines;
  const int32_t available = int32_t(std::clamp<int64_t>(map.lineCount() - firstLine, 0, rows));
  std::vector<double*> col(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) col[std::size_t(c)] = out.table.column(plane, c);

  const int32_t blockRows = std::max<int32_t>(2048, available / std::max(1, threads_ * 8));
  const int tasks = int((int64_t(available) + blockRows - 1) / blockRows);
  std::atomic<int64_t> done{0};
  const char delim = opt_.delim;
  runTasks(
      tasks, threads_,
      [&](int t) {
        const int32_t r0 = int32_t(int64_t(t) * blockRows);
        const auto r1 = int32_t(std::min<int64_t>(available, int64_t(r0) + blockRows));
        std::size_t pos = map.lineStart(firstLine + r0);
        for (int32_t r = r0; r < r1; ++r) {
          const LineSpan line = lineAt(bytes_, pos);
          pos = line.next;
          const int reached = parseRow(line.text, delim, columns, bv, col.data(), r);
          // Columns the row does not reach keep 0.
          for (int c = reached; c < columns; ++c) col[std::size_t(c)][r] = 0.0;
        }
        done += r1 - r0;
      },
      [&] {
        progress_.rowCounter(done.load());
        progress_.processEvents();
      });
  // Rows the file does not hold (it ends before the row count of its header) are missing values.
  if (available < rows) sectionCut_ = true;
  for (int c = 0; c < columns; ++c)
    std::fill(col[std::size_t(c)] + available, col[std::size_t(c)] + rows, bv);
  rowsRead_ = available;
  progress_.rowCounter(rows);
  planeWritten_[plane - 1] = true;
}

void FileReader::fillPlane(ParsedFile& out, int plane, double value) {
  runTasks(out.columns, threads_, [&](int c) { out.table.fillColumn(plane, c, value); });
  planeWritten_[plane - 1] = true;
}

}  // namespace

ReadResult parseDataFile(std::string_view bytes, const ReadOptions& options, Progress& progress) {
  ParsedFile parsed;
  FileReader reader(bytes, options, progress);
  if (auto rejected = reader.read(parsed)) return std::move(*rejected);
  return parsed;
}

ReadResult parseDataFile(std::string_view bytes, const ReadOptions& options) {
  SilentProgress progress;
  return parseDataFile(bytes, options, progress);
}

bool adoptParsedFile(Series& data, ParsedFile&& file, const std::string& path) {
  // The labels name the columns one to one: surplus labels (a labels line with more tokens than
  // the header's column count) are dropped, missing ones named by the column number.
  const std::size_t labelsRead = file.labels.size();
  file.labels.resize(std::size_t(file.columns));
  for (std::size_t c = labelsRead; c < file.labels.size(); ++c) file.labels[c] = std::to_string(c + 1);
  data.dataArray = std::move(file.table);
  data.columns = int16_t(file.columns);
  data.lines = file.lines;
  data.labels = std::move(file.labels);
  data.labels.emplace_back();
  data.units.clear();
  data.blank = file.blank;
  data.labelsInFile = file.labelsInFile;
  data.labelsAreText = file.labelsAreText;
  data.fileName = path;
  data.fileForeign = file.foreign;
  data.lullFlags.assign(std::size_t(file.lines), 0);
  data.records.clear();
  data.times = RowTimes{};
  // Automatic-mode points carry over only while they still fit the new table.
  if (data.points.fits(data.columns, data.lines)) return true;
  data.sensors = 0;
  data.points.clear();
  return false;
}

void readLabels(Series& data, std::string_view line, char delim) {
  std::vector<std::string> labels = splitLabels(line, delim);
  data.labelsAreText = labelsHaveText(labels) ? 1 : 0;
  if (data.columns == 0 && labels.size() <= std::size_t(kMaxColumns)) data.columns = int16_t(labels.size());
  data.labels = std::move(labels);
  data.labels.emplace_back();
}

char delimiterForOpenFilter(int filterIndex) {
  return fileTypeAt(filterIndex).delim;
}

}  // namespace xylo

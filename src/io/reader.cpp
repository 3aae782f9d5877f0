#include "io/reader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <vector>

#include "core/label_dialog.h"
#include "core/parallel.h"
#include "io/cell_text.h"
#include "io/file_bytes.h"
#include "io/header.h"
#include "io/line_map.h"
#include "io/row_parser.h"

namespace xylo {
namespace {

constexpr int kFirstLineSearch = 10000;  // lines examined for the first non-empty one
constexpr int kMaxColumns = std::numeric_limits<int16_t>::max();

struct Rejection {
  std::string text;
  std::string title = kReadErrorTitle;
  Icon icon = Icon::Critical;
};

// Everything the open produces, built apart from the window's data set.
struct ParsedFile {
  Table table;
  std::vector<std::string> labels;  // as read, without the trailing empty element
  int columns = 0;
  int32_t lines = 0;
  int32_t blank = 0;
  bool labelsInFile = false;
  int32_t labelsAreText = 0;
  bool foreign = false;
};

uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<uint64_t>::max();
  return uint64_t(pages) * uint64_t(pageSize);
}

int32_t settingBlank(const Settings& settings) {
  bool found = false;
  const double v = leadingNumber(settings.read("Blank", std::to_string(kDefaultBlank)), &found);
  return found ? roundToInt32(v) : kDefaultBlank;
}

bool labelsHaveText(const std::vector<std::string>& labels) {
  return std::any_of(labels.begin(), labels.end(),
                     [](const std::string& s) { return !s.empty() && !cellNumber(s); });
}

class FileReader {
public:
  FileReader(std::string_view bytes, const OpenOptions& opt, Messages& messages, Progress& progress,
             const Settings& settings)
      : bytes_(bytes),
        opt_(opt),
        messages_(messages),
        progress_(progress),
        settings_(settings),
        threads_(bytes.size() >= opt.parallelMinBytes ? threadCount(opt.threads) : 1) {}

  // Fills `out` or returns the reason for refusing the file.
  std::optional<Rejection> read(ParsedFile& out, int32_t currentBlank, bool zeroOut);

private:
  std::optional<Rejection> readForeign(ParsedFile& out, std::string_view firstLine, int64_t lead,
                                       int32_t blank, bool zeroOut);
  std::optional<Rejection> readOwn(ParsedFile& out, std::string_view header, std::size_t afterHeader,
                                   int64_t lead, bool zeroOut);
  std::optional<Rejection> allocate(ParsedFile& out, int64_t columns, int64_t rows);
  void readSection(ParsedFile& out, int plane, int64_t firstLine, double bv);
  void fillPlane(ParsedFile& out, int plane, double value);
  const LineMap& lines();

  std::string_view bytes_;
  const OpenOptions& opt_;
  Messages& messages_;
  Progress& progress_;
  const Settings& settings_;
  int threads_;
  std::optional<LineMap> lineMap_;
  bool planeWritten_[3] = {false, false, false};
};

const LineMap& FileReader::lines() {
  if (!lineMap_) lineMap_.emplace(bytes_, threads_);
  return *lineMap_;
}

std::optional<Rejection> FileReader::read(ParsedFile& out, int32_t currentBlank, bool zeroOut) {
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

  std::optional<Rejection> rejected;
  if (isHeaderLine(first->text)) {
    rejected = readOwn(out, first->text, first->next, lead, zeroOut);
  } else {
    rejected = readForeign(out, first->text, lead, currentBlank, zeroOut);
  }
  if (rejected) return rejected;
  for (int plane = 1; plane <= 3; ++plane) {
    if (!planeWritten_[plane - 1]) fillPlane(out, plane, 0.0);
  }
  return std::nullopt;
}

std::optional<Rejection> FileReader::allocate(ParsedFile& out, int64_t columns, int64_t rows) {
  if (columns > kMaxColumns) {
    return Rejection{kTooManyColumns};
  }
  if (columns < 1) return Rejection{kNoDataColumns};
  if (rows < 1) return Rejection{kNoDataRows};
  const uint64_t limit = opt_.memoryLimit ? opt_.memoryLimit : physicalMemory();
  const uint64_t cells = uint64_t(columns) * uint64_t(rows);  // below 2^47: no overflow
  const bool fits = rows <= std::numeric_limits<int32_t>::max() && cells <= limit / (3 * sizeof(double));
  if (!fits || !out.table.allocate(int(columns), int32_t(rows), false)) {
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
  const int32_t blank = info.dots ? settingBlank(settings_) : info.blank;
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
  if (auto r = allocate(out, columns, info.rows)) return r;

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
  const int64_t L = info.withLabels ? 1 : 0;
  const int64_t rows = out.lines;
  static const char* const kStatus[3] = {"reading unconverted data", "reading baseline data",
                                         "reading converted data"};
  int index = 0;  // sections read so far
  for (const Section& s : sections) {
    if (!s.present) continue;
    // Header, then per section: labels line if any, the rows, one empty separator line.
    const int64_t skip = lead + 1 + L + index * (rows + L + 1);
    ++index;
    progress_.status(kStatus[s.plane - 1]);
    if (skip > lines().lineCount()) {
      // The file ends before this section: the section stays 0, its fills are not made.
      messages_.ask(kPastEndOfFile, kAppTitle, Buttons::OK, Icon::None);
      continue;
    }
    readSection(out, s.plane, skip, double(blank));
    if (s.fill[0]) fillPlane(out, kUnconverted, double(blank));
    if (s.fill[1]) fillPlane(out, kBaseline, double(blank));
    if (s.fill[2]) fillPlane(out, kConverted, zeroOut ? 0.0 : double(blank));
  }
  return std::nullopt;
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
  for (int c = 0; c < columns; ++c)
    std::fill(col[std::size_t(c)] + available, col[std::size_t(c)] + rows, bv);
  progress_.rowCounter(rows);
  planeWritten_[plane - 1] = true;
}

void FileReader::fillPlane(ParsedFile& out, int plane, double value) {
  const int32_t rows = out.lines;
  runTasks(out.columns, threads_, [&](int c) {
    double* p = out.table.column(plane, c);
    std::fill(p, p + rows, value);
  });
  planeWritten_[plane - 1] = true;
}

std::string modeStatus(const DataSet& ds) {
  if (!ds.lineMode) return "Mode: select data";
  return ds.Sloppy ? "Mode: sloppy one-click" : "Mode: one-click baseline";
}

void takeOver(DataSet& ds, ParsedFile&& file, const std::string& path, const Settings& settings) {
  // The labels name the columns one to one: surplus labels (a labels line with more tokens than
  // the header's column count) are dropped, missing ones named by the column number.
  const std::size_t labelsRead = file.labels.size();
  file.labels.resize(std::size_t(file.columns));
  for (std::size_t c = labelsRead; c < file.labels.size(); ++c) file.labels[c] = std::to_string(c + 1);
  ds.dataArray = std::move(file.table);
  ds.columns = int16_t(file.columns);
  ds.lines = file.lines;
  ds.labels = std::move(file.labels);
  ds.labels.emplace_back();
  ds.blank = file.blank;
  ds.labelsInFile = file.labelsInFile;
  ds.labelsAreText = file.labelsAreText;
  ds.fileName = path;
  ds.lullFlags.assign(std::size_t(file.lines), 0);
  ds.saveName.clear();

  loadLabelsDialog(ds, settings);
  ds.haveLabelForm = true;
  ds.undo = UndoSnapshot{};
  // Automatic-mode state carries over only while it still fits the new table.
  if (!ds.turboStateFits()) {
    ds.Turbo = false;
    ds.sensors = 0;
    ds.sensorCol.clear();
    ds.basePoints.clear();
    ds.basePointLines = 0;
  }
  ds.selStart = ds.selEnd = ds.selAnchor = 0;
  ds.curCol = 0;
  ds.pickRow = ds.grabRow = ds.dragRow = ds.dropRow = -1;
  ds.curSensor = -1;
  ds.chainOn = false;
  for (PaneState& pane : ds.pane) pane.chosen = 0;
}

}  // namespace

char delimiterForOpenFilter(int filterIndex) {
  if (filterIndex == 1) return ' ';
  if (filterIndex == 2) return '\t';
  return ',';
}

void readLabels(DataSet& ds, std::string_view line, char delim) {
  std::vector<std::string> labels = splitLabels(line, delim);
  ds.labelsAreText = labelsHaveText(labels) ? 1 : 0;
  if (ds.columns == 0 && labels.size() <= std::size_t(kMaxColumns)) ds.columns = int16_t(labels.size());
  ds.labels = std::move(labels);
  ds.labels.emplace_back();
}

OpenResult openDataFile(DataSet& ds, const std::string& path, const OpenOptions& opt, Messages& messages,
                        Progress& progress, const Settings& settings) {
  const std::string previousStatus = progress.currentStatus();
  progress.status("Setting up memory");
  auto refuse = [&](const Rejection& r) {
    messages.ask(r.text, r.title, Buttons::OK, r.icon);
    progress.status(previousStatus);
    return OpenResult{};
  };

  FileBytes file;
  if (!file.load(path)) return refuse(Rejection{file.error()});
  ParsedFile parsed;
  FileReader reader(file.bytes(), opt, messages, progress, settings);
  if (auto rejected = reader.read(parsed, ds.blank, ds.zeroOut)) return refuse(*rejected);

  const bool foreign = parsed.foreign;
  takeOver(ds, std::move(parsed), path, settings);
  progress.status(modeStatus(ds));
  return OpenResult{true, foreign};
}

}  // namespace xylo

#include "batch_import.h"

#include <charconv>
#include <cstdio>

#include "io/file_bytes.h"
#include "io/import_table.h"
#include "models/label_dialog.h"
#include "models/open_file.h"

namespace xylo::batch {
namespace {

// Shows a rejection as the desktop would and gives the exit status of a rejected input.
int rejected(RunEnvironment& env, const ReadMessage& m) {
  env.messages.ask(m.text, m.title, Buttons::OK, m.icon);
  return kInputRejected;
}

std::optional<ImportedTable> importFile(const std::string& path, const ImportOptions& options,
                                        RunEnvironment& env, int& status) {
  FileBytes bytes;
  if (!bytes.load(path)) {
    status = rejected(env, ReadMessage{path + ": " + bytes.error(), kImportErrorTitle, Icon::Critical});
    return std::nullopt;
  }
  ImportResult result = importLoggerFile(bytes.bytes(), options, env.progress);
  if (auto* refused = std::get_if<ReadMessage>(&result)) {
    status = rejected(env, *refused);
    return std::nullopt;
  }
  return std::move(std::get<ImportedTable>(result));
}

void printSummary(const BatchOptions& o, RunEnvironment& env, const std::string& path,
                  const ImportSummary& s) {
  if (o.quiet) return;
  std::fprintf(env.err, "  import of %s:\n", path.c_str());
  const std::string text = summaryText(s);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    std::fprintf(env.err, "    %s\n", text.substr(at, end - at).c_str());
    at = end == std::string::npos ? text.size() : end + 1;
  }
}

// A column of --vpd-from: its 1-based number or its label; -1 when it is neither.
int columnNamed(const Workspace& ds, const std::string& text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size()) return n >= 1 && n <= ds.columns ? n - 1 : -1;
  for (int c = 0; c < ds.columns; ++c)
    if (std::size_t(c) < ds.labels.size() && ds.labels[std::size_t(c)] == text) return c;
  return -1;
}

}  // namespace

ImportOptions importOptionsFrom(const BatchOptions& o, int32_t blank) {
  ImportOptions io;
  io.extraMarkers = o.naMarkers;
  io.decimalComma = o.decimalComma;
  io.dateOrder = o.dayFirst ? DateOrder::DayFirst : o.monthFirst ? DateOrder::MonthFirst : DateOrder::Auto;
  io.fillGaps = o.fillGaps;
  if (o.shiftMinutes) io.shiftMinutes = *o.shiftMinutes;
  if (o.longitude && o.utcOffset) io.shiftMinutes = solarShiftMinutes(*o.longitude, *o.utcOffset);
  io.blank = blank;
  return io;
}

int importInput(Workspace& ds, const BatchOptions& o, const std::string& input, RunEnvironment& env,
                const Settings& settings, std::vector<char>& marked) {
  ImportOptions options = importOptionsFrom(o, ds.blank);
  options.threads = env.threads;
  int status = kDone;
  std::optional<ImportedTable> table = importFile(input, options, env, status);
  if (!table) return status;
  printSummary(o, env, input, table->summary);
  AdoptResult adoptable = toParsedFile(std::move(*table), false, ds.zeroOut);
  table.reset();
  if (auto* refused = std::get_if<ReadMessage>(&adoptable)) return rejected(env, *refused);
  AdoptableImport& a = std::get<AdoptableImport>(adoptable);
  marked = a.doNotConvert;
  const ImportTimeColumns timeColumns = a.timeColumns;
  if (a.dateCol > 0) ds.dateCol = a.dateCol;
  if (a.timeCol > 0) ds.timeCol = a.timeCol;
  adoptIntoWindow(ds, std::move(a.file), input, settings);

  ImportOptions joinOptions = options;
  joinOptions.fillGaps = false;
  for (const std::string& path : o.joins) {
    std::optional<ImportedTable> second = importFile(path, joinOptions, env, status);
    if (!second) return status;
    printSummary(o, env, path, second->summary);
    JoinResult joined = joinOnTime(ds, timeColumns, *second, ds.zeroOut);
    if (auto* refused = std::get_if<ReadMessage>(&joined)) return rejected(env, *refused);
    const JoinReport& report = std::get<JoinReport>(joined);
    marked.insert(marked.end(), report.doNotConvert.begin(), report.doNotConvert.end());
    if (!o.quiet)
      std::fprintf(env.err, "  joined %s: %d columns; rows matched: %d at the same time, %d nearby, %d not\n",
                   path.c_str(), report.added, int(report.matchedExactly), int(report.matchedNearby),
                   int(report.unmatched));
  }
  if (o.vpdFrom) {
    const int t = columnNamed(ds, o.vpdFrom->first), rh = columnNamed(ds, o.vpdFrom->second);
    if (t < 0 || rh < 0) {
      std::fprintf(env.err, "xylotrace-batch: --vpd-from %s,%s: %s is not a column of %s (it has %d)\n",
                   o.vpdFrom->first.c_str(), o.vpdFrom->second.c_str(),
                   (t < 0 ? o.vpdFrom->first : o.vpdFrom->second).c_str(), input.c_str(), int(ds.columns));
      return kBadUsage;
    }
    if (addVpdColumn(ds, t, rh, kVpdLabel, ds.zeroOut) < 0)
      return rejected(
          env, ReadMessage{"Not enough memory for the VPD column!", kImportErrorTitle, Icon::Critical});
    marked.push_back(1);
  }
  // The labels dialog holds a row for every column, the added ones too.
  if (!o.joins.empty() || o.vpdFrom) loadLabelsDialog(ds, settings);
  marked.resize(std::size_t(ds.columns), 0);
  return kDone;
}

}  // namespace xylo::batch

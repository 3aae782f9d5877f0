// libFuzzer target for the logger-file importer: the input bytes are imported on one thread and on
// several, with each date order. Checks that nothing reads or writes outside the data (the
// sanitizers), that a refusal has a message, that an accepted table has a consistent shape (every
// column one value per row, row times strictly increasing), that threads do not change the result,
// and that the table adopts, joins onto itself on time and takes a VPD column.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "io/import_table.h"
#include "io/importer.h"

namespace {

using namespace xylo;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void checkShape(const ImportedTable& t) {
  if (t.rows < 1 || t.columns.empty()) fail("empty table accepted");
  for (const ImportedColumn& c : t.columns)
    if (c.values.size() != std::size_t(t.rows)) fail("column length");
  if (!t.times.empty()) {
    if (t.times.size() != std::size_t(t.rows)) fail("row times");
    for (std::size_t r = 1; r < t.times.size(); ++r)
      if (t.times[r] <= t.times[r - 1]) fail("row times not increasing");
  }
  if (t.summary.rows != t.rows || t.summary.columns != int(t.columns.size())) fail("summary shape");
  if (summaryText(t.summary).empty()) fail("no summary");
}

bool same(const ImportedTable& a, const ImportedTable& b) {
  if (a.rows != b.rows || a.columns.size() != b.columns.size() || a.times != b.times) return false;
  for (std::size_t c = 0; c < a.columns.size(); ++c)
    if (a.columns[c].label != b.columns[c].label || a.columns[c].values != b.columns[c].values) return false;
  return a.summary.linesWithoutTime == b.summary.linesWithoutTime &&
         a.summary.missingCells == b.summary.missingCells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (DateOrder order : {DateOrder::Auto, DateOrder::DayFirst}) {
    ImportOptions options;
    options.dateOrder = order;
    options.memoryLimit = uint64_t(16) << 20;  // lying sizes are refused, not allocated
    options.parallelMinBytes = 0;
    options.threads = 1;
    options.fillGaps = size > 0 && (data[0] & 1);
    ImportResult one = importLoggerFile(input, options);
    options.threads = 3;
    ImportResult many = importLoggerFile(input, options);
    if (one.index() != many.index()) fail("threads disagree on ok");
    if (const auto* refused = std::get_if<ReadMessage>(&one)) {
      if (refused->text.empty()) fail("refused without a message");
      continue;
    }
    const ImportedTable& a = std::get<ImportedTable>(one);
    checkShape(a);
    if (!same(a, std::get<ImportedTable>(many))) fail("threads disagree on the table");

    AdoptResult adoptable =
        toParsedFile(ImportedTable(a), size > 1 && (data[1] & 1), false, uint64_t(64) << 20);
    auto* facts = std::get_if<AdoptableImport>(&adoptable);
    if (!facts) continue;
    Series ds;
    adoptParsedFile(ds, std::move(facts->file), "input");
    if (ds.columns != int(a.columns.size()) || ds.lines != a.rows) fail("adopted shape");
    const int columns = ds.columns;
    const ImportTimeColumns& tc = facts->timeColumns;
    setTimeColumns(ds, tc.rowTimeColumns(), true);
    const JoinResult joined = joinOnTime(ds, rowMillisOf(ds.times), a, false, uint64_t(64) << 20);
    if (const auto* report = std::get_if<JoinReport>(&joined)) {
      if (ds.columns != columns + report->added) fail("joined columns");
      if (report->matchedExactly + report->matchedNearby + report->unmatched != ds.lines) fail("join counts");
      if (!removeLastColumns(ds, report->added) || ds.columns != columns) fail("join not taken back");
    } else if (ds.columns != columns) {
      fail("refused join changed the data");
    }
    if (ds.columns >= 2) {
      const int vpd = addVpdColumn(ds, 0, 1, kVpdLabel, false, uint64_t(64) << 20);
      if (vpd >= 0 && (vpd != columns || ds.labels.size() != std::size_t(ds.columns) + 1)) fail("VPD column");
    }
  }
  return 0;
}

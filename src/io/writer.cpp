#include "io/writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/parallel.h"
#include "io/file_types.h"
#include "io/number_text.h"
#include "io/output_file.h"

namespace xylo {
namespace {

// A block of formatted rows, reused from batch to batch.
struct TextBlock {
  std::vector<char> data;
  std::size_t used = 0;
  int32_t firstRow = 0;
};

struct SectionFormat {
  const SeriesData& data;
  int plane;
  char delim;
  bool dots;
};

void formatRows(const SectionFormat& f, int32_t first, int32_t last, TextBlock& block) {
  const int columns = f.data.columns;
  const std::size_t rowMax = std::size_t(columns) * (kNumberTextMax + 1) + 2;
  const double blank = double(f.data.blank);
  // A value that is not finite is written as a missing one: no reader takes "Infinity" back.
  char blankText[kNumberTextMax];
  const std::size_t blankLength = f.dots ? 1 : std::size_t(numberText(blank, blankText) - blankText);
  if (f.dots) blankText[0] = '.';
  block.used = 0;
  block.firstRow = first;
  std::vector<const double*> cells(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) cells[std::size_t(c)] = f.data.dataArray.column(f.plane, c);
  for (int32_t r = first; r < last; ++r) {
    if (block.data.size() < block.used + rowMax)
      block.data.resize(std::max(block.data.size() * 2, block.used + rowMax));
    char* p = block.data.data() + block.used;
    for (int c = 0; c < columns; ++c) {
      const double v = cells[std::size_t(c)][r];
      if (f.dots && v == blank) {
        *p++ = '.';
      } else if (std::isfinite(v)) {
        p = numberText(v, p);
      } else {
        std::memcpy(p, blankText, blankLength);
        p += blankLength;
      }
      *p++ = f.delim;
    }
    *p++ = '\r';
    *p++ = '\n';
    block.used = std::size_t(p - block.data.data());
  }
}

// Row and column (0-based) of the byte at `offset` of a block that failed to be written.
void locate(const TextBlock& block, std::size_t offset, char delim, int64_t& row, int64_t& column) {
  row = block.firstRow;
  column = 0;
  for (std::size_t i = 0; i < offset && i < block.used; ++i) {
    if (block.data[i] == '\n') {
      ++row;
      column = 0;
    } else if (block.data[i] == delim) {
      ++column;
    }
  }
}

std::string errorText(int e) {
  return std::strerror(e);
}

class SectionWriter {
public:
  SectionWriter(OutputFile& file, Messages& messages, Progress& progress)
      : file_(file), messages_(messages), progress_(progress), threads_(threadCount(0)) {}

  // One section; false (message shown) when a write failed.
  bool write(const SeriesData& data, int plane, char delim, bool dots, bool withLabels);

private:
  bool fail(const TextBlock& block, std::size_t offset, char delim);

  OutputFile& file_;
  Messages& messages_;
  Progress& progress_;
  int threads_;
  Pacer pacer_;
};

bool SectionWriter::fail(const TextBlock& block, std::size_t offset, char delim) {
  int64_t row = 0, column = 0;
  locate(block, offset, delim, row, column);
  const int e = file_.errorNumber();
  messages_.ask(std::to_string(e) + " " + errorText(e) + "\r\nLine " + std::to_string(row) + "\r\nColumn " +
                    std::to_string(column),
                kWriteErrorTitle, Buttons::OK, Icon::Critical);
  return false;
}

bool SectionWriter::write(const SeriesData& data, int plane, char delim, bool dots, bool withLabels) {
  if (withLabels) {
    std::string line;
    for (int c = 0; c < data.columns; ++c) {
      if (std::size_t(c) < data.labels.size()) line += data.labels[std::size_t(c)];
      line += delim;
    }
    line += "\r\n";
    if (!file_.write(line)) {
      TextBlock none;
      return fail(none, 0, delim);
    }
  }
  const SectionFormat format{data, plane, delim, dots};
  const int32_t rows = data.lines;
  const int32_t blockRows = std::max<int32_t>(64, 65536 / std::max<int>(1, data.columns));
  const int64_t blocks = (int64_t(rows) + blockRows - 1) / blockRows;
  const int threads = int64_t(rows) * data.columns < 200000 ? 1 : threads_;
  const int perBatch = threads * 2;
  // Two batches: one is formatted by all threads while the other is being written.
  std::vector<TextBlock> batch[2] = {std::vector<TextBlock>(std::size_t(perBatch)),
                                     std::vector<TextBlock>(std::size_t(perBatch))};
  int batchBlocks[2] = {0, 0};
  bool failed = false;
  std::atomic<bool> outOfMemory{false};
  std::size_t failedBlock = 0, failedOffset = 0;
  std::thread writer;
  auto writeBatch = [&](int which) {
    for (int i = 0; i < batchBlocks[which]; ++i) {
      TextBlock& b = batch[which][std::size_t(i)];
      std::size_t written = 0;
      if (!file_.write(b.data.data(), b.used, &written)) {
        failed = true;
        failedBlock = std::size_t(i);
        failedOffset = written;
        return;
      }
    }
  };
  int which = 0;
  int failedBatch = 0;
  for (int64_t first = 0; first < blocks; first += perBatch) {
    const int count = int(std::min<int64_t>(perBatch, blocks - first));
    runTasks(count, threads, [&](int i) {
      const int64_t block = first + i;
      const int32_t r0 = int32_t(block * blockRows);
      try {
        formatRows(format, r0, int32_t(std::min<int64_t>(rows, r0 + int64_t(blockRows))),
                   batch[which][std::size_t(i)]);
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      }
    });
    batchBlocks[which] = count;
    if (writer.joinable()) writer.join();
    if (outOfMemory) {
      messages_.ask(std::to_string(ENOMEM) + errorText(ENOMEM), kSavefileErrorTitle, Buttons::OK,
                    Icon::Critical);
      return false;
    }
    if (failed) {
      failedBatch = 1 - which;
      break;
    }
    try {
      writer = std::thread(writeBatch, which);
    } catch (const std::system_error&) {
      writeBatch(which);  // no thread to be had: write it here
    }
    failedBatch = which;
    which = 1 - which;
    if (pacer_.due()) progress_.processEvents();
  }
  if (writer.joinable()) writer.join();
  if (failed) return fail(batch[failedBatch][failedBlock], failedOffset, delim);
  return true;
}

void copyParameterColumns(SeriesData& data, const LabelDialogState& labels) {
  for (int c = 0; c < data.columns; ++c) {
    if (!labels.isParameterColumn(c)) continue;
    const double* in = data.dataArray.column(kUnconverted, c);
    std::copy(in, in + data.lines, data.dataArray.column(kBaseline, c));
    std::copy(in, in + data.lines, data.dataArray.column(kConverted, c));
  }
}

}  // namespace

char delimiterForSaveType(int typeIndex) {
  return fileTypeAt(typeIndex).delim;
}

std::string forceExtension(const std::string& path, int typeIndex) {
  const char* ext = fileTypeAt(typeIndex).extension;
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= nameStart) return path.substr(0, dot) + ext;
  return path + ext;
}

std::string headerLine(const SeriesData& data, bool withLabels, const SaveContents& c, char delim,
                       const std::string& longDate, const NumberLocale& loc) {
  std::string date = longDate;
  std::replace(date.begin(), date.end(), '\r', ' ');  // the header is one line
  std::replace(date.begin(), date.end(), '\n', ' ');
  std::string h = "Xylotrace output: " + date;
  h += delim;
  h += contentsWord(c);
  h += delim;
  h += std::to_string(data.columns) + " columns";
  h += delim;
  h += std::to_string(data.lines) + " rows each";
  h += delim;
  h += withLabels ? "with labels" : "without labels";
  h += delim;
  h += c.dots ? std::string("blank='.'") : "blank='" + formatInteger(data.blank, loc) + "'";
  return h;
}

bool writeDataFile(SeriesData& data, const LabelDialogState& labels, const std::string& path, char delim,
                   const SaveContents& c, const std::string& longDate, const NumberLocale& loc,
                   Messages& messages, Progress& progress) {
  if (!data.hasData()) {
    messages.beep();
    return false;
  }
  const std::string previousStatus = progress.currentStatus();
  progress.status(kWritingStatus);
  auto finish = [&](bool ok) {
    progress.status(previousStatus);
    return ok;
  };

  copyParameterColumns(data, labels);

  OutputFile file;
  if (!file.create(path)) {
    const int e = file.errorNumber();
    // What the system said (permission denied, folder missing ...); "in use" only for a busy file.
    messages.ask(isFileBusy(e) ? std::string(kFileInUse) : errorText(e), kCannotSaveTitle, Buttons::OK,
                 Icon::Critical);
    return finish(false);
  }
  auto savefileError = [&] {
    const int e = file.errorNumber();
    messages.ask(std::to_string(e) + errorText(e), kSavefileErrorTitle, Buttons::OK, Icon::Critical);
    file.discard();
    return finish(false);
  };
  const bool withLabels = labels.saveBox;
  if (c.header && !file.write(headerLine(data, withLabels, c, delim, longDate, loc) + "\r\n"))
    return savefileError();

  SectionWriter sections(file, messages, progress);
  const bool chosen[3] = {c.in, c.base, c.out};
  for (int plane = kUnconverted; plane <= kConverted; ++plane) {
    if (!chosen[plane - 1]) continue;
    // A section that fails part-way ends the save: the old file stays, nothing reports success.
    if (!sections.write(data, plane, delim, c.dots, withLabels)) {
      file.discard();
      return finish(false);
    }
    if (plane != kConverted && !file.write("\r\n")) return savefileError();
  }
  if (!file.commit()) return savefileError();
  return finish(true);
}

}  // namespace xylo

#include "io/writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/parallel.h"
#include "io/cell_text.h"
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
  const Series& data;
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
  bool write(const Series& data, int plane, char delim, bool dots, bool withLabels);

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

bool SectionWriter::write(const Series& data, int plane, char delim, bool dots, bool withLabels) {
  if (withLabels) {
    std::string line;
    for (int c = 0; c < data.columns; ++c) {
      if (std::size_t(c) < data.labels.size()) line += labelField(data.labels[std::size_t(c)], delim);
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
  auto rowsOf = [&](int64_t block, TextBlock& into) {
    const auto r0 = int32_t(block * blockRows);
    formatRows(format, r0, int32_t(std::min<int64_t>(rows, int64_t(r0) + blockRows)), into);
  };
  auto outOfMemory = [&] {
    messages_.ask(std::to_string(ENOMEM) + errorText(ENOMEM), kSavefileErrorTitle, Buttons::OK,
                  Icon::Critical);
    return false;
  };

  // A small section, or no thread to be had: each block formatted and written in turn, here.
  auto inTurn = [&](int64_t from) {
    TextBlock block;
    for (int64_t i = from; i < blocks; ++i) {
      try {
        rowsOf(i, block);
      } catch (const std::bad_alloc&) {
        return outOfMemory();
      }
      std::size_t written = 0;
      if (!file_.write(block.data.data(), block.used, &written)) return fail(block, written, delim);
      if (pacer_.due()) progress_.processEvents();
    }
    return true;
  };
  if (int64_t(rows) * data.columns < 200000) return inTurn(0);

  // The workers format blocks in the order they take them, into a ring of slots; this thread
  // writes them in the file's order and frees their slots. Block i uses slot i % slots, free
  // once block i - slots is written.
  const int64_t slots = std::min<int64_t>(blocks, int64_t(threads_) * 4);
  std::vector<TextBlock> ring(static_cast<std::size_t>(slots));
  std::vector<int64_t> holds(static_cast<std::size_t>(slots), -1);  // the block formatted in each slot
  std::mutex m;
  // Block i waits on its slot for block i - slots to be written. With more slots than workers no
  // two blocks wait on one slot at once, so a write wakes one worker, not all of them.
  std::vector<std::condition_variable> slotFree(static_cast<std::size_t>(slots));
  std::condition_variable blockReady;
  int64_t writtenBlocks = 0;
  bool stop = false, noMemory = false;
  std::atomic<int64_t> next{0};
  auto work = [&] {
    for (;;) {
      const int64_t i = next++;
      if (i >= blocks) return;
      const auto slot = std::size_t(i % slots);
      {
        std::unique_lock<std::mutex> lock(m);
        slotFree[slot].wait(lock, [&] { return stop || i < writtenBlocks + slots; });
        if (stop) return;
      }
      bool formatted = true;
      try {
        rowsOf(i, ring[slot]);
      } catch (const std::bad_alloc&) {
        formatted = false;
      }
      {
        std::lock_guard<std::mutex> lock(m);
        if (formatted) {
          holds[slot] = i;
        } else {
          noMemory = stop = true;
        }
      }
      blockReady.notify_one();
      if (!formatted) return;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads_; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the workers started share the blocks
    }
  }
  if (pool.empty()) return inTurn(0);

  bool failed = false;
  std::size_t failedSlot = 0, failedOffset = 0;
  for (int64_t i = 0; i < blocks && !failed; ++i) {
    const auto slot = std::size_t(i % slots);
    {
      std::unique_lock<std::mutex> lock(m);
      while (!stop && holds[slot] != i) {
        if (!blockReady.wait_for(lock, std::chrono::milliseconds(40),
                                 [&] { return stop || holds[slot] == i; })) {
          lock.unlock();
          progress_.processEvents();
          lock.lock();
        }
      }
      if (stop) break;
    }
    std::size_t written = 0;
    if (!file_.write(ring[slot].data.data(), ring[slot].used, &written)) {
      failed = true;
      failedSlot = slot;
      failedOffset = written;
      break;
    }
    {
      std::lock_guard<std::mutex> lock(m);
      writtenBlocks = i + 1;
    }
    slotFree[slot].notify_all();
    if (pacer_.due()) progress_.processEvents();
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;  // workers still waiting for a slot give up; all blocks are written or it failed
  }
  for (std::condition_variable& free : slotFree) free.notify_all();
  for (std::thread& t : pool) t.join();
  if (noMemory) return outOfMemory();
  if (failed) return fail(ring[failedSlot], failedOffset, delim);
  return true;
}

void copyParameterColumns(Series& data) {
  for (int c = 0; c < data.columns; ++c) {
    if (!data.isParameterColumn(c)) continue;
    const double* in = data.dataArray.read(kUnconverted, c);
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

std::string headerLine(const Series& data, bool withLabels, const SaveContents& c, char delim,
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

bool writeDataFile(Series& data, const std::string& path, char delim, const SaveContents& c,
                   const std::string& longDate, const NumberLocale& loc, Messages& messages,
                   Progress& progress) {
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

  copyParameterColumns(data);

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
  const bool withLabels = data.saveLabels;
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

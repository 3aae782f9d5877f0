// libFuzzer target for the reader: the input bytes are parsed as a data file with each of the
// three delimiters, on one thread and on several, and adopted as the window adopts a file. Checks that
// nothing reads or writes outside the table (the sanitizers), that a rejected file leaves the previous data
// set as it was, that an accepted one has a consistent shape, that threads do not change the result, and that
// what was accepted saves and opens again with the same shape.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "io/file_bytes.h"
#include "io/reader.h"
#include "io/writer.h"
#include "models/open_file.h"
#include "workspace/workspace.h"

namespace {

using namespace xylo;

class CountingMessages : public Messages {
public:
  int count = 0;
  Answer ask(const std::string&, const std::string&, Buttons, Icon) override {
    ++count;
    return Answer::OK;
  }
  void beep() override {}
};

class FixedSettings : public Settings {
public:
  std::optional<std::string> read(const std::string& key) const override {
    if (key == "Blank") return std::string("-3");
    return std::nullopt;
  }
  void save(const std::string&, const std::string&) override {}
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Shape and every cell, so that a rejected open can be shown to have changed nothing.
std::string fingerprint(const Workspace& ds) {
  std::string s = std::to_string(ds.columns) + "|" + std::to_string(ds.lines) + "|" +
                  std::to_string(ds.blank) + "|" + std::to_string(ds.labelsInFile) + "|" + ds.fileName + "|";
  for (const auto& l : ds.labels) s += l + ";";
  if (ds.hasData()) {
    for (int p = 1; p <= 3; ++p)
      for (int c = 0; c < ds.columns; ++c)
        for (int32_t r = 0; r < ds.lines; ++r) {
          const double v = ds.at(p, c, r);
          s.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
  }
  return s;
}

void checkShape(const Workspace& ds) {
  if (ds.columns < 1 || ds.lines < 1) fail("empty table accepted");
  if (ds.dataArray.columns() != ds.columns || ds.dataArray.lines() != ds.lines) fail("table size");
  if (ds.labels.size() != std::size_t(ds.columns) + 1 || !ds.labels.back().empty()) fail("labels");
  if (ds.lullFlags.size() != std::size_t(ds.lines)) fail("lull flags");
  if (ds.labelForm.rowTexts.size() != std::size_t(ds.columns) ||
      ds.doNotConvert.size() != std::size_t(ds.columns))
    fail("labels dialog rows");
  if (!ds.saveName.empty()) fail("save name kept");
}

// The one file the target writes: the saved copy of what was accepted, to show that it opens again.
struct SavedFile {
  std::string path;
  SavedFile() {
    path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/xylotrace-fuzz-" +
           std::to_string(getpid()) + "-saved.csv";
  }
  ~SavedFile() { std::remove(path.c_str()); }
};

const std::string& savedPath() {
  static SavedFile f;
  return f.path;
}

// Parses `bytes` and adopts the file into `ds` as the window does; the rejection otherwise.
std::optional<ReadMessage> open(Workspace& ds, std::string_view bytes, const OpenOptions& opt,
                                const Settings& settings, Progress& progress) {
  ReadResult result = parseDataFile(bytes, readOptionsFor(ds, opt, settings), progress);
  if (auto* rejected = std::get_if<ReadMessage>(&result)) return *rejected;
  adoptIntoWindow(ds, std::get<ParsedFile>(std::move(result)), "input", settings);
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FixedSettings settings;
  SilentProgress progress;
  for (char delim : {' ', '\t', ','}) {
    OpenOptions opt;
    opt.delim = delim;
    opt.memoryLimit = uint64_t(16) << 20;  // lying headers are refused, not allocated
    opt.parallelMinBytes = 0;

    // One thread, into a window that holds a previous file.
    Workspace one;
    opt.threads = 1;
    OpenOptions previousOpt = opt;
    previousOpt.delim = ',';
    if (open(one, "A,B\r\n1,2\r\n3,.\r\n", previousOpt, settings, progress)) fail("previous file");
    const std::string before = fingerprint(one);
    if (const auto rejected = open(one, input, opt, settings, progress)) {
      if (fingerprint(one) != before) fail("rejected open changed the data set");
      if (rejected->text.empty()) fail("rejected without a message");
      continue;
    }
    checkShape(one);

    // Several threads give the same table.
    Workspace many;
    opt.threads = 3;
    if (open(many, input, opt, settings, progress)) fail("threads disagree on ok");
    if (fingerprint(many) != fingerprint(one)) fail("threads disagree on the table");

    // What was accepted saves and opens again with the same shape.
    SaveContents all;
    all.in = all.base = all.out = true;
    all.dots = size > 0 && (data[0] & 1);
    one.saveLabels = size > 0 && (data[0] & 2);
    CountingMessages messages;
    if (!writeDataFile(one, savedPath(), delim, all, "today", NumberLocale::english(), messages, progress))
      fail("save failed");
    FileBytes saved;
    if (!saved.load(savedPath())) fail("saved file cannot be read");
    Workspace back;
    ReadResult again = parseDataFile(saved.bytes(), readOptionsFor(back, opt, settings), progress);
    const auto* reopened = std::get_if<ParsedFile>(&again);
    if (!reopened) fail("saved file does not open");
    if (reopened->columns != one.columns || reopened->lines != one.lines)
      fail("saved file opens with another shape");
    if (!reopened->messages.empty()) fail("saved file opens with a message");
  }
  return 0;
}

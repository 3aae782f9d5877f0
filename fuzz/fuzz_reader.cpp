// libFuzzer target for the reader: the input bytes are opened as a data file with each of the
// three delimiters, on one thread and on several. Checks that nothing reads or writes outside
// the table (the sanitizers), that a rejected file leaves the previous data set as it was, that
// an accepted one has a consistent shape, that threads do not change the result, and that what
// was accepted saves and opens again with the same shape.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dataset.h"
#include "models/open_file.h"
#include "io/writer.h"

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
std::string fingerprint(const DataSet& ds) {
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

void checkShape(const DataSet& ds) {
  if (ds.columns < 1 || ds.lines < 1) fail("empty table accepted");
  if (ds.dataArray.columns() != ds.columns || ds.dataArray.lines() != ds.lines) fail("table size");
  if (ds.labels.size() != std::size_t(ds.columns) + 1 || !ds.labels.back().empty()) fail("labels");
  if (ds.lullFlags.size() != std::size_t(ds.lines)) fail("lull flags");
  if (ds.labelForm.rowTexts.size() != std::size_t(ds.columns) ||
      ds.labelForm.checks.size() != std::size_t(ds.columns))
    fail("labels dialog rows");
  if (!ds.saveName.empty()) fail("save name kept");
}

struct Files {
  std::string input, previous, saved;
  Files() {
    const std::string base = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                             "/xylotrace-fuzz-" + std::to_string(getpid());
    input = base + "-in";
    previous = base + "-prev.csv";
    saved = base + "-saved.csv";
    if (FILE* f = std::fopen(previous.c_str(), "wb")) {
      std::fputs("A,B\r\n1,2\r\n3,.\r\n", f);
      std::fclose(f);
    }
  }
  ~Files() {
    std::remove(input.c_str());
    std::remove(previous.c_str());
    std::remove(saved.c_str());
  }
};

Files& files() {
  static Files f;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Files& f = files();
  if (FILE* out = std::fopen(f.input.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  FixedSettings settings;
  SilentProgress progress;
  for (char delim : {' ', '\t', ','}) {
    OpenOptions opt;
    opt.delim = delim;
    opt.memoryLimit = uint64_t(16) << 20;  // lying headers are refused, not allocated
    opt.parallelMinBytes = 0;

    // One thread, into a window that holds a previous file.
    CountingMessages messages;
    DataSet one;
    opt.threads = 1;
    if (!openDataFile(one, f.previous, opt, messages, progress, settings).ok) fail("previous file");
    const std::string before = fingerprint(one);
    const OpenResult res = openDataFile(one, f.input, opt, messages, progress, settings);
    if (!res.ok) {
      if (fingerprint(one) != before) fail("rejected open changed the data set");
      if (messages.count == 0) fail("rejected without a message");
      continue;
    }
    checkShape(one);

    // Several threads give the same table.
    DataSet many;
    opt.threads = 3;
    CountingMessages manyMessages;
    if (!openDataFile(many, f.input, opt, manyMessages, progress, settings).ok)
      fail("threads disagree on ok");
    if (fingerprint(many) != fingerprint(one)) fail("threads disagree on the table");

    // What was accepted saves and opens again with the same shape.
    SaveContents all;
    all.in = all.base = all.out = true;
    all.dots = size > 0 && (data[0] & 1);
    one.labelForm.saveBox = size > 0 && (data[0] & 2);
    if (!writeDataFile(one, f.saved, delim, all, "today", NumberLocale::english(), messages, progress))
      fail("save failed");
    DataSet back;
    CountingMessages backMessages;
    if (!openDataFile(back, f.saved, opt, backMessages, progress, settings).ok)
      fail("saved file does not open");
    if (back.columns != one.columns || back.lines != one.lines) fail("saved file opens with another shape");
    if (backMessages.count != 0) fail("saved file opens with a message");
  }
  return 0;
}

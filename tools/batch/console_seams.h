#pragma once
// The desktop's message boxes, progress texts and settings store, for a run without a window:
// messages and progress go to standard error, settings stay in memory.

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/seams.h"

namespace xylo::batch {

// A message shown this often in one file's run is not printed again until the run ends.
inline constexpr std::size_t kMessageRepeatLimit = 1000;

// Prints every message as "TITLE: TEXT" (one blank after a title that ends in ":") and answers
// it as a user who presses OK would, or Cancel to questions that offer it when `stopOnError`.
// An equation failing on every operation of every row would otherwise print billions of lines:
// past kMessageRepeatLimit identical messages (same title and text) the message is counted, not
// printed, and endFile prints it once more as "TITLE: TEXT (N times in all)".
class ConsoleMessages : public Messages {
public:
  ConsoleMessages(std::FILE* out, bool stopOnError) : out_(out), stopOnError_(stopOnError) {}
  Answer ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override;
  void beep() override {}
  // The end of one file's run: each message held back gets its line with the total count, in
  // the order they were first held back, and the counts start again.
  void endFile();

private:
  std::FILE* out_;
  bool stopOnError_;
  std::unordered_map<std::string, std::size_t> counts_;        // title, a NUL, text -> times asked
  std::vector<std::pair<std::string, std::string>> heldBack_;  // key and printed line
};

// Status texts as they change (indented, apart from messages) and the row counter at most twice a
// second; nothing when quiet. A text shown already for the current file is not shown again: that
// is a command putting back the status it found.
class ConsoleProgress : public Progress {
public:
  ConsoleProgress(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {}
  void status(const std::string& text) override;
  std::string currentStatus() const override { return status_; }
  void rowCounter(int64_t row) override;
  // The line that starts the next file's messages. Each file starts with no status text, as a new
  // window does, so what the previous file left is neither put back nor held against the next.
  void note(const std::string& text);

private:
  std::FILE* out_;
  bool quiet_;
  std::string status_;
  std::set<std::string> shownForFile_;
  std::chrono::steady_clock::time_point lastRowPrint_ = std::chrono::steady_clock::now();
};

// A settings store that is never persisted and starts empty, so every reader falls back to its
// built-in default: the command line alone decides a run.
class BuiltInSettings : public Settings {
public:
  std::optional<std::string> read(const std::string& key) const override;
  void save(const std::string& key, const std::string& value) override { values_[key] = value; }

private:
  std::map<std::string, std::string> values_;
};

// The message as printed: title, separator, text with its CR LF line breaks as plain line ends.
std::string consoleMessageLine(const std::string& title, const std::string& text);

}  // namespace xylo::batch

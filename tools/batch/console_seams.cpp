#include "console_seams.h"

namespace xylo::batch {

std::string consoleMessageLine(const std::string& title, const std::string& text) {
  std::string line = title;
  line += (!title.empty() && title.back() == ':') ? " " : ": ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i];
  }
  return line;
}

namespace {

// Distinct messages counted at once. Each row's equation messages name the row, so a long run
// meets many; past this the counts of messages not yet held back are forgotten (they have all
// been printed), which keeps the memory small at the price of a rare message that recurs
// only after ten thousand others being printed more than the limit.
constexpr std::size_t kMaxCountedMessages = 10000;

}  // namespace

Answer ConsoleMessages::ask(const std::string& text, const std::string& title, Buttons buttons,
                            Icon /*icon*/) {
  std::string key = title;
  key += '\0';
  key += text;
  auto it = counts_.find(key);
  if (it == counts_.end()) {
    if (counts_.size() >= kMaxCountedMessages) {
      std::erase_if(counts_, [](const auto& entry) { return entry.second <= kMessageRepeatLimit; });
    }
    it = counts_.emplace(std::move(key), 0).first;
  }
  const std::size_t count = ++it->second;
  if (count <= kMessageRepeatLimit) {
    std::fprintf(out_, "%s\n", consoleMessageLine(title, text).c_str());
  } else if (count == kMessageRepeatLimit + 1) {
    heldBack_.emplace_back(it->first, consoleMessageLine(title, text));
  }
  switch (buttons) {
    case Buttons::OK:
      return Answer::OK;
    case Buttons::OKCancel:
      return stopOnError_ ? Answer::Cancel : Answer::OK;
    case Buttons::YesNoCancel:
      // Nobody can answer a save question in a batch run; Cancel changes nothing.
      return Answer::Cancel;
    case Buttons::YesNo:
      // Nobody can say Yes in a batch run.
      return Answer::No;
  }
  return Answer::OK;
}

void ConsoleMessages::endFile() {
  for (const auto& [key, line] : heldBack_) {
    std::fprintf(out_, "%s (%zu times in all)\n", line.c_str(), counts_[key]);
  }
  heldBack_.clear();
  counts_.clear();
}

void ConsoleProgress::status(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  if (!quiet_ && !text.empty() && shownForFile_.insert(text).second) {
    std::fprintf(out_, "  %s\n", text.c_str());
    std::fflush(out_);
  }
}

void ConsoleProgress::rowCounter(int64_t row) {
  if (quiet_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastRowPrint_ < std::chrono::milliseconds(500)) return;
  lastRowPrint_ = now;
  std::fprintf(out_, "    row %lld\n", static_cast<long long>(row));
  std::fflush(out_);
}

void ConsoleProgress::note(const std::string& text) {
  shownForFile_.clear();
  status_.clear();
  if (quiet_) return;
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

std::optional<std::string> BuiltInSettings::read(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace xylo::batch

#pragma once
// Fakes of the core's seams: they record every call and give scripted answers.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/seams.h"

namespace xylo::testing {

struct MessageCall {
  std::string text;
  std::string title;
  Buttons buttons;
  Icon icon;
};

class FakeMessages : public Messages {
public:
  std::vector<MessageCall> calls;
  std::deque<Answer> answers;  // next answers; when empty, OK (Yes to YesNoCancel, No to YesNo)
  int beeps = 0;
  Answer ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override;
  void beep() override { ++beeps; }
};

class FakeProgress : public Progress {
public:
  std::vector<std::string> statuses;
  int64_t lastRow = -1;
  int rowCalls = 0;
  int eventCalls = 0;
  void status(const std::string& text) override { statuses.push_back(text); }
  std::string currentStatus() const override { return statuses.empty() ? std::string() : statuses.back(); }
  void rowCounter(int64_t row) override {
    lastRow = row;
    ++rowCalls;
  }
  void processEvents() override { ++eventCalls; }
};

class MapSettings : public Settings {
public:
  std::map<std::string, std::string> values;
  std::vector<std::string> writes;  // keys in the order written
  std::optional<std::string> read(const std::string& key) const override;
  void save(const std::string& key, const std::string& value) override;
};

// Records the window hooks as short texts. A fake of a wider host (the chart view's ViewHost)
// derives from RecordingHooksOf<thatHost> and records its own calls in the same list.
template <typename Hooks>
class RecordingHooksOf : public Hooks {
public:
  std::vector<std::string> calls;  // "redraw 0 1", "skip", "busy 1", "focus", "save", "undo"
  void redraw(int pane, bool move) override {
    calls.push_back("redraw " + std::to_string(pane) + (move ? " 1" : " 0"));
  }
  void skip() override { calls.push_back("skip"); }
  void setBusy(bool busy) override { calls.push_back(busy ? "busy 1" : "busy 0"); }
  void focusChart() override { calls.push_back("focus"); }
  void saveStateChanged() override { calls.push_back("save"); }
  void undoStateChanged() override { calls.push_back("undo"); }
};

using RecordingHooks = RecordingHooksOf<WindowHooks>;

}  // namespace xylo::testing

#pragma once
// The small interfaces through which the core talks to the user. The desktop program implements
// them with Qt; tests implement them with fakes that record calls and give scripted answers.

#include <cstdint>
#include <optional>
#include <string>

namespace xylo {

// YesNo is a question that changes nothing unless answered Yes; No is its default button.
enum class Buttons { OK, OKCancel, YesNoCancel, YesNo };
enum class Icon { None, Critical, Exclamation, Information };
enum class Answer { OK, Cancel, Yes, No };

class Messages {
public:
  virtual ~Messages() = default;
  virtual Answer ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon) = 0;
  virtual void beep() = 0;
};

// Status texts and the row counter of long operations. Callers throttle: these are called at a
// bounded rate, never once per row.
class Progress {
public:
  virtual ~Progress() = default;
  virtual void status(const std::string& /*text*/) {}
  virtual std::string currentStatus() const { return {}; }
  virtual void rowCounter(int64_t /*row*/) {}
  // Lets pending user-interface events run (the desktop processes its event queue).
  virtual void processEvents() {}
  // The user asked a long operation to stop (Cancel beside its progress); polled at the same
  // bounded rate.
  virtual bool cancelRequested() { return false; }
};

// Per-user settings store, application "Xylotrace", section "Settings".
class Settings {
public:
  virtual ~Settings() = default;
  virtual std::optional<std::string> read(const std::string& key) const = 0;
  virtual void save(const std::string& key, const std::string& value) = 0;
  std::string read(const std::string& key, const std::string& fallback) const {
    auto v = read(key);
    return v ? *v : fallback;
  }
};

// Calls from the engine into the view and the window: redraw a pane, advance the selection,
// the busy pointer, focus, and the enabling of Save and Undo. Defaults do nothing.
class WindowHooks {
public:
  virtual ~WindowHooks() = default;
  virtual void redraw(int /*pane*/, bool /*move*/) {}
  virtual void skip() {}
  virtual void setBusy(bool /*busy*/) {}
  virtual void focusChart() {}
  virtual void saveStateChanged() {}  // saveCheck changed: File > Save enabled exactly when it is false
  virtual void undoStateChanged() {}  // undo.valid changed: caption "&Undo" / "Can't Undo"
};

// Null implementations for headless runs.
class SilentProgress : public Progress {};
class NoHooks : public WindowHooks {};

}  // namespace xylo

#pragma once
// A main window stand-in for the dialog tests: a plain widget with a data set, recording
// messages and the calls the dialogs make on their window; and the grab of a dialog's picture.

#include <QByteArray>
#include <QPixmap>
#include <QWidget>
#include <deque>
#include <string>
#include <vector>

#include "app/window_api.h"
#include "core/seams.h"
#include "engine/context.h"
#include "workspace/workspace.h"

namespace xylo::testing {

class RecordedMessages : public Messages {
public:
  struct Call {
    std::string text;
    std::string title;
    Icon icon;
  };
  std::vector<Call> calls;
  Answer ask(const std::string& text, const std::string& title, Buttons /*buttons*/, Icon icon) override {
    calls.push_back({text, title, icon});
    return Answer::OK;
  }
  void beep() override { calls.push_back({"beep", "", Icon::None}); }
};

class FakeMainWindow : public QWidget, public app::MainWindowApi {
public:
  Workspace ds;
  RecordedMessages messages;
  SilentProgress progress;
  NoHooks hooks;
  EngineContext ctx{messages, progress, hooks};
  std::vector<std::string> calls;  // "updateLabels", "varList 0", "mode 1", "equation", "redraw 0", ...

  QWidget* widget() override { return this; }
  Workspace& dataSet() override { return ds; }
  EngineContext& engineContext() override { return ctx; }
  void varListChange(int index) override {
    calls.push_back(std::string("varList ").append(std::to_string(index)));
  }
  void updateLabels() override {
    // The row texts become the column labels, as the real window does.
    for (std::size_t i = 0; i < ds.labelForm.rowTexts.size() && i < ds.labels.size(); ++i) {
      ds.labels[i] = ds.labelForm.rowTexts[i];
    }
    calls.push_back("updateLabels");
  }
  void setModeChangeEnabled(bool enabled) override { calls.push_back(enabled ? "mode 1" : "mode 0"); }
  void equationChanged() override { calls.push_back("equation"); }
  void redraw(int pane, bool /*move*/) override {
    calls.push_back(std::string("redraw ").append(std::to_string(pane)));
  }
  void saveStateChanged() override { calls.push_back("save"); }
  void setBusy(bool busy) override { calls.push_back(busy ? "busy 1" : "busy 0"); }
  void focusChart() override { calls.push_back("focus"); }

  // `columns` columns labelled c1, c2, ... over `lines` rows; the readings are the row numbers
  // and the baseline and output start blank.
  void load(int columns, int32_t lines) {
    ds.columns = int16_t(columns);
    ds.lines = lines;
    ds.dataArray.allocate(columns, lines);
    ds.labels.clear();
    for (int c = 0; c < columns; ++c) ds.labels.push_back(std::string("c").append(std::to_string(c + 1)));
    ds.labels.push_back("");
    for (int c = 0; c < columns; ++c) {
      for (int32_t r = 0; r < lines; ++r) {
        ds.at(kUnconverted, c, r) = r;
        ds.at(kBaseline, c, r) = ds.blank;
        ds.at(kConverted, c, r) = ds.blank;
      }
    }
  }

  // c1 a parameter column and c2, c3 probes, over four rows.
  void loadParameterAndTwoProbes() {
    load(3, 4);
    ds.rolesLoaded = true;
    ds.doNotConvert = {1, 0, 0};
  }
};

// Grabs the dialog into XYLOTRACE_SCREENSHOT_DIR when that is set, for looking at it.
inline void keepPicture(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("XYLOTRACE_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace xylo::testing

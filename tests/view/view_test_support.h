#pragma once
// A recording ViewHost and small builders of data sets for the chart view tests.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/context.h"
#include "support/fakes.h"
#include "view/view_context.h"
#include "view/view_host.h"
#include "workspace/workspace.h"

namespace xylo::testing {

// Records what the view asks the window to show, one short text per call:
// "redraw 0 1", "scroll 42", "range", "pane 0", "scale 1", "ref 1", "pointer FourWay",
// "status 1 Mode: ...", "tip ...", "zoom 1 0", "convert 1", "lists", "readouts", "edge", "focus",
// "skip", "busy 1", "save", "undo", "ask 0.5000".
class FakeViewHost : public RecordingHooksOf<ViewHost> {
public:
  explicit FakeViewHost(Workspace& ds) : ds_(ds) {}
  std::optional<std::string> changeAnswer;  // what askChangeValue returns
  std::function<void()> onScrollValueChanged;

  void scrollValueChanged() override;
  void scrollRangeChanged() override { calls.push_back("range"); }
  void paneEnabledChanged(int pane) override { calls.push_back("pane " + std::to_string(pane)); }
  void scaleFieldsChanged(int pane) override { calls.push_back("scale " + std::to_string(pane)); }
  void setRefBoxEnabled(bool enabled) override { calls.push_back(enabled ? "ref 1" : "ref 0"); }
  void setPointer(PointerShape shape) override;
  void setStatusText(int panel, const std::string& text) override {
    calls.push_back("status " + std::to_string(panel) + " " + text);
  }
  void setToolTip(const std::string& text) override { calls.push_back("tip " + text); }
  void setZoomMenus(bool in, bool out) override {
    calls.push_back(std::string("zoom ") + (in ? "1" : "0") + " " + (out ? "1" : "0"));
  }
  void setConvertEnabled(bool enabled) override { calls.push_back(enabled ? "convert 1" : "convert 0"); }
  void columnListsChanged() override { calls.push_back("lists"); }
  void readoutsChanged() override { calls.push_back("readouts"); }
  void edgeScrollStarted() override { calls.push_back("edge"); }
  std::optional<std::string> askChangeValue(const std::string& oldText) override {
    calls.push_back("ask " + oldText);
    return changeAnswer;
  }

  // Calls recorded since the last take(), then forgotten.
  std::vector<std::string> take();
  // Only the calls starting with `prefix`.
  std::vector<std::string> only(const std::string& prefix) const;

private:
  Workspace& ds_;
};

// A window with its fakes wired together.
struct ViewFixture {
  Workspace ds;
  FakeMessages messages;
  FakeProgress progress;
  FakeViewHost host{ds};
  EngineContext engine{messages, progress, host, NumberLocale::english()};
  ViewContext ctx{ds, engine, host};
};

// A test on a window with its fakes: `f`, and its data set as `ds`.
struct ViewTest : ::testing::Test {
  ViewFixture f;
  Workspace& ds = f.ds;
};

// Fills `ds` with `columns` columns of `lines` rows; plane 1 of column c at row r is value(c, r),
// planes 2 and 3 are 0. Both panes show column 0 and are enabled; W x H is 600 x 110, zoom 1.
// The row times are made from the window's date and time columns.
void makeData(Workspace& ds, int columns, int32_t lines, const std::function<double(int, int32_t)>& value);
// The row times made anew from the window's date and time columns (and the columns labelled Year
// and Second), as the window does when a file is opened or the options change.
void refreshTimes(Workspace& ds);
// Column 0 set from the list of readings (other columns get the row number).
void makeReadings(Workspace& ds, const std::vector<double>& readings, int columns = 3);
// Automatic mode on the data of `ds`: column 1 (index 0) is the only sensor and the current one,
// with baseline point flags over every row, set at `points`.
void makeSensorPoints(Workspace& ds, std::initializer_list<int32_t> points = {});

}  // namespace xylo::testing

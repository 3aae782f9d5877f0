/*
 * Supports the view tests in two ways: FakeViewHost turns calls from the view into short texts in
 * one list, in call order, and the builders fill a Workspace with known readings. makeReadings
 * goes through makeData, which also resets pane size and zoom. makeSensorPoints sizes its flags by
 * ds.lines, so the data must be made first.
 */
#include "view_test_support.h"

namespace xylo::testing {

void FakeViewHost::scrollValueChanged() {
  calls.push_back("scroll " + std::to_string(ds_.scroll.value));
  // Runs after the text is recorded, so calls made by the callback follow it in the list.
  if (onScrollValueChanged) onScrollValueChanged();
}

void FakeViewHost::setPointer(PointerShape shape) {
  // Indexed by the value of shape, so the names must keep the order of PointerShape.
  const char* names[] = {"Crosshair", "NorthSouth", "FourWay", "Busy"};
  calls.push_back(std::string("pointer ") + names[int(shape)]);
}

std::vector<std::string> FakeViewHost::take() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

std::vector<std::string> FakeViewHost::only(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    // Searching back from position 0 can match only at the start.
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  }
  return out;
}

void makeData(Workspace& ds, int columns, int32_t lines, const std::function<double(int, int32_t)>& value) {
  ds.columns = int16_t(columns);
  ds.lines = lines;
  ds.dataArray.allocate(columns, lines);
  for (int c = 0; c < columns; ++c) {
    double* x = ds.dataArray.column(kUnconverted, c);
    for (int32_t r = 0; r < lines; ++r) x[r] = value(c, r);
  }
  ds.labels.clear();
  for (int c = 0; c < columns; ++c) ds.labels.push_back("col" + std::to_string(c + 1));
  ds.labels.push_back("");
  ds.lullFlags.assign(std::size_t(lines), 0);
  for (auto& p : ds.pane) {
    p.enabled = true;
    p.chosen = 0;
  }
  ds.curCol = 0;
  ds.paneWidth = 600;
  ds.paneHeight = 110;
  ds.zoomFactor = 1;
  ds.zoomLevel = 0;
  // Comes last, because the times are made from the columns and labels filled above.
  refreshTimes(ds);
}

void refreshTimes(Workspace& ds) {
  setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
}

void makeReadings(Workspace& ds, const std::vector<double>& readings, int columns) {
  makeData(ds, columns, int32_t(readings.size()),
           [&](int c, int32_t r) { return c == 0 ? readings[std::size_t(r)] : double(r); });
}

void makeSensorPoints(Workspace& ds, std::initializer_list<int32_t> points) {
  ds.automaticMode = true;
  ds.sensors = 1;
  ds.points.sensorCol = {1};
  ds.curSensor = 0;
  ds.points.rows = ds.lines;
  std::vector<char> flags(std::size_t(ds.lines), 0);
  for (int32_t p : points) flags[std::size_t(p)] = 1;
  ds.points.setAllFlags(std::move(flags));
}

}  // namespace xylo::testing

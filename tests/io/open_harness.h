#pragma once
// Opening files in tests: the seams as fakes, and a fingerprint of a data set to show that a
// rejected file left it exactly as it was.

#include <sstream>
#include <string>

#include "core/dataset.h"
#include "models/open_file.h"
#include "support/fakes.h"

namespace xylo::testing {

struct OpenHarness {
  FakeMessages messages;
  FakeProgress progress;
  MapSettings settings;
  OpenOptions options;

  OpenResult open(DataSet& ds, const std::string& path, char delim = ',') {
    options.delim = delim;
    return openDataFile(ds, path, options, messages, progress, settings);
  }
};

// Every field the reader may touch, and every cell.
inline std::string fingerprint(const DataSet& ds) {
  std::ostringstream s;
  s << ds.columns << '|' << ds.lines << '|' << ds.blank << '|' << ds.labelsInFile << '|' << ds.labelsAreText
    << '|' << ds.fileName << '|' << ds.saveName << '|' << ds.haveLabelForm << '|' << ds.labelForm.loaded
    << '|' << ds.undo.valid << '|' << ds.Turbo << '|' << ds.selStart << '|' << ds.selEnd << '|' << ds.curCol
    << '|' << ds.pickRow << '|' << ds.lullFlags.size() << '|' << ds.points.sensorCol.size() << '|';
  for (const auto& l : ds.labels) s << l << ';';
  s << '|';
  if (ds.hasData()) {
    for (int p = 1; p <= 3; ++p)
      for (int c = 0; c < ds.columns; ++c)
        for (int32_t r = 0; r < ds.lines; ++r) s << ds.at(p, c, r) << ',';
  }
  return s.str();
}

// A column of one plane as a vector, for comparisons with an expected list.
inline std::vector<double> columnOf(const DataSet& ds, int plane, int col) {
  const double* p = ds.dataArray.column(plane, col);
  return std::vector<double>(p, p + ds.lines);
}

inline std::vector<double> rowOf(const DataSet& ds, int plane, int32_t row) {
  std::vector<double> v;
  for (int c = 0; c < ds.columns; ++c) v.push_back(ds.at(plane, c, row));
  return v;
}

}  // namespace xylo::testing

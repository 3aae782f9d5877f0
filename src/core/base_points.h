#pragma once
// Baseline points of the automatic mode: for each sensor (a probe column) one flag per row.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xylo {

struct BasePoints {
  std::vector<int32_t> sensorCol;  // 1-based column of each sensor
  std::vector<char> flags;         // sensor k, row r at k * rows + r
  int32_t rows = 0;                // rows covered per sensor
  // Per sensor: rows before the first point and after the last one hold that point's reading as
  // their baseline (the predawn methods), instead of being cleared (the lull detection).
  std::vector<char> holdEnds;
  // Per sensor: a run of at least this many rows without a reading is not bridged; on each side
  // of it the baseline holds the nearest point's reading up to the run. 0 bridges every run.
  std::vector<int32_t> longGapRows;

  // Flags of sensor k (rows of them), or null when none are allocated for it.
  const char* of(int k) const;
  char* of(int k);
  // The flag of sensor k at `row`; false outside the allocated range.
  bool at(int k, int32_t row) const;
  void set(int k, int32_t row, bool on);
  bool holds(int k) const {
    return k >= 0 && std::size_t(k) < holdEnds.size() && holdEnds[std::size_t(k)] != 0;
  }
  int32_t longGap(int k) const {
    return k >= 0 && std::size_t(k) < longGapRows.size() ? longGapRows[std::size_t(k)] : 0;
  }
  // Nearest point of sensor k at or before / at or after `row`, -1 when there is none. These
  // searches may cross long empty stretches, so they skip them a block of flags at a time.
  int32_t atOrBefore(int k, int32_t row) const;
  int32_t atOrAfter(int k, int32_t row) const;
  // One sensor per column of `columns`, every flag clear, `rowCount` rows each.
  void reset(std::vector<int32_t> columns, int32_t rowCount);
  void clear();
  // Every sensor column within 1..columns and the flags covering `lines` rows of each sensor.
  bool fits(int columns, int32_t lines) const;
};

}  // namespace xylo

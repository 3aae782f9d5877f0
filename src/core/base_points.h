#pragma once
// Baseline points of the automatic mode: for each sensor (a probe column) one flag per row.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xylo {

// The flags are kept with a count of the points per block of rows and per group of blocks, so that
// the nearest point to a row is found in a time that does not grow with the record's length,
// however far away it lies.
class BasePoints {
public:
  std::vector<int32_t> sensorCol;  // 1-based column of each sensor
  int32_t rows = 0;                // rows covered per sensor
  // Per sensor: rows before the first point and after the last one hold that point's reading as
  // their baseline (the predawn methods), instead of being cleared (the lull detection).
  std::vector<char> holdEnds;
  // Per sensor: a run of at least this many rows without a reading is not bridged; on each side
  // of it the baseline holds the nearest point's reading up to the run. 0 bridges every run.
  std::vector<int32_t> longGapRows;

  // Every flag: sensor k, row r at k * rows + r.
  const std::vector<char>& allFlags() const { return flags_; }
  // Replaces every flag (sensor k, row r at k * rows + r) and counts them again.
  void setAllFlags(std::vector<char> flags);
  // Flags of sensor k (rows of them), or null when none are allocated for it.
  const char* of(int k) const;
  // The same for writing many flags at once. The counts are out of date from then on, and the
  // searches walk the flags, until recount() is called.
  char* of(int k);
  // Counts the points again after writes through of().
  void recount();
  // The flag of sensor k at `row`; false outside the allocated range.
  bool at(int k, int32_t row) const;
  void set(int k, int32_t row, bool on);
  bool holds(int k) const {
    return k >= 0 && std::size_t(k) < holdEnds.size() && holdEnds[std::size_t(k)] != 0;
  }
  int32_t longGap(int k) const {
    return k >= 0 && std::size_t(k) < longGapRows.size() ? longGapRows[std::size_t(k)] : 0;
  }
  // Nearest point of sensor k at or before / at or after `row`, -1 when there is none. A flag
  // that holds any non-zero value counts as a point.
  int32_t atOrBefore(int k, int32_t row) const;
  int32_t atOrAfter(int k, int32_t row) const;
  // The sensor that watches column `col` (0-based), or -1.
  int sensorOf(int col) const;
  // One sensor per column of `columns`, every flag clear, `rowCount` rows each.
  void reset(std::vector<int32_t> columns, int32_t rowCount);
  void clear();
  // Every sensor column within 1..columns and the flags covering `lines` rows of each sensor.
  bool fits(int columns, int32_t lines) const;

  static constexpr int kBlockShift = 12;  // 4,096 rows per block
  static constexpr int kGroupShift = 6;   // 64 blocks per group

private:
  bool counted() const;
  int32_t blocksPerSensor() const;
  int32_t groupsPerSensor() const;

  std::vector<char> flags_;
  std::vector<uint16_t> blockPoints_;  // sensor k, block b at k * blocksPerSensor() + b
  std::vector<uint32_t> groupPoints_;  // sensor k, group g at k * groupsPerSensor() + g
  // The counts hold for these rows and this many flags; false after a write through of().
  bool counted_ = false;
  int32_t countedRows_ = 0;
  std::size_t countedFlags_ = 0;
};

}  // namespace xylo

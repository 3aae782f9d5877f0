/*
 * Keeps the baseline flags, one byte per row and sensor, and finds the nearest set flag before or
 * after a row. Counts per block and per group let a search pass over empty stretches without
 * reading their flags. set() keeps current counts in step, while the writable of() makes them
 * stale until recount(). With stale counts the searches still give the right answer, by walking
 * the flags.
 */
#include "core/base_points.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace xylo {
namespace {

constexpr int32_t kBlockRows = int32_t(1) << BasePoints::kBlockShift;
// A group covers 64 x 4,096 = 262,144 rows.
constexpr int32_t kGroupBlocks = int32_t(1) << BasePoints::kGroupShift;

// memcpy allows any address, aligned or not. Callers compare the word with zero alone, so byte
// order does not matter.
uint64_t wordAt(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The last row of block b of a sensor's `rows` flags.
int32_t endOfBlock(int32_t b, int32_t rows) {
  // Shifted in 64 bits, as the end of the last block can pass the int32_t range. With 10,000 rows,
  // block 1 ends at row 8,191 and block 2 at row 9,999.
  return int32_t(std::min<int64_t>(rows, (int64_t(b) + 1) << BasePoints::kBlockShift) - 1);
}

// The last row in lo..hi (inclusive) whose flag is set, or -1: eight flags per step.
int32_t lastSetIn(const char* f, int32_t lo, int32_t hi) {
  int32_t r = hi;
  // Single steps down to the end of an eight-row word: from hi = 20, rows 20 to 16 are read
  // singly, then 8..15 and 0..7 as words. A word with a set flag, or a rest of fewer than eight
  // rows, is left to the last loop.
  while (r >= lo && ((r + 1) & 7) != 0) {
    if (f[r]) return r;
    --r;
  }
  while (r - 7 >= lo && wordAt(f + r - 7) == 0) r -= 8;
  for (; r >= lo; --r) {
    if (f[r]) return r;
  }
  return -1;
}

// The first row in lo..hi (inclusive) whose flag is set, or -1.
int32_t firstSetIn(const char* f, int32_t lo, int32_t hi) {
  int32_t r = lo;
  // The mirror image: from lo = 5, rows 5 to 7 are read singly and the words start at row 8.
  while (r <= hi && (r & 7) != 0) {
    if (f[r]) return r;
    ++r;
  }
  while (r + 7 <= hi && wordAt(f + r) == 0) r += 8;
  for (; r <= hi; ++r) {
    if (f[r]) return r;
  }
  return -1;
}

}  // namespace

const char* BasePoints::of(int k) const {
  if (k < 0 || std::size_t(k) >= sensorCol.size() || rows <= 0) return nullptr;
  const std::size_t need = (std::size_t(k) + 1) * std::size_t(rows);
  if (flags_.size() < need) return nullptr;
  return flags_.data() + std::size_t(k) * std::size_t(rows);
}

char* BasePoints::of(int k) {
  // Later writes through the pointer cannot be noticed here, so the counts are given up at once,
  // even when the result is null.
  counted_ = false;
  return const_cast<char*>(std::as_const(*this).of(k));
}

void BasePoints::setAllFlags(std::vector<char> flags) {
  flags_ = std::move(flags);
  // Counts with the present `rows`, which must therefore be set beforehand.
  recount();
}

bool BasePoints::at(int k, int32_t row) const {
  const char* f = of(k);
  return f && row >= 0 && row < rows && f[row] != 0;
}

void BasePoints::set(int k, int32_t row, bool on) {
  // The const of() is chosen because the other one would make the counts stale.
  const char* f = std::as_const(*this).of(k);
  if (!f || row < 0 || row >= rows) return;
  char& flag = flags_[std::size_t(k) * std::size_t(rows) + std::size_t(row)];
  // The point's state stays the same, so the counts do too; the write just turns another non-zero
  // value into 1.
  if ((flag != 0) == on) {
    flag = on ? 1 : 0;
    return;
  }
  flag = on ? 1 : 0;
  if (!counted()) return;
  // For example, row 300,000 lies in block 73 and group 1 of its sensor.
  const std::size_t b = std::size_t(k) * std::size_t(blocksPerSensor()) + std::size_t(row >> kBlockShift);
  const std::size_t g =
      std::size_t(k) * std::size_t(groupsPerSensor()) + std::size_t(row >> (kBlockShift + kGroupShift));
  blockPoints_[b] = uint16_t(on ? blockPoints_[b] + 1 : blockPoints_[b] - 1);
  groupPoints_[g] = on ? groupPoints_[g] + 1 : groupPoints_[g] - 1;
}

int32_t BasePoints::blocksPerSensor() const {
  // Rounded up, so a partial last block counts: 10,000 rows make 3 blocks.
  return rows <= 0 ? 0 : int32_t((int64_t(rows) + kBlockRows - 1) >> kBlockShift);
}

int32_t BasePoints::groupsPerSensor() const {
  return (blocksPerSensor() + kGroupBlocks - 1) >> kGroupShift;
}

bool BasePoints::counted() const {
  // `rows` is public and may change without a recount, so the counts are used only while the
  // layout they were made for still holds.
  return counted_ && countedRows_ == rows && countedFlags_ == flags_.size();
}

void BasePoints::recount() {
  // The number of sensors follows from the flags themselves, not from sensorCol.
  const std::size_t sensors = rows > 0 ? flags_.size() / std::size_t(rows) : 0;
  const int32_t blocks = blocksPerSensor();
  const int32_t groups = groupsPerSensor();
  blockPoints_.assign(sensors * std::size_t(blocks), 0);
  groupPoints_.assign(sensors * std::size_t(groups), 0);
  for (std::size_t k = 0; k < sensors; ++k) {
    const char* f = flags_.data() + k * std::size_t(rows);
    for (int32_t b = 0; b < blocks; ++b) {
      const int32_t lo = b << kBlockShift;
      const auto hi = int32_t(std::min<int64_t>(rows, int64_t(lo) + kBlockRows));
      uint32_t n = 0;
      for (int32_t r = lo; r < hi; ++r) n += f[r] != 0 ? 1 : 0;
      // A block holds at most 4,096 points, which fits 16 bits.
      blockPoints_[k * std::size_t(blocks) + std::size_t(b)] = uint16_t(n);
      groupPoints_[k * std::size_t(groups) + std::size_t(b >> kGroupShift)] += n;
    }
  }
  counted_ = true;
  countedRows_ = rows;
  countedFlags_ = flags_.size();
}

int32_t BasePoints::atOrBefore(int k, int32_t from) const {
  const char* f = of(k);
  if (!f) return -1;
  // A row past the end is searched from the last row, whereas atOrAfter() answers -1 for a row
  // before the first.
  if (from >= rows) from = rows - 1;
  if (from < 0) return -1;
  const int32_t block = from >> kBlockShift;
  if (const int32_t r = lastSetIn(f, block << kBlockShift, from); r >= 0 || block == 0) return r;
  if (!counted()) return lastSetIn(f, 0, (block << kBlockShift) - 1);
  const uint16_t* inBlock = blockPoints_.data() + std::size_t(k) * std::size_t(blocksPerSensor());
  const uint32_t* inGroup = groupPoints_.data() + std::size_t(k) * std::size_t(groupsPerSensor());
  auto lastIn = [&](int32_t b) { return lastSetIn(f, b << kBlockShift, endOfBlock(b, rows)); };
  // The blocks before it in its group, then whole groups, then the blocks of the group found.
  int32_t b = block - 1;
  // Starting in block 73, this looks at blocks 72 down to 64 and stops at b = 63; g then starts at
  // 1, and the next loop tests group 0.
  for (; b >= 0 && ((b + 1) & (kGroupBlocks - 1)) != 0; --b) {
    if (inBlock[b]) return lastIn(b);
  }
  int32_t g = (b + 1) >> kGroupShift;
  while (--g >= 0 && inGroup[g] == 0) {
  }
  if (g < 0) return -1;
  for (b = ((g + 1) << kGroupShift) - 1; b >= g << kGroupShift; --b) {
    if (inBlock[b]) return lastIn(b);
  }
  return -1;
}

int32_t BasePoints::atOrAfter(int k, int32_t from) const {
  const char* f = of(k);
  if (!f || from < 0 || from >= rows) return -1;
  const int32_t blocks = blocksPerSensor();
  const int32_t block = from >> kBlockShift;
  const int32_t blockEnd = endOfBlock(block, rows);
  if (const int32_t r = firstSetIn(f, from, blockEnd); r >= 0 || block == blocks - 1) return r;
  if (!counted()) return firstSetIn(f, blockEnd + 1, rows - 1);
  const uint16_t* inBlock = blockPoints_.data() + std::size_t(k) * std::size_t(blocks);
  const uint32_t* inGroup = groupPoints_.data() + std::size_t(k) * std::size_t(groupsPerSensor());
  const int32_t groups = groupsPerSensor();
  auto firstIn = [&](int32_t b) { return firstSetIn(f, b << kBlockShift, endOfBlock(b, rows)); };
  // The blocks after it in its group, then whole groups, then the blocks of the group found.
  int32_t b = block + 1;
  // Starting in block 73, this looks at blocks 74 to 127 and stops at 128, the first block of
  // group 2.
  for (; b < blocks && (b & (kGroupBlocks - 1)) != 0; ++b) {
    if (inBlock[b]) return firstIn(b);
  }
  if (b >= blocks) return -1;
  int32_t g = b >> kGroupShift;
  while (g < groups && inGroup[g] == 0) ++g;
  if (g >= groups) return -1;
  // The last group may have fewer than 64 blocks, hence the limit.
  for (b = g << kGroupShift; b < std::min(blocks, (g + 1) << kGroupShift); ++b) {
    if (inBlock[b]) return firstIn(b);
  }
  return -1;
}

void BasePoints::reset(std::vector<int32_t> columns, int32_t rowCount) {
  sensorCol = std::move(columns);
  rows = rowCount < 0 ? 0 : rowCount;
  flags_.assign(sensorCol.size() * std::size_t(rows), 0);
  // The settings of the former sensors are dropped too, so new ones have to be set after reset().
  holdEnds.assign(sensorCol.size(), 0);
  longGapRows.assign(sensorCol.size(), 0);
  blockPoints_.assign(sensorCol.size() * std::size_t(blocksPerSensor()), 0);
  groupPoints_.assign(sensorCol.size() * std::size_t(groupsPerSensor()), 0);
  // Zero counts already agree with cleared flags, so no recount() is needed.
  counted_ = true;
  countedRows_ = rows;
  countedFlags_ = flags_.size();
}

void BasePoints::clear() {
  sensorCol.clear();
  flags_.clear();
  holdEnds.clear();
  longGapRows.clear();
  rows = 0;
  blockPoints_.clear();
  groupPoints_.clear();
  counted_ = true;
  countedRows_ = 0;
  countedFlags_ = 0;
}

bool BasePoints::fits(int columns, int32_t lines) const {
  if (rows != lines) return false;
  if (flags_.size() != sensorCol.size() * std::size_t(rows)) return false;
  for (int32_t c : sensorCol) {
    if (c < 1 || c > columns) return false;
  }
  return true;
}

int BasePoints::sensorOf(int col) const {
  // `col` is 0-based and sensorCol 1-based: col 0 matches an entry of 1. If a column is listed
  // twice, the first sensor is returned.
  for (std::size_t k = 0; k < sensorCol.size(); ++k)
    if (sensorCol[k] == col + 1) return int(k);
  return -1;
}

}  // namespace xylo

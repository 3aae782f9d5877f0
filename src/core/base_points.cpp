#include "core/base_points.h"

#include <cstring>
#include <utility>

namespace xylo {

const char* BasePoints::of(int k) const {
  if (k < 0 || std::size_t(k) >= sensorCol.size() || rows <= 0) return nullptr;
  const std::size_t need = (std::size_t(k) + 1) * std::size_t(rows);
  if (flags.size() < need) return nullptr;
  return flags.data() + std::size_t(k) * std::size_t(rows);
}

char* BasePoints::of(int k) {
  return const_cast<char*>(std::as_const(*this).of(k));
}

bool BasePoints::at(int k, int32_t row) const {
  const char* f = of(k);
  return f && row >= 0 && row < rows && f[row] != 0;
}

void BasePoints::set(int k, int32_t row, bool on) {
  char* f = of(k);
  if (f && row >= 0 && row < rows) f[row] = on ? 1 : 0;
}

int32_t BasePoints::atOrBefore(int k, int32_t from) const {
  const char* f = of(k);
  if (!f) return -1;
  if (from >= rows) from = rows - 1;
  if (from < 0) return -1;
#if defined(__GLIBC__)
  // Many flags per step in the C library's search, as forwards.
  if (const void* hit = memrchr(f, 1, std::size_t(from) + 1))
    return int32_t(static_cast<const char*>(hit) - f);
    // Flags hold 0 or 1; anything else non-zero still counts as set.
#endif
  int32_t r = from;
  while (r >= 0 && (r & 7) != 7) {
    if (f[r]) return r;
    --r;
  }
  // 32 flags per step while a whole block is clear, then 8.
  while (r >= 31) {
    uint64_t words[4];
    std::memcpy(words, f + r - 31, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) != 0) break;
    r -= 32;
  }
  while (r >= 7) {
    uint64_t word;
    std::memcpy(&word, f + r - 7, sizeof word);
    if (word != 0) break;
    r -= 8;
  }
  for (; r >= 0; --r) {
    if (f[r]) return r;
  }
  return -1;
}

int32_t BasePoints::atOrAfter(int k, int32_t from) const {
  const char* f = of(k);
  if (!f || from < 0 || from >= rows) return -1;
  const void* hit = std::memchr(f + from, 1, std::size_t(rows - from));
  if (hit) return int32_t(static_cast<const char*>(hit) - f);
  // Flags hold 0 or 1; anything else non-zero still counts as set.
  for (int32_t r = from; r < rows; ++r) {
    if (f[r]) return r;
  }
  return -1;
}

void BasePoints::reset(std::vector<int32_t> columns, int32_t rowCount) {
  sensorCol = std::move(columns);
  rows = rowCount < 0 ? 0 : rowCount;
  flags.assign(sensorCol.size() * std::size_t(rows), 0);
  holdEnds.assign(sensorCol.size(), 0);
  longGapRows.assign(sensorCol.size(), 0);
}

void BasePoints::clear() {
  sensorCol.clear();
  flags.clear();
  holdEnds.clear();
  longGapRows.clear();
  rows = 0;
}

bool BasePoints::fits(int columns, int32_t lines) const {
  if (rows != lines) return false;
  if (flags.size() != sensorCol.size() * std::size_t(rows)) return false;
  for (int32_t c : sensorCol) {
    if (c < 1 || c > columns) return false;
  }
  return true;
}

}  // namespace xylo

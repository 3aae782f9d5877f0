// The nearest baseline point before and after a row, which the chart asks for on every redraw.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/base_points.h"

namespace xylo {
namespace {

struct Nearest {
  int32_t from, before, after;
};

TEST(BasePoints, NearestPointAtOrBeforeAndAfterARow) {
  // Points of the second sensor at rows 3, 40, 41 and 99 of 100; the first sensor has one at 60
  // that must not be found for the second.
  BasePoints bp;
  bp.reset({2, 3}, 100);
  bp.set(0, 60, true);
  for (int32_t r : {3, 40, 41, 99}) bp.set(1, r, true);
  const Nearest cases[] = {{0, -1, 3},   {3, 3, 3},     {4, 3, 40},   {39, 3, 40},
                           {40, 40, 40}, {41, 41, 41},  {42, 41, 99}, {98, 41, 99},
                           {99, 99, 99}, {150, 99, -1}, {-5, -1, -1}};
  for (const Nearest& c : cases) {
    EXPECT_EQ(bp.atOrBefore(1, c.from), c.before) << "from " << c.from;
    EXPECT_EQ(bp.atOrAfter(1, c.from), c.after) << "from " << c.from;
  }
  EXPECT_EQ(bp.atOrBefore(2, 50), -1);  // no such sensor
  // A flag that holds another non-zero value still counts as a point.
  BasePoints odd;
  odd.reset({2}, 50);
  odd.of(0)[20] = 2;
  EXPECT_EQ(odd.atOrBefore(0, 45), 20);
  EXPECT_EQ(odd.atOrAfter(0, 5), 20);
}

// The nearest points of one sensor worked out by walking every flag.
struct Walked {
  std::vector<int32_t> before, after;
};
Walked walk(const BasePoints& bp, int k) {
  const int32_t rows = bp.rows;
  const char* f = bp.of(k);
  Walked w{std::vector<int32_t>(std::size_t(rows)), std::vector<int32_t>(std::size_t(rows))};
  int32_t last = -1;
  for (int32_t r = 0; r < rows; ++r) w.before[std::size_t(r)] = last = f[r] ? r : last;
  last = -1;
  for (int32_t r = rows - 1; r >= 0; --r) w.after[std::size_t(r)] = last = f[r] ? r : last;
  return w;
}

// Rows where a search crosses from one block or group of counts into the next, and some others.
std::vector<int32_t> probeRows(int32_t rows, std::mt19937& rng) {
  std::vector<int32_t> at = {0, 1, rows - 2, rows - 1};
  for (int32_t edge = 4096; edge < rows; edge += 4096) {
    for (int32_t d : {-1, 0, 1}) at.push_back(edge + d);
  }
  std::uniform_int_distribution<int32_t> any(0, rows - 1);
  for (int i = 0; i < 300; ++i) at.push_back(any(rng));
  return at;
}

void expectSearchesAsWalked(const BasePoints& bp, int k, const std::vector<int32_t>& at, const char* stage) {
  const Walked w = walk(bp, k);
  for (int32_t r : at) {
    ASSERT_EQ(bp.atOrBefore(k, r), w.before[std::size_t(r)]) << stage << ", sensor " << k << ", from " << r;
    ASSERT_EQ(bp.atOrAfter(k, r), w.after[std::size_t(r)]) << stage << ", sensor " << k << ", from " << r;
  }
}

TEST(BasePoints, FarPointsAreFoundAcrossBlocksAndGroups) {
  // Four groups of 64 blocks of 4,096 rows, then a fifth group of six blocks, the last of them
  // partly used; the two sensors' points lie far apart and never near each other.
  const int32_t rows = 4 * 64 * 4096 + 5 * 4096 + 1234;
  std::mt19937 rng(7);
  const std::vector<int32_t> at = probeRows(rows, rng);
  BasePoints bp;
  bp.reset({3, 4}, rows);
  for (int k = 0; k < 2; ++k) expectSearchesAsWalked(bp, k, at, "no points");

  for (int32_t r : {4095, 4096, 262143, 700000, rows - 1}) bp.set(0, r, true);
  for (int32_t r : {17, 262144, 524287, 257 * 4096 + 10}) bp.set(1, r, true);
  for (int k = 0; k < 2; ++k) expectSearchesAsWalked(bp, k, at, "points set");

  // Points taken away and moved, one by one, as a drag does.
  bp.set(0, 262143, false);
  bp.set(0, 4096, false);
  bp.set(0, 4096, false);  // already clear
  bp.set(1, 17, false);
  bp.set(1, 900000, true);
  bp.set(1, 900000, true);  // already set
  for (int k = 0; k < 2; ++k) expectSearchesAsWalked(bp, k, at, "points moved");

  // Many flags written at once: right before the counts are taken again, and after.
  char* f = bp.of(0);
  f[300000] = 1;
  f[4095] = 0;
  expectSearchesAsWalked(bp, 0, at, "written, not counted");
  bp.recount();
  expectSearchesAsWalked(bp, 0, at, "written and counted");

  // A copy (the undo step keeps one) answers as the original.
  const BasePoints copy = bp;
  for (int k = 0; k < 2; ++k) expectSearchesAsWalked(copy, k, at, "copy");

  // Flags set as a whole, for fewer rows than before.
  bp.rows = 5000;
  std::vector<char> flags(2 * 5000, 0);
  flags[4999] = flags[5000 + 4096] = 1;
  bp.setAllFlags(flags);
  const std::vector<int32_t> fewer = probeRows(5000, rng);
  for (int k = 0; k < 2; ++k) expectSearchesAsWalked(bp, k, fewer, "set as a whole");
}

}  // namespace
}  // namespace xylo

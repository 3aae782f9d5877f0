// Columns of one value (the blank baseline and output of a file just opened): they read as that
// value everywhere and get cells of their own only when written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "core/series.h"

namespace xylo {
namespace {

std::vector<double> readColumn(const Table& t, int plane, int col) {
  const double* p = t.column(plane, col);
  return std::vector<double>(p, p + t.lines());
}

TEST(TableOneValue, ReadsItsValueUntilWrittenThenKeepsTheWrites) {
  // The value of the fill against old contents of the cells (a table that reused memory).
  struct Case {
    double old;
    double value;
  };
  for (const Case c : {Case{-99.0, 99999.0}, Case{5.0, 0.0}, Case{0.0, -9999.5}}) {
    SCOPED_TRACE(c.value);
    constexpr int32_t kRows = 5000;  // past the length from which fills stream
    Table t;
    ASSERT_TRUE(t.allocate(2, kRows, false));
    std::fill(t.column(kBaseline, 1), t.column(kBaseline, 1) + kRows, c.old);
    t.fillColumn(kBaseline, 1, c.value);
    double value = 0;
    ASSERT_TRUE(t.uniform(kBaseline, 1, &value));
    EXPECT_EQ(value, c.value);
    const std::vector<double> all(std::size_t(kRows), c.value);
    EXPECT_EQ(readColumn(t, kBaseline, 1), all);
    EXPECT_EQ(std::as_const(t).at(kBaseline, 1, kRows - 1), c.value);
    EXPECT_TRUE(t.uniform(kBaseline, 1)) << "reading gives the column no cells";

    double* cells = t.column(kBaseline, 1);
    EXPECT_FALSE(t.uniform(kBaseline, 1));
    EXPECT_EQ(std::vector<double>(cells, cells + kRows), all);
    cells[3] = 1.5;
    t.at(kBaseline, 1, 4) = 2.5;
    std::vector<double> written = all;
    written[3] = 1.5;
    written[4] = 2.5;
    EXPECT_EQ(readColumn(t, kBaseline, 1), written);
    EXPECT_EQ(t.column(kBaseline, 1), cells);
  }
}

TEST(TableOneValue, ReleasedColumnReadsItsValueAndLeavesItsNeighboursCells) {
  // Columns whose bytes end mid-page, in a plane large enough to be mapped: the pages the
  // released column shares with its neighbours keep their cells.
  constexpr int32_t kRows = 300001;
  Table t;
  ASSERT_TRUE(t.allocate(3, kRows, false));
  for (int c = 0; c < 3; ++c) {
    double* cells = t.column(kBaseline, c);
    for (int32_t r = 0; r < kRows; ++r) cells[r] = c * 10.0 + r % 7;
  }
  t.releaseColumn(kBaseline, 1, 99999.0);
  double value = 0;
  ASSERT_TRUE(t.uniform(kBaseline, 1, &value));
  EXPECT_EQ(value, 99999.0);
  EXPECT_EQ(readColumn(t, kBaseline, 1), std::vector<double>(std::size_t(kRows), 99999.0));
  for (int c : {0, 2}) {
    const double* cells = t.column(kBaseline, c);
    int32_t wrong = 0;
    for (int32_t r = 0; r < kRows; ++r) wrong += cells[r] != c * 10.0 + r % 7;
    EXPECT_EQ(wrong, 0) << "column " << c;
  }
  // Written again, the column gets cells of the value it read.
  double* cells = t.column(kBaseline, 1);
  EXPECT_EQ(std::vector<double>(cells, cells + kRows), std::vector<double>(std::size_t(kRows), 99999.0));
}

TEST(TableOneValue, ColumnsOfOneValueShareOneReadColumn) {
  Table t;
  ASSERT_TRUE(t.allocate(4, 100, false));
  for (int c = 0; c < 3; ++c) t.fillColumn(kConverted, c, 99999.0);
  t.fillColumn(kConverted, 3, 0.0);
  const Table& read = t;
  EXPECT_EQ(read.column(kConverted, 0), read.column(kConverted, 2));
  EXPECT_NE(read.column(kConverted, 0), read.column(kConverted, 3));
  EXPECT_EQ(t.read(kConverted, 1), read.column(kConverted, 0));
  // Writing one of them leaves the others reading the value.
  t.column(kConverted, 1)[0] = 7.0;
  EXPECT_EQ(read.column(kConverted, 1)[0], 7.0);
  EXPECT_EQ(read.column(kConverted, 0)[0], 99999.0);
  EXPECT_EQ(read.column(kConverted, 2)[0], 99999.0);
  EXPECT_TRUE(t.uniform(kConverted, 0));
  EXPECT_FALSE(t.uniform(kConverted, 1));
  EXPECT_FALSE(t.uniform(kUnconverted, 0)) << "a column never filled is its own cells";
}

TEST(TableOneValue, ParallelWritersOfOneColumnGetTheSameFilledCells) {
  constexpr int32_t kRows = 1 << 16;
  constexpr int kColumns = 3;
  constexpr int kThreads = 8;
  Table t;
  ASSERT_TRUE(t.allocate(kColumns, kRows, false));
  for (int c = 0; c < kColumns; ++c) t.fillColumn(kBaseline, c, -1.0 - c);
  std::vector<double*> got(std::size_t(kThreads) * kColumns);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int c = 0; c < kColumns; ++c) {
        double* p = t.column(kBaseline, c);
        // Every thread sees the fill complete, whoever made it.
        const bool filled = std::all_of(p, p + kRows, [&](double v) { return v == -1.0 - c; });
        got[std::size_t(i) * kColumns + std::size_t(c)] = filled ? p : nullptr;
      }
    });
  for (std::thread& th : threads) th.join();
  for (int c = 0; c < kColumns; ++c) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(t.uniform(kBaseline, c));
    for (int i = 0; i < kThreads; ++i)
      EXPECT_EQ(got[std::size_t(i) * kColumns + std::size_t(c)], got[std::size_t(c)]) << "thread " << i;
    EXPECT_NE(got[std::size_t(c)], nullptr);
  }
}

TEST(TableOneValue, CopiedColumnsKeepTheirValueWithoutCells) {
  Table from;
  ASSERT_TRUE(from.allocate(2, 50, false));
  for (int c = 0; c < 2; ++c) {
    double* x = from.column(kUnconverted, c);
    for (int32_t r = 0; r < 50; ++r) x[r] = r + 100.0 * c;
    from.fillColumn(kBaseline, c, 99999.0);
    from.fillColumn(kConverted, c, 0.0);
  }
  from.column(kConverted, 1)[9] = 3.0;
  Table to;
  ASSERT_TRUE(to.allocate(3, 50, false));
  to.copyColumn(0, from, 1);
  to.copyColumn(2, from, 0);
  for (const auto& [toCol, fromCol] : {std::pair{0, 1}, std::pair{2, 0}})
    for (int plane = kUnconverted; plane <= kConverted; ++plane) {
      SCOPED_TRACE(::testing::Message() << "column " << toCol << " plane " << plane);
      EXPECT_EQ(readColumn(to, plane, toCol), readColumn(from, plane, fromCol));
      EXPECT_EQ(to.uniform(plane, toCol), from.uniform(plane, fromCol));
    }
  EXPECT_TRUE(to.uniform(kBaseline, 0));
  EXPECT_FALSE(to.uniform(kConverted, 0));
}

}  // namespace
}  // namespace xylo

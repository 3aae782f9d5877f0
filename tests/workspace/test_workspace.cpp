// The data set's table and the helpers every layer relies on to stay inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>

#include "core/memory_blocks.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

TEST(Table, AllocatesZeroedPlanesPerColumn) {
  Table t;
  ASSERT_TRUE(t.allocate(3, 5));
  EXPECT_EQ(t.columns(), 3);
  EXPECT_EQ(t.lines(), 5);
  for (int p = 1; p <= 3; ++p)
    for (int c = 0; c < 3; ++c)
      for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(t.at(p, c, r), 0.0);
  t.at(2, 1, 4) = 7;
  EXPECT_EQ(t.column(2, 1)[4], 7);
  EXPECT_EQ(t.column(2, 2)[0], 0);  // columns are contiguous rows, one after the other
  EXPECT_TRUE(t.contains(2, 4));
  EXPECT_FALSE(t.contains(3, 0));
  EXPECT_FALSE(t.contains(0, 5));
  EXPECT_FALSE(t.contains(-1, 0));
}

TEST(Table, LargePlanesAreZeroedToo) {
  // Planes of more than a few megabytes take another allocation path (huge pages).
  Table t;
  ASSERT_TRUE(t.allocate(8, 1 << 20));
  for (int p = 1; p <= 3; ++p) {
    const double* col = t.column(p, 7);
    EXPECT_EQ(col[0], 0.0);
    EXPECT_EQ(col[(1 << 20) - 1], 0.0);
  }
}

TEST(Table, ReusedMemoryOfAReleasedTableIsZeroedWhenAsked) {
  // The planes of a released table are handed to the next one of its size; the reader fills
  // every cell itself, everybody else asks for zeros and must not see the old values.
  constexpr int32_t kRows = 1 << 20;
  const double* reused[3] = {};
  {
    Table old;
    ASSERT_TRUE(old.allocate(2, kRows, false));
    for (int p = 1; p <= 3; ++p) {
      std::fill(old.column(p, 0), old.column(p, 0) + 2 * std::size_t(kRows), -99.0);
      reused[p - 1] = old.column(p, 0);
    }
  }
  Table t;
  ASSERT_TRUE(t.allocate(2, kRows));
  bool sameMemory = false;
  for (int p = 1; p <= 3; ++p) {
    for (const double* q : reused) sameMemory = sameMemory || q == t.column(p, 0);
    const double* cells = t.column(p, 0);
    EXPECT_EQ(std::count(cells, cells + 2 * std::size_t(kRows), 0.0), 2 * kRows) << "plane " << p;
  }
  EXPECT_TRUE(sameMemory);
  MemoryBlock::releaseKept();
}

TEST(Table, FillColumnSetsItsCellsAndNoOthers) {
  // An odd, long column count: the fill starts off a 16-byte line and ends in a partial stride.
  for (const int32_t lines : {7, 4099}) {
    SCOPED_TRACE(lines);
    Table t;
    ASSERT_TRUE(t.allocate(3, lines));
    t.fillColumn(kBaseline, 1, -9999.5);
    for (int col = 0; col < 3; ++col) {
      const double* p = t.column(kBaseline, col);
      const double expected = col == 1 ? -9999.5 : 0.0;
      EXPECT_EQ(std::count(p, p + lines, expected), lines) << "column " << col;
      EXPECT_EQ(std::count(t.column(kConverted, col), t.column(kConverted, col) + lines, 0.0), lines);
    }
  }
}

TEST(Table, SizesThatCannotBeHeldAreRefusedAndLeaveItEmpty) {
  Table t;
  ASSERT_TRUE(t.allocate(2, 2));
  EXPECT_FALSE(t.allocate(32767, std::numeric_limits<int32_t>::max()));  // ~1.7 PB
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.columns(), 0);
  EXPECT_EQ(t.lines(), 0);
  EXPECT_FALSE(t.allocate(-1, 5));
}

TEST(Workspace, ParameterColumnsOnlyFromALoadedDialogAndWithinItsRows) {
  Workspace ds;
  ds.doNotConvert = {1, 0, 1};
  EXPECT_FALSE(ds.isParameterColumn(0));  // not loaded: every flag reads unchecked
  ds.rolesLoaded = true;
  EXPECT_TRUE(ds.isParameterColumn(0));
  EXPECT_FALSE(ds.isParameterColumn(1));
  EXPECT_TRUE(ds.isParameterColumn(2));
  EXPECT_FALSE(ds.isParameterColumn(3));
  EXPECT_FALSE(ds.isParameterColumn(-1));
}

struct SelectionCase {
  const char* name;
  int32_t curCol, selStart, selEnd;
  bool fits;
};
void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << c.name;
}

class SelectionFits : public testing::TestWithParam<SelectionCase> {};

// A table of 3 columns x 5 rows.
TEST_P(SelectionFits, OnlyWithinTheTableAndInOrder) {
  const SelectionCase c = GetParam();
  Workspace ds;
  ASSERT_TRUE(ds.dataArray.allocate(3, 5));
  ds.curCol = c.curCol;
  ds.selStart = c.selStart;
  ds.selEnd = c.selEnd;
  EXPECT_EQ(ds.selectionFits(), c.fits);
  EXPECT_EQ(ds.selectionFits(c.curCol), c.fits);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionFits,
                         testing::Values(SelectionCase{"whole_column", 0, 0, 4, true},
                                         SelectionCase{"one_row_of_the_last_column", 2, 3, 3, true},
                                         SelectionCase{"start_after_end", 1, 3, 2, false},
                                         SelectionCase{"before_the_first_row", 1, -1, 2, false},
                                         SelectionCase{"past_the_last_row", 1, 2, 5, false},
                                         SelectionCase{"column_past_the_table", 3, 0, 1, false},
                                         SelectionCase{"column_before_the_table", -1, 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Workspace, NoSelectionFitsAnEmptyTable) {
  Workspace ds;
  EXPECT_FALSE(ds.selectionFits());
}

TEST(Workspace, BlankIsComparedAsANumber) {
  Workspace ds;
  EXPECT_TRUE(ds.isBlank(99999.0));
  EXPECT_FALSE(ds.isBlank(99999.5));
  ds.blank = -1;
  EXPECT_TRUE(ds.isBlank(-1.0));
}

}  // namespace
}  // namespace xylo

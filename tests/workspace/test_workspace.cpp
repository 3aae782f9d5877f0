// The window's selection and the checks every command on it makes first.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "workspace/workspace.h"

namespace xylo {
namespace {

// One selection tried on the table of 3 columns x 5 rows. The column and both rows count from 0
// and selEnd is the last row included, so 0..4 is a whole column and 5 already lies past it.
struct SelectionCase {
  const char* name;
  int32_t curCol, selStart, selEnd;
  bool fits;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the struct's bytes.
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
  // The overload that is handed a column must agree with the one that reads curCol, for the
  // refused columns 3 and -1 too.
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

// Nothing is allocated here, so the selection a new Workspace starts with must be refused.
TEST(Workspace, NoSelectionFitsAnEmptyTable) {
  Workspace ds;
  EXPECT_FALSE(ds.selectionFits());
}

}  // namespace
}  // namespace xylo

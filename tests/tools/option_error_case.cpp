// The one check behind every table of command-line cases: the parse refuses the row's options with
// its reason, or takes them.

#include "tools/option_error_case.h"

namespace xylo::testing {

TEST_P(UsageTable, IsRefusedOrTaken) {
  EXPECT_EQ(usageErrorOf(GetParam()), GetParam().error);
}

}  // namespace xylo::testing

// The save-contents dialog's check-box rules: the defaults, the header box forced while plane 1
// or 2 is chosen, and OK refused without a plane.
#include <gtest/gtest.h>

#include "models/save_contents_dialog.h"
#include "support/fakes.h"

namespace xylo::testing {
namespace {

TEST(SaveContentsRules, DefaultsHeaderForcingAndOk) {
  SaveContentsModel m;
  EXPECT_FALSE(m.contents().in);
  EXPECT_FALSE(m.contents().base);
  EXPECT_TRUE(m.contents().out);
  EXPECT_TRUE(m.contents().header);
  EXPECT_TRUE(m.contents().dots);
  EXPECT_TRUE(m.headerEnabled());
  EXPECT_EQ(m.result(), "Cancel");

  m.clickHeader(false);
  m.clickIn(true);  // forces the header box checked and disabled
  EXPECT_TRUE(m.contents().header);
  EXPECT_FALSE(m.headerEnabled());
  m.clickHeader(false);  // a disabled box does not change
  EXPECT_TRUE(m.contents().header);
  m.clickBase(true);
  m.clickIn(false);  // baseline still checked: stays forced
  EXPECT_FALSE(m.headerEnabled());
  m.clickBase(false);  // released, keeping its state
  EXPECT_TRUE(m.headerEnabled());
  EXPECT_TRUE(m.contents().header);

  FakeMessages messages;
  m.clickOut(false);
  EXPECT_FALSE(m.ok(messages));  // no plane: beep, the dialog stays
  EXPECT_EQ(messages.beeps, 1);
  EXPECT_EQ(m.result(), "Cancel");
  m.clickBase(true);
  EXPECT_TRUE(m.ok(messages));
  EXPECT_EQ(m.result(), "OK");
  m.cancel();
  EXPECT_EQ(m.result(), "Cancel");
  m.reset();
  EXPECT_TRUE(m.contents().out);
  EXPECT_FALSE(m.contents().base);
}

}  // namespace
}  // namespace xylo::testing

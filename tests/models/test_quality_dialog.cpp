// The quality-control and fill dialogs' fields: what they refuse, the rules they give at an
// interval, and the settings they are kept in.

#include <gtest/gtest.h>

#include "models/quality_dialog.h"
#include "support/fakes.h"

namespace xylo {
namespace {

// One field text to try. The field is a pointer to member, so a single test body can set whichever
// field the case names. An empty message means the text must be accepted.
struct FieldCase {
  const char* name;
  std::string QualityFields::*field;
  std::string value;
  std::string message;
};

class QualityFieldsCheck : public ::testing::TestWithParam<FieldCase> {};

TEST_P(QualityFieldsCheck, RefusesWithItsMessage) {
  QualityFields f;
  // Set before the case's own field, so the lower-limit cases have an upper limit to meet: 4
  // against 4 passes, 5 against 4 is refused.
  f.rangeHigh = "4";
  f.*GetParam().field = GetParam().value;
  const QualityCheck c = readQualityFields(f, 30);
  EXPECT_EQ(c.message, GetParam().message);
  // Rules are handed out exactly when there is no message; a refused field never comes with rules.
  EXPECT_EQ(c.rules.has_value(), GetParam().message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, QualityFieldsCheck,
    ::testing::Values(FieldCase{"limits_touching", &QualityFields::rangeLow, "4", ""},
                      FieldCase{"low_not_a_number", &QualityFields::rangeLow, "two",
                                "The lower limit must be a number or empty."},
                      // The upper limit is 4.
                      FieldCase{"limits_crossed", &QualityFields::rangeLow, "5",
                                "The lower limit lies above the upper one."},
                      FieldCase{"window_without_unit", &QualityFields::spikeWindow, "120",
                                "The spike window must be a length such as 2h, 90min or 8rows."},
                      // The fraction is of the largest reading: 1 would flag every reading below it.
                      FieldCase{"fraction_of_one", &QualityFields::powerFraction, "1",
                                "The power-failure fraction must be a number between 0 and 1."},
                      FieldCase{"flat_of_zero", &QualityFields::flatLength, "0h",
                                "The flat-line length must be a length such as 12h or 48rows."}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(QualityFieldsRules, LengthsAtTheIntervalAndKeptInTheSettings) {
  QualityFields f;
  // The rule is switched off, yet its window is still converted below: off does not mean unread.
  f.on[std::size_t(QcRule::Spike)] = false;
  f.rangeHigh = "20";
  f.spikeWindow = "8rows";
  const QualityCheck c = readQualityFields(f, 15);
  ASSERT_TRUE(c.rules);
  EXPECT_FALSE(c.rules->enabled(QcRule::Spike));
  // 8 rows at 15 minutes each are 120 minutes. The flat-line length was left alone, so the 720
  // below comes from its default text.
  EXPECT_EQ(c.rules->spikeWindowMinutes, 120);
  EXPECT_EQ(c.rules->flatMinutes, 720);
  EXPECT_EQ(c.rules->limitsOf(4).upper, 20.0);

  testing::MapSettings store;
  // An empty store gives "2h", which differs from the "8rows" saved next, so the round trip cannot
  // pass by falling back to the default.
  EXPECT_EQ(loadQualityFields(store).spikeWindow, "2h");
  saveQualityFields(store, f);
  const QualityFields back = loadQualityFields(store);
  EXPECT_EQ(back.on, f.on);
  EXPECT_EQ(back.rangeHigh, "20");
  // The text comes back as typed, not as the 120 minutes worked out from it.
  EXPECT_EQ(back.spikeWindow, "8rows");
}

TEST(FillFieldsCheck, LimitsColumnsAndRowTimes) {
  FillFields f;
  f.shortLimit = "90min";
  FillCheck c = readFillFields(f, 5, 30);
  ASSERT_TRUE(c.ok) << c.message;
  // 90 minutes at 30 minutes a row are 3 rows.
  EXPECT_EQ(c.shortRows, 3);

  f.longGaps = true;
  // An interval of 0 is refused once long gaps are on, before a radiation column has been given.
  EXPECT_EQ(readFillFields(f, 5, 0).message,
            "Long gaps need the date and time columns (Tools > Options...).");
  f.radiationColumn = "6";
  EXPECT_EQ(readFillFields(f, 5, 30).message,
            "The radiation column must be a column of the data (1 to 5) or empty.");
  f.radiationColumn = "4";
  c = readFillFields(f, 5, 30);
  ASSERT_TRUE(c.ok);
  // Columns are typed counting from 1 and kept counting from 0, so "4" becomes 3.
  EXPECT_EQ(c.radiationCol, 3);
  EXPECT_TRUE(c.diurnalOnly);  // no VPD column
  f.vpdColumn = "3";
  EXPECT_FALSE(readFillFields(f, 5, 30).diurnalOnly);
}

}  // namespace
}  // namespace xylo

// The settings table: its keys and defaults, the text forms of a stored check box, and the same
// reading of "Zero" by the main window and the options dialog.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "models/open_file.h"
#include "models/options.h"
#include "models/settings_keys.h"
#include "models/window_settings.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::MapSettings;

TEST(SettingKeys, NamesAreUniqueAndEveryDefaultIsInItsKindsForm) {
  std::set<std::string> names;
  for (const SettingKey& key : kSettingKeys) {
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
    switch (key.kind) {
      case SettingKind::Number:
        EXPECT_TRUE(settingNumberForm(key.defaultText).has_value()) << key.name;
        break;
      case SettingKind::Boolean:
        EXPECT_TRUE(std::string(key.defaultText) == "0" || std::string(key.defaultText) == "1") << key.name;
        break;
      case SettingKind::Text:
        break;
    }
  }
}

TEST(SettingKeys, AMissingKeyReadsAsItsDefaultAndAStoredOneAsStored) {
  MapSettings store;
  EXPECT_EQ(settingText(store, SettingId::PARlimit), "0.05");
  EXPECT_EQ(settingText(store, SettingId::PARlimit, "0.01"), "0.01");
  store.values["PARlimit"] = "";
  EXPECT_EQ(settingText(store, SettingId::PARlimit), "");  // an empty text is a stored text
  EXPECT_EQ(settingText(store, SettingId::PARlimit, "0.01"), "");
  EXPECT_TRUE(store.writes.empty());
}

TEST(SettingKeys, WritersUseTheKeysNameAndForm) {
  MapSettings store;
  saveSettingTruth(store, SettingId::Zero, true);
  saveSettingTruth(store, SettingId::High, false);
  saveSettingNumber(store, SettingId::MainLeft, 1234.5);
  saveSetting(store, SettingId::lullTime, "7x");
  EXPECT_EQ(store.writes, (std::vector<std::string>{"Zero", "High", "MainLeft", "lullTime"}));
  EXPECT_EQ(store.values["Zero"], "1");
  EXPECT_EQ(store.values["High"], "0");
  EXPECT_EQ(store.values["MainLeft"], "1234.5");
  EXPECT_EQ(store.values["lullTime"], "7x");
}

// A stored "Zero": the options dialog writes "0" or "1", an older generation wrote "True" and
// "False" (and -1 for true). Both readers take every form the same way.
struct TruthCase {
  const char* name;
  const char* stored;
  bool checked;
};
void PrintTo(const TruthCase& c, std::ostream* os) {
  *os << c.name;
}

class ZeroText : public ::testing::TestWithParam<TruthCase> {};

TEST_P(ZeroText, ReadsTheSameInTheWindowAndTheOptionsDialog) {
  const TruthCase& c = GetParam();
  MapSettings store;
  store.values["Zero"] = c.stored;
  EXPECT_EQ(settingTruth(store, SettingId::Zero), c.checked);
  EXPECT_EQ(readWindowSettings(store).zero, c.checked);
  EXPECT_EQ(loadOptions(store).zero, c.checked);
}

INSTANTIATE_TEST_SUITE_P(Forms, ZeroText,
                         ::testing::Values(TruthCase{"Zero", "0", false}, TruthCase{"One", "1", true},
                                           TruthCase{"MinusOne", "-1", true}, TruthCase{"True", "True", true},
                                           TruthCase{"False", "False", false},
                                           TruthCase{"LowerTrue", "true", true},
                                           TruthCase{"LowerFalse", "false", false},
                                           TruthCase{"Empty", "", false}, TruthCase{"Word", "abc", false},
                                           TruthCase{"Two", "2", true}),
                         [](const ::testing::TestParamInfo<TruthCase>& info) { return info.param.name; });

// The blank number of our own files' dots: the leading-number rule of the dialogs, so a number
// followed by text still counts, and text without a number gives the default.
struct DotsBlankCase {
  const char* name;
  const char* stored;  // nullptr: the key is missing
  int32_t blank;
};
void PrintTo(const DotsBlankCase& c, std::ostream* os) {
  *os << c.name;
}

class DotsBlank : public ::testing::TestWithParam<DotsBlankCase> {};

TEST_P(DotsBlank, FollowsTheStoredBlank) {
  const DotsBlankCase& c = GetParam();
  MapSettings store;
  if (c.stored) store.values["Blank"] = c.stored;
  EXPECT_EQ(readOptionsFor(Series{}, OpenOptions{}, store).dotsBlank, c.blank);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DotsBlank,
    ::testing::Values(DotsBlankCase{"Missing", nullptr, 99999}, DotsBlankCase{"Negative", "-7", -7},
                      DotsBlankCase{"TrailingText", "12abc", 12}, DotsBlankCase{"LeadingBlanks", "  5", 5},
                      DotsBlankCase{"HalfToEven", "2.5", 2}, DotsBlankCase{"Word", "none", 99999},
                      DotsBlankCase{"Empty", "", 99999}),
    [](const ::testing::TestParamInfo<DotsBlankCase>& info) { return info.param.name; });

}  // namespace
}  // namespace xylo

// The options dialog's logic: defaults, the blank-number check, what is applied and what is saved.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "models/options.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::FakeMessages;
using testing::MapSettings;

// Column numbers and limits stay as text in the boxes, hence the string comparisons; only zero is
// a bool.
TEST(LoadOptions, EmptyStoreGivesTheDialogsOwnDefaults) {
  const MapSettings store;
  const OptionsBoxes b = loadOptions(store);
  EXPECT_EQ(b.equation, "119*((B/X)-1)^1.23");
  EXPECT_EQ(b.date, "1");
  EXPECT_EQ(b.time, "2");
  EXPECT_EQ(b.vpd, "11");
  EXPECT_EQ(b.vpdLimit, "0.05");
  EXPECT_EQ(b.par, "3");
  EXPECT_EQ(b.parLimit, "0.05");  // the labels dialog's default is 0.01
  EXPECT_EQ(b.lullTime, "4");     // the labels dialog's default is 3
  EXPECT_EQ(b.blank, "99999");
  EXPECT_FALSE(b.zero);
}

// The stored values differ from the defaults and from one another, so a key read into the wrong
// box or not read at all fails here.
TEST(LoadOptions, StoredTextsAreShownAsStored) {
  MapSettings store;
  store.values = {{"Equation", "B/X"}, {"Date", "3"}, {"Time", "4"},       {"VPD", "7"},
                  {"VPDlimit", "0.2"}, {"PAR", "8"},  {"PARlimit", "0.3"}, {"lullTime", "6"},
                  {"Blank", "-9999"},  {"Zero", "1"}};
  const OptionsBoxes b = loadOptions(store);
  EXPECT_EQ(b.equation, "B/X");
  EXPECT_EQ(b.date, "3");
  EXPECT_EQ(b.time, "4");
  EXPECT_EQ(b.vpd, "7");
  EXPECT_EQ(b.vpdLimit, "0.2");
  EXPECT_EQ(b.par, "8");
  EXPECT_EQ(b.parLimit, "0.3");
  EXPECT_EQ(b.lullTime, "6");
  EXPECT_EQ(b.blank, "-9999");
  EXPECT_TRUE(b.zero);
}

// The locale decides what a comma means: "99,999" is 99999 in English, where it groups digits,
// while "12,5" is 12.5 in German. Spaces around the number are accepted but trailing letters are
// not. A fraction such as 2.5 passes, so the result is a double although its range is that of a
// 32-bit integer.
TEST(BlankBoxNumber, NumbersInTheUsersFormWithinTheBlankRange) {
  struct Case {
    const char* text;
    NumberLocale locale;
    std::optional<double> expected;
  } const cases[] = {
      {"99999", NumberLocale::english(), 99999},
      {" -1 ", NumberLocale::english(), -1},
      {"2.5", NumberLocale::english(), 2.5},
      {"99,999", NumberLocale::english(), 99999},
      {"12,5", NumberLocale::german(), 12.5},
      {"-9999", NumberLocale::german(), -9999},
      {"abc", NumberLocale::english(), std::nullopt},
      {"", NumberLocale::english(), std::nullopt},
      {"12x", NumberLocale::english(), std::nullopt},
      {"1e20", NumberLocale::english(), std::nullopt},        // would not fit the 32-bit blank
      {"2147483647", NumberLocale::english(), 2147483647.0},  // the largest that fits
      {"2147483648", NumberLocale::english(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(blankBoxNumber(c.text, c.locale), c.expected) << "'" << c.text << "'";
}

// The equation also lacks its product sign, which shows that a refused blank leaves even a
// correctable equation unchanged.
TEST(CheckAndNormalise, ABlankThatIsNotANumberIsRefusedWithTheErrorMessage) {
  FakeMessages messages;
  OptionsBoxes boxes = loadOptions(MapSettings());
  boxes.equation = "119 ((B/X)-1)^1.23";
  boxes.blank = "none";
  EXPECT_EQ(checkAndNormalise(boxes, messages, NumberLocale::english()), std::nullopt);
  ASSERT_EQ(messages.calls.size(), 1u);
  EXPECT_EQ(messages.calls[0].text, "You must use a number for the blank value.");
  EXPECT_EQ(messages.calls[0].title, "Improper setting:");
  EXPECT_EQ(messages.calls[0].icon, Icon::Critical);
  EXPECT_EQ(messages.calls[0].buttons, Buttons::OK);
  EXPECT_EQ(boxes.equation, "119 ((B/X)-1)^1.23");  // the boxes stay as typed
}

// On success the result is the blank as a number, and the equation box is rewritten in place: the
// space between 119 and the bracket becomes "*".
TEST(CheckAndNormalise, TheImpliedProductIsInserted) {
  FakeMessages messages;
  OptionsBoxes boxes = loadOptions(MapSettings());
  boxes.equation = "119 ((B/X)-1)^1.23";
  boxes.blank = "-1";
  EXPECT_EQ(checkAndNormalise(boxes, messages, NumberLocale::english()), -1.0);
  EXPECT_EQ(boxes.equation, "119*((B/X)-1)^1.23");
  EXPECT_TRUE(messages.calls.empty());
}

// The limit applies to the normalised text, not to what was typed. The 400,000 spaces turn into
// "*" without adding length, and 399,999 more "*" go between an X and the following 2: 1,200,000 +
// 399,999 = 1,599,999, the length in the message.
TEST(CheckAndNormalise, AnEquationTooLongToEvaluateIsRefusedWithItsLength) {
  FakeMessages messages;
  OptionsBoxes boxes = loadOptions(MapSettings());
  std::string typed;
  for (int i = 0; i < 400000; ++i) typed += "2 X";  // 1,200,000 typed, "2*X*2*X..." once normalised
  boxes.equation = typed;
  EXPECT_EQ(checkAndNormalise(boxes, messages, NumberLocale::english()), std::nullopt);
  ASSERT_EQ(messages.calls.size(), 1u);
  EXPECT_EQ(messages.calls[0].text,
            "The equation has 1599999 characters; the longest that can be evaluated has 1000000.");
  EXPECT_EQ(messages.calls[0].title, "Improper setting:");
  EXPECT_EQ(messages.calls[0].icon, Icon::Critical);
  EXPECT_EQ(messages.calls[0].buttons, Buttons::OK);
  EXPECT_EQ(boxes.equation, typed);  // the box stays as typed

  // A long equation below the limit is taken like any other.
  std::string chain = "X";
  // This gives 1 + 2 * 100,000 = 200,001 characters with no implied product, so the text must come
  // back unchanged. The result 99999 is the default blank still in its box.
  for (int i = 0; i < 100000; ++i) chain += "+1";
  boxes.equation = chain;
  messages.calls.clear();
  EXPECT_EQ(checkAndNormalise(boxes, messages, NumberLocale::english()), 99999.0);
  EXPECT_TRUE(messages.calls.empty());
  EXPECT_EQ(boxes.equation, chain);
}

// Two columns by three rows; the baseline and output planes start blank.
Workspace smallData() {
  Workspace ds;
  ds.columns = 2;
  ds.lines = 3;
  EXPECT_TRUE(ds.dataArray.allocate(2, 3));
  for (int c = 0; c < 2; ++c) {
    for (int32_t r = 0; r < 3; ++r) {
      ds.at(kUnconverted, c, r) = 1 + r;
      ds.at(kBaseline, c, r) = 99999;
      ds.at(kConverted, c, r) = 99999;
    }
  }
  return ds;
}

TEST(ApplyOptions, ColumnsHalvesToEvenAndTheBlankReMarked) {
  Workspace ds = smallData();
  OptionsBoxes boxes = loadOptions(MapSettings());
  boxes.equation = "B/X";
  boxes.date = "2.5";  // halves to the even 2
  boxes.time = "3.5";  // and to the even 4
  boxes.zero = true;
  applyOptions(ds, boxes, -1, true);
  EXPECT_EQ(ds.equation, "B/X");
  EXPECT_EQ(ds.dateCol, 2);
  EXPECT_EQ(ds.timeCol, 4);
  EXPECT_TRUE(ds.zeroOut);
  EXPECT_EQ(ds.blank, -1);
  EXPECT_EQ(ds.at(kBaseline, 1, 2), -1);
  EXPECT_EQ(ds.at(kConverted, 0, 0), -1);
  EXPECT_EQ(ds.at(kUnconverted, 0, 0), 1);
}

TEST(ApplyOptions, ChangeAllLeavesZeroAloneAndTextWithoutANumberGivesColumnZero) {
  Workspace ds = smallData();
  OptionsBoxes boxes = loadOptions(MapSettings());
  boxes.date = "day";
  boxes.time = " 7 o'clock";
  boxes.zero = true;
  applyOptions(ds, boxes, 99999, false);
  EXPECT_EQ(ds.dateCol, 0);
  EXPECT_EQ(ds.timeCol, 7);
  EXPECT_FALSE(ds.zeroOut);
  EXPECT_EQ(ds.blank, 99999);
  EXPECT_EQ(ds.at(kBaseline, 0, 0), 99999);
}

// The lull detection's fields are the window's labels dialog's: the options dialog shows and
// changes those once the window has a table, and leaves them where they do not fit.
TEST(WindowDetection, OptionsShowAndChangeTheLabelsDialogsFields) {
  Workspace ds = smallData();
  OptionsBoxes boxes = loadOptions(MapSettings());
  const OptionsBoxes stored = boxes;
  showWindowDetection(ds, boxes);  // no roles yet: nothing of the window's to show
  EXPECT_EQ(boxes.vpd, stored.vpd);
  ds.rolesLoaded = true;
  ds.labelForm.vpdText = "2";
  ds.labelForm.parText = "1";
  ds.labelForm.vpdLimitText = "0.2";
  ds.labelForm.parLimitText = "0.01";
  ds.labelForm.lullTimeText = "3";
  showWindowDetection(ds, boxes);
  EXPECT_EQ((std::vector<std::string>{boxes.vpd, boxes.par, boxes.vpdLimit, boxes.parLimit, boxes.lullTime}),
            (std::vector<std::string>{"2", "1", "0.2", "0.01", "3"}));

  // Changed in the options dialog: the labels dialog's fields and the detection's parameters.
  boxes.vpd = "1";
  boxes.par = "2";
  boxes.vpdLimit = "0.3";
  boxes.parLimit = "0.04";
  boxes.lullTime = "5";
  applyOptions(ds, boxes, 99999, true);
  EXPECT_EQ(ds.labelForm.vpdText, "1");
  EXPECT_EQ(ds.labelForm.parText, "2");
  EXPECT_EQ(ds.labelForm.lullTimeText, "5");
  EXPECT_EQ(ds.vpdCol, 0);
  EXPECT_EQ(ds.parCol, 1);
  EXPECT_FLOAT_EQ(ds.vpdLimit, 0.3f);
  EXPECT_FLOAT_EQ(ds.parLimit, 0.04f);
  EXPECT_EQ(ds.lullTime, 5);

  // A VPD column beyond the two of this table is another file's: the window keeps its own.
  boxes.vpd = "11";
  boxes.lullTime = "9";
  applyDetection(ds, boxes);
  EXPECT_EQ(ds.labelForm.vpdText, "1");
  EXPECT_EQ(ds.labelForm.lullTimeText, "5");
  EXPECT_EQ(ds.lullTime, 5);
}

// Loading from the same store first also shows that loadOptions writes nothing, since the recorded
// writes are exactly the ten keys of the save.
TEST(SaveOptions, TheTextsAsTheyStandInTheGivenOrder) {
  MapSettings store;
  OptionsBoxes boxes = loadOptions(store);
  boxes.date = "3x";
  boxes.zero = true;
  saveOptions(store, boxes);
  const std::vector<std::string> order = {"Equation", "Date",     "Time",     "VPD",   "PAR",
                                          "lullTime", "VPDlimit", "PARlimit", "Blank", "Zero"};
  EXPECT_EQ(store.writes, order);
  EXPECT_EQ(store.values["Date"], "3x");
  EXPECT_EQ(store.values["lullTime"], "4");
  EXPECT_EQ(store.values["Zero"], "1");
  // An unchecked box must be written as "0"; if the key were skipped, the "1" of the earlier save
  // would remain and be loaded again.
  boxes.zero = false;
  saveOptions(store, boxes);
  EXPECT_EQ(store.values["Zero"], "0");
}

}  // namespace
}  // namespace xylo

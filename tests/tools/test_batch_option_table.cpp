// The one option table behind both the parser and --help: every default --help shows is what a
// run starts from, every option is listed, and each is found under every name --help gives it.

#include <gtest/gtest.h>

#include <sstream>

#include "batch_options.h"
#include "engine/equation.h"
#include "usage.h"
#include "workspace/workspace.h"

namespace xylo::testing {
namespace {

using batch::BatchOptions;
using batch::OptionRow;
using batch::optionTable;
using batch::parseArguments;

// Everything a run takes from the options, with the equation and blank number it uses whether
// they were given or not.
std::string whatARunUses(const BatchOptions& o) {
  std::ostringstream s;
  auto type = [](const std::optional<batch::FileType>& t) { return t ? int(*t) : 0; };
  s << "in " << type(o.inType) << " out " << type(o.outType) << " params " << o.params.value_or("-")
    << " auto " << o.autoDetect << " vpd " << o.vpdText << " par " << o.parText << " vpdLimit "
    << o.vpdLimitText << " parLimit " << o.parLimitText << " lull " << o.lullTimeText << " equation "
    << (o.equationGiven ? evaluate(o.equation) : std::string(kDefaultEquation)) << " recalculate "
    << o.recalculate << " low " << o.low << " blank " << o.blank.value_or(kDefaultBlank) << " zero " << o.zero
    << " planes " << o.planeIn << o.planeBase << o.planeOut << " header " << o.header << " dots " << o.dots
    << " labels " << o.saveLabels << " stop " << o.stopOnError << " quiet " << o.quiet << " date "
    << o.date.value_or("-") << " outDir " << o.outDir.value_or("-") << " output " << o.output;
  for (const std::string& in : o.inputs) s << " input " << in;
  return s.str();
}

// "-h, --help" or "--in-type asc|txt|csv".
std::string labelOf(const OptionRow& row) {
  std::string label;
  if (!row.shortName.empty()) label.append(row.shortName).append(", ");
  label.append(row.name);
  if (row.takesValue()) label.append(" ").append(row.placeholder);
  return label;
}

TEST(BatchOptionTable, EveryDefaultTheHelpShowsIsWhatARunStartsFrom) {
  const batch::ParseResult left = parseArguments({"--auto", "in.csv", "out.csv"});
  ASSERT_EQ(left.error, "");
  int shown = 0;
  for (const OptionRow& row : optionTable()) {
    SCOPED_TRACE(std::string(row.name));
    // A default is shown exactly where the help text asks for it.
    EXPECT_EQ(row.defaultText.empty(), row.help.find("{default}") == std::string_view::npos);
    if (row.defaultText.empty()) continue;
    ++shown;
    const batch::ParseResult given =
        parseArguments({"--auto", std::string(row.name) + "=" + row.defaultText, "in.csv", "out.csv"});
    ASSERT_EQ(given.error, "");
    EXPECT_EQ(whatARunUses(given.options), whatARunUses(left.options));
  }
  EXPECT_GT(shown, 0);
  EXPECT_EQ(batch::usageText().find("{default}"), std::string::npos);
}

TEST(BatchOptionTable, EveryOptionIsListedInTheHelp) {
  const std::string help = batch::usageText();
  // A label too wide for its column has its help on the next line.
  for (const OptionRow& row : optionTable())
    EXPECT_TRUE(help.find("\n  " + labelOf(row) + "  ") != std::string::npos ||
                help.find("\n  " + labelOf(row) + "\n                          ") != std::string::npos)
        << labelOf(row);
}

TEST(BatchOptionTable, EveryOptionIsFoundUnderEachOfItsNames) {
  for (const OptionRow& row : optionTable()) {
    for (const std::string_view name : {row.name, row.shortName}) {
      if (name.empty()) continue;
      SCOPED_TRACE(std::string(name));
      const std::string typed(name);
      if (row.takesValue()) {
        EXPECT_EQ(parseArguments({typed}).error, typed + " needs a value");
      } else {
        EXPECT_EQ(parseArguments({typed, "in.csv", "out.csv"}).error, "");
        EXPECT_EQ(parseArguments({typed + "=on", "in.csv", "out.csv"}).error,
                  "option " + typed + " takes no value");
      }
    }
  }
}

}  // namespace
}  // namespace xylo::testing

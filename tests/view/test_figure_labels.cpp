// The words of a figure: units as printed, the quantity of each value axis, the time axis's
// clock.

#include <gtest/gtest.h>

#include "view/figure_labels.h"

namespace xylo {
namespace {

TEST(FigureLabels, UnitsArePrintedWithRaisedExponents) {
  const std::pair<const char*, const char*> cases[] = {
      {"g m-2 s-1", "g m⁻² s⁻¹"},
      {"W m-2", "W m⁻²"},
      {"cm3 cm-2 h-1", "cm³ cm⁻² h⁻¹"},
      {"mV", "mV"},
      {"kPa", "kPa"},
      {"0-100 %", "0-100 %"},
      {"m-", "m-"},
      {"", ""},
  };
  for (const auto& [unit, printed] : cases) EXPECT_EQ(printedUnit(unit), printed) << unit;
}

TEST(FigureLabels, ValueAxisNamesTheQuantityAndUnit) {
  Series s;
  s.columns = 5;
  s.labels = {"TC1", "VPD", "TC2", "Stem_Temp", "", ""};
  s.units = {"mV", "kPa", "Deg C", "Deg C", ""};
  s.rolesLoaded = true;
  s.doNotConvert = {0, 1, 0, 1, 0};
  s.recordOf(0).unitLabel = "cm3 cm-2 h-1";
  struct Case {
    int col, plane;
    const char* label;
  };
  const Case cases[] = {
      {0, kConverted, "Sap flux density (cm³ cm⁻² h⁻¹)"},  // the unit the record gives
      {2, kConverted, "Sap flux density (g m⁻² s⁻¹)"},     // what both conversions give
      {0, kUnconverted, "dV (mV)"},
      {2, kUnconverted, "dT (Deg C)"},
      {1, kUnconverted, "VPD (kPa)"},
      {3, kUnconverted, "Stem_Temp (Deg C)"},  // a met column is no dT
      {1, kConverted, "VPD (kPa)"},            // a met column is never converted
      {4, kUnconverted, "Column 5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(valueAxisLabel(s, c.col, c.plane), c.label) << c.col << " " << c.plane;
}

TEST(FigureLabels, TimeAxisSaysWhatTheClockIs) {
  EXPECT_EQ(timeAxisLabel({}), "Date and time (file's clock)");
  EXPECT_EQ(timeAxisLabel({-44, true}), "Date and time (local solar time)");
  EXPECT_EQ(timeAxisLabel({0, true}), "Date and time (local solar time)");
  EXPECT_EQ(timeAxisLabel({30, false}), "Date and time (file's clock + 30 min)");
  EXPECT_EQ(clockBasisText({-15, false}), "file's clock - 15 min");
}

}  // namespace
}  // namespace xylo

// What labels and units tell about columns: probes, time columns and met columns; the roles
// proposed from them on a joined met file and on a generated file, and "Do not convert" for the
// columns an import or a join can tell are no probes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "models/column_kinds.h"
#include "models/import_window.h"
#include "models/label_dialog.h"
#include "support/fakes.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;

TEST(ColumnKind, FromLabelsAndUnits) {
  struct Case {
    const char* label;
    const char* unit;
    ColumnKind kind;
  } cases[] = {
      {"dT_1", "mV", ColumnKind::Probe},
      {"dT_2",
       "\xC2\xB0"
       "C",
       ColumnKind::Probe},  // a temperature difference is a reading
      {"S1", "", ColumnKind::Unknown},
      {"Probe", "", ColumnKind::Probe},
      {"TIMESTAMP", "TS", ColumnKind::Time},
      {"RECORD", "RN", ColumnKind::Time},
      {"DOY", "", ColumnKind::Time},
      {"Year", "", ColumnKind::Time},
      {"VPD", "", ColumnKind::Vpd},
      {"D_air", "kPa", ColumnKind::Vpd},
      {"BP_kPa", "kPa", ColumnKind::OtherMet},  // a pressure
      {"PAR_Den", "umol/s/m^2", ColumnKind::Radiation},
      {"SlrW_Avg", "W/m^2", ColumnKind::Radiation},
      {"Global", "W m\xE2\x81\xBB\xC2\xB2", ColumnKind::Radiation},
      {"x (W m-2)", "", ColumnKind::Radiation},
      {"AirTC_Avg", "Deg C", ColumnKind::Temperature},
      {"Stem_Temp", "Deg C", ColumnKind::Temperature},
      {"T1",
       "\xC2\xB0"
       "C",
       ColumnKind::Temperature},
      {"RH_percent", "", ColumnKind::Humidity},
      {"H", "%", ColumnKind::Humidity},
      {"Rain_mm_Tot", "mm", ColumnKind::OtherMet},
      {"P", "mm", ColumnKind::OtherMet},
      {"Batt_V", "Volts", ColumnKind::OtherMet},
      {"VWC", "m3/m3", ColumnKind::OtherMet},
      {"WS_ms", "", ColumnKind::OtherMet},
  };
  for (const Case& c : cases) EXPECT_EQ(columnKindOf(c.label, c.unit), c.kind) << c.label << " " << c.unit;
}

Series seriesWith(const std::vector<std::string>& labels, const std::vector<std::string>& units = {}) {
  Series s;
  s.columns = int16_t(labels.size());
  s.labels = labels;
  s.labels.emplace_back();
  s.units = units;
  return s;
}

TEST(GuessRoles, AirTemperatureBeforeStemAndUnitsWhereLabelsSayNothing) {
  const Series s = seriesWith({"Year", "DOY", "Time", "Stem_Temp", "dT_1", "Tair", "RH", "x", "y"},
                              {"", "", "", "Deg C", "mV", "", "", "kPa", "W/m^2"});
  const RoleGuess g = guessRoles(s);
  EXPECT_EQ(g.temperature, 5);
  EXPECT_EQ(g.humidity, 6);
  EXPECT_EQ(g.vpd, 7);
  EXPECT_EQ(g.radiation, 8);
  const RoleGuess none = guessRoles(seriesWith({"DOY", "Time", "S1"}));
  EXPECT_EQ(none.vpd, -1);
  EXPECT_EQ(none.radiation, -1);
  EXPECT_EQ(none.temperature, -1);
  EXPECT_EQ(none.humidity, -1);
  // Only a stem temperature: that one.
  EXPECT_EQ(guessRoles(seriesWith({"Stem_Temp", "dT"}, {"Deg C", "mV"})).temperature, 0);
}

// A generated file read by File > Open: VPD in column 3, PAR in 4, probes after them. The
// defaults 11 and 3 fit its twelve columns but name a probe and the radiation.
TEST(GuessRoles, AGeneratedFileGetsItsOwnColumnsUnticked) {
  Workspace ds;
  static_cast<Series&>(ds) =
      seriesWith({"DOY", "Time", "VPD", "PAR", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"});
  loadLabelsDialog(ds, MapSettings());
  EXPECT_EQ(ds.labelForm.vpdText, "3");
  EXPECT_EQ(ds.labelForm.parText, "4");
  EXPECT_FALSE(ds.labelForm.vpdPreProcess);
  // Columns the user confirmed in the settings stay, ticked.
  MapSettings store;
  store.values = {{"VPD", "5"}, {"PAR", "6"}};
  loadLabelsDialog(ds, store);
  EXPECT_EQ(ds.labelForm.vpdText, "5");
  EXPECT_TRUE(ds.labelForm.vpdPreProcess);
}

const char* const kProbes =
    "\"TOA5\",\"CR1000\",\"1\",\"x\",\"y\",\"z\",\"Sap\"\n"
    "\"TIMESTAMP\",\"RECORD\",\"Batt_V\",\"dT_1\",\"dT_2\"\n"
    "\"TS\",\"RN\",\"Volts\",\"mV\",\"mV\"\n"
    "\"\",\"\",\"Smp\",\"Avg\",\"Avg\"\n"
    "\"2015-05-23 07:30:00\",0,12.9,0.512,0.52\n"
    "\"2015-05-23 08:00:00\",1,12.9,0.510,0.53\n";

const char* const kMet =
    "\"TOA5\",\"CR1000\",\"2\",\"x\",\"y\",\"z\",\"Met\"\n"
    "\"TIMESTAMP\",\"RECORD\",\"AirTC_Avg\",\"RH_percent\",\"SlrW_Avg\",\"D_air\",\"Rain_mm_Tot\","
    "\"Stem_Temp\",\"Sensor\"\n"
    "\"TS\",\"RN\",\"Deg C\",\"%\",\"W/m^2\",\"kPa\",\"mm\",\"Deg C\",\"\"\n"
    "\"\",\"\",\"Avg\",\"Smp\",\"Avg\",\"Avg\",\"Tot\",\"Avg\",\"Smp\"\n"
    "\"2015-05-23 07:30:00\",0,15.0,70,120,0.5,0,14.2,1\n"
    "\"2015-05-23 08:00:00\",1,16.0,60,300,0.7,0,14.9,1\n";

ImportedTable imported(const std::string& bytes) {
  ImportResult result = importLoggerFile(bytes, ImportOptions{});
  EXPECT_TRUE(std::holds_alternative<ImportedTable>(result));
  return std::move(std::get<ImportedTable>(result));
}

TEST(GuessRoles, AJoinedMetFileIsNoProbeAndNamesTheDetectionColumns) {
  Workspace ds;
  MapSettings settings;
  ASSERT_FALSE(adoptImport(ds, imported(kProbes), "probes.dat", settings).has_value());
  ASSERT_GE(ds.columns, 5);
  const int probes = ds.columns;
  // The battery voltage is no probe; the dT columns are.
  for (int c = 0; c < probes; ++c) {
    const std::string label = columnLabel(ds, std::size_t(c));
    EXPECT_EQ(ds.doNotConvert[std::size_t(c)] != 0, label.rfind("dT", 0) != 0) << label;
  }
  ASSERT_TRUE(std::holds_alternative<JoinReport>(addColumnsFromImport(ds, imported(kMet))));
  ASSERT_GT(ds.columns, probes);
  // Every joined column, one that tells nothing ("Sensor") included, is "Do not convert".
  for (int c = probes; c < ds.columns; ++c)
    EXPECT_TRUE(ds.doNotConvert[std::size_t(c)]) << columnLabel(ds, std::size_t(c));
  auto columnOf = [&](const std::string& label) {
    for (int c = 0; c < ds.columns; ++c)
      if (columnLabel(ds, std::size_t(c)) == label) return c;
    return -1;
  };
  const RoleGuess g = guessRoles(ds);
  EXPECT_EQ(g.temperature, columnOf("AirTC_Avg"));
  EXPECT_EQ(g.humidity, columnOf("RH_percent"));
  EXPECT_EQ(g.radiation, columnOf("SlrW_Avg"));
  EXPECT_EQ(g.vpd, columnOf("D_air"));
  EXPECT_EQ(ds.labelForm.vpdText, std::to_string(columnOf("D_air") + 1));
  EXPECT_EQ(ds.labelForm.parText, std::to_string(columnOf("SlrW_Avg") + 1));
  EXPECT_FALSE(ds.labelForm.vpdPreProcess);
  EXPECT_EQ(guessVpdInputs(ds), std::make_pair(columnOf("AirTC_Avg"), columnOf("RH_percent")));
}

}  // namespace
}  // namespace xylo::testing

#pragma once
// Every key of the per-user settings store in one table: its name, the text a reader takes when
// the key is missing, and the kind of value it holds. Every reader and writer of the store goes
// through these rules, so a key's name, default and text form live in one place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/seams.h"
#include "engine/quality/fields.h"
#include "engine/zero_flow/fields.h"
#include "workspace/workspace.h"

namespace xylo {

enum class SettingKind {
  Number,   // a decimal number, written in the plain C form ("1500", "0.05")
  Boolean,  // a check box: written "0" or "1"
  Text,     // shown and kept exactly as stored
};

enum class SettingId {
  Equation,
  Date,
  Time,
  VPD,
  PAR,
  lullTime,
  VPDlimit,
  PARlimit,
  Blank,
  Zero,
  Ref,
  High,
  ZoomFactor,
  MainLeft,
  MainTop,
  MainWidth,
  MainHeight,
  TimeAxis,
  Overview,
  OpenType,
  OutputUnit,
  ZeroFlowMethod,
  ZeroFlowWindow,
  ZeroFlowRadiation,
  ZeroFlowRadiationColumn,
  ZeroFlowRadiationLimit,
  ZeroFlowDays,
  ZeroFlowEdWindow,
  ZeroFlowSrLimit,
  ZeroFlowVpdLimit,
  ZeroFlowCvLimit,
  ZeroFlowDailySteps,
  ZeroFlowYearColumn,
  ZeroFlowAllColumns,
  ZeroFlowPlace,
  ZeroFlowDrDrop,
  ZeroFlowWindowEnds,
  ZeroFlowSegments,
  ShowBaseline,
  QcRules,
  QcRangeLow,
  QcRangeHigh,
  QcSpikeWindow,
  QcSpikeK,
  QcPowerFraction,
  QcPowerDays,
  QcFlatLength,
  ShowFlags,
  FillShort,
  FillLong,
  ImportUnitsInLabels,
  ShowGaps,
  LastFolder,
};

struct SettingKey {
  SettingId id;
  const char* name;
  const char* defaultText;
  SettingKind kind;
};

// The defaults are the options dialog's and the main window's. The labels dialog keeps its own
// detection defaults (kLabels*Default in pipeline/detection_fields.h), which differ for
// "PARlimit" and "lullTime".
inline constexpr SettingKey kSettingKeys[] = {
    {SettingId::Equation, "Equation", kDefaultEquation, SettingKind::Text},
    {SettingId::Date, "Date", "1", SettingKind::Number},
    {SettingId::Time, "Time", "2", SettingKind::Number},
    {SettingId::VPD, "VPD", "11", SettingKind::Number},
    {SettingId::PAR, "PAR", "3", SettingKind::Number},
    {SettingId::lullTime, "lullTime", "4", SettingKind::Number},
    {SettingId::VPDlimit, "VPDlimit", "0.05", SettingKind::Number},
    {SettingId::PARlimit, "PARlimit", "0.05", SettingKind::Number},
    {SettingId::Blank, "Blank", "99999", SettingKind::Number},
    {SettingId::Zero, "Zero", "0", SettingKind::Boolean},
    {SettingId::Ref, "Ref", "0", SettingKind::Text},
    // Written "0" or "1" like a check box, but read as a number: rounded, anything but 0 is checked.
    {SettingId::High, "High", "1", SettingKind::Number},
    {SettingId::ZoomFactor, "ZoomFactor", "1", SettingKind::Number},
    {SettingId::MainLeft, "MainLeft", "1000", SettingKind::Number},
    {SettingId::MainTop, "MainTop", "1000", SettingKind::Number},
    {SettingId::MainWidth, "MainWidth", "6500", SettingKind::Number},
    {SettingId::MainHeight, "MainHeight", "6500", SettingKind::Number},
    {SettingId::TimeAxis, "TimeAxis", "0", SettingKind::Boolean},
    {SettingId::Overview, "Overview", "0", SettingKind::Boolean},
    // The file type (1-based filter index) the last File > Open read with.
    {SettingId::OpenType, "OpenType", "1", SettingKind::Number},
    // The equation's output unit for the daily results: an id of engine/units.h or a factor.
    {SettingId::OutputUnit, "OutputUnit", "g/m2/s", SettingKind::Text},
    // The zero-flow method dialog's last choices, kept as typed (they passed its checks); the
    // defaults are the methods' table's.
    {SettingId::ZeroFlowMethod, "ZeroFlowMethod", "lull", SettingKind::Text},
    {SettingId::ZeroFlowWindow, "ZeroFlowWindow", zeroFlowDefaultText(ZeroFlowField::Window),
     SettingKind::Text},
    {SettingId::ZeroFlowRadiation, "ZeroFlowRadiation", "0", SettingKind::Boolean},
    {SettingId::ZeroFlowRadiationColumn, "ZeroFlowRadiationColumn", "", SettingKind::Text},
    {SettingId::ZeroFlowRadiationLimit, "ZeroFlowRadiationLimit",
     zeroFlowDefaultText(ZeroFlowField::Radiation), SettingKind::Text},
    {SettingId::ZeroFlowDays, "ZeroFlowDays", zeroFlowDefaultText(ZeroFlowField::Days), SettingKind::Text},
    {SettingId::ZeroFlowEdWindow, "ZeroFlowEdWindow", zeroFlowDefaultText(ZeroFlowField::EdWindow),
     SettingKind::Text},
    {SettingId::ZeroFlowSrLimit, "ZeroFlowSrLimit", zeroFlowDefaultText(ZeroFlowField::SrLimit),
     SettingKind::Text},
    {SettingId::ZeroFlowVpdLimit, "ZeroFlowVpdLimit", zeroFlowDefaultText(ZeroFlowField::VpdLimit),
     SettingKind::Text},
    {SettingId::ZeroFlowCvLimit, "ZeroFlowCvLimit", zeroFlowDefaultText(ZeroFlowField::CvLimit),
     SettingKind::Text},
    {SettingId::ZeroFlowDailySteps, "ZeroFlowDailySteps", "0", SettingKind::Boolean},
    {SettingId::ZeroFlowYearColumn, "ZeroFlowYearColumn", "", SettingKind::Text},
    {SettingId::ZeroFlowAllColumns, "ZeroFlowAllColumns", "1", SettingKind::Boolean},
    {SettingId::ZeroFlowPlace, "ZeroFlowPlace", zeroFlowDefaultText(ZeroFlowField::Place), SettingKind::Text},
    {SettingId::ZeroFlowDrDrop, "ZeroFlowDrDrop", zeroFlowDefaultText(ZeroFlowField::DrDrop),
     SettingKind::Text},
    {SettingId::ZeroFlowWindowEnds, "ZeroFlowWindowEnds", zeroFlowDefaultText(ZeroFlowField::WindowEnds),
     SettingKind::Text},
    {SettingId::ZeroFlowSegments, "ZeroFlowSegments", zeroFlowDefaultText(ZeroFlowField::Segments),
     SettingKind::Text},
    {SettingId::ShowBaseline, "ShowBaseline", "0", SettingKind::Boolean},
    // Tools > Quality Control...: the rules switched on (range, positive, spike, power, flat as
    // 0 or 1 each) and their fields as typed (the rules' table gives the defaults); View > Show
    // Flags; Tools > Fill Gaps... limits.
    {SettingId::QcRules, "QcRules", "11111", SettingKind::Text},
    {SettingId::QcRangeLow, "QcRangeLow", "", SettingKind::Text},
    {SettingId::QcRangeHigh, "QcRangeHigh", "", SettingKind::Text},
    {SettingId::QcSpikeWindow, "QcSpikeWindow", qcField(QcField::SpikeWindow).defaultText, SettingKind::Text},
    {SettingId::QcSpikeK, "QcSpikeK", qcField(QcField::SpikeK).defaultText, SettingKind::Text},
    {SettingId::QcPowerFraction, "QcPowerFraction", qcField(QcField::PowerFraction).defaultText,
     SettingKind::Text},
    {SettingId::QcPowerDays, "QcPowerDays", qcField(QcField::PowerDays).defaultText, SettingKind::Text},
    {SettingId::QcFlatLength, "QcFlatLength", qcField(QcField::FlatLength).defaultText, SettingKind::Text},
    {SettingId::ShowFlags, "ShowFlags", "0", SettingKind::Boolean},
    {SettingId::FillShort, "FillShort", "2h", SettingKind::Text},
    {SettingId::FillLong, "FillLong", "7d", SettingKind::Text},
    // The import dialog's "Write units into the labels line".
    {SettingId::ImportUnitsInLabels, "ImportUnitsInLabels", "0", SettingKind::Boolean},
    // View > Show Gaps; the folder File > Open last read from.
    {SettingId::ShowGaps, "ShowGaps", "0", SettingKind::Boolean},
    {SettingId::LastFolder, "LastFolder", "", SettingKind::Text},
};

constexpr bool settingKeysInIdOrder() {
  for (std::size_t i = 0; i < std::size(kSettingKeys); ++i) {
    if (std::size_t(kSettingKeys[i].id) != i) return false;
  }
  return true;
}
static_assert(settingKeysInIdOrder(), "kSettingKeys is indexed by SettingId");

constexpr const SettingKey& settingKey(SettingId id) {
  return kSettingKeys[std::size_t(id)];
}

// The stored text, or the key's default text when the key is missing.
std::string settingText(const Settings& store, SettingId id);
// As above with a reader's own default in place of the table's.
std::string settingText(const Settings& store, SettingId id, const std::string& fallback);

// A stored number: written by this program in the plain form, so the C form is tried first; a
// value typed under the user's locale is accepted as well. Empty when the text is not a number.
std::optional<double> settingNumberForm(std::string_view text);
// A stored check box: "True"/"true" and "False"/"false" as an older generation wrote them, else a
// number in the form above, anything but 0 being checked. Empty when the text is neither.
std::optional<bool> settingTruthForm(std::string_view text);

// The key's number; its default's when the key is missing or the stored text is not a finite
// number.
double settingNumber(const Settings& store, SettingId id);
// The key's number rounded with halves to even; the default's when that does not fit the type.
int16_t settingInt16(const Settings& store, SettingId id);
int32_t settingInt32(const Settings& store, SettingId id);
// The key's check box; the default's when the stored text is neither a truth word nor a number.
bool settingTruth(const Settings& store, SettingId id);

void saveSetting(Settings& store, SettingId id, const std::string& text);
// A check box is written "1" or "0".
void saveSettingTruth(Settings& store, SettingId id, bool checked);
// A number in the plain C form: shortest text, at most 15 significant digits.
void saveSettingNumber(Settings& store, SettingId id, double value);

}  // namespace xylo

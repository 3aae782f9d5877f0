/*
 * Ties each method to its short name, label, functions and fields in one constexpr table, from
 * which all the lookups here are answered. A method's enum value is its row index, while a name is
 * found by searching the rows. The lull detection has a function for the whole run and none per
 * column; the other methods have the reverse.
 */
#include "engine/zero_flow/methods.h"

#include <algorithm>

namespace xylo {

namespace {

using F = ZeroFlowField;
// The table's rows refer to these arrays instead of copying them, so they need to live as long as
// the table.
constexpr ZeroFlowField kPredawnFields[] = {F::Window, F::Radiation, F::DailySteps};
constexpr ZeroFlowField kEnvironmentalFields[] = {F::Window,  F::Radiation, F::DailySteps, F::EdWindow,
                                                  F::SrLimit, F::VpdLimit,  F::CvLimit,    F::Segments};
constexpr ZeroFlowField kMovingWindowFields[] = {F::Window, F::Radiation,  F::Days,    F::DailySteps,
                                                 F::Place,  F::WindowEnds, F::Segments};
// The moving window's fields and DrDrop.
constexpr ZeroFlowField kDoubleRegressionFields[] = {F::Window, F::Radiation, F::Days,       F::DailySteps,
                                                     F::Place,  F::DrDrop,    F::WindowEnds, F::Segments};

// The lull detection reads the labels dialog's detection fields, none of these.
constexpr ZeroFlowMethodInfo kMethods[] = {
    {ZeroFlowMethod::Lull, "lull", "Lull detection (VPD and PAR)", false, nullptr, lullRun, {}},
    {ZeroFlowMethod::Predawn, "pd", "Predawn (pd)", false, predawnColumn, nullptr, kPredawnFields},
    {ZeroFlowMethod::Environmental, "ed", "Environmental (ed)", false, environmentalColumn, nullptr,
     kEnvironmentalFields},
    {ZeroFlowMethod::MovingWindow, "mw", "Moving window (mw)", true, movingWindowColumn, nullptr,
     kMovingWindowFields},
    {ZeroFlowMethod::DoubleRegression, "dr", "Double regression (dr)", true, doubleRegressionColumn, nullptr,
     kDoubleRegressionFields},
};

// Swapping two rows, say pd and ed, puts the value 2 at index 1 and stops the build.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < std::size(kMethods); ++i)
    if (int(kMethods[i].method) != int(i)) return false;
  return true;
}
static_assert(inEnumOrder(), "the table is indexed by ZeroFlowMethod");

}  // namespace

std::span<const ZeroFlowMethodInfo> zeroFlowMethods() {
  return kMethods;
}

// The index is not checked here, so the value must be one of the enumerators.
const ZeroFlowMethodInfo& methodInfo(ZeroFlowMethod method) {
  return kMethods[std::size_t(method)];
}

// False for every field of the lull detection, whose list is empty.
bool methodReads(ZeroFlowMethod method, ZeroFlowField field) {
  const std::span<const ZeroFlowField> fields = methodInfo(method).fields;
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

// A value outside the table gives an empty name instead of a read past its end.
const char* methodName(ZeroFlowMethod method) {
  const std::size_t i = std::size_t(method);
  return i < std::size(kMethods) ? kMethods[i].name : "";
}

// The match is exact, case included: "PD" gives nullopt.
std::optional<ZeroFlowMethod> methodFromName(const std::string& name) {
  for (const ZeroFlowMethodInfo& m : kMethods)
    if (name == m.name) return m.method;
  return std::nullopt;
}

bool givesPlacements(ZeroFlowMethod method) {
  return methodInfo(method).placements;
}

}  // namespace xylo

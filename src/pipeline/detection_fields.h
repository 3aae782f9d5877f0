#pragma once
// The lull detection's five fields as typed ("VPD pre-process" in the column labels dialog, and
// the batch options --vpd, --par, --vpd-limit, --par-limit, --lull-time), checked and read into
// the detection's parameters by the dialog's own rules.

#include <string>

#include "core/series.h"

namespace xylo {

inline constexpr const char* kLabelsVpdDefault = "11";
inline constexpr const char* kLabelsParDefault = "3";
inline constexpr const char* kLabelsVpdLimitDefault = "0.05";
inline constexpr const char* kLabelsParLimitDefault = "0.01";
inline constexpr const char* kLabelsLullTimeDefault = "3";

struct DetectionFields {
  std::string vpd = kLabelsVpdDefault;  // 1-based column
  std::string par = kLabelsParDefault;
  std::string vpdLimit = kLabelsVpdLimitDefault;
  std::string parLimit = kLabelsParLimitDefault;
  std::string lullTime = kLabelsLullTimeDefault;
};

// Why the fields cannot run on a table of `columns` columns: the VPD and PAR columns within
// 1..columns, the limits and the minimum time intervals numbers. Empty when they can.
std::string detectionFieldsRefusal(const DetectionFields& fields, int columns);

// The parameters the fields give (after detectionFieldsRefusal found nothing).
DetectionParams detectionParamsOf(const DetectionFields& fields);

}  // namespace xylo

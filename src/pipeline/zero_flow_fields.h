#pragma once
// The zero-flow method's fields as typed (the method dialog's and the batch options') into the
// typed parameters of a run, checked against the series they will run on. Shared by the dialog
// model and the batch converter, so that both refuse the same fields with the same words.

#include <optional>
#include <string>

#include "core/series.h"
#include "engine/zero_flow.h"

namespace xylo {

// Checks the fields against the series: its time columns (a year column typed here replaces the
// series' one in params.time; the caller makes the times anew when it differs), the window, the numbers and
// the columns. The parameters, or the message to show (nothing is changed then).
struct FieldsCheck {
  std::optional<ZeroFlowParams> params;
  std::string message;
};
FieldsCheck readZeroFlowFields(const ZeroFlowFields& fields, const Series& ds, int currentColumn = -1);

// Minutes after midnight of "HH:MM" (00:00 .. 24:00), or none.
std::optional<double> clockMinutes(const std::string& text);

}  // namespace xylo

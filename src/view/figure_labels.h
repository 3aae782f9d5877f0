#pragma once
// The words of a figure: what its value axes measure and in which unit, what its time axis
// counts from, and its default title.

#include <string>

#include "core/series.h"
#include "workspace/workspace.h"

namespace xylo {

// A unit as a journal prints it: the exponents after a letter raised ("g m-2 s-1" becomes
// "g m⁻² s⁻¹", "W m-2" becomes "W m⁻²"); other text is left as it is.
std::string printedUnit(const std::string& unit);

// The quantity and unit of column `col` in `plane`: the output as "Sap flux density (g m⁻² s⁻¹)"
// in the unit its record gives; readings as "dV (mV)" or "dT (°C)" when a probe's unit tells,
// else the column's label with its unit where the file gave one ("VPD (kPa)").
std::string valueAxisLabel(const Series& data, int col, int plane);

// What the times count from: "file's clock", "local solar time" or "file's clock + 30 min".
std::string clockBasisText(const ClockBasis& basis);
// "Date and time (file's clock)" and the like.
std::string timeAxisLabel(const ClockBasis& basis);

}  // namespace xylo

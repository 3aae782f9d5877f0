#pragma once
// The zero-flow method's fields as typed (the method dialog's and the batch options') into the
// typed parameters of a run, checked against the series they will run on. Shared by the dialog
// model and the batch converter, so that both refuse the same fields with the same words.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The conventions of a published package as the fields that set them: --like trex|fluxfixer and
// the dialog's choice.
struct PeerConventions {
  const char* name;
  const char* place;
  const char* drDrop;
  const char* windowEnds;
  const char* segments;
};
std::span<const PeerConventions> peerConventions();
const PeerConventions* peerConventions(const std::string& name);
// Sets the conventions of package `like` on the fields (`like` names it), but not those whose
// option `typed(option)` says was given apart. False for an unknown package.
bool applyLike(ZeroFlowFields& fields, const std::string& like,
               const std::function<bool(std::string_view option)>& typed = {});
// "--place first --dr-drop day --window-ends hold --segments trex": the fields' conventions.
std::string conventionsText(const ZeroFlowFields& fields);

// Minutes after midnight of "HH:MM" (00:00 .. 24:00), or none.
std::optional<double> clockMinutes(const std::string& text);

}  // namespace xylo

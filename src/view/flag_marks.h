#pragma once
// Marks of flagged and filled rows in the upper chart (View > Show Flags): a strip along the foot
// of the pane, one box per run of marked rows in view. Flagged rows in vermillion, filled rows in
// bluish green above them: both read on white and grey bands and stay apart in grey print.

#include <cstdint>
#include <vector>

#include "engine/zero_flow.h"
#include "view/primitives.h"
#include "workspace/workspace.h"

namespace xylo {

namespace colours {
inline constexpr Rgb kFlagged{213, 94, 0};
inline constexpr Rgb kFilled{0, 158, 115};
inline constexpr Rgb kDtmaxJump{204, 121, 167};  // reddish purple, apart from both
}  // namespace colours

inline constexpr float kMarkStrip = 5;  // pixels per strip

// Appends the boxes for the visible rows: `flagged` and `filled` hold one byte per row (non-zero:
// marked) or are empty. Rows outside them are not marked.
void appendRowMarks(const Workspace& ds, const std::vector<uint8_t>& flagged,
                    const std::vector<uint8_t>& filled, DrawList& out);

// The days of column `col` whose dTmax the zero-flow run's table marks as a jump
// (quality/dtmax_jump.h), one box per day in view on a third strip above the filled rows. A table
// whose days do not lie within the rows draws nothing.
void appendDtmaxJumps(const Workspace& ds, const DailyTable& table, int col, DrawList& out);

// Filled rows in their own colour on the data line: the black steps of the data line (the last
// run of LineTo after the last Move that redraw puts out) ending at a filled row take kFilled.
// Selected and snapped rows keep their colours. Does nothing when the run does not match the
// visible rows.
void colourFilledRows(const Workspace& ds, const std::vector<uint8_t>& filled, DrawList& list);

}  // namespace xylo

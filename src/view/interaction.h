#pragma once
// Pointer and keyboard interaction with the chart panes: the pointer modes, the press, move,
// release and double-click handlers, the key table, `skip` and Select All.
// The desktop translates its events and calls these; everything they show goes through ViewHost.

#include <cstdint>
#include <string>

#include "view/view_context.h"

namespace xylo {

// Mouse buttons and modifier keys as bit masks. A press names the one button that went down; a
// move or release passes the buttons held. A named button means that button alone, Shift means
// the Shift key alone.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

// Virtual-key codes of the key table.
enum KeyCode : int {
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
  kKeyC = 67,
  kKeyD = 68,
  kKeyI = 73,
  kKeyM = 77,
  kKeyV = 86,
  kKeyF2 = 113,
  kKeyPadPlus = 107,
  kKeyPlusEquals = 187,
  kKeyPadMinus = 109,
  kKeyMinus = 189,
};

// Status panel 1 texts of the pointer modes.
inline constexpr const char* kModeOneClick = "Mode: one-click baseline";
inline constexpr const char* kModeSloppy = "Mode: sloppy one-click";
inline constexpr const char* kModeTraditional = "Mode: traditional, edit data";
inline constexpr const char* kModeSelect = "Mode: select data";

// Status panel 1 text of the pointer modes outside a one-click chain.
const char* modeStatusText(const PointerModes& modes);
// Tool tip of the toolbar's Mode button: what it changes and the mode in force.
std::string modeButtonToolTip(const Workspace& modes);
// The modes brought to one that the clicks follow and the Mode cycle knows: select, one-click,
// sloppy one-click, or the automatic mode in select mode. An open keeps the pointer mode from
// before the labels dialog but not its sloppy variant, which would otherwise linger unseen.
void settlePointerMode(Workspace& modes);
// After a file was opened: the modes settled, then the pointer and the panel 1 text of the mode
// kept from before.
void showPointerMode(ViewContext& ctx);

// `mnuToolsMode_Click` (key M): select -> one-click -> sloppy -> select; frozen in the automatic mode.
void mnuToolsMode_Click(ViewContext& ctx);
// `mnuToolsBreak_Click` (Esc, double-click outside the automatic mode): ends a one-click chain.
void mnuToolsBreak_Click(ViewContext& ctx);

// The pointer on chart pane `index` (0 upper, 1 lower). x, y in pixels of that pane.
void chartPaneMouseDown(ViewContext& ctx, int index, int button, int shift, float x, float y);
void chartPaneMouseMove(ViewContext& ctx, int index, int buttons, int shift, float x, float y);
void chartPaneMouseUp(ViewContext& ctx, int index, int buttons, int shift, float x, float y);
void chartPaneDoubleClick(ViewContext& ctx, int index);
// Key table of the panes; modifiers are not looked at.
void chartPaneKeyDown(ViewContext& ctx, int index, int keyCode, int shift);

// `skip`: moves the selection forward by its own length (Space, after Convert in select mode,
// after Delete).
void skip(ViewContext& ctx);
// `mnuEditSelectAll_Click`: every row selected; the anchor stays.
void mnuEditSelectAll_Click(ViewContext& ctx);
// `mnuEditClear_Click`: deletes the selection (Tools > Delete selection).
void mnuEditClear_Click(ViewContext& ctx);

}  // namespace xylo

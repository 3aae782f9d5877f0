#pragma once
// Program start: the splash box, the first main window (loaded hidden until the splash box's OK).

namespace xylo::app {

class frmMain;
class frmSplash;

// Shows the splash box and loads the first main window hidden. Returns at once; the caller runs
// the event loop.
void Main();
// Closes the splash box and shows the first main window.
void showMainWindow();
// The main window created at start-up (null once it is gone).
frmMain* mainWindow();
// The splash box of the start-up (null once it is closed).
frmSplash* splashBox();

}  // namespace xylo::app

#pragma once
// Program start: the command line, the splash box, the first main window (loaded hidden until the
// splash box's OK) and the file named on the command line.

#include <QString>
#include <QStringList>

namespace xylo::app {

class frmMain;
class frmSplash;

// What the command line asks for, once Qt has taken its own options (-platform, -style ...).
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  QString file;   // the file to open at start; empty: none
  QString error;  // the one-line reason of an Error
};

// `arguments` without the program's name: at most one FILE (after "--" even one that starts with
// a dash), or --help (-h) or --version, which win over anything else on the line.
CommandLine parseCommandLine(const QStringList& arguments);
// The text --help prints.
QString commandLineHelp();
// The text --version prints: the program, its version and the build's git commit when known.
QString versionLine();

// The Open dialog's file type for a path, from its extension as File > Open offers them: 1 space
// (.asc), 2 tab (.txt), 3 comma (anything else).
int openFilterForPath(const QString& path);

// Shows the splash box and loads the first main window hidden; `file`, when given, is opened in it
// once it is shown. Returns at once; the caller runs the event loop.
void Main(const QString& file = QString());
// Closes the splash box and shows the first main window.
void showMainWindow();
// The main window created at start-up (null once it is gone).
frmMain* mainWindow();
// The splash box of the start-up (null once it is closed).
frmSplash* splashBox();

}  // namespace xylo::app

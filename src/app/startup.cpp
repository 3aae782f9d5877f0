/*
 * Parses the command line and carries a start from the splash box to the main window. Main creates
 * both and only remembers the file; showMainWindow, called later, shows the window and takes the
 * path out of fileToOpen, so a second call does not open it again. The two window variables are
 * QPointers, which turn null by themselves when their widget is destroyed.
 */
#include "app/startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "io/file_types.h"
#include "xylotrace_version.h"

namespace xylo::app {
namespace {

QPointer<frmMain> theMainWindow;
QPointer<frmSplash> theSplash;
QString fileToOpen;  // named on the command line; opened once the main window is shown

}  // namespace

// Help returns at once, whereas --version and unknown options are only noted, so that a later
// --help still wins. After the loop the order is version, unknown option, number of files: "--bad
// --version" gives Version, and "a b" gives an Error that names 2 files.
CommandLine parseCommandLine(const QStringList& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  QStringList files;
  QString unknown;
  for (const QString& arg : arguments) {
    if (!optionsEnded && arg == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (!optionsEnded && arg == QLatin1String("--version")) {
      line.action = CommandLine::Action::Version;
    } else if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
      // Of several unknown options the first is reported. A lone "-" is too short for this branch
      // and counts as a file name.
      if (unknown.isEmpty()) unknown = arg;
    } else {
      files << arg;
    }
  }
  if (line.action == CommandLine::Action::Version) return line;
  if (!unknown.isEmpty()) {
    line.action = CommandLine::Action::Error;
    line.error = QStringLiteral("unknown option ") + unknown;
  } else if (files.size() > 1) {
    line.action = CommandLine::Action::Error;
    line.error = QStringLiteral("only one FILE can be opened at start, not %1").arg(files.size());
  } else if (files.size() == 1) {
    if (files.front().isEmpty()) {
      line.action = CommandLine::Action::Error;
      line.error = QStringLiteral("the FILE name is empty");
    } else {
      line.file = files.front();
    }
  }
  return line;
}

QString commandLineHelp() {
  return QStringLiteral(
      "Usage: xylotrace [FILE]\n"
      "\n"
      "Converts Granier sensor readings to sapflow data: shows the readings as charts, lays the\n"
      "zero-flow baseline and saves readings, baselines and converted values.\n"
      "FILE, when given, is opened as File > Open does, with the file type from its extension:\n"
      ".asc space delimited, .txt tab delimited, anything else comma delimited.\n"
      "\n"
      "  -h, --help     this text\n"
      "  --version      print the version and the build's git commit\n"
      "\n"
      "Qt's own options (such as -platform or -style) are taken as well. For the conversion\n"
      "without a window see xylotrace-batch --help.\n");
}

QString versionLine() {
  return QStringLiteral("xylotrace ") + QString::fromLatin1(XYLOTRACE_VERSION_LINE);
}

// Only the part after the last dot counts: "a.b.txt" is looked up as "txt".
int openFilterForPath(const QString& path) {
  const DataFileType* type = fileTypeWithExtension(QFileInfo(path).suffix().toStdString());
  return type ? type->index : kDataFileTypes[2].index;
}

void Main(const QString& file) {
  // Made absolute here, so a later change of the working directory cannot redirect the delayed
  // open.
  fileToOpen = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
  auto* splash = new frmSplash();
  theSplash = splash;
  splash->show();
  QApplication::processEvents();  // let it paint
  theMainWindow = new frmMain();
}

void showMainWindow() {
  // A splash box with a non-empty tag stays on the screen.
  if (theSplash && theSplash->tag.isEmpty()) theSplash->hide();
  if (!theMainWindow) return;
  theMainWindow->show();
  if (fileToOpen.isEmpty()) return;
  // Opened from the event loop, not inside the splash box's OK: the open may show its messages
  // and the labels dialog over the window.
  const QString path = std::exchange(fileToOpen, QString());
  // The window is also the timer's context object: if it is destroyed before the event loop gets
  // here, the call is dropped.
  QTimer::singleShot(0, theMainWindow.data(), [window = theMainWindow, path] {
    if (window) window->openPath(path);
  });
}

frmMain* mainWindow() {
  return theMainWindow.data();
}
frmSplash* splashBox() {
  return theSplash.data();
}

}  // namespace xylo::app

// The desktop program's command line: at most one FILE, opened at start as File > Open opens it
// with the type of its extension, and --help and --version; anything else is refused.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/startup.h"
#include "gui_helpers.h"
#include "xylotrace_version.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

// Lets QTest keep the enum in a data column and QFETCH read it back. It has to stand outside the
// namespaces and before the first use.
Q_DECLARE_METATYPE(xylo::app::CommandLine::Action)

namespace {

// Five rows of day, time and one probe, the cells split by `delim`.
QByteArray loggerFile(char delim) {
  // The first cell is made a QByteArray so that + joins text; a plain literal plus a char would
  // move a pointer instead.
  QByteArray text = QByteArray("DOY") + delim + "Time" + delim + "Probe\r\n";
  for (int r = 0; r < 5; ++r)
    text += QByteArray("152") + delim + QByteArray::number(r * 15) + delim + "0.8\r\n";
  return text;
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

private slots:
  // Starts from empty settings, so nothing kept from an earlier run changes how the window opens.
  void initTestCase() { openSettingsStore()->clear(); }

  // The arguments come without the program's name. The rows fix the order of precedence: help wins
  // over version, and version wins over an error; a file is returned only with Run.
  void parsesTheLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{} << A::Run << QString() << QString();
    QTest::newRow("one_file") << QStringList{"probe.csv"} << A::Run << "probe.csv" << QString();
    // After the double dash, words are no longer options, so a name may begin with a dash.
    QTest::newRow("file_after_double_dash")
        << QStringList{"--", "-odd.csv"} << A::Run << "-odd.csv" << QString();
    QTest::newRow("help") << QStringList{"--help"} << A::Help << QString() << QString();
    QTest::newRow("short_help_beside_a_file")
        << QStringList{"a.csv", "-h"} << A::Help << QString() << QString();
    QTest::newRow("version") << QStringList{"--version"} << A::Version << QString() << QString();
    QTest::newRow("version_wins_over_unknown")
        << QStringList{"-x", "--version"} << A::Version << QString() << QString();
    QTest::newRow("help_wins_over_version")
        << QStringList{"--version", "--help"} << A::Help << QString() << QString();
    QTest::newRow("unknown_option") << QStringList{"--jobs", "4"} << A::Error << QString()
                                    << "unknown option --jobs";
    QTest::newRow("two_files") << QStringList{"a.csv", "b.csv"} << A::Error << QString() << "only one FILE";
    // An empty argument is an error and is not treated like a missing one, which simply runs the
    // program.
    QTest::newRow("empty_name") << QStringList{""} << A::Error << QString() << "empty";
    QTest::newRow("help_after_double_dash_is_a_file")
        << QStringList{"--", "--help"} << A::Run << "--help" << QString();
  }

  void parsesTheLine() {
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, file);
    QFETCH(QString, error);
    const CommandLine line = parseCommandLine(args);
    QCOMPARE(line.action, action);
    QCOMPARE(line.file, file);
    // An empty expectation means that there must be no error at all; otherwise the column holds
    // just a part of the message, so its wording may change around it.
    if (error.isEmpty()) {
      QVERIFY(line.error.isEmpty());
    } else {
      QVERIFY2(line.error.contains(error), qPrintable(line.error));
    }
  }

  void helpAndVersionTexts() {
    const QString help = commandLineHelp();
    for (const char* text : {"Usage: xylotrace [FILE]", "--help", "--version", ".asc", ".txt"})
      QVERIFY2(help.contains(QLatin1String(text)), text);
    QCOMPARE(versionLine(), QStringLiteral("xylotrace ") + QLatin1String(XYLOTRACE_VERSION_LINE));
    // The literal is joined with the macro by the compiler, so XYLOTRACE_VERSION_TEXT has to
    // remain a string literal.
    QVERIFY(versionLine().startsWith(QStringLiteral("xylotrace " XYLOTRACE_VERSION_TEXT)));
  }

  void typeFromTheExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("filter");
    // The numbers are the Open dialog's types: 1 splits at spaces, 2 at tabs and 3 at commas,
    // which is also the choice for unknown extensions.
    QTest::newRow("asc") << "/data/site.asc" << 1;
    QTest::newRow("asc_upper_case") << "SITE.ASC" << 1;
    QTest::newRow("txt") << "site.txt" << 2;
    QTest::newRow("csv") << "site.csv" << 3;
    QTest::newRow("dat") << "site.dat" << 3;
    QTest::newRow("no_extension") << "site" << 3;
    // Only the file's own name counts; a dot in a folder's name gives no extension.
    QTest::newRow("dot_in_folder_only") << "/data.asc/site" << 3;
  }

  void typeFromTheExtension() {
    QFETCH(QString, path);
    QFETCH(int, filter);
    QCOMPARE(openFilterForPath(path), filter);
  }

  // The file opens in the first main window once the splash box lets it show, split by the
  // delimiter of its extension; the caption names the whole path.
  void opensTheFileNamedAtStart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<char>("delim");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("columns");
    QTest::newRow("space_asc") << "probe.asc" << ' ' << false << 3;
    QTest::newRow("tab_txt") << "probe.txt" << '\t' << false << 3;
    QTest::newRow("comma_dat_relative") << "probe.dat" << ',' << true << 3;
    // Tabs in a .csv file are read as comma delimited, as the Open dialog's default type would.
    QTest::newRow("tabs_in_csv") << "tabs.csv" << '\t' << false << 1;
  }

  void opensTheFileNamedAtStart() {
    QFETCH(QString, name);
    QFETCH(char, delim);
    QFETCH(bool, relative);
    QFETCH(int, columns);
    QTemporaryDir dir;
    const QString full = dir.filePath(name);
    writeFile(full, loggerFile(delim));
    // The current folder belongs to the whole process, so it is remembered here and put back for
    // the rows that follow.
    const QString before = QDir::currentPath();
    if (relative) QDir::setCurrent(dir.path());

    Main(relative ? name : full);
    // The guarded pointer becomes null when the window is deleted, which the timer's lambda below
    // relies on.
    QPointer<frmMain> w = mainWindow();
    QVERIFY(w);
    QCOMPARE(w->dataSet().lines, 0);  // nothing is read before the window shows
    showMainWindow();
    // The folder goes back before the labels dialog has been answered, so the load ends with
    // another current folder, and the caption must still give the full path of a relative name.
    QDir::setCurrent(before);
    // The labels dialog of a logger file, answered with OK as soon as it shows.
    QTimer answer;
    // Repeats every 10 ms because the moment at which the dialog appears is not known; ticks
    // without a visible dialog do nothing.
    QObject::connect(&answer, &QTimer::timeout, [w] {
      labelForm* form = w ? w->labelFrm() : nullptr;
      if (!form || !form->isVisible()) return;
      if (form->turboCheck()->isChecked()) form->turboCheck()->click();
      form->OKButton()->click();
    });
    answer.start(10);
    // Runs the event loop until the five rows are there, which is also what lets the timer fire
    // and the dialog be answered.
    QTRY_COMPARE(w->dataSet().lines, 5);
    QCOMPARE(int(w->dataSet().columns), columns);
    QCOMPARE(w->windowTitle(), QStringLiteral("Xylotrace: ") + QFileInfo(full).absoluteFilePath());
    QVERIFY(w->item(QStringLiteral("mnuFileSave"))->isEnabled());

    // Counts as saved, so closing has no reason to ask.
    w->dataSet().saveCheck = true;
    w->close();
    // Every data row calls Main() again, so the splash box and the window of this one are removed
    // before the next starts.
    delete splashBox();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void missingFileGetsTheOpenMessageAndAnEmptyWindow() {
    QTemporaryDir dir;
    std::vector<SeenMessage> seen;
    Main(dir.filePath(QStringLiteral("absent.csv")));
    QPointer<frmMain> w = mainWindow();
    // Set up before the window shows, as the message box blocks whatever opened it. The polling
    // gives up after about two seconds.
    answerMessageBox(QMessageBox::Ok, &seen);
    showMainWindow();
    // Waits until the box has been seen and answered; the checks after it rely on the failed
    // opening being over.
    QTRY_COMPARE(int(seen.size()), 1);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->dataSet().lines, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("Xylotrace"));
    w->close();
    delete splashBox();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"

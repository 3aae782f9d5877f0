// The main window driven as a user drives it: start with an empty settings store, open a logger
// file through the Open command, select with the mouse and convert, undo, save, open the saved
// file again; captions of several windows; the save question's three answers; menus and toolbar.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>

#include "app/chart_pane.h"
#include "app/file_type_frm.h"
#include "app/frm_main.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "gui_helpers.h"
#include "models/settings_keys.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// 20 rows: day, time and one probe whose readings sit at 1.0 at rows 5 and 15 and at 0.8 between.
QByteArray probeFile() {
  // Time steps by 15 a row, so row 5 reads 75 and row 10 reads 150, while the day stays at 152.
  // Tests compare against these values, and one compares the whole file byte for byte.
  QByteArray text = "DOY,Time,Probe\r\n";
  for (int r = 0; r < 20; ++r) {
    // Both comparisons are strict: rows 6 to 14 read 0.8, and rows 5 and 15 themselves stay at 1,
    // so a selection from 5 to 15 has a baseline of 1 at both ends.
    const char* x = (r > 5 && r < 15) ? "0.8" : "1";
    text += QByteArray::number(152) + "," + QByteArray::number(r * 15) + "," + x + "\r\n";
  }
  return text;
}

}  // namespace

// Runs real main windows on files written to a temporary folder. File dialogs are answered from
// the queue in ScriptedDialogs, which also records what was asked, and an empty queue counts as
// cancel. Modal dialogs and message boxes block their caller, so a test schedules the answers
// first and only then triggers the command. Afterwards it checks the widgets, the window's data
// set and the files on disk, and hands the window to discard().
class MainWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // The folder is shared by all tests in this class and goes away with the object, so tests use
  // file names of their own to keep from meeting each other's output.
  QString path(const QString& name) const { return dir.filePath(name); }

  // Opens `file` in `w` through File > Open; a foreign file's labels dialog is answered with
  // the given parameter columns (1-based rows) and without the automatic detection.
  void openThroughMenu(frmMain* w, ScriptedDialogs& dialogs, const QString& file,
                       std::vector<int> params = {}, int filter = 3) {
    // Filter 3, the default, is the comma delimited type, third in the Open dialog's list.
    openWithParameterColumns(w, dialogs, file, std::move(params), filter);
  }

  // Clicks OK in the save-contents dialog as soon as it shows, with the planes given checked.
  static void answerSaveContents(frmMain* w, bool allPlanes) {
    // Schedules the answer and returns, so call it before the save command, which blocks while the
    // dialog is up. The guarded pointer turns null if the window is deleted before the answer
    // runs.
    whenIdle([w = QPointer<frmMain>(w), allPlanes] {
      FileTypeFrm* form = w ? w->typeFrm() : nullptr;
      if (!form) return;
      // A click turns the box over, so it is made only where the box is unchecked; clicking
      // blindly would take away a plane that was already chosen.
      if (allPlanes && !form->inCheck->isChecked()) form->inCheck->click();
      if (allPlanes && !form->baseCheck->isChecked()) form->baseCheck->click();
      form->OKButton->click();
      answerBlankSaveQuestion();
    });
  }

  // Answers a foreign file's labels dialog with OK once it shows (after any question before it).
  static void answerLabelsDialogWhenShown(frmMain* w, int attempts = 200) {
    // Looks again every 10 ms until the dialog is visible, about two seconds in all with 200
    // attempts. A single delayed click would miss it, since a message box may have to be answered
    // first.
    QTimer::singleShot(10, qApp, [w = QPointer<frmMain>(w), attempts] {
      labelForm* form = w ? w->labelFrm() : nullptr;
      if (!form || !form->isVisible()) {
        // Schedules the next look itself and gives up when the window is gone or the attempts are
        // used up, so that no timer goes on into later tests.
        if (w && attempts > 0) answerLabelsDialogWhenShown(w, attempts - 1);
        return;
      }
      form->OKButton()->click();
    });
  }

private slots:
  // Runs once, before the first test and not before each one. Settings written by a test, such as
  // the file type last opened, are thus still there for the tests after it, and the test of the
  // empty store has to stay first.
  void initTestCase() {
    // Each run starts from an empty settings store, as a first run of the program does.
    openSettingsStore()->clear();
  }

  void startsCleanWithAnEmptySettingsStore() {
    // A window still alive takes part in the numbering of captions, so one left over from a test
    // would make the next new window "Xylotrace 1" instead of "Xylotrace". That is why the tests
    // end with discard().
    auto* w = new frmMain();
    QCOMPARE(w->windowTitle(), QString("Xylotrace"));
    QCOMPARE(w->FormulaBox->text(), QString("119*((B/X)-1)^1.23"));
    QCOMPARE(w->refBox->text(), QString("0"));
    QVERIFY(w->highBox->isChecked());
    // This value marks a missing reading; cells not yet converted hold it, as the conversion test
    // shows.
    QCOMPARE(w->dataSet().blank, 99999);
    QCOMPARE(w->dataSet().zoomFactor, int16_t(1));
    // 1000 / 15 is 66.7, rounded to 67.
    QCOMPARE(w->pos(), QPoint(67, 67));  // 1000 twips
    QCOMPARE(w->panels[0]->text(), QString("Status"));
    QCOMPARE(w->panels[1]->text(), QString("View"));
    QCOMPARE(w->colLabel->text(), QString("0"));
    QCOMPARE(w->rowLabel->text(), QString("0"));
    QVERIFY(!w->Picture1[0]->isEnabled());
    // Asks isHidden() and not isVisible(), because the window itself is not shown here and
    // isVisible() would be false for any control in it.
    QVERIFY(w->HScroll1->isHidden());
    QVERIFY(!w->convButton->isEnabled());
    QVERIFY(!w->labelButton->isEnabled());
    QVERIFY(!w->toolButtons["Save"]->isEnabled());
    discard(w);
  }

  void menuTreeAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("shortcut");
    // The rows describe a window without a file: commands that need data, such as Save or Zoom In,
    // are disabled, and an empty last field means no shortcut.
    QTest::newRow("new") << "mnuFileNew"
                         << "&New" << true << true << "Ctrl+N";
    QTest::newRow("open") << "mnuFileOpen"
                          << "&Open..." << true << true << "Ctrl+O";
    QTest::newRow("close") << "mnuFileClose"
                           << "&Close" << true << true << "Ctrl+W";
    QTest::newRow("save") << "mnuFileSave"
                          << "&Save" << true << false << "Ctrl+S";
    QTest::newRow("save as") << "mnuFileSaveAs"
                             << "Save &As..." << true << false << "";
    QTest::newRow("save all") << "mnuFileSaveAll"
                              << "Save A&ll" << false << false << "";
    QTest::newRow("page setup") << "mnuFilePageSetup"
                                << "Page Set&up..." << false << false << "";
    QTest::newRow("exit") << "mnuFileExit"
                          << "E&xit" << true << true << "";
    // The caption changes with the state: it becomes "&Undo" once there is a step to take back.
    QTest::newRow("undo") << "mnuEditUndo"
                          << "Can't Undo" << true << false << "Ctrl+Z";
    QTest::newRow("cut") << "mnuEditCut"
                         << "Cu&t" << true << true << "Ctrl+X";
    QTest::newRow("copy") << "mnuEditCopy"
                          << "&Copy" << true << true << "Ctrl+C";
    QTest::newRow("paste") << "mnuEditPaste"
                           << "&Paste" << true << true << "Ctrl+V";
    QTest::newRow("go to") << "mnuEditGoTo"
                           << "&Go To..." << true << true << "Ctrl+G";
    QTest::newRow("print") << "mnuFilePrint"
                           << "&Print..." << true << true << "";
    QTest::newRow("clear") << "mnuEditClear"
                           << "Clear" << true << false << "Ctrl+D";
    QTest::newRow("select all") << "mnuEditSelectAll"
                                << "Select &All" << true << false << "Ctrl+A";
    QTest::newRow("toolbar") << "mnuViewToolbar"
                             << "&Toolbar" << true << true << "";
    QTest::newRow("zoom in") << "mnuViewZoomIn"
                             << "Zoom In    (+)" << true << false << "";
    QTest::newRow("zoom out") << "mnuViewZoomOut"
                              << "Zoom Out  (-)" << true << false << "";
    QTest::newRow("refresh") << "mnuViewRefresh"
                             << "&Refresh" << true << true << "";
    QTest::newRow("labels") << "mnuViewLabels"
                            << "Settings..." << true << false << "";
    QTest::newRow("web") << "mnuViewWebBrowser"
                         << "&Web Browser" << false << false << "";
    QTest::newRow("mode") << "mnuToolsMode"
                          << "&Mode Change" << true << false << "";
    QTest::newRow("break") << "mnuToolsBreak"
                           << "Break One-click Baseline  (Esc)" << true << false << "";
    QTest::newRow("recalc sel") << "mnuToolsRecalculateSelection"
                                << "&Recalculate Selection" << true << false << "";
    QTest::newRow("options") << "mnuToolsOptions"
                             << "&Options..." << true << true << "";
    QTest::newRow("contents") << "mnuHelpContents"
                              << "&Contents" << false << false << "F1";
    QTest::newRow("about") << "mnuHelpAbout"
                           << "&About " << true << true << "";
  }
  void menuTreeAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, shortcut);
    auto* w = new frmMain();
    QAction* a = w->item(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    // For an action this is its own flag, so it can be checked although the window is never shown
    // in this test.
    QCOMPARE(a->isVisible(), visible);
    QCOMPARE(a->isEnabled(), enabled);
    // toString() gives the portable form by default, "Ctrl+N" for example, whatever the platform's
    // own way of writing shortcuts.
    QCOMPARE(a->shortcut().toString(), shortcut);
    discard(w);
  }

  void menusInTheirOrder() {
    auto* w = new frmMain();
    QStringList titles;
    for (QAction* a : w->menuBar()->actions()) titles << a->text();
    QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Help"}));
    // The text-formatting and alignment buttons are there but hidden, with their separators.
    QStringList toolbar, hidden;
    // Sorts the buttons into two lists by their visible flag, keeping their order and writing a
    // separator as "|". A separator in the wrong group or place therefore shows up in the
    // comparison too.
    for (QAction* a : w->tbToolBar->actions()) {
      (a->isVisible() ? toolbar : hidden) << (a->isSeparator() ? "|" : a->toolTip());
    }
    QCOMPARE(toolbar, (QStringList{"New", "Open", "Save", "|", "Print", "Mode Change (Mode: select data)",
                                   "|", "Cut", "Copy", "Paste"}));
    QCOMPARE(hidden,
             (QStringList{"|", "Bold", "Italic", "Underline", "|", "Align Left", "Center", "Align Right"}));
    // No two items share a shortcut.
    QStringList shortcuts;
    for (const auto& [name, a] : w->menu) {
      if (!a->shortcut().isEmpty()) shortcuts << a->shortcut().toString();
    }
    // Counted before the duplicates go: if two items had Ctrl+S, the list would come out one
    // shorter than this.
    const int all = int(shortcuts.size());
    shortcuts.removeDuplicates();
    QCOMPARE(int(shortcuts.size()), all);
    discard(w);
  }

  void openSelectConvertUndoSaveAndReopen() {
    ScriptedDialogs dialogs;
    const QString source = path("probe.csv");
    writeFile(source, probeFile());
    auto* w = new frmMain();
    w->show();
    // Marks rows 1 and 2, DOY and Time, as parameters, which leaves Probe as the one column to
    // convert.
    openThroughMenu(w, dialogs, source, {1, 2});
    QCOMPARE(dialogs.calls.at(0).title, QString("Open"));
    QCOMPARE(dialogs.calls.at(0).filters,
             QString("Space Delimited (*.asc)|*.asc|Tab delimited (*.txt)|*.txt|Comma Delimited (*.csv), "
                     "(*.dat)|*.csv;*.dat"));

    Workspace& ds = w->dataSet();
    QCOMPARE(int(ds.columns), 3);
    QCOMPARE(ds.lines, 20);
    QCOMPARE(w->windowTitle(), QString("Xylotrace: ") + source);
    QCOMPARE(w->colLabel->text(), QString("3"));
    QCOMPARE(w->rowLabel->text(), QString("20"));
    QCOMPARE(w->panels[0]->text(), QString("Mode: select data"));
    QCOMPARE(w->panels[1]->text(), QString("Viewing intput data"));
    for (const char* name : {"mnuToolsMode", "mnuToolsConvert", "mnuEditClear", "mnuEditSelectAll",
                             "mnuViewLabels", "mnuFileSave", "mnuFileSaveAs", "mnuViewZoomIn"}) {
      QVERIFY2(w->item(name)->isEnabled(), name);
    }
    // The zoom factor starts at 1, so there is nothing to zoom out to yet.
    QVERIFY(!w->item("mnuViewZoomOut")->isEnabled());
    QVERIFY(!w->item("mnuEditUndo")->isEnabled());
    QVERIFY(w->toolButtons["Save"]->isEnabled());
    QVERIFY(w->Picture1[0]->isEnabled() && w->HScroll1->isVisible());
    // The first probe above, not the DOY column; nothing reads as VPD or radiation: column 1 below.
    QCOMPARE(w->varList[0]->currentText(), QString("Probe"));
    QCOMPARE(w->varList[1]->currentText(), QString("DOY"));

    // The probe in the upper pane; select rows 5 to 15 with the mouse (zoom 1: one row a pixel).
    w->varList[0]->setCurrentIndex(2);
    // Runs the change handler of the upper list directly. Index 2 is the third column, counted
    // from 0, so the upper pane shows the probe.
    w->varListChange(0);
    QVERIFY(w->convButton->isEnabled());
    dragOnPane(w->Picture1[0], 5, 15);
    QCOMPARE(ds.selStart, 5);
    QCOMPARE(ds.selEnd, 15);
    // The readout describes the first selected row: reading 1, day 152 and time 5 * 15 = 75.
    QCOMPARE(w->slLabel->text(), QString("1.0000"));
    QCOMPARE(w->ldLabel->text(), QString("152"));
    QCOMPARE(w->ltLabel->text(), QString("75"));

    QTest::mouseClick(w->convButton, Qt::LeftButton);
    // Keeps handling events until the conversion has left an undo step, so the test doesn't depend
    // on the work being finished when the click returns.
    QTRY_VERIFY(ds.undo.valid);
    // 1 / 0.8 - 1 is 0.25, and 119 * 0.25^1.23 is about 21.6.
    const double expected = 119 * std::pow(1 / 0.8 - 1, 1.23);  // baseline 1 over the reading 0.8
    QCOMPARE(ds.at(kConverted, 2, 10), expected);
    // Rows 5 and 15 both read 1, so the line between them is 1 at row 10 too, although the reading
    // there is 0.8.
    QCOMPARE(ds.at(kBaseline, 2, 10), 1.0);
    // At the ends of the selection the reading equals the baseline, so 1 / 1 - 1 gives a result of
    // 0.
    QCOMPARE(ds.at(kConverted, 2, 5), 0.0);
    QCOMPARE(ds.at(kConverted, 2, 3), 99999.0);  // outside the selection: still missing
    QCOMPARE(w->item("mnuEditUndo")->text(), QString("&Undo"));
    QVERIFY(w->item("mnuEditUndo")->isEnabled());
    QVERIFY(!ds.saveCheck);
    // Select mode moves the selection on by its own length.
    QCOMPARE(ds.selStart, 15);
    QCOMPARE(ds.selEnd, 19);

    w->mnuEditUndo_Click();
    // Undo brings back the missing value that stood here before, not 0.
    QCOMPARE(ds.at(kConverted, 2, 10), 99999.0);
    QCOMPARE(w->item("mnuEditUndo")->text(), QString("Can't Undo"));
    QVERIFY(!w->item("mnuEditUndo")->isEnabled());

    // Has to be selected again, because the conversion moved the selection on to rows 15 to 19 and
    // undo is not relied on to move it back.
    dragOnPane(w->Picture1[0], 5, 15);
    w->convButton_Click();
    QCOMPARE(ds.at(kConverted, 2, 10), expected);

    // Save all three planes; the comma type forces the extension.
    dialogs.answers.push_back({path("result.txt"), 3});
    whenIdle([w] {
      FileTypeFrm* form = w->typeFrm();
      QVERIFY(form && form->isVisible());
      QCOMPARE(form->windowTitle(), QString("Save:"));
      // Adding the readings to the converted data makes more than one plane, and the dialog then
      // checks the header box and locks it.
      form->inCheck->click();
      QVERIFY(!form->headerCheck->isEnabled() && form->headerCheck->isChecked());
      form->baseCheck->click();
      form->OKButton->click();
    });
    w->mnuFileSave_Click();
    const QString saved = path("result.csv");
    // "result.txt" was typed, but type 3 is the comma type, so the name became "result.csv".
    QCOMPARE(QString::fromStdString(ds.saveName), saved);
    QCOMPARE(dialogs.calls.back().title, QString("Save:"));
    QVERIFY(ds.saveCheck);
    QVERIFY(!w->item("mnuFileSave")->isEnabled());
    QCOMPARE(w->windowTitle(), QString("Xylotrace: ") + saved);
    const QByteArray bytes = readFile(saved);
    QVERIFY(bytes.startsWith("Xylotrace output: "));
    // The header is the first line, up to the first line break. It names the planes, the size and
    // the text used for missing values, which is what lets the program read the file back.
    const QByteArray header = bytes.left(bytes.indexOf("\r\n"));
    QVERIFY(
        header.contains(",unconverted-baseline-converted,3 columns,20 rows each,without labels,blank='.'"));
    QVERIFY(bytes.contains("\r\n152,150,.8,\r\n"));  // row 10 of the readings, every value followed by ","

    // Open the saved file in a second window: the same table.
    auto* again = new frmMain();
    // No parameter columns are passed, as a file with our own header brings no labels dialog to
    // fill in.
    openThroughMenu(again, dialogs, saved);
    const Workspace& back = again->dataSet();
    QCOMPARE(back.columns, ds.columns);
    QCOMPARE(back.lines, ds.lines);
    QVERIFY(!again->labelFrm()->isVisible());  // our own file: the labels dialog stays hidden
    for (int plane = 1; plane <= 3; ++plane) {
      for (int c = 0; c < ds.columns; ++c) {
        for (int r = 0; r < ds.lines; ++r) {
          // The values went through text, so they are compared with a relative tolerance: around
          // 21.6 the difference may be about 2e-11. For an expected 0 the tolerance is 0 as well,
          // so zeros must come back exactly.
          QVERIFY2(
              std::abs(back.at(plane, c, r) - ds.at(plane, c, r)) <= 1e-12 * std::abs(ds.at(plane, c, r)),
              qPrintable(QString("plane %1 column %2 row %3").arg(plane).arg(c).arg(r)));
        }
      }
    }
    discard(again);
    discard(w);
  }

  void captionsOfSeveralWindows() {
    ScriptedDialogs dialogs;
    writeFile(path("a.csv"), probeFile());
    writeFile(path("b.csv"), probeFile());
    auto* first = new frmMain();
    auto* second = new frmMain();
    QCOMPARE(first->windowTitle(), QString("Xylotrace"));
    // The first window has the plain caption, so the second gets the first free number, 1.
    QCOMPARE(second->windowTitle(), QString("Xylotrace 1"));
    openThroughMenu(first, dialogs, path("a.csv"));
    openThroughMenu(second, dialogs, path("b.csv"));
    // Different paths make different captions, so neither window needs a number now.
    QCOMPARE(first->windowTitle(), QString("Xylotrace: ") + path("a.csv"));
    QCOMPARE(second->windowTitle(), QString("Xylotrace: ") + path("b.csv"));
    // The same file once more, in the other window: the first free number.
    auto* third = new frmMain();
    // Both other windows carry file names by now, so the plain caption is free again.
    QCOMPARE(third->windowTitle(), QString("Xylotrace"));
    openThroughMenu(third, dialogs, path("a.csv"));
    // The caption with this path belongs to the first window, so a number appears here in place of
    // the path.
    QCOMPARE(third->windowTitle(), QString("Xylotrace 1"));
    discard(third);
    discard(second);
    discard(first);
  }

  void saveQuestionOnClose_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stays");
    QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << true;
    QTest::newRow("no closes it") << int(QMessageBox::No) << false;
    // Yes alone doesn't close the window: the save has to succeed first, and cancelling it keeps
    // the window and its data.
    QTest::newRow("yes, then Save As cancelled, keeps it") << int(QMessageBox::Yes) << true;
  }
  void saveQuestionOnClose() {
    QFETCH(int, answer);
    QFETCH(bool, stays);
    ScriptedDialogs dialogs;
    writeFile(path("c.csv"), probeFile());
    // The guarded pointer turns null when the window is deleted, which is how the test sees
    // whether it was closed.
    QPointer<frmMain> w = new frmMain();
    w->show();
    openThroughMenu(w, dialogs, path("c.csv"), {1, 2});
    w->dataSet().saveCheck = false;  // as after an edit
    std::vector<SeenMessage> seen;
    // Scheduled before the close command, which doesn't return until the question has been
    // answered.
    answerMessageBox(QMessageBox::StandardButton(answer), &seen);
    if (answer == QMessageBox::Yes) {
      // Only Yes brings up the save-contents dialog. Its answer gets a longer delay, so that it
      // runs after the answer to the question.
      whenIdle(
          [w] {
            w->typeFrm()->OKButton->click();
            answerBlankSaveQuestion();
          },
          50);  // then the save dialog is cancelled
    }
    w->mnuFileClose_Click();
    // A closed window is deleted later, through a posted event. Sending these events now makes the
    // pointer null before it is checked; otherwise a closed window would still seem to be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(seen.size(), std::size_t(1));  // asked once
    QCOMPARE(seen[0].text, QString("Do you want to save the current file?"));
    QCOMPARE(seen[0].title, QString("Close window:"));
    QCOMPARE(!w.isNull(), stays);
    if (w) {
      QVERIFY(w->labelFrm());  // its labels dialog is still there to use
      // A close that was called off leaves the table as it was, with all 20 rows.
      QCOMPARE(w->dataSet().lines, 20);
      discard(w);
    }
  }

  void toolbarSaveAfterASaveRunsSaveAs() {
    ScriptedDialogs dialogs;
    writeFile(path("d.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("d.csv"), {1, 2});
    // One answer for two saves: the first save gets its name and the second finds the queue empty,
    // which counts as cancel. The second dialog is still recorded, and its title is what the test
    // is after.
    dialogs.answers.push_back({path("d-out.csv"), 3});
    whenIdle([w] {
      w->typeFrm()->OKButton->click();
      answerBlankSaveQuestion();
    });
    w->tbToolBar_ButtonClick(w->toolButtons["Save"]);
    QCOMPARE(dialogs.calls.back().title, QString("Save:"));
    // A successful save leaves nothing to save and so disables the menu item, the condition for
    // the second half of this test.
    QVERIFY(!w->item("mnuFileSave")->isEnabled());
    // File > Save is disabled now: the button asks for a name again.
    whenIdle([w] {
      w->typeFrm()->OKButton->click();
      answerBlankSaveQuestion();
    });
    w->tbToolBar_ButtonClick(w->toolButtons["Save"]);
    QCOMPARE(dialogs.calls.back().kind, QString("save"));
    QCOMPARE(dialogs.calls.back().title, QString("Save As:"));
    discard(w);
  }

  void openStartsInTheFolderLastReadFrom() {
    ScriptedDialogs dialogs;
    writeFile(path("folder.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("folder.csv"), {1, 2});
    w->dataSet().saveCheck = true;  // nothing to save first
    w->mnuFileOpen_Click();         // cancelled: no answer
    // absolutePath() leaves off the slash at the end, while the start folder is passed to the
    // dialog with it.
    QCOMPARE(dialogs.calls.back().start.path,
             QFileInfo(path("folder.csv")).absolutePath() + QLatin1Char('/'));
    discard(w);
  }

  void aSaveOfPlanesWithoutValuesAsksFirst() {
    ScriptedDialogs dialogs;
    writeFile(path("blank.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("blank.csv"), {1, 2});
    // Opening the file has already recorded one dialog, so the check below compares against this
    // count and not against 0.
    const std::size_t callsBefore = dialogs.calls.size();
    std::vector<SeenMessage> seen;
    // Nothing has been converted in this window, so the plane chosen by default holds missing
    // values alone.
    whenIdle([w, &seen] {
      w->typeFrm()->OKButton->click();  // the default planes: the converted data only
      answerBlankSaveQuestion(QMessageBox::No, &seen);
    });
    w->mnuFileSaveAs_Click();
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].text,
             QString("The converted data hold no values yet: nothing but missing values would be "
                     "saved. Save anyway?"));
    QCOMPARE(dialogs.calls.size(), callsBefore);  // No: not even the file dialog
    QVERIFY(!w->dataSet().saveCheck || w->dataSet().saveName.empty());
    // With the readings chosen too there are values: nothing is asked (a No would stop the save).
    dialogs.answers.push_back({path("blank-in.csv"), 3});
    whenIdle([w] {
      w->typeFrm()->inCheck->click();
      w->typeFrm()->OKButton->click();
      // Tells whether a question came at all: if one did, No would stop the save and the file
      // checked below would not exist.
      answerBlankSaveQuestion(QMessageBox::No);
    });
    w->mnuFileSaveAs_Click();
    QVERIFY(QFile::exists(path("blank-in.csv")));
    discard(w);
  }

  // The save-contents dialog centres itself when it is first shown; one the user moved stays put.
  void saveContentsDialogKeepsWhereItWasPut() {
    ScriptedDialogs dialogs;
    writeFile(path("m.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("m.csv"), {1, 2});
    dialogs.answers.push_back({path("m-out.csv"), 3});
    whenIdle([w] {
      w->typeFrm()->OKButton->click();
      answerBlankSaveQuestion();
    });
    w->mnuFileSaveAs_Click();
    // The form stays with the window after a save, hidden, so it can be moved now and its place
    // read when it shows again.
    w->typeFrm()->move(37, 41);
    QPoint seen;
    dialogs.answers.push_back({path("m-out.csv"), 3});
    whenIdle([w, &seen] {
      // Read while the dialog is up, before OK hides it. The reference to the local variable holds
      // because mnuFileSaveAs_Click() is still waiting at that point.
      seen = w->typeFrm()->pos();
      w->typeFrm()->OKButton->click();
      answerBlankSaveQuestion();
    });
    w->mnuFileSaveAs_Click();
    QCOMPARE(seen, QPoint(37, 41));
    discard(w);
  }

  void toolbarAndStatusBarToggles() {
    auto* w = new frmMain();
    // Shown first, since isVisible() on a bar is false as long as the window around it is hidden.
    w->show();
    w->mnuViewToolbar_Click();
    QVERIFY(!w->item("mnuViewToolbar")->isChecked());
    QVERIFY(!w->tbToolBar->isVisible());
    w->mnuViewToolbar_Click();
    QVERIFY(w->item("mnuViewToolbar")->isChecked());
    QVERIFY(w->tbToolBar->isVisible());
    w->mnuViewStatusBar_Click();
    QVERIFY(!w->sbStatusBar->isVisible() && !w->item("mnuViewStatusBar")->isChecked());
    discard(w);
  }

  // Chosen from the menu, as the user does: the item's mark turns over once, not twice.
  void toggleItemsChosenFromTheMenu() {
    auto* w = new frmMain();
    w->show();
    for (const char* name : {"mnuViewToolbar", "mnuViewStatusBar"}) {
      // The cast gives both branches of the choice one type, as a tool bar and a status bar share
      // no pointer type the compiler would pick by itself.
      QWidget* bar = QString(name) == "mnuViewToolbar" ? static_cast<QWidget*>(w->tbToolBar) : w->sbStatusBar;
      QAction* a = w->item(name);
      // trigger() turns the mark of a checkable action over before the handler runs. A handler
      // that turned it again would put it back, and the bar and its mark would part.
      a->trigger();
      QCoreApplication::processEvents();
      QVERIFY2(!a->isChecked() && !bar->isVisible(), name);
      a->trigger();
      QCoreApplication::processEvents();
      QVERIFY2(a->isChecked() && bar->isVisible(), name);
    }
    discard(w);
  }

  void buttonsThatOnlyAnnounce() {
    auto* w = new frmMain();
    std::vector<SeenMessage> seen;
    // Scheduled for one message box and adding what it saw to the list, so a second box needs a
    // call of its own. The counts below therefore go up by one per box.
    answerMessageBox(QMessageBox::Ok, &seen);
    w->tbToolBar_ButtonClick(w->toolButtons["Bold"]);
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].text, QString("Add 'Bold' button code."));
    QCOMPARE(seen[0].title, QString("Xylotrace"));
    // Mode does nothing at all: no message box comes (the next one would be answered here).
    w->tbToolBar_ButtonClick(w->toolButtons["Mode"]);
    answerMessageBox(QMessageBox::Ok, &seen);
    w->mnuHelpContents_Click();
    QCOMPARE(seen.size(), std::size_t(2));
    QCOMPARE(seen[1].text,
             QString("Unable to display Help Contents. There is no Help associated with this project."));
    QCOMPARE(seen[1].title, w->windowTitle());
    discard(w);
  }

  // An open fills both column lists with the labels, whether or not "show" is checked; the
  // next click on "show" turns them into numbers again.
  void openFillsTheListsWithLabelsWhateverShowSays() {
    ScriptedDialogs dialogs;
    writeFile(path("labels.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("labels.csv"), {1, 2});
    w->labelBox->click();  // "show" unchecked: the lists hold numbers
    // Item 2 counts from 0 and the number shown counts from 1, so the probe appears as "3".
    QCOMPARE(w->varList[0]->itemText(2), QString("3"));
    // Marks the data as saved, so that the next open goes ahead without the save question.
    w->dataSet().saveCheck = true;
    // One of our own files: no labels dialog comes between the read and the lists.
    writeFile(path("own.csv"),
              "Xylotrace output: today,converted,3 columns,2 rows each,with labels,blank='99999'\r\n"
              "DOY,Time,Probe,\r\n152,0,1,\r\n152,15,.8,\r\n");
    openThroughMenu(w, dialogs, path("own.csv"));
    // Two rows instead of 20 show that the new table has replaced the old one before the lists are
    // looked at.
    QCOMPARE(w->dataSet().lines, 2);
    // The box still says numbers while the lists hold labels. The open doesn't change the box, so
    // it takes two clicks to get to numbers again.
    QVERIFY(!w->labelBox->isChecked());
    QCOMPARE(w->varList[0]->itemText(2), QString("Probe"));
    QCOMPARE(w->varList[1]->itemText(0), QString("DOY"));
    w->labelBox->click();  // checked again: labels
    w->labelBox->click();  // unchecked: numbers
    QCOMPARE(w->varList[1]->itemText(0), QString("1"));
    discard(w);
  }

  void rejectedHeaderKeepsThePreviousFile() {
    ScriptedDialogs dialogs;
    writeFile(path("good.csv"), probeFile());
    // The quote that opens after "blank=" has no partner at the end of the header line, so the
    // value for missing readings can't be read.
    writeFile(path("lost_final_quote.csv"),
              "Xylotrace output: today,converted,1 columns,2 rows each,without "
              "labels,blank='99999\r\n1,\r\n2,\r\n");
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("good.csv"), {1, 2});
    // Kept to compare with afterwards. A header that can't be read must leave the caption, the
    // table and the enabled controls of the earlier file as they were.
    const QString caption = w->windowTitle();
    w->dataSet().saveCheck = true;  // nothing to save: no question before the next open
    std::vector<SeenMessage> seen;
    // Has to be scheduled before the open, which stops at the error message until it is answered.
    answerMessageBox(QMessageBox::Ok, &seen);
    openThroughMenu(w, dialogs, path("lost_final_quote.csv"));
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].text, QString("Lost that last quote somewhere!"));
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->dataSet().lines, 20);
    QCOMPARE(int(w->dataSet().columns), 3);
    QVERIFY(w->Picture1[0]->isEnabled() && w->HScroll1->isEnabled());
    QCOMPARE(w->panels[0]->text(), QString("Mode: select data"));
    discard(w);
  }

  void resizeKeepsTheMinimumAndTheWheelScrolls() {
    ScriptedDialogs dialogs;
    QByteArray text;
    // Two columns without a heading line, and far more rows than the chart has pixels, so that
    // there is something to scroll.
    for (int r = 0; r < 3000; ++r) text += QByteArray::number(r) + "," + QByteArray::number(r % 50) + "\r\n";
    writeFile(path("long.csv"), text);
    auto* w = new frmMain();
    w->show();
    w->resize(200, 150);
    // The request for 200 by 150 is held at the minimum. 7800 / 15 is exactly 520, and 6650 / 15
    // is 443.3, which goes up to 444.
    QCOMPARE(w->size(), QSize(520, 444));  // 7800 by 6650 twips
    openThroughMenu(w, dialogs, path("long.csv"));
    QVERIFY(w->HScroll1->maximum() > 0);
    QCOMPARE(w->HScroll1->value(), 0);
    // An angle of -120 is one notch of a common mouse wheel, turned towards the user; that moves
    // the bar one small step to the right.
    QWheelEvent wheel(QPointF(20, 20), w->Picture1[0]->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->Picture1[0], &wheel);
    QCOMPARE(w->HScroll1->value(), w->dataSet().scroll.smallChange);
    // The position is kept both in the bar and in the data set, and the wheel has to move them
    // together.
    QCOMPARE(w->dataSet().scroll.value, w->HScroll1->value());
    discard(w);
  }

  // The design places in pixels at the minimum size and after growing the window: the controls
  // the resize rule leaves alone stay, the charts stretch, and the left column and the readout
  // rows move down with them.
  void controlsAtTheirDesignPlaces_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // Going from 520 by 444 to 600 by 560 adds 80 to the width and 116 to the height. The frame
    // takes all of it, 513 to 593 and 257 to 373. The two charts share the height, 58 each, so the
    // lower one moves from 147 to 205 and grows from 90 to 148. The readout rows below the frame
    // move down by the full 116.
    const struct {
      const char* name;
      QRect atMinimum;
      QRect grown;  // at 600 by 560 pixels
    } places[] = {
        {"eqButton", QRect(8, 37, 57, 17), QRect(8, 37, 57, 17)},
        {"FormulaBox", QRect(72, 37, 249, 17), QRect(72, 37, 249, 17)},
        {"convButton", QRect(328, 32, 57, 25), QRect(328, 32, 57, 25)},
        {"viewButton", QRect(400, 32, 65, 25), QRect(400, 32, 65, 25)},
        {"Frame1", QRect(0, 64, 513, 257), QRect(0, 64, 593, 373)},
        {"Label1", QRect(24, 8, 25, 17), QRect(24, 8, 25, 17)},
        {"Label2", QRect(8, 32, 41, 17), QRect(8, 32, 41, 17)},
        {"varList_1", QRect(56, 32, 113, 21), QRect(56, 32, 113, 21)},
        {"labelButton", QRect(176, 12, 49, 17), QRect(176, 12, 49, 17)},
        {"labelBox", QRect(176, 32, 49, 17), QRect(176, 32, 49, 17)},
        {"Picture1_1", QRect(56, 147, 453, 90), QRect(56, 205, 533, 148)},
        {"HScroll1", QRect(56, 237, 453, 17), QRect(56, 353, 533, 17)},
        {"maxLabel_1", QRect(8, 147, 41, 19), QRect(8, 205, 41, 19)},
        {"minLabel_0", QRect(8, 127, 41, 19), QRect(8, 185, 41, 19)},
        {"scaleBox_0", QRect(8, 92, 47, 17), QRect(8, 122, 47, 17)},
        {"scaleBox_1", QRect(8, 168, 49, 17), QRect(8, 256, 49, 17)},
        {"refCheck", QRect(8, 183, 41, 17), QRect(8, 270, 41, 17)},
        {"refBox", QRect(8, 198, 41, 19), QRect(8, 285, 41, 19)},
        {"colLabel", QRect(64, 325, 33, 17), QRect(64, 441, 33, 17)},
        {"timeTag", QRect(296, 343, 33, 17), QRect(296, 459, 33, 17)},
        {"outLabel", QRect(176, 362, 97, 17), QRect(176, 478, 97, 17)},
        {"highBox", QRect(8, 362, 105, 17), QRect(8, 478, 105, 17)},
        {"slLabel", QRect(312, 24, 65, 17), QRect(312, 24, 65, 17)},
    };
    // Each place makes two rows. The first asks for 200 by 150, which the window raises to its
    // minimum size, so it also checks that the layout follows the size reached and not the size
    // asked for.
    for (const auto& p : places) {
      QTest::newRow(qPrintable(QStringLiteral("%1 at the minimum").arg(p.name)))
          << 200 << 150 << QString::fromLatin1(p.name) << p.atMinimum;
      QTest::newRow(qPrintable(QStringLiteral("%1 grown").arg(p.name)))
          << 600 << 560 << QString::fromLatin1(p.name) << p.grown;
    }
  }

  void controlsAtTheirDesignPlaces() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, name);
    QFETCH(QRect, place);
    auto* w = new frmMain();
    w->show();
    w->resize(width, height);
    QWidget* control = w->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // Controls keep their places; those that show text may be wider than designed, as wide as
    // their text needs. The charts and the scroll bar keep their right edge and start right of the
    // scale fields.
    const QRect at = control->geometry();
    const bool chart = name.startsWith(QLatin1String("Picture1")) || name == QLatin1String("HScroll1");
    QCOMPARE(at.top(), place.top());
    QCOMPARE(at.height(), place.height());
    if (chart) {
      // The right edge stays where the design puts it, so a chart that starts further right is
      // narrower and doesn't stick out of the frame.
      QCOMPARE(at.right(), place.right());
      // right() is the last pixel inside a rectangle, so 1 leads to the first one outside and 7 is
      // the gap. At the designed width the label covers 8 to 48, which gives 48 + 1 + 7 = 56, the
      // designed start of the charts.
      QCOMPARE(at.left(), w->maxLabel[0]->geometry().right() + 1 + 7);
    } else {
      QCOMPARE(at.left(), place.left());
      // Text may need more room than designed, depending on the font at hand, so the width is a
      // lower limit here and not an exact value.
      QVERIFY2(at.width() >= place.width(), qPrintable(name));
    }
    discard(w);
  }

  void newWindowIsOffsetBy300Twips() {
    auto* w = new frmMain();
    // Moved and resized before newWindow(), which takes its place and size from this window as
    // they are at the call.
    w->move(150, 120);
    w->resize(600, 500);
    frmMain* next = w->newWindow();
    QCOMPARE(next->pos(), QPoint(150 + 20, 120 + 20));  // 300 twips are 20 pixels
    QCOMPARE(next->size(), QSize(600, 500));
    QCOMPARE(next->windowTitle(), QString("Xylotrace 1"));
    discard(next);
    discard(w);
  }

  void exitAsksEachUnsavedWindowAndCancelKeepsOne() {
    ScriptedDialogs dialogs;
    writeFile(path("e.csv"), probeFile());
    QPointer<frmMain> first = new frmMain();
    QPointer<frmMain> second = new frmMain();
    for (frmMain* w : {first.data(), second.data()}) {
      openThroughMenu(w, dialogs, path("e.csv"), {1, 2});
      // Both windows must count as changed, since a window with nothing to save would close
      // without a question.
      w->dataSet().saveCheck = false;
    }
    std::vector<SeenMessage> seen;
    // Exit from the first window: the second (loaded later) is asked first and declines to save;
    // the first is then asked and the user cancels.
    answerMessageBox(QMessageBox::No, &seen);
    // Scheduled later than the first answer, so that No goes to the first box and Cancel to the
    // second. The other way round, the exit would stop at the second window and both would stay.
    whenIdle([&seen] { answerMessageBox(QMessageBox::Cancel, &seen); }, 30);
    first->mnuFileExit_Click();
    // Carries out the pending deletion of the window that agreed to close, so that its pointer is
    // null below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Waits for the count while events run, as the second question may come after the exit command
    // has returned.
    QTRY_COMPARE(seen.size(), std::size_t(2));
    QVERIFY(second.isNull());
    QVERIFY(!first.isNull());
    discard(first);
  }

  void edgeScrollingRunsWithoutFreezing() {
    ScriptedDialogs dialogs;
    QByteArray text;
    // 5000 rows at one row a pixel reach far beyond the pane, so the scrolling isn't stopped early
    // by the end of the data.
    for (int r = 0; r < 5000; ++r) text += QByteArray::number(r) + "," + QByteArray::number(r % 70) + "\r\n";
    writeFile(path("edge.csv"), text);
    auto* w = new frmMain();
    w->show();
    openThroughMenu(w, dialogs, path("edge.csv"));
    ChartPane* pane = w->Picture1[0];
    // Mouse positions are measured from the widget's corner but rows from the drawing area inside
    // its border, so the offset is added to the points used below.
    const QPoint origin = pane->contentsRect().topLeft();
    const int right = pane->drawWidth() - 1;
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, origin + QPoint(50, 20));
    // Built by hand so that it says the left button is held: a move has no button of its own,
    // hence NoButton first and LeftButton as the state. Without that state it would not count as
    // dragging.
    QMouseEvent atEdge(QEvent::MouseMove, origin + QPoint(right, 20),
                       pane->mapToGlobal(origin + QPoint(right, 20)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(pane, &atEdge);
    // The window keeps handling events while it scrolls: the position moves on step by step.
    QTRY_VERIFY(w->HScroll1->value() >= 3 * w->dataSet().scroll.smallChange);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, origin + QPoint(right, 20));
    // Lets a step that was already due run before the position is noted; the second wait then
    // shows that no more follow.
    QTest::qWait(50);
    const int stopped = w->HScroll1->value();
    QTest::qWait(50);
    QCOMPARE(w->HScroll1->value(), stopped);  // the release ended it
    // The press was 50 pixels into the drawing area, with the chart unscrolled and at zoom 1, so
    // the selection starts at row 50 and keeps that start while the chart moves.
    QCOMPARE(w->dataSet().selStart, 50);
    QVERIFY(w->dataSet().selEnd > pane->drawWidth());  // the selection followed
    discard(w);
  }

  void labelsShownAsUtf8OrWindows1252() {
    // The literal is split because C is a hex digit: written in one piece, it would be read as
    // part of the escape before it.
    QCOMPARE(labelText("T\xC2\xB0"
                       "C"),
             QString::fromUtf8("T\u00B0C"));  // valid UTF-8
    QCOMPARE(labelText("T\xB0"
                       "C"),
             QString::fromUtf8("T\u00B0C"));  // Windows-1252 degree sign
    // These bytes aren't valid UTF-8, so they are read as Windows-1252, where 0x80 is the euro
    // sign and 0x93 and 0x94 are curly quotes. In Latin-1 they would be control characters, so
    // this tells the two encodings apart.
    QCOMPARE(labelText("\x80 \x93x\x94"), QString::fromUtf8("\u20AC \u201Cx\u201D"));
  }

  void reopenedOwnFileShowsTheRolesItWasSavedWith() {
    ScriptedDialogs dialogs;
    writeFile(path("roles.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("roles.csv"), {1, 2});
    // Turns on saving the labels with the file before the save, so that the header and label line
    // go out with it; the second window finds this box checked again.
    w->labelFrm()->saveBox()->click();
    dialogs.answers.push_back({path("roles-saved.csv"), 3});
    answerSaveContents(w, true);
    w->mnuFileSave_Click();
    QVERIFY(w->dataSet().saveCheck);

    auto* again = new frmMain();
    openThroughMenu(again, dialogs, path("roles-saved.csv"));
    labelForm* form = again->labelFrm();
    QVERIFY(!form->isVisible());
    // The dialog stays hidden when one of our own files is opened, so it is shown here by hand to
    // read the roles from its check boxes.
    form->showModeless();
    QVERIFY(form->checkBox(1)->isChecked());
    QVERIFY(form->checkBox(2)->isChecked());
    QVERIFY(!form->checkBox(3)->isChecked());
    QVERIFY(form->saveBox()->isChecked());
    // Leaves through Cancel, so that no OK handling changes the mode or the data before the
    // recalculation.
    form->CancelButton()->click();

    // Recalculate All converts the probe alone: DOY and Time keep their values.
    Workspace& ds = again->dataSet();
    again->mnuToolsRecalculateAll_Click();
    // Row 3 holds day 152 and time 3 * 15 = 45. Converted values here would mean that the roles
    // were lost on the way through the file.
    QCOMPARE(ds.at(kConverted, 0, 3), 152.0);
    QCOMPARE(ds.at(kConverted, 1, 3), 45.0);
    discard(again);
    discard(w);
  }

  void saveProposesANameBesideALoggerFileAndAsksBeforeReplacingIt() {
    ScriptedDialogs dialogs;
    const QString logger = path("logger.csv");
    writeFile(logger, probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, logger, {1, 2});

    // Save proposes a new name; answering with the logger file itself asks once more, No keeps it.
    dialogs.answers.push_back({logger, 3});
    // The save command meets the contents dialog, then the file dialog, then the question about
    // replacing. All three answers have to be in place before it starts.
    answerSaveContents(w, false);
    std::vector<SeenMessage> seen;
    answerMessageBox(QMessageBox::No, &seen);
    w->mnuFileSave_Click();
    QCOMPARE(dialogs.calls.back().kind, QString("save"));
    // The proposed name lies in the same folder with an addition before the extension, so
    // accepting it leaves the logger file alone.
    QCOMPARE(dialogs.calls.back().start.path, path("logger-xylotrace.csv"));
    QCOMPARE(dialogs.calls.back().start.filterIndex, 3);
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY2(seen[0].text.startsWith("\"logger.csv\" is the file these data were read from."),
             qPrintable(seen[0].text));
    QCOMPARE(readFile(logger), probeFile());
    // A refused save leaves no name behind and the command enabled, so the next attempt asks for a
    // name again.
    QVERIFY(w->dataSet().saveName.empty());
    QVERIFY(w->item("mnuFileSave")->isEnabled());

    // Yes replaces it.
    dialogs.answers.push_back({logger, 3});
    answerSaveContents(w, false);
    answerMessageBox(QMessageBox::Yes, &seen);
    w->mnuFileSave_Click();
    // The same list is used for both attempts, so the second question brings the count to 2.
    QCOMPARE(seen.size(), std::size_t(2));
    QVERIFY(readFile(logger).startsWith("Xylotrace output: "));
    QCOMPARE(QString::fromStdString(w->dataSet().saveName), logger);
    discard(w);
  }

  void failedSaveSaysWhyAndTheNextSaveAsksForAName() {
    ScriptedDialogs dialogs;
    writeFile(path("fail.csv"), probeFile());
    auto* w = new frmMain();
    openThroughMenu(w, dialogs, path("fail.csv"), {1, 2});
    // The folder doesn't exist, so the file can't be created: a failure that needs no special file
    // rights to bring about.
    const QString nowhere = path("missing-folder/out.csv");
    dialogs.answers.push_back({nowhere, 3});
    answerSaveContents(w, false);
    std::vector<SeenMessage> seen;
    answerMessageBox(QMessageBox::Ok, &seen);
    w->mnuFileSave_Click();
    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].text, QString("No such file or directory"));
    QCOMPARE(seen[0].title, QString("Cannot save:"));
    // The name is taken over only after a successful save; otherwise the next Save would go to the
    // failing place without asking.
    QVERIFY(w->dataSet().saveName.empty());

    // The next Save asks again, starting from the name that failed.
    const std::size_t asked = dialogs.calls.size();
    answerSaveContents(w, false);
    w->mnuFileSave_Click();  // the dialog is cancelled
    QCOMPARE(dialogs.calls.size(), asked + 1);
    // The failed name is still offered as a start, so the user can correct it without typing it
    // again.
    QCOMPARE(dialogs.calls.back().start.path, nowhere);
    discard(w);
  }

  void openOffersTheExtensionsTypeAndStartsOnTheLastOne() {
    ScriptedDialogs dialogs;
    writeFile(path("typed.csv"), probeFile());
    // Yes switches to the comma type: three columns, and type 3 is kept. No stays with space
    // delimited, where a line without spaces is a single column, and type 1 is kept. The second
    // step starts with the 3 left in the store by the first, so finding 1 proves that it was
    // written anew.
    struct Step {
      QMessageBox::StandardButton answer;
      int columns;
      int kept;  // the type the next Open starts on
    } steps[] = {{QMessageBox::Yes, 3, 3}, {QMessageBox::No, 1, 1}};
    for (const Step& step : steps) {
      auto* w = new frmMain();
      dialogs.answers.push_back({path("typed.csv"), 1});  // read as space delimited
      std::vector<SeenMessage> seen;
      answerMessageBox(step.answer, &seen);
      // The question about the type comes before the labels dialog, so this helper, which waits
      // for the dialog to appear, is used instead of one delayed click.
      answerLabelsDialogWhenShown(w);
      w->mnuFileOpen_Click();
      QCOMPARE(seen.size(), std::size_t(1));
      QVERIFY2(
          seen[0].text.startsWith("Read as space delimited, the first line of \"typed.csv\" is one single"),
          qPrintable(seen[0].text));
      QCOMPARE(int(w->dataSet().columns), step.columns);
      // Checked in the store first and then through the next Open dialog, which shows that the
      // kept type is really used as the starting filter.
      QCOMPARE(settingInt32(settingsStore(), SettingId::OpenType), step.kept);
      w->dataSet().saveCheck = true;  // no save question before the next Open
      w->mnuFileOpen_Click();         // cancelled
      QCOMPARE(dialogs.calls.back().start.filterIndex, step.kept);
      discard(w);
    }
  }
};

// Supplies main() with a QApplication and runs the slots in their declared order, which the test
// of the empty settings store relies on.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"

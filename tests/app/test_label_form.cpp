// The column labels dialog "File contents" driven through its widgets on a stand-in window.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/label_form.h"
#include "app/qt_seams.h"
#include "fake_main_window.h"

using xylo::Workspace;
using xylo::app::labelForm;
using xylo::testing::FakeMainWindow;
using xylo::testing::keepPicture;

namespace {

// Empties the settings store, so that a dialog made afterwards shows its built-in values, such as
// 11 for the VPD column and 0.05 for its limit. The store outlives a single test, so without this
// a value stored by one test would reach the next.
void clearSettings() {
  xylo::app::openSettingsStore()->clear();
}

// VPD and PAR columns stored that the small tables here hold, so "VPD pre-process" loads checked.
void storeColumnsThatFit() {
  // Call this before open(), since the dialog takes its fields from the store as it loads. Columns
  // 1 and 2 exist even in the smallest table used with this helper, the one with 2 columns in the
  // showAndWait test.
  const auto store = xylo::app::openSettingsStore();
  store->setValue(QStringLiteral("Settings/VPD"), QStringLiteral("1"));
  store->setValue(QStringLiteral("Settings/PAR"), QStringLiteral("2"));
}

}  // namespace

// Drives the dialog through its widgets and reads the effect in the widgets themselves, in the
// window's data set ds, in its list of calls and in its recorded messages. The framework runs
// init() before and cleanup() after each test, so a test that needs stored settings writes them
// first and then calls open(). The slots ending in _data supply the rows for the test of the same
// name, which runs once per row.
class TestLabelForm : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindow> window;
  labelForm* dialog = nullptr;  // child of the window

  // Replaces the window by a fresh one with a table of the given size, whose labels read "c1",
  // "c2" and so on, then shows the dialog without blocking so that the test can go on working its
  // widgets.
  void open(int columns, int32_t lines = 10) {
    window = std::make_unique<FakeMainWindow>();
    window->resize(600, 600);
    window->load(columns, lines);
    window->show();
    dialog = new labelForm(window.get());
    dialog->showModeless();
    dialog->activateWindow();
    // The focus tests need an active window: until one is active, QApplication::focusWidget()
    // returns null and Tab has no widget to go to.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
  }

  // Sends Tab (or shift-Tab) to whatever has the focus.
  static void tab(bool back = false) {
    // Asked anew for each key, because the key before has moved the focus on.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Qt reports shift-Tab as a key of its own, Key_Backtab, with the shift modifier still set, so
    // both are sent.
    QTest::keyClick(focus, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
  }

private slots:
  void init() { clearSettings(); }
  void cleanup() {
    // Deleting the window deletes the dialog too, as its child. The plain pointer is cleared
    // afterwards so that it doesn't go on pointing at a deleted object.
    window.reset();
    dialog = nullptr;
  }

  void loadsWithItsCaptionTipsAndDefaults() {
    open(3);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("File contents"));
    QCOMPARE(dialog->rows(), 3);
    // Rows in the dialog count from 1 and columns in the data set from 0: labelBox(2) shows what
    // ds.labels[1] holds.
    QCOMPARE(dialog->labelBox(2)->text(), QStringLiteral("c2"));
    QCOMPARE(dialog->colLabel(3)->text(), QStringLiteral("3"));
    QVERIFY(!dialog->checkBox(1)->isChecked());
    QVERIFY(!dialog->saveBox()->isChecked());
    // VPD column 11 is not among the 3 columns and no label starts with "VPD".
    QVERIFY(!dialog->turboCheck()->isChecked());
    QVERIFY(!dialog->paramFrame()->isEnabled());
    QCOMPARE(dialog->vpdBox()->text(), QStringLiteral("11"));
    QCOMPARE(dialog->parBox()->text(), QStringLiteral("3"));
    QCOMPARE(dialog->VPDlBox()->text(), QStringLiteral("0.05"));
    QCOMPARE(dialog->PARlBox()->text(), QStringLiteral("0.01"));
    QCOMPARE(dialog->timeBox()->text(), QStringLiteral("3"));
    QVERIFY(window->ds.haveLabelForm);
    QVERIFY(window->ds.rolesLoaded);
    // Opening the dialog logs one entry, "focus". The longer sequences expected in later tests
    // therefore begin with it.
    QCOMPARE(window->calls, std::vector<std::string>{"focus"});
    // The column heading keeps its text and wraps onto two lines by itself.
    auto* heading = dialog->findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Do not convert"));
    QVERIFY(heading->wordWrap());

    const QString tips = dialog->tipLabel()->text();
    QVERIFY(tips.startsWith(
        QStringLiteral("Check the columns that contain parameters, such as day, time, VPD,")));
    QVERIFY(tips.contains(QStringLiteral("interpolated.\r\n\r\nAny unchecked columns")));
    QVERIFY(tips.contains(QStringLiteral("Check 'Save labels in iutput file' to save the labels")));
    QVERIFY(tips.endsWith(QStringLiteral("automatic baseline calculation and data conversion.")));
    // Three blank lines make four paragraphs of tips.
    QCOMPARE(tips.count(QStringLiteral("\r\n\r\n")), 3);
    keepPicture(dialog, "labels_dialog.png");
  }

  // The twip design places in pixels (15 twips each).
  void designPlacesInPixels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // Places are relative to the control's parent widget, as geometry() gives them, not to the
    // screen. An x of 8 pixels stands for 120 twips.
    QTest::newRow("formPicture") << "formPicture" << QRect(8, 40, 169, 416);
    QTest::newRow("VScroll1") << "VScroll1" << QRect(176, 40, 17, 417);
    QTest::newRow("Label3") << "Label3" << QRect(128, 8, 60, 30);
    QTest::newRow("saveBox") << "saveBox" << QRect(208, 16, 240, 17);
    QTest::newRow("turboCheck") << "turboCheck" << QRect(208, 32, 240, 17);
    QTest::newRow("paramFrame") << "paramFrame" << QRect(200, 56, 281, 97);
    QTest::newRow("vpdBox") << "vpdBox" << QRect(80, 14, 50, 21);
    QTest::newRow("PARlBox") << "PARlBox" << QRect(216, 38, 55, 21);
    QTest::newRow("tipLabel") << "tipLabel" << QRect(208, 168, 265, 262);
    QTest::newRow("CancelButton") << "CancelButton" << QRect(304, 432, 81, 25);
    QTest::newRow("OKButton") << "OKButton" << QRect(400, 432, 81, 25);
  }

  void designPlacesInPixels() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    open(3);
    QCOMPARE(dialog->size(), QSize(490, 462));
    // The search by object name goes down through nested widgets, so a control inside a frame is
    // found as well. A wrong name gives null, and the next line then reports which one.
    QWidget* control = dialog->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), place);
  }

  void fieldsComeFromTheSettingsStore() {
    {
      // The block drops this store object before open() makes the dialog that reads the values
      // back.
      const auto store = xylo::app::openSettingsStore();
      store->setValue(QStringLiteral("Settings/VPD"), QStringLiteral("4"));
      store->setValue(QStringLiteral("Settings/lullTime"), QStringLiteral("5"));
    }
    open(3);
    QCOMPARE(dialog->vpdBox()->text(), QStringLiteral("4"));
    QCOMPARE(dialog->timeBox()->text(), QStringLiteral("5"));
    // Nothing was stored for this field, so it keeps its default: a missing key doesn't affect the
    // fields whose keys are there.
    QCOMPARE(dialog->PARlBox()->text(), QStringLiteral("0.01"));
  }

  void scrollBarFollowsTheColumnCount_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("maximum");
    // Fifteen rows fit, so the maximum is the column count less 15: 16 columns give 1 and 20 give
    // 5. With 15 there is nothing to scroll and the bar is hidden.
    QTest::newRow("15 columns") << 15 << false << 0;
    QTest::newRow("16 columns") << 16 << true << 1;
    QTest::newRow("20 columns") << 20 << true << 5;
  }
  void scrollBarFollowsTheColumnCount() {
    QFETCH(int, columns);
    QFETCH(bool, visible);
    QFETCH(int, maximum);
    open(columns);
    QCOMPARE(dialog->VScroll1()->isVisible(), visible);
    QCOMPARE(dialog->VScroll1()->maximum(), maximum);
    QCOMPARE(dialog->VScroll1()->singleStep(), 1);
    QCOMPARE(dialog->VScroll1()->pageStep(), 15);
    // Rows are 23 pixels apart and the first label box sits at 2, so row 20 is at 2 + 23 * 19 =
    // 439 before any scrolling, below the part that shows.
    QCOMPARE(dialog->labelBox(columns)->y(), 2 + 23 * (columns - 1));
    QCOMPARE(dialog->checkBox(columns)->y(), 4 + 23 * (columns - 1));
  }

  void scrollBarMovesTheRows() {
    open(20);
    dialog->VScroll1()->setValue(5);
    // A scroll value of 5 takes five rows off the top: row 6 moves to the first place, at 2, and
    // row 20 to the fifteenth, at 4 + 23 * 14 = 326.
    QCOMPARE(dialog->labelBox(6)->y(), 2);
    QCOMPARE(dialog->colLabel(20)->y(), 4 + 23 * 14);
    QCOMPARE(QApplication::focusWidget(), dialog->formPicture());
  }

  void tabbingKeepsTheFocusedRowVisible_data() {
    QTest::addColumn<int>("columns");
    QTest::newRow("16 columns") << 16;
    QTest::newRow("20 columns") << 20;
  }
  void tabbingKeepsTheFocusedRowVisible() {
    QFETCH(int, columns);
    open(columns);
    // Row 15 is the last one that shows at scroll value 0, so giving it the focus must not scroll.
    dialog->labelBox(15)->setFocus();
    QCOMPARE(dialog->VScroll1()->value(), 0);
    tab();  // to the check box of row 15
    QCOMPARE(QApplication::focusWidget(), dialog->checkBox(15));
    QCOMPARE(dialog->VScroll1()->value(), 0);
    tab();  // on to row 16: one row down
    QCOMPARE(QApplication::focusWidget(), dialog->labelBox(16));
    // One step is enough: row 16 takes the fifteenth place, at 2 + 23 * 14 = 324, instead of
    // jumping to the top.
    QCOMPARE(dialog->VScroll1()->value(), 1);
    QCOMPARE(dialog->labelBox(16)->y(), 2 + 23 * 14);
    QCOMPARE(dialog->labelBox(16)->selectedText(), QStringLiteral("c16"));

    // A row has two tab stops, its label box and its check box. From the label box of row 16 to
    // that of row 1 is 15 rows, hence 30 keys.
    for (int i = 0; i < 30; ++i) tab(true);  // back to row 1
    QCOMPARE(QApplication::focusWidget(), dialog->labelBox(1));
    QCOMPARE(dialog->VScroll1()->value(), 0);
    QCOMPARE(dialog->labelBox(1)->y(), 2);
  }

  void fifteenColumnsFitAndTabbingNeverScrolls() {
    open(15);
    QVERIFY(dialog->labelBox(15)->geometry().bottom() < dialog->formPicture()->height());
    dialog->labelBox(1)->setFocus();
    // Starting on the label box of row 1, 29 keys reach the check box of row 15 and the thirtieth
    // leaves the rows.
    for (int i = 0; i < 30; ++i) tab();  // every row, then on to "Save labels in output file"
    QCOMPARE(QApplication::focusWidget(), dialog->saveBox());
    QCOMPARE(dialog->VScroll1()->value(), 0);
    QCOMPARE(dialog->labelBox(1)->y(), 2);
  }

  void aCheckBoxClickedDoesNotScrollOnItsNextFocus() {
    open(20);
    QTest::mouseClick(dialog->checkBox(2), Qt::LeftButton);
    QVERIFY(dialog->checkBox(2)->isChecked());
    // Row 2 of the dialog is column 1 here, counted from 0.
    QVERIFY(window->ds.isParameterColumn(1));
    dialog->checkBox(20)->setFocus();  // the click flag is used up here
    QCOMPARE(dialog->VScroll1()->value(), 0);
    dialog->checkBox(19)->setFocus();
    // With the flag gone, focus scrolls again: row 19 comes into view as the last of fifteen, at
    // 19 - 15 = 4.
    QCOMPARE(dialog->VScroll1()->value(), 4);
  }

  void typingChecksSaveLabelsAndCancelRestoresOnlyTheTexts() {
    storeColumnsThatFit();
    open(3);
    dialog->turboCheck()->click();
    QVERIFY(!dialog->paramFrame()->isEnabled());
    QVERIFY(!dialog->vpdBox()->isEnabled());
    dialog->checkBox(1)->click();
    // The box doesn't have all its text selected here, so the key is added at the end and "c2"
    // becomes "c2x". The typed text goes to labelForm.rowTexts at once, while ds.labels keeps "c2"
    // until OK.
    QTest::keyClicks(dialog->labelBox(2), QStringLiteral("x"));
    QVERIFY(dialog->saveBox()->isChecked());
    QCOMPARE(window->ds.labelForm.rowTexts[1], std::string("c2x"));

    dialog->CancelButton()->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->labelBox(2)->text(), QStringLiteral("c2"));
    QVERIFY(dialog->saveBox()->isChecked());
    QVERIFY(dialog->checkBox(1)->isChecked());
    QVERIFY(!dialog->turboCheck()->isChecked());
    QCOMPARE(window->ds.labels[1], std::string("c2"));
    QVERIFY(window->ds.saveCheck);
  }

  void escapeAndTheCloseBoxActAsCancel() {
    open(3);
    QTest::keyClicks(dialog->labelBox(1), QStringLiteral("y"));
    QTest::keyClick(dialog->labelBox(1), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->labelBox(1)->text(), QStringLiteral("c1"));
    // Escape has hidden the dialog, not deleted it, so the same object can be shown again.
    dialog->showModeless();
    dialog->checkBox(3)->click();
    dialog->close();
    QVERIFY(!dialog->isVisible());
    QVERIFY(window->ds.isParameterColumn(2));  // the roles stay with the window
  }

  void okWithoutVpdPreProcessSwitchesToLineMode() {
    storeColumnsThatFit();
    open(3);
    dialog->turboCheck()->click();
    QTest::keyClicks(dialog->labelBox(3), QStringLiteral("z"));
    dialog->OKButton()->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(window->ds.labels[2], std::string("c3z"));
    QVERIFY(!window->ds.automaticMode);
    QVERIFY(window->ds.lineMode);
    QVERIFY(window->ds.Sloppy);
    QVERIFY(!window->ds.saveCheck);
    // The order counts: the labels are taken over and the data marked for saving before the lists
    // are refilled and the mode is set. "mode 1" goes with line mode, "mode 0" in the next test
    // with automatic mode.
    const std::vector<std::string> expected = {"focus", "updateLabels", "save", "varList 0", "mode 1"};
    QCOMPARE(window->calls, expected);
  }

  void okWithVpdPreProcessRunsTheDetection() {
    storeColumnsThatFit();
    open(4, 60);
    Workspace& ds = window->ds;
    // Columns 2 and 3 hold VPD and PAR, low on rows 20..45; column 4 is a sensor peaking at row 30.
    for (int32_t r = 0; r < 60; ++r) {
      const bool lull = r >= 20 && r <= 45;
      // In the lull both readings lie under their default limits, 0.01 against 0.05 for VPD and
      // 0.0 against 0.01 for PAR. Outside it both are far above.
      ds.at(xylo::kUnconverted, 1, r) = lull ? 0.01 : 1.5;
      ds.at(xylo::kUnconverted, 2, r) = lull ? 0.0 : 800;
      ds.at(xylo::kUnconverted, 3, r) = 2.0 - 0.01 * std::abs(r - 30);
    }
    // Marking columns 1 to 3 as parameters leaves column 4 as the one sensor, which is why
    // ds.sensors is 1 below.
    for (int i = 1; i <= 3; ++i) dialog->checkBox(i)->click();
    // Cleared first, because typed keys are added to the text already there: "1" from the store
    // would become "12".
    dialog->vpdBox()->setText(QString());
    QTest::keyClicks(dialog->vpdBox(), QStringLiteral("2"));
    dialog->parBox()->setText(QString());
    QTest::keyClicks(dialog->parBox(), QStringLiteral("3"));
    dialog->OKButton()->click();
    QVERIFY2(window->messages.calls.empty(),
             window->messages.calls.empty() ? "" : window->messages.calls[0].text.c_str());
    QVERIFY(!dialog->isVisible());
    QVERIFY(ds.automaticMode);
    QVERIFY(!ds.lineMode);
    // The typed column numbers count from 1 and the stored ones from 0, so 2 becomes 1 and 3
    // becomes 2.
    QCOMPARE(ds.vpdCol, int16_t(1));
    QCOMPARE(ds.parCol, int16_t(2));
    QCOMPARE(ds.sensors, 1);
    QVERIFY(ds.points.at(0, 30));
    const std::vector<std::string> expected = {"focus",  "updateLabels", "save",     "varList 0",
                                               "mode 0", "varList 0",    "varList 1"};
    QCOMPARE(window->calls, expected);
  }

  void aColumnOutsideTheDataIsRefusedAndTheDialogStaysAsTyped() {
    storeColumnsThatFit();
    open(4, 60);
    dialog->vpdBox()->setText(QString());
    QTest::keyClicks(dialog->vpdBox(), QStringLiteral("12"));    // only 4 columns
    QTest::keyClicks(dialog->labelBox(1), QStringLiteral("!"));  // row 1 has the focus: all selected
    dialog->OKButton()->click();
    QCOMPARE(window->messages.calls.size(), std::size_t(1));
    QCOMPARE(window->messages.calls[0].text,
             std::string("The VPD column must be a column number from 1 to 4."));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->vpdBox()->text(), QStringLiteral("12"));
    QCOMPARE(dialog->labelBox(1)->text(), QStringLiteral("!"));
    QCOMPARE(window->ds.labels[0], std::string("c1"));  // nothing taken over
    QVERIFY(!window->ds.automaticMode);
    QVERIFY(window->ds.saveCheck);
    // No "updateLabels" or "save" was logged: the column is checked before anything is changed in
    // the window.
    QCOMPARE(window->calls, std::vector<std::string>{"focus"});

    // Added to the default "0.01" this gives "0.01,5", which is no number. The VPD column is then
    // put right, so that the message about the limit can come.
    QTest::keyClicks(dialog->PARlBox(), QStringLiteral(",5"));
    dialog->vpdBox()->setText(QString());
    QTest::keyClicks(dialog->vpdBox(), QStringLiteral("2"));
    dialog->OKButton()->click();
    QCOMPARE(window->messages.calls.back().text, std::string("The PAR limit must be a number."));
    QVERIFY(dialog->isVisible());
  }

  void showAndWaitReturnsWhenTheDialogIsHidden() {
    storeColumnsThatFit();
    window = std::make_unique<FakeMainWindow>();
    window->load(2, 5);
    window->show();
    dialog = new labelForm(window.get());
    bool wasVisible = false;
    // showAndWait() blocks, so the clicks have to be queued before it. They run from its event
    // loop, and wasVisible may be captured by reference because this function is still waiting at
    // that moment.
    QTimer::singleShot(0, dialog, [this, &wasVisible] {
      wasVisible = dialog->isVisible();
      dialog->turboCheck()->click();
      dialog->OKButton()->click();
    });
    dialog->showAndWait();
    QVERIFY(wasVisible);
    QVERIFY(!dialog->isVisible());
    QVERIFY(window->ds.lineMode);
  }
};

// Creates the QApplication that widgets need and runs the private slots in the order they are
// declared. The moc include below belongs to it, as the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestLabelForm)
#include "test_label_form.moc"

// Tools > Zero-Flow Method... and Tools > Daily dTmax Table... on a window with a file opened
// through File > Open, and View > Show Baseline: the points the dialog lays, the automatic
// mode's editing of them, the steps of Edit > Undo and Edit > Redo, the refusals, and the kept
// choices.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/chart_pane.h"
#include "app/daily_table_form.h"
#include "app/frm_main.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/zero_flow_form.h"
#include "fake_main_window.h"
#include "gui_helpers.h"
#include "models/zero_flow_dialog.h"
#include "view/flag_marks.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// Three days of hourly rows: DOY, Time, Probe. Each night the probe peaks at 04:00 (1.06, 1.16,
// 1.26), so the predawn points are rows 4, 28 and 52.
QByteArray threeDays() {
  // The row index is (d - 1) * 24 + h, so the 04:00 reading of the second day is row 24 + 4 = 28.
  // DOY runs from 152 to 154 and Time is written as hour times 100: 400 is 04:00.
  QByteArray text = "DOY,Time,Probe\r\n";
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; ++h) {
      // The value falls by 0.01 an hour and starts again at 1.00 each midnight. The bump lifts
      // hour 4 to 0.96 + 0.1 * d, so even the first night's 1.06 stands above its midnight
      // reading.
      const double x = 1.0 - 0.01 * h + (h == 4 ? 0.1 * d : 0);
      text += QByteArray::number(151 + d) + "," + QByteArray::number(h * 100) + "," + QByteArray::number(x) +
              "\r\n";
    }
  return text;
}

// Seven such days whose nightly peak is 1.1, but 1.5 on the fourth: a dTmax off its neighbours.
QByteArray daysWithAJump() {
  QByteArray text = "DOY,Time,Probe\r\n";
  for (int d = 1; d <= 7; ++d)
    for (int h = 0; h < 24; ++h) {
      // Hour 4 reads 0.96 + 0.1 = 1.06 on the ordinary days and 0.96 + 0.5 = 1.46 on d = 4, which
      // is DOY 155 and row 3 * 24 + 4 = 76.
      const double x = 1.0 - 0.01 * h + (h == 4 ? (d == 4 ? 0.5 : 0.1) : 0);
      text += QByteArray::number(151 + d) + "," + QByteArray::number(h * 100) + "," + QByteArray::number(x) +
              "\r\n";
    }
  return text;
}

// Fills the method dialog once it is up and presses OK (or Cancel when `ok` is false).
void whenMethodDialog(std::function<void(ZeroFlowForm&)> fill, bool ok = true) {
  // Call this before the menu click: the click does not return while the dialog is modal, so the
  // work has to be queued already. `fill` is copied into the callback because it runs after this
  // function has returned; what a caller's lambda captures by reference must live until the menu
  // click returns.
  whenIdle([fill, ok] {
    auto* d = qobject_cast<ZeroFlowForm*>(QApplication::activeModalWidget());
    // With another modal widget on top, or none, `fill` does not run, so a test that depends on it
    // has to check a result of its own.
    if (!d) return;
    fill(*d);
    // Taken after `fill` and before the button, while the dialog is still up with the choices
    // made.
    keepPicture(d, "zero_flow_dialog.png");
    (ok ? d->buttons->button(QDialogButtonBox::Ok) : d->buttons->button(QDialogButtonBox::Cancel))->click();
  });
}

// After a refused OK: the dialog is still up, and is closed with Cancel.
void cancelMethodDialogLater() {
  whenIdle(
      [] {
        // The cast gives null once the dialog has closed, or while a message box is the active
        // modal widget, and then nothing is rejected.
        if (auto* d = qobject_cast<ZeroFlowForm*>(QApplication::activeModalWidget())) d->reject();
      },
      50);
}

}  // namespace

// Each test opens a window of its own on a small file written to the shared temporary directory,
// queues its answers to the modal dialogs, calls the menu handler directly and then reads the
// result from the window's Workspace. Column index 2 is the probe throughout, and blank cells in
// the kBaseline plane mean that no method has been applied.
class ZeroFlowFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  // A window with the three days (or `text`) opened, DOY and Time marked as parameter columns.
  frmMain* openWindow(const QByteArray& text = threeDays()) {
    // The scripted answers live only until this function returns, so they serve the opening of the
    // file and no dialog a test opens later.
    ScriptedDialogs dialogs;
    const QString file = dir.filePath(QStringLiteral("three_days.csv"));
    writeFile(file, text);
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, file);
    w->varList[0]->setCurrentIndex(2);  // the probe in the upper pane is the current column
    w->varListChange(0);
    return w;
  }

private slots:
  // Qt Test runs this before each test function and each data row. The dialog and the View items
  // keep their choices in the store, so without the clear one test's choices would become the next
  // one's defaults.
  void init() { openSettingsStore()->clear(); }

  void predawnThroughTheDialogIsOneUndoStep() {
    frmMain* w = openWindow();
    Workspace& ds = w->dataSet();
    QCOMPARE(ds.lines, 72);
    whenMethodDialog([](ZeroFlowForm& d) {
      d.methodBox->setCurrentIndex(1);  // pd
      QVERIFY(d.windowBox->isEnabled());
      QVERIFY(!d.daysBox->isEnabled());
      d.allChoice->setChecked(true);
    });
    w->mnuToolsZeroFlow_Click();
    QVERIFY(ds.automaticMode);
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 28, 52}));
    QCOMPARE(ds.at(kBaseline, 2, 0), ds.at(kUnconverted, 2, 4));    // held before the first point
    QCOMPARE(ds.at(kBaseline, 2, 71), ds.at(kUnconverted, 2, 52));  // and after the last
    QCOMPARE(w->item(QStringLiteral("mnuEditUndo"))->text(), QStringLiteral("&Undo"));

    w->mnuEditUndo_Click();
    QVERIFY(!ds.automaticMode);
    // Before the first point, on a point, between two points and on the last row: one undo has to
    // blank the baseline in each of these places.
    for (int32_t r : {0, 4, 40, 71}) QCOMPARE(ds.at(kBaseline, 2, r), double(ds.blank));
    discard(w);
  }

  void pointsAreTheAutomaticModesToEdit() {
    frmMain* w = openWindow();
    Workspace& ds = w->dataSet();
    whenMethodDialog([](ZeroFlowForm& d) { d.methodBox->setCurrentIndex(1); });
    w->mnuToolsZeroFlow_Click();
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 28, 52}));
    ChartPane* pane = w->Picture1[0];
    // Turns a row into a pixel the way the chart is scrolled and zoomed at that moment: rows from
    // the left edge times the zoom factor, cut to a whole pixel. The height is the middle of the
    // pane for every row, so points are picked by their row and not by their reading.
    auto at = [&](int32_t row) {
      const double y = pane->contentsRect().height() / 2.0;
      return pane->contentsRect().topLeft() + QPoint(int((row - ds.scroll.value) * ds.zoomFactor), int(y));
    };
    // A hover with no button held, sent straight to the pane. sendEvent returns after the pane has
    // handled it, so the click that follows finds the move already done.
    auto moveTo = [&](int32_t row) {
      const QPointF local = at(row);
      QMouseEvent move(QEvent::MouseMove, local, pane->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(pane, &move);
    };
    // A double-click adds a point at its row; the baseline runs through it.
    moveTo(40);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at(40));
    QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, at(40));
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 28, 40, 52}));
    QCOMPARE(ds.at(kBaseline, 2, 40), ds.at(kUnconverted, 2, 40));
    // Deleting the first point: the rows before the new first point hold its reading.
    moveTo(4);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at(4));
    // The click has to pick the point first, since the Delete key carries no position and acts on
    // what is picked.
    QCOMPARE(ds.pickRow, 4);
    QTest::keyClick(pane, Qt::Key_Delete);
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{28, 40, 52}));
    // Before the deletion these rows held the reading of row 4, 1.06; with row 28 now the first
    // point they hold 1.16.
    QCOMPARE(ds.at(kBaseline, 2, 0), ds.at(kUnconverted, 2, 28));
    discard(w);
  }

  void pointEditsAreStepsOfUndoAndRedo() {
    frmMain* w = openWindow();
    Workspace& ds = w->dataSet();
    whenMethodDialog([](ZeroFlowForm& d) { d.methodBox->setCurrentIndex(1); });
    w->mnuToolsZeroFlow_Click();
    ChartPane* pane = w->Picture1[0];
    auto at = [&](int32_t row) {
      const int y = pane->contentsRect().height() / 2;
      return pane->contentsRect().topLeft() + QPoint(int((row - ds.scroll.value) * ds.zoomFactor), y);
    };
    // Qt keeps the button that caused an event apart from the buttons held after it. A move has no
    // causing button, a press reports the left button in both places, and a release names it as
    // the cause with none held, which is why callers pass NoButton for the release.
    auto mouse = [&](QEvent::Type type, int32_t row, Qt::MouseButtons buttons) {
      const QPointF local = at(row);
      QMouseEvent e(type, local, pane->mapToGlobal(local),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(pane, &e);
    };
    // The points and the whole baseline are kept together, so a step that restores the points but
    // leaves the baseline of another state is noticed.
    struct Seen {
      std::vector<int32_t> points;
      std::vector<double> baseline;
    };
    auto seen = [&] {
      Seen s{pointsOf(ds), {}};
      for (int32_t r = 0; r < ds.lines; ++r) s.baseline.push_back(ds.at(kBaseline, 2, r));
      return s;
    };
    // The doubles are compared exactly: undo and redo must bring back the same values, not values
    // close to them.
    auto same = [](const Seen& a, const Seen& b) { return a.points == b.points && a.baseline == b.baseline; };
    QAction* undo = w->item(QStringLiteral("mnuEditUndo"));
    QAction* redo = w->item(QStringLiteral("mnuEditRedo"));
    QVERIFY(redo);
    QCOMPARE(redo->text(), QStringLiteral("Can't Redo"));
    QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                                     QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    // steps[0] is the state the method left and steps[i] the state after the i-th edit; the undo
    // and redo loops below index into it that way.
    std::vector<Seen> steps{seen()};
    QCOMPARE(steps[0].points, (std::vector<int32_t>{4, 28, 52}));
    QCOMPARE(w->rowLabel->text(), QString::number(ds.lines));  // the series' rows, not rows x probes

    // Drag the point at row 28 to row 34.
    mouse(QEvent::MouseMove, 28, Qt::NoButton);
    // The press grabs the point, the move with the button held carries it, and the release ends
    // the drag. The three edits have to come in this order, as the names checked later follow it.
    mouse(QEvent::MouseButtonPress, 28, Qt::LeftButton);
    QCOMPARE(ds.grabRow, 28);
    mouse(QEvent::MouseMove, 34, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 34, Qt::NoButton);
    steps.push_back(seen());
    QCOMPARE(steps[1].points, (std::vector<int32_t>{4, 34, 52}));
    // The moved point takes the reading of its new row and does not carry the old one along: row
    // 34 is hour 10 of the second day, so the baseline there is 0.90 and no longer the peak of
    // 1.16.
    QCOMPARE(ds.at(kBaseline, 2, 34), ds.at(kUnconverted, 2, 34));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Move Point"));
    // The readout shows the new baseline at once.
    QCOMPARE(w->baseLabel->text(), QString::number(ds.at(kBaseline, 2, 34), 'f', 4));

    // Add a point at row 40.
    mouse(QEvent::MouseMove, 40, Qt::NoButton);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at(40));
    QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, at(40));
    steps.push_back(seen());
    QCOMPARE(steps[2].points, (std::vector<int32_t>{4, 34, 40, 52}));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Add Point"));

    // Delete the first point.
    mouse(QEvent::MouseMove, 4, Qt::NoButton);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, at(4));
    QTest::keyClick(pane, Qt::Key_Delete);
    steps.push_back(seen());
    QCOMPARE(steps[3].points, (std::vector<int32_t>{34, 40, 52}));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Delete Point"));

    // names[i] is the edit that leads from steps[i - 1] to steps[i]. The first entry is empty
    // because steps[0] comes from the method, whose undo entry has no name after it.
    const QString names[] = {QString(), QStringLiteral("Move Point"), QStringLiteral("Add Point"),
                             QStringLiteral("Delete Point")};
    // After each undo the window is at steps[i], so Redo offers edit i + 1: the first pass ends at
    // i = 2 and Redo reads "Delete Point".
    for (int i = 2; i >= 0; --i) {
      w->mnuEditUndo_Click();
      QVERIFY2(same(seen(), steps[std::size_t(i)]), qPrintable(QString::number(i)));
      QCOMPARE(redo->text(), QStringLiteral("&Redo ") + names[i + 1]);
    }
    QVERIFY(ds.automaticMode);  // the method's own step is still there
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    // Going forward, Undo names the edit just redone. After the third pass nothing is left to
    // redo, so the entry goes back to its disabled text.
    for (int i = 1; i <= 3; ++i) {
      w->mnuEditRedo_Click();
      QVERIFY2(same(seen(), steps[std::size_t(i)]), qPrintable(QString::number(i)));
      QCOMPARE(undo->text(), QStringLiteral("&Undo ") + names[i]);
    }
    QCOMPARE(redo->text(), QStringLiteral("Can't Redo"));
    QVERIFY(!redo->isEnabled());
    discard(w);
  }

  void cancelInTheProgressBoxKeepsTheDataAndTheUndoStep() {
    frmMain* w = openWindow();
    Workspace& ds = w->dataSet();
    whenMethodDialog([](ZeroFlowForm& d) { d.methodBox->setCurrentIndex(1); });
    w->mnuToolsZeroFlow_Click();
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 28, 52}));
    // A first run with pd gives the data something to lose; this value shows afterwards whether
    // the cancelled mw run wrote into the baseline.
    const double pdBaseline = ds.at(kBaseline, 2, 40);
    bool cancelled = false;
    whenMethodDialog([&](ZeroFlowForm& d) {
      d.methodBox->setCurrentIndex(3);  // mw
      d.daysBox->setText(QStringLiteral("1"));
      // Cancel is pressed as soon as the run lets events through.
      QTimer::singleShot(0, &d, [&d, &cancelled] {
        if (auto* box = d.findChild<QProgressDialog*>()) {
          box->cancel();
          cancelled = true;
        }
      });
    });
    cancelMethodDialogLater();  // the dialog stays open after a Cancel
    w->mnuToolsZeroFlow_Click();
    QVERIFY(cancelled);
    QVERIFY(ds.automaticMode);
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 28, 52}));
    QCOMPARE(ds.at(kBaseline, 2, 40), pdBaseline);
    QCOMPARE(w->item(QStringLiteral("mnuEditUndo"))->text(), QStringLiteral("&Undo"));
    // A single undo goes from the pd baseline to blank cells, which shows that the cancelled run
    // added no step of its own.
    w->mnuEditUndo_Click();
    QVERIFY(!ds.automaticMode);
    QCOMPARE(ds.at(kBaseline, 2, 40), double(ds.blank));
    discard(w);
  }

  void refusalsSayWhyAndChangeNothing_data() {
    // The values of each row below are streamed in the order of these columns, and their types
    // must match. Plain string literals are stored as QString, so the text columns have to be
    // declared as QString.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("dateAndTime");
    QTest::addColumn<QString>("message");
    // Each row has one thing wrong and the rest acceptable, so the message can come only from that
    // one. Here the window and the days are good and only the time column is missing.
    QTest::newRow("no date and time")
        << "pd"
        << "00:00-08:00"
        << "7" << false << "These methods need the date and time columns; set them in Tools > Options.";
    QTest::newRow("window no time")
        << "pd"
        << "25:00-08:00"
        << "7" << true << "The predawn window must be two times as HH:MM-HH:MM, not '25:00-08:00'.";
    QTest::newRow("days below one") << "mw"
                                    << "00:00-08:00"
                                    << "0" << true
                                    << "The number of days must be a whole number of at least 1, not '0'.";
    // The file covers DOY 152 to 154, three calendar days against the five asked for. The message
    // counts columns from 1, so index 2 appears as column 3.
    QTest::newRow("series too short")
        << "dr"
        << "00:00-08:00"
        << "5" << true
        << "The series of column 3 (Probe) is shorter than 5 days: its predawn values "
           "span 3 calendar days. Choose fewer days.";
  }
  void refusalsSayWhyAndChangeNothing() {
    QFETCH(QString, method);
    QFETCH(QString, window);
    QFETCH(QString, days);
    QFETCH(bool, dateAndTime);
    QFETCH(QString, message);
    frmMain* w = openWindow();
    Workspace& ds = w->dataSet();
    // The columns are taken away before the dialog opens, because the dialog shows the missing
    // columns in its note already while it is being filled, ahead of OK.
    if (!dateAndTime) {
      ds.timeCol = 0;
      setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
    }
    whenMethodDialog([&](ZeroFlowForm& d) {
      d.methodBox->setCurrentIndex(methodChoiceIndex(ss(method)));
      d.windowBox->setText(window);
      d.daysBox->setText(days);
      if (!dateAndTime) QCOMPARE(d.note->text(), message);
    });
    std::vector<SeenMessage> seen;
    // OK first raises the message box and then leaves the dialog open, so both answers are queued
    // before the menu click: one closes the box, the other the dialog. Without the second the
    // click would not return.
    answerMessageBox(QMessageBox::Ok, &seen);
    cancelMethodDialogLater();
    w->mnuToolsZeroFlow_Click();
    QCOMPARE(int(seen.size()), 1);
    QCOMPARE(seen[0].text, message);
    QVERIFY(!ds.automaticMode);
    QCOMPARE(ds.at(kBaseline, 2, 4), double(ds.blank));
    QCOMPARE(w->item(QStringLiteral("mnuEditUndo"))->text(), QStringLiteral("Can't Undo"));
    // A refused OK keeps nothing in the settings.
    QVERIFY(!openSettingsStore()->contains(QStringLiteral("Settings/ZeroFlowMethod")));
    discard(w);
  }

  void lastChoicesComeBack() {
    frmMain* w = openWindow();
    whenMethodDialog([](ZeroFlowForm& d) {
      d.methodBox->setCurrentIndex(3);  // mw
      d.daysBox->setText(QStringLiteral("2"));
      d.stepsChoice->setChecked(true);
      d.currentChoice->setChecked(true);
    });
    w->mnuToolsZeroFlow_Click();
    QVERIFY(!w->dataSet().automaticMode);  // mw places values: no points
    {
      // The form is built without being run, so what it shows comes from its constructor reading
      // the kept choices. The block ends its life before its parent window is discarded.
      ZeroFlowForm again(*w, w);
      QCOMPARE(again.methodBox->currentIndex(), 3);
      QCOMPARE(again.daysBox->text(), QStringLiteral("2"));
      QVERIFY(again.stepsChoice->isChecked());
      QVERIFY(again.currentChoice->isChecked());
      QCOMPARE(again.currentChoice->text(), QStringLiteral("&Current column (3, Probe)"));
      QVERIFY(!again.edWindowBox->isEnabled());
    }
    discard(w);
  }

  void conventionsOfAPackageAndEachOnItsOwn() {
    frmMain* w = openWindow();
    {
      ZeroFlowForm d(*w, w);
      d.methodBox->setCurrentIndex(4);  // dr reads all four
      for (QComboBox* b : {d.placeBox, d.drDropBox, d.windowEndsBox, d.segmentsBox, d.likeBox})
        QVERIFY(b->isEnabled());
      QCOMPARE(d.placeBox->currentText(), QStringLiteral("last"));
      d.likeBox->setCurrentText(QStringLiteral("fluxfixer"));
      // setCurrentText does not emit activated, which Qt sends only for a choice made by the user,
      // so the test emits it to have the package's conventions filled into the other boxes.
      emit d.likeBox->activated(d.likeBox->currentIndex());
      ZeroFlowFields f = d.fields();
      QCOMPARE(QString::fromStdString(conventionsText(f)),
               QStringLiteral("--place first --dr-drop window --window-ends shrink --segments none"));
      QCOMPARE(QString::fromStdString(f.like), QStringLiteral("fluxfixer"));
      // Changed on its own, the set is no longer the package's.
      d.windowEndsBox->setCurrentText(QStringLiteral("hold"));
      QVERIFY(d.fields().like.empty());
      // "auto" is accepted in place of two times and comes out of the check as the autoWindow
      // flag.
      d.windowBox->setText(QStringLiteral("auto"));
      QVERIFY(checkZeroFlowDialog(d.fields(), w->dataSet()).params->autoWindow);
      d.methodBox->setCurrentIndex(1);  // pd reads none of them, but daily steps
      for (QComboBox* b : {d.placeBox, d.drDropBox, d.windowEndsBox, d.segmentsBox, d.likeBox})
        QVERIFY(!b->isEnabled());
      QVERIFY(d.stepsChoice->isEnabled());
    }
    // Only the segments convention is changed here, so the reopened form must show that one as
    // kept and the others at their defaults. "last" in placeBox also shows that the "first" set in
    // the form above, which was never accepted with OK, was not stored.
    whenMethodDialog([](ZeroFlowForm& d) {
      d.methodBox->setCurrentIndex(3);  // mw
      d.daysBox->setText(QStringLiteral("2"));
      d.segmentsBox->setCurrentText(QStringLiteral("trex"));
    });
    w->mnuToolsZeroFlow_Click();
    {
      ZeroFlowForm again(*w, w);
      QCOMPARE(again.segmentsBox->currentText(), QStringLiteral("trex"));
      QCOMPARE(again.placeBox->currentText(), QStringLiteral("last"));
    }
    discard(w);
  }

  void dailyTableSortsJumpsAndExports() {
    frmMain* w = openWindow();
    whenMethodDialog([](ZeroFlowForm& d) { d.methodBox->setCurrentIndex(1); });
    w->mnuToolsZeroFlow_Click();
    w->mnuToolsDailyTable_Click();
    DailyTableForm* table = w->findChild<DailyTableForm*>();
    QVERIFY(table);
    // One row for each day. The proxy's rows are in the order shown, so after the sort index 0 is
    // the day with the highest P.
    QCOMPARE(table->sorted->rowCount(), 3);
    QCOMPARE(table->sorted->headerData(3, Qt::Horizontal).toString(), QStringLiteral("P (predawn max)"));
    QVERIFY(
        table->sorted->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().contains("predawn window"));
    table->table->sortByColumn(3, Qt::DescendingOrder);  // P
    QCOMPARE(table->sorted->index(0, 3).data().toString(), QStringLiteral("1.2600"));
    QCOMPARE(table->sorted->index(2, 3).data().toString(), QStringLiteral("1.0600"));
    // The argument is a row of the sorted view: in file order the first day would lead to row 4
    // instead of 52.
    table->goToDay(0);  // day 154's point, row 52, in the middle of the panes
    const Workspace& ds = w->dataSet();
    QVERIFY(ds.scroll.value <= 52);
    QCOMPARE(ds.pane[0].chosen, 2);
    const QString csv = dir.filePath(QStringLiteral("daily.csv"));
    QVERIFY(table->exportCsv(csv));
    // The export starts with DOY 152 although the table is sorted with day 154 on top, so it does
    // not follow the view's order. Date and year are empty because the file has only DOY and Time.
    QVERIFY(
        readFile(csv).startsWith("column,label,date,year,doy,P,point_time,value,own,jump\n3,Probe,,,152,"));
    keepPicture(table, "daily_table.png");
    discard(w);
  }

  // The marks of the days whose dTmax jumps belong to the zero-flow run: Undo takes them away with
  // the run, and Redo brings them back.
  void dtmaxJumpMarksFollowUndoAndRedo() {
    frmMain* w = openWindow(daysWithAJump());
    QAction* flags = w->item(QStringLiteral("mnuViewShowFlags"));
    QVERIFY(flags && flags->isCheckable());
    // Triggered only when off, since a trigger toggles the item and would hide the marks if they
    // were already shown.
    if (!flags->isChecked()) flags->trigger();
    QTRY_VERIFY(flags->isChecked());
    // Counts the pixels of the upper pane that have exactly the mark's colour. Blended edge pixels
    // do not count, so the tests ask only for none or more than none and not for a fixed number.
    auto marked = [w] {
      w->redraw(0, true);
      const QImage image = w->Picture1[0]->grab().toImage();
      const QRgb jump = qRgb(colours::kDtmaxJump.r, colours::kDtmaxJump.g, colours::kDtmaxJump.b);
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == jump;
      return n;
    };
    // The zero before the run shows that nothing else on the pane uses this colour, which the
    // later counts rely on.
    QCOMPARE(marked(), 0);
    whenMethodDialog([](ZeroFlowForm& d) { d.methodBox->setCurrentIndex(1); });  // pd
    w->mnuToolsZeroFlow_Click();
    QVERIFY(!w->dataSet().workDaily.rows.empty());
    QVERIFY(marked() > 0);  // day 155's 1.5 lies far off the 1.1 of the days around it
    w->mnuEditUndo_Click();
    QCOMPARE(marked(), 0);
    w->mnuEditRedo_Click();
    QVERIFY(marked() > 0);
    discard(w);
  }

  void viewItemsAreOffByDefaultAndKept_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("show baseline") << "mnuViewShowBaseline"
                                   << "ShowBaseline";
    QTest::newRow("show gaps") << "mnuViewShowGaps"
                               << "ShowGaps";
  }
  void viewItemsAreOffByDefaultAndKept() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    // Reads the flag that belongs to the data row's menu item from whichever window is given, so
    // the same check serves the first window and the next one.
    auto shown = [&](frmMain* w) {
      return name == QLatin1String("mnuViewShowGaps") ? w->dataSet().showGaps : w->dataSet().showBaseline;
    };
    frmMain* w = openWindow();
    QAction* item = w->item(name);
    QVERIFY(item && item->isCheckable());
    QVERIFY(!item->isChecked());
    QVERIFY(!shown(w));
    item->trigger();
    QTRY_VERIFY(shown(w));
    QVERIFY(item->isChecked());
    discard(w);
    // The second window gets no file and is not shown: the flag and the check mark have to come
    // from the settings store alone.
    auto* next = new frmMain();
    QVERIFY(shown(next));
    QVERIFY(next->item(name)->isChecked());
    // The item is on at this point, so calling its handler turns it off, and the store must then
    // hold "0" and not merely lack the key.
    if (name == QLatin1String("mnuViewShowGaps"))
      next->mnuViewShowGaps_Click();
    else
      next->mnuViewShowBaseline_Click();
    QCOMPARE(openSettingsStore()->value(QStringLiteral("Settings/") + key).toString(), QStringLiteral("0"));
    discard(next);
  }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The generated .moc has to be included after the class, because a Q_OBJECT class declared
// in a .cpp file has its meta-object code compiled there.
QTEST_MAIN(ZeroFlowFormTest)
#include "test_zero_flow_form.moc"

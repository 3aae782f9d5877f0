// Logger files imported through the desktop: File > Import Logger File... with its dialog (facts,
// preview, choices read again, a refused choice), OK taking the table the way of a foreign file,
// Cancel leaving the window untouched, a dropped file, a second file's columns joined on time and
// taken away by Undo, a VPD column, and the roles proposed from labels and units.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <functional>

#include "app/frm_main.h"
#include "app/import_form.h"
#include "app/import_runner.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "app/vpd_form.h"
#include "gui_helpers.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// Drives whole imports through the real window and then reads the Workspace and the controls. The
// order is the same throughout: the scripted file answer and the callbacks for the coming dialogs
// are set up first and the command is called last, since the command runs into those dialogs and
// the checks after it count on their being finished. importThroughMenu packs that order for a
// plain import. Values seen inside a dialog are copied to locals, because the dialog is gone when
// they are checked. The tests share one temporary folder and one settings store, so files have
// names of their own and a kept choice is put back.
const QString kToa5 = QStringLiteral(XYLOTRACE_FIXTURES "/import/toa5_quoted_iso.dat");

// Met data for the TOA5 fixture's rows at 07:30, 08:00 and 08:30.
const QByteArray kMet = "time,AirT,RH\n2015-05-23 07:30,15.0,70\n2015-05-23 08:00,16.0,60\n";

// A table widget returns null for a header that was never set, so this needs a table whose columns
// all have header items.
QStringList headersOf(const QTableWidget* table) {
  QStringList h;
  for (int c = 0; c < table->columnCount(); ++c) h << table->horizontalHeaderItem(c)->text();
  return h;
}

}  // namespace

// The temporary folder lives as long as this object, so files written by one test are still there
// for the next. The tests that need a window make their own, so no series carries over from one to
// another.
class ImportFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  // Imports `file` through the menu, `inDialog` acting on the import dialog before OK.
  void importThroughMenu(frmMain* w, ScriptedDialogs& dialogs, const QString& file,
                         std::function<void(ImportForm*)> inDialog = {}) {
    // The answer is queued before the command asks for a file; dialogs.calls later tells what was
    // asked.
    dialogs.answers.push_back({file, 1});
    whenModal<ImportForm>([inDialog](ImportForm* form) {
      // `inDialog` is empty by default, and calling an empty std::function throws. It is captured
      // by value, so the waiting callback has its own copy.
      if (inDialog) inDialog(form);
      form->okButton->click();
    });
    // An accepted import goes on to the labels dialog, so its answer too must be waiting before
    // the command starts.
    answerLabels(w);
    w->mnuFileImport_Click();
  }

private slots:
  // The choice to write units into the labels is kept in this store; left over from an earlier
  // run, it would break the tests that expect the box unchecked and the labels bare.
  void initTestCase() { openSettingsStore()->clear(); }

  void menuItemsSitBesideOpenWithAShortcutOfTheirOwn() {
    auto* w = new frmMain();
    QAction* import = w->item(QStringLiteral("mnuFileImport"));
    QVERIFY(import);
    QCOMPARE(import->text(), QString("&Import Logger File..."));
    QCOMPARE(import->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QVERIFY(import->isEnabled());
    // Nothing to join onto or compute from before a file is open.
    QVERIFY(!w->item(QStringLiteral("mnuFileAddColumns"))->isEnabled());
    QVERIFY(!w->item(QStringLiteral("mnuToolsAddVpd"))->isEnabled());
    int usingCtrlI = 0;
    // Each comparison adds 0 or 1, and the import item counts itself, so a total of 1 means that
    // no other item claims the key.
    for (const auto& [name, action] : w->menu) usingCtrlI += action->shortcut() == import->shortcut();
    QCOMPARE(usingCtrlI, 1);
    const QList<QAction*> file = w->menu["mnuFile"]->menu()->actions();
    QCOMPARE(file.indexOf(import), file.indexOf(w->item(QStringLiteral("mnuFileOpen"))) + 1);
    discard(w);
  }

  void aReadOnTheWorkerHandsItsProgressToTheWindow() {
    // Status texts and the row counter as the window's status bar receives them.
    struct Shown : Progress {
      QStringList texts;
      // Starts at a value no row has, so a counter that is not called fails the check for 3000.
      int64_t lastRow = -1;
      Qt::HANDLE thread = nullptr;
      void status(const std::string& text) override {
        texts << QString::fromStdString(text);
        // Records which thread made the call, not which one made the object; comparing it with the
        // test's own thread shows that progress crossed over from the worker.
        thread = QThread::currentThreadId();
      }
      void rowCounter(int64_t row) override { lastRow = row; }
    } shown;
    QByteArray file = "probe\n";
    for (int r = 0; r < 3000; ++r) file += QByteArray::number(r) + "\n";
    const std::string bytes = file.toStdString();
    // The call returns with the reading done, so the result and the last progress can be checked
    // at once. The header line is not counted: 3001 lines give a last row of 3000.
    ImportResult result = runImport(bytes, ImportOptions{}, shown);
    QVERIFY(std::holds_alternative<ImportedTable>(result));
    QVERIFY(!shown.texts.isEmpty());
    QCOMPARE(shown.thread, QThread::currentThreadId());  // never from the worker
    QCOMPARE(shown.lastRow, int64_t(3000));
  }

  // The fixture's one timestamp column becomes Year, DOY and Time, which with its four other
  // columns makes the seven checked here. The dialog's headers carry the units; the labels taken
  // over by the window do not.
  void dialogShowsWhatWasFoundAndOkAdoptsTheTable() {
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    QString facts;
    QStringList headers;
    int previewRows = 0;
    importThroughMenu(w, dialogs, kToa5, [&](ImportForm* form) {
      facts = form->fileFacts->text();
      headers = headersOf(form->preview);
      previewRows = form->preview->rowCount();
    });
    QCOMPARE(dialogs.calls.at(0).title, QString("Import Logger File"));
    QVERIFY2(facts.contains("Campbell TOA5"), qPrintable(facts));
    QVERIFY(facts.contains("30 min"));
    QCOMPARE(headers,
             QStringList({"Year", "DOY", "Time", "RECORD (RN)", "Batt_V (Volts)", "dT_1 (mV)", "dT_2 (mV)"}));
    QCOMPARE(previewRows, 3);

    const Workspace& ds = w->dataSet();
    QCOMPARE(ds.columns, int16_t(7));
    QCOMPARE(ds.lines, 3);
    QCOMPARE(ds.labels.at(5), std::string("dT_1"));
    QVERIFY(ds.isParameterColumn(0) && ds.isParameterColumn(1) && ds.isParameterColumn(2));
    QVERIFY(ds.isParameterColumn(3));  // RECORD
    QVERIFY(!ds.isParameterColumn(5));
    // dateCol and timeCol count from 1 while labels and at() count from 0: 2 names DOY at index 1,
    // and 3 names Time at index 2.
    QCOMPARE(ds.dateCol, int16_t(2));
    QCOMPARE(ds.timeCol, int16_t(3));
    // Clock times are held as hours times 100 plus minutes, so 07:30 is 730.
    QCOMPARE(ds.at(1, 2, 0), 730.0);
    QVERIFY(w->windowTitle().contains("toa5_quoted_iso.dat"));
    QCOMPARE(w->rowLabel->text(), QString("3"));
    QVERIFY(w->Picture1[0]->isEnabled());
    QVERIFY(w->item(QStringLiteral("mnuFileAddColumns"))->isEnabled());
    discard(w);
  }

  void theLabelsDialogShowsEachColumnsUnitBesideItsLabel() {
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    // Set to the opposite of what is expected, so the check fails if the callback does not run.
    bool unitsBoxChecked = true;
    importThroughMenu(w, dialogs, kToa5,
                      [&](ImportForm* form) { unitsBoxChecked = form->unitsInLabelsBox->isChecked(); });
    QVERIFY(!unitsBoxChecked);  // off until the user checks it
    labelForm* form = w->labelFrm();
    QVERIFY(form);
    QCOMPARE(form->rows(), 7);
    // The form's rows count from 1, so row 6 is the column at index 5 of the table.
    QCOMPARE(form->labelBox(6)->text(), QString("dT_1"));
    QVERIFY(form->unitLabel(6));
    QCOMPARE(form->unitLabel(6)->text(), QString("mV"));
    QCOMPARE(form->unitLabel(5)->text(), QString("Volts"));
    QVERIFY(!form->unitLabel(1));  // the derived Year column has none
    // Right of the check box, within the rows' panel, on the row's line.
    const QRect unit = form->unitLabel(6)->geometry();
    QVERIFY(unit.left() > form->checkBox(6)->geometry().left() + 12);
    QVERIFY(unit.right() < form->formPicture()->width());
    QCOMPARE(unit.top(), form->checkBox(6)->geometry().top());

    // More rows than fit: scrolled rows take their units along.
    QByteArray wide = "TOA5,CR1000\nTIMESTAMP";
    QByteArray units = "TS", processing = "", row = "2015-05-23 07:30";
    // Sixteen value columns and the three made from the timestamp give the 19 rows checked below,
    // with u16 in the last.
    for (int c = 1; c <= 16; ++c) {
      wide += ",c" + QByteArray::number(c);
      units += ",u" + QByteArray::number(c);
      processing += ",Smp";
      row += "," + QByteArray::number(c);
    }
    const QString wideFile = dir.filePath("wide.dat");
    writeFile(wideFile, wide + "\n" + units + "\n" + processing + "\n" + row + "\n");
    w->dataSet().saveCheck = true;
    importThroughMenu(w, dialogs, wideFile);
    // Fetched again after the import rather than trusting the pointer from the first one.
    form = w->labelFrm();
    QCOMPARE(form->rows(), 19);
    // The dialog has been closed by now and isVisible() would be false for all that is in it;
    // isHidden() tells whether the scroll bar itself was switched off.
    QVERIFY(!form->VScroll1()->isHidden());
    form->VScroll1()->setValue(form->VScroll1()->maximum());
    QCOMPARE(form->unitLabel(19)->text(), QString("u16"));
    // A unit stands two pixels below the top of its label's box. Checking this after scrolling
    // shows that both moved by the same amount.
    QCOMPARE(form->unitLabel(19)->y(), form->labelBox(19)->y() + 2);
    QVERIFY(form->unitLabel(19)->y() < form->formPicture()->height());

    // A file read by File > Open has no units to show.
    const QString own = dir.filePath("plain.csv");
    writeFile(own, "DOY,Time,Probe\n152,0,1\n152,15,2\n");
    w->dataSet().saveCheck = true;
    answerLabels(w);
    w->openPath(own);
    QVERIFY(w->dataSet().units.empty());
    form = w->labelFrm();
    QCOMPARE(form->rows(), 3);
    for (int i = 1; i <= 3; ++i) QVERIFY(!form->unitLabel(i));
    discard(w);
  }

  void unitsWrittenIntoTheLabelsWhenTheUserKeepsThatChoice() {
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    // The choice is made before OK, so the same import already follows it and also stores it for
    // the next one.
    importThroughMenu(w, dialogs, kToa5, [](ImportForm* form) { form->unitsInLabelsBox->click(); });
    const Workspace& ds = w->dataSet();
    QCOMPARE(ds.labels.at(5), std::string("dT_1 (mV)"));
    QCOMPARE(ds.labels.at(0), std::string("Year"));
    QCOMPARE(w->labelFrm()->labelBox(6)->text(), QString("dT_1 (mV)"));
    QVERIFY(!w->labelFrm()->unitLabel(6));  // not a second time beside it
    // An absent setting reads as an empty text, so a choice that was not stored fails here.
    QCOMPARE(QString::fromStdString(settingsStore().read("ImportUnitsInLabels").value_or("")), QString("1"));

    // The next import starts with the choice kept; a joined file's labels follow it.
    const QString met = dir.filePath("met_units.csv");
    writeFile(met, "time,AirT,RH\n,degC,%\n2015-05-23 07:30,15.0,70\n2015-05-23 08:00,16.0,60\n");
    dialogs.answers.push_back({met, 1});
    bool kept = false;
    whenModal<ImportForm>([&](ImportForm* form) {
      kept = form->unitsInLabelsBox->isChecked();
      form->okButton->click();
    });
    answerMessageBox(QMessageBox::Ok, nullptr, 400);
    w->mnuFileAddColumns_Click();
    QVERIFY(kept);
    // Index 7 is the first joined column, after the seven of the fixture. The unit goes into its
    // label, while ds.units still holds units by themselves.
    QCOMPARE(ds.labels.at(7), std::string("AirT (degC)"));
    QCOMPARE(ds.units.at(8), std::string("%"));

    // Unchecked again, and kept so.
    dialogs.answers.push_back({kToa5, 1});
    whenModal<ImportForm>([](ImportForm* form) {
      // The box opens checked now, so one click unchecks it.
      form->unitsInLabelsBox->click();
      form->okButton->click();
    });
    answerLabels(w);
    w->dataSet().saveCheck = true;
    w->mnuFileImport_Click();
    QCOMPARE(ds.labels.at(5), std::string("dT_1"));
    // This also restores the store for the tests that follow, which look columns up by bare labels
    // such as "AirT".
    QCOMPARE(QString::fromStdString(settingsStore().read("ImportUnitsInLabels").value_or("")), QString("0"));
    discard(w);
  }

  void aChangedChoiceReadsTheFileAgain() {
    const QString file = dir.filePath("gap.csv");
    // The step is 15 minutes and the rows for 0:30 and 0:45 are missing, so filling turns 3 rows
    // into 5. The date 5/6/15 is valid in either order, which leaves the choice to the user.
    writeFile(file, "time,v\n5/6/15 0:00,1\n5/6/15 0:15,2\n5/6/15 1:00,3\n");
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    QString before, noFill, dayFirst;
    int rowsFilled = 0, rowsUnfilled = 0;
    importThroughMenu(w, dialogs, file, [&](ImportForm* form) {
      before = form->fileFacts->text();
      rowsFilled = form->preview->rowCount();
      form->fillGapsBox->click();
      // Called directly, so that the facts and the preview are those of the new choice by the next
      // line.
      form->readAgain();
      noFill = form->fileFacts->text();
      rowsUnfilled = form->preview->rowCount();
      form->dateOrderBox->setCurrentIndex(1);  // day first
      form->readAgain();
      dayFirst = form->fileFacts->text();
    });
    QVERIFY2(before.contains("2 rows inserted"), qPrintable(before));
    QVERIFY(before.contains("month first (the values cannot tell)"));
    QCOMPARE(rowsFilled, 5);
    QVERIFY(noFill.contains("not filled"));
    QCOMPARE(rowsUnfilled, 3);
    QVERIFY(dayFirst.contains("day first"));
    // What OK took is what was shown last: 5/6 read day first is 5 June (day 156), not 6 May.
    QCOMPARE(w->dataSet().lines, 3);
    // In 2015, 5 June is day 151 + 5 = 156; read month first, the same text would give 6 May, day
    // 126.
    QCOMPARE(w->dataSet().at(1, 1, 0), 156.0);
    discard(w);
  }

  void aRefusedChoiceKeepsOkOffUntilMended() {
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    QString message;
    bool okWhileRefused = true;
    dialogs.answers.push_back({kToa5, 1});
    whenModal<ImportForm>([&](ImportForm* form) {
      form->minutesShiftButton->click();
      // A shift has to be in whole minutes, so this one is refused. Message and button are read
      // before the box is mended, since the next reading replaces both.
      form->minutesBox->setText("1.5");
      form->readAgain();
      message = form->messageLabel->text();
      okWhileRefused = form->okButton->isEnabled();
      form->minutesBox->setText("-30");
      form->readAgain();
      QVERIFY(form->okButton->isEnabled());
      form->okButton->click();
    });
    answerLabels(w);
    w->mnuFileImport_Click();
    QVERIFY2(message.contains("whole number of minutes"), qPrintable(message));
    QVERIFY(!okWhileRefused);
    QCOMPARE(w->dataSet().at(1, 2, 0), 700.0);  // 07:30 shifted back by half an hour
    discard(w);
  }

  void cancelLeavesTheWindowAsItWas() {
    const QString first = dir.filePath("first.csv");
    writeFile(first, "DOY,Time,Probe\n152,0,1\n152,15,2\n");
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    answerLabels(w);
    w->openPath(first);
    QCOMPARE(w->dataSet().columns, int16_t(3));
    w->dataSet().saveCheck = true;
    // Title, labels and date column are copied before the cancelled import. The fixture has 7
    // columns and 3 rows against the 3 and 2 here, so a table taken over by mistake would show in
    // the counts.
    const QString title = w->windowTitle();
    const std::vector<std::string> labels = w->dataSet().labels;
    const int16_t dateCol = w->dataSet().dateCol;

    dialogs.answers.push_back({kToa5, 1});
    // No answer is queued for the labels dialog, because Cancel must end the import before it.
    whenModal<ImportForm>([](ImportForm* form) { form->cancelButton->click(); });
    w->mnuFileImport_Click();
    QCOMPARE(w->dataSet().columns, int16_t(3));
    QCOMPARE(w->dataSet().lines, 2);
    QVERIFY(w->dataSet().labels == labels);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->rowLabel->text(), QString("2"));
    QCOMPARE(w->dataSet().dateCol, dateCol);
    discard(w);
  }

  // The refusal appears in the import dialog itself, which still opens, with OK off and Cancel as
  // the way out. `ok` starts true, so a dialog that did not appear would fail the test.
  void aFileThatIsNoTableIsRefusedInTheDialog() {
    const QString file = dir.filePath("words.txt");
    writeFile(file, "just some words\nand more words\n");
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    QString message;
    bool ok = true;
    dialogs.answers.push_back({file, 1});
    whenModal<ImportForm>([&](ImportForm* form) {
      message = form->messageLabel->text();
      ok = form->okButton->isEnabled();
      form->cancelButton->click();
    });
    w->mnuFileImport_Click();
    QVERIFY2(message.contains("holds no table"), qPrintable(message));
    QVERIFY(!ok);
    QVERIFY(!w->dataSet().hasData());
    discard(w);
  }

  void aDroppedFileIsImported() {
    auto* w = new frmMain();
    QMimeData mime;
    // The events refer to this data without owning it, so it has to outlive both of them.
    mime.setUrls({QUrl::fromLocalFile(kToa5)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // Qt offers a drop only to a widget that accepted the drag. Here both events are sent by hand,
    // so acceptance is checked on its own.
    QVERIFY(enter.isAccepted());
    bool shown = false;
    whenModal<ImportForm>([&](ImportForm* form) {
      shown = true;
      form->okButton->click();
    });
    answerLabels(w);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    // The import need not be done when the drop event returns, so both checks wait with events
    // running, first for the dialog and then for the seven columns.
    QTRY_VERIFY(shown);
    QTRY_COMPARE(w->dataSet().columns, int16_t(7));
    discard(w);
  }

  // The second file has rows for 07:30 and 08:00 but none for 08:30. Its humidity therefore reads
  // 60 in the series' second row and blank in the third, and the message counts 2 matched rows.
  void joinedColumnsComeLastAndUndoTakesThemAway() {
    const QString met = dir.filePath("met.csv");
    writeFile(met, kMet);
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    importThroughMenu(w, dialogs, kToa5);
    QCOMPARE(w->dataSet().columns, int16_t(7));

    dialogs.answers.push_back({met, 1});
    bool fillGapsOffered = true;
    whenModal<ImportForm>([&](ImportForm* form) {
      // A joined file must fit the rows already there, so filling gaps may be neither offered nor
      // left checked. The variable starts true and turns false only if both hold.
      fillGapsOffered = form->fillGapsBox->isEnabled() || form->fillGapsBox->isChecked();
      form->okButton->click();
    });
    std::vector<SeenMessage> seen;
    answerMessageBox(QMessageBox::Ok, &seen, 400);
    w->mnuFileAddColumns_Click();
    QVERIFY(!fillGapsOffered);
    QCOMPARE(w->dataSet().columns, int16_t(9));
    QCOMPARE(w->dataSet().labels.at(7), std::string("AirT"));
    QCOMPARE(w->dataSet().at(1, 8, 1), 60.0);
    QCOMPARE(w->dataSet().at(1, 8, 2), double(w->dataSet().blank));
    // The chart's chooser has to follow the table both ways, to 9 entries after the join and back
    // to 7 after Undo.
    QCOMPARE(w->varList[0]->count(), 9);
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY2(seen[0].text.contains("2 rows matched at the same time"), qPrintable(seen[0].text));
    QVERIFY(w->item(QStringLiteral("mnuEditUndo"))->isEnabled());

    w->mnuEditUndo_Click();
    QCOMPARE(w->dataSet().columns, int16_t(7));
    QCOMPARE(w->varList[0]->count(), 7);
    w->labelFrm()->ensureLoaded();
    QCOMPARE(w->labelFrm()->rows(), 7);
    discard(w);
  }

  void metColumnsAreNoProbesAndNameTheDetectionColumns() {
    const QString met = dir.filePath("met.dat");
    writeFile(met,
              "\"TOA5\",\"CR1000\",\"2\",\"x\",\"y\",\"z\",\"Met\"\n"
              "\"TIMESTAMP\",\"RECORD\",\"AirTC_Avg\",\"RH_percent\",\"SlrW_Avg\",\"D_air\",\"Stem_Temp\"\n"
              "\"TS\",\"RN\",\"Deg C\",\"%\",\"W/m^2\",\"kPa\",\"Deg C\"\n"
              "\"\",\"\",\"Avg\",\"Smp\",\"Avg\",\"Avg\",\"Avg\"\n"
              "\"2015-05-23 07:30:00\",0,15.0,70,120,0.5,14.2\n"
              "\"2015-05-23 08:00:00\",1,16.0,60,300,0.7,14.9\n");
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    importThroughMenu(w, dialogs, kToa5);
    const Workspace& ds = w->dataSet();
    // `ds` refers to the live table, so the count before the join is copied; read later,
    // ds.columns would already include the new columns.
    const int probes = ds.columns;
    QCOMPARE(w->varList[0]->currentText(), QStringLiteral("dT_1"));  // the first probe above
    dialogs.answers.push_back({met, 1});
    QString counted;
    whenModal<ImportForm>([&](ImportForm* form) {
      counted = w->rowLabel->text();
      form->okButton->click();
    });
    answerMessageBox(QMessageBox::Ok, nullptr, 400);
    w->mnuFileAddColumns_Click();
    QCOMPARE(counted, QString::number(ds.lines));  // the series' rows while the dialog is open
    QVERIFY(ds.columns > probes);
    // Gives the index of the first column with that label, from 0, or -1. The form's rows and
    // column boxes count from 1, hence the + 1 where the result is used below.
    auto columnOf = [&](const char* label) {
      for (int c = 0; c < ds.columns; ++c)
        if (ds.labels.at(std::size_t(c)) == label) return c;
      return -1;
    };
    QVERIFY(columnOf("Stem_Temp") > 0);
    labelForm* form = w->labelFrm();
    form->showModeless();
    // Every met column checked "Do not convert"; the probes not.
    for (const char* label : {"AirTC_Avg", "RH_percent", "SlrW_Avg", "D_air", "Stem_Temp", "Batt_V"})
      QVERIFY2(form->checkBox(columnOf(label) + 1)->isChecked(), label);
    QVERIFY(!form->checkBox(columnOf("dT_1") + 1)->isChecked());
    // Neither D_air nor SlrW_Avg says VPD or PAR, so the proposals cannot come from finding those
    // words in the labels.
    QCOMPARE(form->vpdBox()->text(), QString::number(columnOf("D_air") + 1));
    QCOMPARE(form->parBox()->text(), QString::number(columnOf("SlrW_Avg") + 1));
    QVERIFY(!form->turboCheck()->isChecked());  // a guess waits to be confirmed
    // Cancelled so that the proposals are not confirmed by an OK before Fill Gaps makes its own.
    form->CancelButton()->click();

    // Fill Gaps proposes the radiation and VPD columns, never a time column.
    bool proposed = false;
    whenModal<FillGapsForm>([&](FillGapsForm* d) {
      proposed = d->radiationBox->text() == QString::number(columnOf("SlrW_Avg") + 1) &&
                 d->vpdBox->text() == QString::number(columnOf("D_air") + 1);
      d->reject();
    });
    w->mnuToolsFillGaps_Click();
    QVERIFY(proposed);
    discard(w);
  }

  void aGeneratedFileOpenedProposesItsOwnColumns() {
    // VPD in column 3, PAR in 4, eight probes: the defaults 11 and 3 would name a probe and PAR.
    QByteArray text = "DOY,Time,VPD,PAR,P1,P2,P3,P4,P5,P6,P7,P8\r\n";
    // 24 hourly rows of day 152, with the times running from 0 to 2300.
    for (int r = 0; r < 24; ++r)
      text += "152," + QByteArray::number(r * 100) + ",0.5,100,1,1,1,1,1,1,1,1\r\n";
    const QString file = dir.filePath("generated.csv");
    writeFile(file, text);
    auto* w = new frmMain();
    QString vpd, par;
    bool ticked = true;
    // Looks again every 10 ms, up to 300 more times, until the labels dialog is up. It is a named
    // std::function so that it can schedule itself, and the timers refer to it by reference, so it
    // must live until the looking ends. The guarded pointer reads null if the window goes first.
    std::function<void(int)> look = [&, w = QPointer<frmMain>(w)](int attempts) {
      labelForm* form = w ? w->labelFrm() : nullptr;
      if (!form || !form->isVisible()) {
        if (attempts > 0) QTimer::singleShot(10, qApp, [&look, attempts] { look(attempts - 1); });
        return;
      }
      // The proposals are read before OK closes the dialog, as they stood before the user touched
      // anything.
      vpd = form->vpdBox()->text();
      par = form->parBox()->text();
      ticked = form->turboCheck()->isChecked();
      form->OKButton()->click();
    };
    QTimer::singleShot(10, qApp, [&look] { look(300); });
    w->openPath(file);
    QCOMPARE(vpd, QStringLiteral("3"));
    QCOMPARE(par, QStringLiteral("4"));
    QVERIFY(!ticked);
    QVERIFY(!w->dataSet().automaticMode);  // OK ran no detection on a guess
    discard(w);
  }

  void vpdColumnFromTheChosenColumns() {
    const QString met = dir.filePath("met2.csv");
    writeFile(met, kMet);
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    importThroughMenu(w, dialogs, kToa5);
    dialogs.answers.push_back({met, 1});
    whenModal<ImportForm>([](ImportForm* form) { form->okButton->click(); });
    answerMessageBox(QMessageBox::Ok, nullptr, 400);
    w->mnuFileAddColumns_Click();
    QCOMPARE(w->dataSet().columns, int16_t(9));

    int temperature = -1, humidity = -1;
    whenModal<VpdForm>([&](VpdForm* form) {
      temperature = form->temperatureColumn();
      humidity = form->humidityColumn();
      form->okButton->click();
    });
    w->mnuToolsAddVpd_Click();
    // The form gives indexes from 0: the two joined columns stand at 7 and 8, after the seven of
    // the fixture, and the new VPD column follows at 9.
    QCOMPARE(temperature, 7);  // guessed from the labels
    QCOMPARE(humidity, 8);
    const Workspace& ds = w->dataSet();
    QCOMPARE(ds.columns, int16_t(10));
    QCOMPARE(ds.labels.at(9), std::string("VPD_kPa"));
    QVERIFY(ds.isParameterColumn(9));
    // 0.6112 exp(17.62 * 15 / 258.12) kPa x 30 %.
    QVERIFY(std::abs(ds.at(1, 9, 0) - 0.510502) < 1e-6);
    // The new column can be chosen in the second chart as well, which makes ten entries there.
    QCOMPARE(w->varList[1]->count(), 10);
    discard(w);
  }
};

QTEST_MAIN(ImportFormTest)
#include "test_import_form.moc"

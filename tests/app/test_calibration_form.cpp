// Tools > Calibration...: the experiments listed, the plot following the selection, the
// heartwood share of the fields, the refusals, and OK converting the current or every probe column
// as one step of Edit > Undo.

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "app/calibration_form.h"
#include "app/qt_seams.h"
#include "fake_main_window.h"
#include "workspace/editing.h"

using namespace xylo;
using namespace xylo::app;
using xylo::testing::FakeMainWindow;

class CalibrationFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindow> window;

  // Three columns of four rows: a parameter column and two probes reading 0.5 against a baseline
  // of 1 (K = 1), their output 9.
  void loadProbes() {
    // This destroys the previous window, so it must run before a form is built on the new one.
    window = std::make_unique<FakeMainWindow>();
    window->loadParameterAndTwoProbes();
    Workspace& ds = window->ds;
    ds.timeColumns = TimeColumns{0, 0};
    for (int c : {1, 2})
      for (int32_t r = 0; r < 4; ++r) {
        // K is baseline / reading - 1, here 1 / 0.5 - 1 = 1.
        ds.at(kUnconverted, c, r) = 0.5;
        ds.at(kBaseline, c, r) = 1;
        // The 9 marks a column as untouched: a conversion overwrites it, and a refusal or an undo
        // must leave it in place.
        ds.at(kConverted, c, r) = 9;
      }
    ds.curCol = 1;
  }

private slots:
  // Qt Test runs this before each slot, so a user file stored by one test does not lengthen the
  // list of 42 that another one counts.
  void init() { openSettingsStore()->clear(); }

  void userFileIsFittedListedAndKept() {
    loadProbes();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.csv"));
    {
      // The inner scope closes the file, which flushes it to disk before addFile reads it.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // 30 K^1.5 in cm3 cm-2 h-1.
      f.write("K,SFD\n0.1,0.948683\n0.2,2.683282\n0.4,7.589466\n0.8,21.466253\n");
    }
    {
      CalibrationForm form(*window, window.get());
      QVERIFY(form.addFile(path));
      QCOMPARE(form.experiments->rowCount(), 43);
      // No row was selected by hand: addFile leaves the new experiment as the only selected one.
      QCOMPARE(form.selected().size(), std::size_t(1));
      QVERIFY(std::fabs(form.selected().front()->fit.curve.a - 30) < 1e-3);
      QVERIFY(form.apply());
      // At K = 1 the power is 1 whatever the exponent, so the output equals the fitted factor of
      // 30.
      QVERIFY(std::fabs(window->ds.at(kConverted, 1, 0) - 30) < 1e-3);  // K = 1
      QVERIFY(!form.addFile(dir.filePath(QStringLiteral("none.csv"))));
    }
    CalibrationForm again(*window, window.get());
    QCOMPARE(again.experiments->rowCount(), 43);  // kept for the next time
    QCOMPARE(again.experiments->item(42, 0)->text(), path);
  }

  void listsTheExperimentsAndPlotsTheSelection() {
    loadProbes();
    CalibrationForm form(*window, window.get());
    QCOMPARE(form.experiments->rowCount(), 42);
    QCOMPARE(form.experiments->item(0, 0)->text(), QStringLiteral("Braun and Schmid 1999"));
    QVERIFY(form.plotView->plot().curves.empty());
    form.experiments->selectRow(0);
    QCOMPARE(form.plotView->plot().curves.size(), std::size_t(1));
    QCOMPARE(form.plotView->plot().columnKHigh, 1.0);  // the current column's K
    QVERIFY(form.shareLabel->text().startsWith(QStringLiteral("none")));
    form.sapwoodBox->setText(QStringLiteral("15"));
    // 15 / 20 = 0.75, with the probe length the form starts with.
    QVERIFY(form.shareLabel->text().startsWith(QStringLiteral("sapwood share 0.75 of the probe")));
    form.grab();  // paints the plot
  }

  void convertsEveryProbeColumnAsOneUndoStep() {
    loadProbes();
    CalibrationForm form(*window, window.get());
    form.experiments->selectRow(0);
    form.allChoice->setChecked(true);
    QVERIFY(form.apply());
    // Row 0 of the list stands for the first database entry, so the two must keep the same order.
    const CalibrationExperiment& e = calibrationDatabase().front();
    for (int c : {1, 2}) QCOMPARE(window->ds.at(kConverted, c, 0), e.fit.curve.at(1));
    QCOMPARE(window->ds.recordOf(2).unitLabel, std::string("cm3 cm-2 h-1"));
    // rfind with position 0 tests for a prefix: it can match only at the start of the text.
    QVERIFY(window->ds.recordOf(1).conversion.rfind("calibration study:Braun and Schmid 1999", 0) == 0);
    // A single undo has to bring back both columns; with one step per column, one of them would
    // still be converted.
    undoCommand(window->ds, window->ctx);
    for (int c : {1, 2}) QCOMPARE(window->ds.at(kConverted, c, 0), 9.0);
  }

  void currentColumnWithTheHeartwoodCorrection() {
    loadProbes();
    CalibrationForm form(*window, window.get());
    form.experiments->selectRow(0);
    form.sapwoodBox->setText(QStringLiteral("15"));
    // The heartwood share is 1 - 0.75 = 0.25, and its part of the reading is 0.25 times the
    // baseline of 1. Ignoring the sapwood field would give K = 1 instead of 2.
    QVERIFY(form.apply());
    // dT_sw = (0.5 - 0.25) / 0.75 = 1/3: K = 2.
    QCOMPARE(window->ds.at(kConverted, 1, 0),
             calibrationDatabase().front().fit.curve.at(1.0 / (1.0 / 3) - 1));
    QCOMPARE(window->ds.at(kConverted, 2, 0), 9.0);
    QCOMPARE(window->ds.recordOf(1).sapwoodShare, 0.75);
  }

  void refusals() {
    loadProbes();
    CalibrationForm form(*window, window.get());
    QVERIFY(!form.apply());  // nothing selected
    form.experiments->selectRow(3);
    form.probeLengthBox->setText(QStringLiteral("0"));
    QVERIFY(!form.apply());
    // A valid length again, so that the next refusal can come only from the column.
    form.probeLengthBox->setText(QStringLiteral("20"));
    // The column changes after the form was built, so apply() has to look at curCol when it is
    // called.
    window->ds.curCol = 0;  // a parameter column
    QVERIFY(!form.apply());
    QCOMPARE(window->messages.calls.size(), std::size_t(3));
    QCOMPARE(window->messages.calls[0].text, std::string("Select one or more calibration experiments."));
    QCOMPARE(window->ds.at(kConverted, 1, 0), 9.0);
  }
};

QTEST_MAIN(CalibrationFormTest)
#include "test_calibration_form.moc"

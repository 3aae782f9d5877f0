// Tools > Quality Control..., Tools > Fill Gaps... and View > Show Flags on a small opened file:
// counts, stretches, blanking and filling as one undo step each, the report, and the marks drawn.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/chart_pane.h"
#include "app/file_type_frm.h"
#include "app/frm_main.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "gui_helpers.h"
#include "view/flag_marks.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// 96 half-hourly rows: DOY, Time, Probe, VPD; the probe reads 0 at row 10 and is missing at row 20.
QByteArray probeFile() {
  QByteArray text = "DOY,Time,Probe,VPD\r\n";
  for (int r = 0; r < 96; ++r) {
    // Row 10 falls on day 152 at 500, which is 05:00; row 49 falls on day 153 at 30, which is
    // 00:30.
    const int day = 152 + r / 48;
    const int hhmm = (r % 48) / 2 * 100 + (r % 2) * 30;
    // The probe climbs by 0.01 a row, so the neighbours of the missing row 20 are 0.69 and 0.71.
    // The gap-filling test relies on these two values.
    const QByteArray probe = r == 10 ? "0" : r == 20 ? "99999" : QByteArray::number(0.5 + r / 100.0);
    text += QByteArray::number(day) + "," + QByteArray::number(hhmm) + "," + probe + "," +
            QByteArray::number(r % 7) + "\r\n";
  }
  return text;
}

// 60 rows 30 seconds apart from DOY 152 10:00:00: DOY, Time, Second, Probe, VPD.
QByteArray thirtySecondFile() {
  QByteArray text = "DOY,Time,Second,Probe,VPD\r\n";
  for (int r = 0; r < 60; ++r) {
    // Counts minutes from midnight, two rows to each. Row 3 gives minute 601, written as 1001,
    // with 30 in the Second column.
    const int minute = 600 + r / 2;
    text += "152," + QByteArray::number(minute / 60 * 100 + minute % 60) + "," +
            QByteArray::number(r % 2 * 30) + "," + QByteArray::number(0.5 + r / 100.0) + ",1\r\n";
  }
  return text;
}

// Only "Not positive" on.
void onlyNotPositive(QualityControlForm& form) {
  // Sets every box, on or off, so the result does not depend on which rules the dialog starts
  // with. A box's position in ruleBoxes is its rule's QcRule value.
  for (int i = 0; i < kQcRuleCount; ++i)
    form.ruleBoxes[std::size_t(i)]->setChecked(i == int(QcRule::NotPositive));
}

}  // namespace

// Each test opens a small file in a real main window, puts a dialog over it and discards the
// window at the end. Checks leave their result in the window's quality.flags and fills in
// quality.fills; the chart marks and the flag columns are made from these, while the dialogs'
// changes to the table go through the window's own undo. The temporary folder is shared, so files
// written by one test are still there for the next.
class QualityFormsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }

  // The window is made with new, and the test that asked for it must hand it to discard().
  frmMain* openedWindow(ScriptedDialogs& dialogs) {
    auto* w = new frmMain();
    w->show();
    openProbeFile(w, dialogs);
    return w;
  }

  // File > Open of probeFile(), DOY, Time and VPD "Do not convert", the probe in the upper chart;
  // or of another file with the rows `parameterRows` of the labels dialog "Do not convert".
  void openProbeFile(frmMain* w, ScriptedDialogs& dialogs, const QByteArray& contents = probeFile(),
                     std::vector<int> parameterRows = {1, 2, 4}) {
    // Rows of the labels dialog count from 1, columns of the table from 0. Leaving out row 3 of
    // {1, 2, 4} makes column 2, the probe, the one column that is converted.
    writeFile(path("probe.csv"), contents);
    openWithParameterColumns(w, dialogs, path("probe.csv"), std::move(parameterRows));
    w->varList[0]->setCurrentIndex(2);
    w->varListChange(0);
  }

private slots:
  // Runs once, before the first test, and not between tests: a setting changed by one test is seen
  // by the next. The C locale keeps the decimal point in numbers that go through the default
  // QLocale.
  void initTestCase() {
    openSettingsStore()->clear();
    QLocale::setDefault(QLocale::c());
  }

  void showFlagsIsOffUntilCheckedAndKept() {
    auto* w = new frmMain();
    QAction* show = w->item(QStringLiteral("mnuViewShowFlags"));
    QVERIFY(show && show->isCheckable());
    QVERIFY(!show->isChecked());
    show->trigger();
    // Polled, because the setting may reach the store only after events have been handled.
    QTRY_COMPARE(openSettingsStore()->value(QStringLiteral("Settings/ShowFlags")).toString(), QString("1"));
    // A second window, made while the first is still open, takes its check mark from the store.
    auto* again = new frmMain();
    QVERIFY(again->item(QStringLiteral("mnuViewShowFlags"))->isChecked());
    // Switching it off again matters to the later tests: the one on chart marks expects them to be
    // hidden at first.
    again->item(QStringLiteral("mnuViewShowFlags"))->trigger();
    QTRY_COMPARE(openSettingsStore()->value(QStringLiteral("Settings/ShowFlags")).toString(), QString("0"));
    discard(again);
    discard(w);
  }

  void checkCountsListsBlanksAndUndoes() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      Workspace& ds = w->dataSet();
      QualityControlForm form(w);
      QVERIFY(form.lengthsLabel->text().contains(QStringLiteral("30 minutes")));
      onlyNotPositive(form);
      QVERIFY(form.runCheck());
      // One column and one cell: the missing value at row 20 is not counted as not positive.
      QCOMPARE(form.countsTable->rowCount(), 1);
      QCOMPARE(form.countsTable->item(0, 0)->text(), QString("Probe"));
      QCOMPARE(form.countsTable->item(0, 2)->text(), QString("1"));
      QCOMPARE(form.stretchesTable->rowCount(), 1);
      // Row 10 is ten half hours after midnight.
      QCOMPARE(form.stretchesTable->item(0, 1)->text(), QString("DOY 152 05:00"));
      QCOMPARE(form.stretchesTable->item(0, 3)->text(), QString("Not positive"));

      // The file dialog's answer has to be queued before the click that asks for it.
      dialogs.answers.push_back({path("qc.csv"), 1});
      form.exportButton->click();
      // The report counts columns and rows from 1, so column 2 and row 10 of the table appear as 3
      // and 11.
      QCOMPARE(readFile(path("qc.csv")),
               QByteArray("column,label,rule,first_row,last_row,start,end,count\n"
                          "3,Probe,positive,11,11,DOY 152 05:00,DOY 152 05:00,1\n"));

      // The argument is a line of the stretches table, while selStart is a row of the data,
      // counted from 0.
      form.jumpTo(0);
      QCOMPARE(ds.selStart, 10);

      form.blankFlagged();
      // The flagged 0 is replaced by the blank value in the unconverted plane. With nothing left
      // to blank, the button goes grey, and a single undo brings the 0 back.
      QVERIFY(ds.isBlank(ds.at(kUnconverted, 2, 10)));
      QVERIFY(!form.blankButton->isEnabled());
      w->mnuEditUndo_Click();
      QCOMPARE(ds.at(kUnconverted, 2, 10), 0.0);
    }
    discard(w);
  }

  void subMinuteFileCountsLengthsAtItsInterval() {
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    w->show();
    // Here the probe is row 4 of the labels dialog, so rows 1, 2, 3 and 5 are the ones not
    // converted.
    openProbeFile(w, dialogs, thirtySecondFile(), {1, 2, 3, 5});
    // Time alone repeats for two rows at a time; only together with the Second column does it give
    // half a minute.
    QCOMPARE(w->dataSet().times.intervalMinutes, 0.5);
    QCOMPARE(windowInterval(w->dataSet()), 0.5);
    {
      QualityControlForm form(w);
      QVERIFY(form.lengthsLabel->text().contains(QStringLiteral("0.5 minutes")));
    }
    discard(w);
  }

  void refusedFieldsChangeNothing() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      QualityControlForm form(w);
      form.powerFractionBox->setText(QStringLiteral("1.5"));
      std::vector<SeenMessage> seen;
      // Set up before runCheck(), which does not return until its message box has been answered.
      answerMessageBox(QMessageBox::Ok, &seen, 200);
      QVERIFY(!form.runCheck());
      QTRY_COMPARE(seen.size(), std::size_t(1));
      QCOMPARE(seen[0].text, QString("The power-failure fraction must be a number between 0 and 1."));
      // The field is refused before any rule runs, so no flags are left behind.
      QVERIFY(w->quality.flags.columns.empty());
    }
    discard(w);
  }

  void flaggedRowsAreMarkedInTheUpperChart() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      QualityControlForm form(w);
      onlyNotPositive(form);
      QVERIFY(form.runCheck());
      const QColor mark(colours::kFlagged.r, colours::kFlagged.g, colours::kFlagged.b);
      // Looks for one pixel of exactly the mark's colour in a picture of the upper pane, so it
      // tells whether marks are drawn but not where.
      auto marked = [&] {
        const QImage image = w->Picture1[0]->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == mark) return true;
        return false;
      };
      QVERIFY(!marked());  // Show Flags is off
      w->item(QStringLiteral("mnuViewShowFlags"))->trigger();
      // The flags were already there from runCheck(); the menu item only shows or hides them. The
      // check is repeated until the pane has been redrawn.
      QTRY_VERIFY(marked());
      w->item(QStringLiteral("mnuViewShowFlags"))->trigger();
      QTRY_VERIFY(!marked());
    }
    discard(w);
  }

  void fillGapsIsOneUndoStep() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      Workspace& ds = w->dataSet();
      FillGapsForm form(w);
      form.shortBox->setChecked(true);
      // An hour is two rows at this file's 30 minutes, so the single missing row 20 is within the
      // limit.
      form.shortLimitBox->setText(QStringLiteral("1h"));
      form.longBox->setChecked(false);
      QVERIFY(form.fill());
      QCOMPARE(form.progress->value(), 2);
      // A short gap is filled along the straight line between its neighbours: halfway from 0.69 to
      // 0.71 is 0.70. The tolerance allows for floating-point rounding.
      QVERIFY(std::fabs(ds.at(kUnconverted, 2, 20) - (0.69 + 0.71) / 2) < 1e-12);
      QCOMPARE(int(w->quality.fills.at(2, 20)), int(kCodeShortGap));
      w->mnuEditUndo_Click();
      QVERIFY(ds.isBlank(ds.at(kUnconverted, 2, 20)));
    }
    discard(w);
  }

  void flagColumnsAreOneUndoStepAndAddedOnce() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      Workspace& ds = w->dataSet();
      QualityControlForm form(w);
      QVERIFY(form.flagColumnsButton->isEnabled());
      onlyNotPositive(form);
      QVERIFY(form.runCheck());
      form.flagColumnsButton->click();
      // The flag column goes in after the four columns of the file, at index 4, so the indexes of
      // the others stay as they were. The chart's list of columns grows with it.
      QCOMPARE(int(ds.columns), 5);
      QCOMPARE(QString::fromStdString(ds.labels[4]), QString("Probe flag"));
      QVERIFY(ds.isParameterColumn(4));
      QCOMPARE(w->varList[0]->count(), 5);
      // A flag cell holds the rule's number plus one, while a missing value has a code of its own
      // even though no rule flagged it.
      QCOMPARE(ds.at(kUnconverted, 4, 10), double(QcRule::NotPositive) + 1);
      QCOMPARE(ds.at(kUnconverted, 4, 20), double(kCodeMissing));
      QVERIFY(!ds.saveCheck);
      QVERIFY(w->item(QStringLiteral("mnuEditUndo"))->isEnabled());
      w->mnuEditUndo_Click();
      QCOMPARE(int(ds.columns), 4);
      QCOMPARE(w->varList[0]->count(), 4);

      // Undo took the column away but not the result of the check, so it can be added again
      // without another runCheck().
      QVERIFY(form.addFlagColumns());
      QVERIFY(form.addFlagColumns());  // written over, not added twice
      QCOMPARE(int(ds.columns), 5);
      QCOMPARE(w->varList[0]->count(), 5);
      // Changed by hand after the second add, so the undo below has something to restore. It must
      // bring back the cells as they stood before that add and keep the column, which was there
      // already.
      ds.at(kUnconverted, 4, 10) = 0;
      w->mnuEditUndo_Click();  // the second add put back
      QCOMPARE(int(ds.columns), 5);
      QCOMPARE(ds.at(kUnconverted, 4, 10), double(QcRule::NotPositive) + 1);
    }
    discard(w);
  }

  void savedFlagColumnsComeBackWithTheirMarks() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      QualityControlForm form(w);
      onlyNotPositive(form);
      QVERIFY(form.runCheck());
      QVERIFY(form.addFlagColumns());
    }
    {
      FillGapsForm fill(w);
      fill.shortBox->setChecked(true);
      fill.shortLimitBox->setText(QStringLiteral("1h"));
      fill.longBox->setChecked(false);
      QVERIFY(fill.fill());
    }
    {  // the fill's code into the flag column as well
      QualityControlForm form(w);
      QVERIFY(form.addFlagColumns());
    }
    dialogs.answers.push_back({path("flagged.csv"), 3});
    // Queued first, because Save As waits in its dialogs until they are answered. The QPointer
    // turns null if the window is gone by then.
    whenIdle([w = QPointer<frmMain>(w)] {
      FileTypeFrm* form = w ? w->typeFrm() : nullptr;
      if (form) form->OKButton->click();
      answerBlankSaveQuestion();
    });
    w->mnuFileSaveAs_Click();
    QVERIFY(w->dataSet().saveCheck);
    // The recipe beside the file gives the roles back: the window's probes, and the flag column.
    const QString recipe = path("flagged.recipe.toml");
    QVERIFY(QFile::exists(recipe));
    {
      auto* withRecipe = new frmMain();
      withRecipe->show();
      withRecipe->openPath(path("flagged.csv"));
      // With the recipe, the reopened file has the same columns open to quality control as the
      // window that saved it.
      QCOMPARE(qualityColumns(withRecipe->dataSet()), qualityColumns(w->dataSet()));
      QVERIFY(withRecipe->dataSet().isParameterColumn(4));
      discard(withRecipe);
    }
    // Moved away, so the next open has only the file itself to go by.
    QVERIFY(QFile::rename(recipe, path("elsewhere.toml")));

    auto* again = new frmMain();
    again->show();
    again->openPath(path("flagged.csv"));
    const Workspace& ds = again->dataSet();
    QCOMPARE(int(ds.columns), 5);
    QCOMPARE(QString::fromStdString(ds.labels[4]), QString("Probe flag"));
    QVERIFY(ds.isParameterColumn(4));
    // Without its recipe, saved with the output plane only, the other columns cannot tell their
    // roles; the flag column is known by its label.
    QCOMPARE(qualityColumns(ds), (std::vector<int>{0, 1, 2, 3}));
    const std::vector<uint8_t> flagged = again->quality.flaggedRows(2, ds.lines);
    QCOMPARE(int(flagged.size()), 96);
    // In memory each row has one byte with one bit per rule, unlike the number plus one in the
    // saved column. Opening the file has to turn the one into the other.
    QCOMPARE(int(flagged[10]), 1 << int(QcRule::NotPositive));
    // The same flag column also carries the fill's code, which goes back to quality.fills. Row 21,
    // which was never filled, reads 0.
    QCOMPARE(int(again->quality.fills.at(2, 20)), int(kCodeShortGap));
    QCOMPARE(int(again->quality.fills.at(2, 21)), 0);

    // A file without flag columns: none of the marks before.
    openProbeFile(again, dialogs);
    QCOMPARE(int(again->dataSet().columns), 4);
    QVERIFY(again->quality.flags.columns.empty());
    QVERIFY(again->quality.fills.cols.empty());
    discard(again);
    discard(w);
  }

  void anOpenOfTheSameShapeClearsTheMarks() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    {  // the dialog goes before its window
      QualityControlForm form(w);
      onlyNotPositive(form);
      QVERIFY(form.runCheck());
    }
    {
      FillGapsForm fill(w);
      fill.shortBox->setChecked(true);
      fill.shortLimitBox->setText(QStringLiteral("1h"));
      QVERIFY(fill.fill());
    }
    // Both kinds of mark must exist first, or finding none after the second open would prove
    // nothing.
    QVERIFY(!w->quality.flaggedRows(2, 96).empty());
    QVERIFY(!w->quality.filledRows(2, 96).empty());
    // Filling left the table with unsaved changes; marking it as saved lets the next open go ahead
    // without a question.
    w->dataSet().saveCheck = true;
    // The table again has 96 rows and 4 columns, so the old marks would fit it and no difference
    // in size can be what removes them.
    openProbeFile(w, dialogs);  // the same shape again
    QCOMPARE(w->dataSet().lines, 96);
    QVERIFY(w->quality.flaggedRows(2, 96).empty());
    QVERIFY(w->quality.filledRows(2, 96).empty());
    discard(w);
  }
};

QTEST_MAIN(QualityFormsTest)
#include "test_quality_forms.moc"

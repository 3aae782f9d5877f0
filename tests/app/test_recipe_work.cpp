// A piece of work in the window (open, pd, a dragged point, a deleted reading, Fill Gaps, save
// with all planes) leaves a recipe beside the saved file: the batch converter replays it from the
// raw file to the same bytes, and the saved file opened again with an empty settings store has
// its points, method, time columns and roles back, and its points can be dragged again.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/chart_pane.h"
#include "app/file_type_frm.h"
#include "app/frm_main.h"
#include "app/import_form.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "app/zero_flow_form.h"
#include "gui_helpers.h"
#include "io/reports/daily_report.h"
#include "models/daily_results.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// Three days of hourly rows: DOY, Time, Probe; each night the probe peaks at 04:00, so the
// predawn points are rows 4, 28 and 52.
QByteArray threeDays() {
  QByteArray text = "DOY,Time,Probe\r\n";
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; ++h) {
      const double x = 1.0 - 0.01 * h + (h == 4 ? 0.1 * d : 0) + (h == 3 ? 0.05 : 0);
      text += QByteArray::number(151 + d) + "," + QByteArray::number(h * 100) + "," + QByteArray::number(x) +
              "\r\n";
    }
  return text;
}

// Drags the point at row `from` of the upper chart to row `to`.
void drag(frmMain* w, int32_t from, int32_t to) {
  Workspace& ds = w->dataSet();
  ChartPane* pane = w->Picture1[0];
  auto at = [&](int32_t row) {
    return pane->contentsRect().topLeft() +
           QPoint(int((row - ds.scroll.value) * ds.zoomFactor), pane->contentsRect().height() / 2);
  };
  auto move = [&](int32_t row, Qt::MouseButtons buttons) {
    const QPointF local = at(row);
    QMouseEvent e(QEvent::MouseMove, local, pane->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(pane, &e);
  };
  move(from, Qt::NoButton);
  QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, at(from));
  move(to, Qt::LeftButton);
  QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at(to));
}

// Tools > Zero-Flow Method with pd and its defaults.
void zeroFlowPd(frmMain* w) {
  whenIdle([] {
    auto* d = qobject_cast<ZeroFlowForm*>(QApplication::activeModalWidget());
    if (!d) return;
    d->methodBox->setCurrentIndex(1);  // pd
    d->buttons->button(QDialogButtonBox::Ok)->click();
  });
  w->mnuToolsZeroFlow_Click();
}

// File > Save As... with all three planes.
void saveAllPlanes(frmMain* w, ScriptedDialogs& dialogs, const QString& path) {
  dialogs.answers.push_back({path, 3});
  whenIdle([w = QPointer<frmMain>(w)] {
    FileTypeFrm* form = w ? w->typeFrm() : nullptr;
    if (!form) return;
    for (QCheckBox* plane : {form->inCheck, form->baseCheck, form->outCheck})
      if (!plane->isChecked()) plane->click();
    form->OKButton->click();
  });
  w->mnuFileSaveAs_Click();
}

int replay(const QStringList& args) {
  QProcess batch;
  batch.start(QStringLiteral(XYLOTRACE_BATCH_PROGRAM), QStringList{QStringLiteral("--quiet")} + args);
  return batch.waitForFinished() ? batch.exitCode() : -1;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class RecipeWorkTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

private slots:
  void initTestCase() {
    openSettingsStore()->clear();
    QLocale::setDefault(QLocale::c());
  }

  void workSavedIsReplayedAndComesBack() {
    ScriptedDialogs dialogs;
    writeFile(path("raw.csv"), threeDays());
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, path("raw.csv"));
    w->varList[0]->setCurrentIndex(2);
    w->varListChange(0);
    Workspace& ds = w->dataSet();

    zeroFlowPd(w);
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 28, 52}));
    drag(w, 28, 27);
    QCOMPARE(pointsOf(ds), (std::vector<int32_t>{4, 27, 52}));
    ds.pickRow = -1;
    ds.selStart = ds.selEnd = 40;
    w->mnuToolsDelete_Click();
    QCOMPARE(ds.at(kUnconverted, 2, 40), double(ds.blank));
    {
      FillGapsForm fill(w);
      fill.shortBox->setChecked(true);
      fill.shortLimitBox->setText(QStringLiteral("2h"));
      fill.longBox->setChecked(false);
      QVERIFY(fill.fill());
    }
    QVERIFY(ds.at(kUnconverted, 2, 40) != double(ds.blank));
    QCOMPARE(ds.work.edits.size(), std::size_t(2));

    saveAllPlanes(w, dialogs, path("work.csv"));
    QVERIFY(ds.saveCheck);
    QVERIFY(QFile::exists(path("work.recipe.toml")));

    // Daily Results: the method's own dTmax and name; a unit chosen for an output the built-in
    // conversion gave does not relabel it.
    saveOutputUnit(settingsStore(), "cm3/cm2/h");
    const DailyMetrics daily = dailyMetrics(ds, windowDailyOptions(ds, outputUnitOf(settingsStore())));
    QCOMPARE(daily.method, std::string("pd"));
    QCOMPARE(daily.unitLabel, std::string("g m-2 s-1"));
    writeFile(path("work-daily.csv"), QByteArray::fromStdString(dailyMetricsCsv(daily, ds)));

    // The batch converter replays the recipe from the raw file.
    QProcess batch;
    batch.start(QStringLiteral(XYLOTRACE_BATCH_PROGRAM),
                {QStringLiteral("--quiet"), QStringLiteral("--recipe"), path("work.recipe.toml"),
                 QStringLiteral("--daily"), path("replay-daily.csv"), path("raw.csv"), path("replay.csv")});
    QVERIFY(batch.waitForFinished());
    QCOMPARE(batch.exitCode(), 0);
    const QByteArray saved = bytesOf(path("work.csv"));
    QVERIFY(!saved.isEmpty());
    QCOMPARE(bytesOf(path("replay.csv")), saved);
    QCOMPARE(bytesOf(path("replay-daily.csv")), bytesOf(path("work-daily.csv")));

    // Tools > Methods Summary... writes the work's paragraph.
    QString summary;
    whenModal<QDialog>([&summary](QDialog* d) {
      if (auto* text = d->findChild<QPlainTextEdit*>()) summary = text->toPlainText();
      d->reject();
    });
    w->mnuToolsMethodsSummary_Click();
    QVERIFY2(summary.contains(QStringLiteral("in the predawn window 00:00-08:00 (pd; Peters et al. 2018)")),
             qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("By hand, 1 baseline point was moved and 1 reading deleted.")),
             qPrintable(summary));
    QVERIFY(summary.contains(QStringLiteral("\nReferences\n- Granier A (1985)")));
    discard(w);

    // Opened again with nothing in the settings store.
    openSettingsStore()->clear();
    auto* again = new frmMain();
    again->show();
    again->openPath(path("work.csv"));
    again->varList[0]->setCurrentIndex(2);
    again->varListChange(0);
    Workspace& back = again->dataSet();
    QVERIFY(back.automaticMode);
    QCOMPARE(pointsOf(back), (std::vector<int32_t>{4, 27, 52}));
    QCOMPARE(back.timeColumns, (TimeColumns{0, 1, -1, -1}));
    QVERIFY(back.isParameterColumn(0) && back.isParameterColumn(1) && !back.isParameterColumn(2));
    QCOMPARE(back.recordOf(2).baseline, std::string("pd window 00:00-08:00"));
    QVERIFY(!back.labelForm.vpdPreProcess);
    drag(again, 52, 50);
    QCOMPARE(pointsOf(back), (std::vector<int32_t>{4, 27, 50}));
    discard(again);
  }

  // The Loetschental spruce as a new user works on it: the raw logger file imported, pd, one
  // point dragged, one reading deleted, Fill Gaps, Daily Results, saved with all planes.
  void anImportedLoggerFileIsReplayedFromTheRawFile() {
    const QString raw = QStringLiteral(XYLOTRACE_FIXTURES "/loetschental_PCAB_2014_ten_days_raw.csv");
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    w->show();
    dialogs.answers.push_back({raw, 1});
    whenModal<ImportForm>([](ImportForm* form) { form->okButton->click(); });
    answerLabels(w);
    w->mnuFileImport_Click();
    Workspace& ds = w->dataSet();
    QCOMPARE(ds.lines, 960);
    QCOMPARE(ds.timeColumns, (TimeColumns{1, 2, 0, -1}));
    w->varList[0]->setCurrentIndex(3);
    w->varListChange(0);
    zeroFlowPd(w);
    std::vector<int32_t> points = pointsOf(ds);
    QVERIFY(points.size() > 10);
    // A point with none in the three rows before it (the grab's reach), dragged two rows earlier.
    int32_t grabbed = -1;
    for (std::size_t i = 1; i < points.size() && grabbed < 0; ++i)
      if (points[i] - points[i - 1] > 3 && points[i] > 40) grabbed = points[i];
    QVERIFY(grabbed > 0);
    ds.scroll.value = grabbed - 20;
    drag(w, grabbed, grabbed - 2);
    QVERIFY(!ds.points.at(0, grabbed) && ds.points.at(0, grabbed - 2));
    points = pointsOf(ds);
    ds.pickRow = -1;
    ds.selStart = ds.selEnd = 500;
    w->mnuToolsDelete_Click();
    {
      FillGapsForm fill(w);
      fill.shortBox->setChecked(true);
      fill.shortLimitBox->setText(QStringLiteral("2h"));
      fill.longBox->setChecked(false);
      QVERIFY(fill.fill());
    }
    const DailyMetrics daily = dailyMetrics(ds, windowDailyOptions(ds, outputUnitOf(settingsStore())));
    QCOMPARE(daily.method, std::string("pd"));
    writeFile(path("spruce-daily.csv"), QByteArray::fromStdString(dailyMetricsCsv(daily, ds)));
    saveAllPlanes(w, dialogs, path("spruce.csv"));
    QVERIFY(ds.saveCheck);
    discard(w);

    QCOMPARE(replay({QStringLiteral("--recipe"), path("spruce.recipe.toml"), QStringLiteral("--daily"),
                     path("spruce-replay-daily.csv"), raw, path("spruce-replay.csv")}),
             0);
    QCOMPARE(bytesOf(path("spruce-replay.csv")), bytesOf(path("spruce.csv")));
    QCOMPARE(bytesOf(path("spruce-replay-daily.csv")), bytesOf(path("spruce-daily.csv")));

    openSettingsStore()->clear();
    auto* again = new frmMain();
    again->show();
    again->openPath(path("spruce.csv"));
    Workspace& back = again->dataSet();
    QCOMPARE(back.timeColumns, (TimeColumns{1, 2, 0, -1}));
    QVERIFY(back.isParameterColumn(0) && back.isParameterColumn(1) && back.isParameterColumn(2));
    QCOMPARE(pointsOf(back), points);
    discard(again);
  }

  // The recipe on a file of the same layout that starts 30 hours later: the same steps, the
  // deleted reading on its own row there, and the moved point of a night it lacks named.
  void appliedToALaterFileNamesTheEditsOutsideIt() {
    QVERIFY(QFile::exists(path("work.recipe.toml")));
    const QList<QByteArray> lines = threeDays().split('\n');
    QByteArray later = lines[0] + "\n";
    for (int i = 31; i < lines.size(); ++i)
      if (!lines[i].isEmpty()) later += lines[i] + "\n";
    writeFile(path("later.csv"), later);
    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, path("later.csv"), {});
    Workspace& ds = w->dataSet();
    QCOMPARE(ds.lines, 42);
    dialogs.answers.push_back({path("work.recipe.toml"), 1});
    std::vector<SeenMessage> seen;
    answerMessageBox(QMessageBox::Ok, &seen);
    w->mnuFileApplyRecipe_Click();
    QCOMPARE(int(seen.size()), 1);
    QVERIFY2(seen[0].text.contains(QStringLiteral("edit 1 (move-point) skipped: row ")),
             qPrintable(seen[0].text));
    QVERIFY(!seen[0].text.contains(QStringLiteral("edit 2")));
    QVERIFY(ds.isParameterColumn(0) && ds.isParameterColumn(1));
    QVERIFY(ds.automaticMode);
    QCOMPARE(pointsOf(ds).back(), 52 - 30);
    // Row 40 of the whole file, deleted there, was bridged by the recipe's fill here too.
    const double before = ds.at(kUnconverted, 2, 9), after = ds.at(kUnconverted, 2, 11);
    QCOMPARE(ds.at(kUnconverted, 2, 10), before + (after - before) / 2);
    discard(w);
  }

  // Gaps filled before the zero-flow method: the save tells what the replay does otherwise, and
  // the recipe says it at its top. (The work above, in the replay's order, is saved without one.)
  void workOutOfTheReplaysOrderIsToldAtSave() {
    ScriptedDialogs dialogs;
    writeFile(path("early.csv"), threeDays());
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, path("early.csv"));
    Workspace& ds = w->dataSet();
    {
      FillGapsForm fill(w);
      fill.shortBox->setChecked(true);
      fill.shortLimitBox->setText(QStringLiteral("2h"));
      fill.longBox->setChecked(false);
      QVERIFY(fill.fill());
    }
    zeroFlowPd(w);
    std::vector<SeenMessage> seen;
    answerMessageBox(QMessageBox::Ok, &seen);
    saveAllPlanes(w, dialogs, path("early-work.csv"));
    QVERIFY(ds.saveCheck);
    const QString note = QStringLiteral(
        "This recipe replays the fills after the zero-flow method; the window filled before it, so a replay "
        "may give other numbers.");
    QCOMPARE(int(seen.size()), 1);
    QVERIFY2(seen[0].text.contains(note), qPrintable(seen[0].text));
    QVERIFY(seen[0].text.contains(QStringLiteral("early-work.recipe.toml")));
    const QByteArray recipe = bytesOf(path("early-work.recipe.toml"));
    QVERIFY(recipe.left(recipe.indexOf("\n[")).contains("\n# " + note.toUtf8() + "\n"));
    discard(w);
  }
};

QTEST_MAIN(RecipeWorkTest)
#include "test_recipe_work.moc"

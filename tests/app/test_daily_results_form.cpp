// Tools > Daily Results... and Tools > Uncertainty... on a stand-in window: the table and bars of a
// probe, the output unit kept in the settings, the export, the tree table read beside the data
// file, and an uncertainty run with its band, its Cancel and a refused field.

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <memory>

#include "app/daily_results_form.h"
#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "engine/daily.h"
#include "fake_main_window.h"
#include "io/reports/daily_report.h"
#include "models/daily_results.h"

using xylo::app::DailyResultsForm;
using xylo::app::UncertaintyForm;
using xylo::testing::FakeMainWindow;

namespace {

// Columns DOY, Time and one probe over three days of hourly rows: readings that dip by day below
// a nightly maximum of 0.8, and a converted output of 1 at every step.
void loadThreeDays(FakeMainWindow& w) {
  w.load(3, 72);
  w.ds.labels = {"DOY", "Time", "probe", ""};
  for (int r = 0; r < 72; ++r) {
    const int hour = r % 24;
    w.ds.at(xylo::kUnconverted, 0, r) = 100 + r / 24;
    w.ds.at(xylo::kUnconverted, 1, r) = hour * 100;
    w.ds.at(xylo::kUnconverted, 2, r) = hour > 8 && hour < 18 ? 0.7 - 0.01 * (r / 24) : 0.8;
    w.ds.at(xylo::kConverted, 2, r) = 1;
    w.ds.at(xylo::kBaseline, 2, r) = 0.8;
  }
  w.ds.rolesLoaded = true;
  w.ds.doNotConvert = {1, 1, 0};
  w.ds.dateCol = 1;
  w.ds.timeCol = 2;
  xylo::setTimeColumns(w.ds, xylo::defaultTimeColumns(w.ds, w.ds.dateCol, w.ds.timeCol));
}

int boxesIn(const xylo::DrawList& list, xylo::Rgb colour, xylo::Primitive::Kind kind) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const xylo::Primitive& p : list) n += p.kind == kind && p.colour == colour;
  return n;
}

}  // namespace

class TestDailyResultsForm : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindow> w;
  std::unique_ptr<QTemporaryDir> dir;
  std::string file(const char* name) const {
    return (dir->path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }
  // Binary mode keeps the line ends as given on every platform, and the temporary stream closes at
  // the end of the statement, so the file is complete before anything reads it.
  void write(const char* name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }

private slots:
  void init() {
    // The output unit is stored in the settings, so without this one test's choice would carry
    // over into the next.
    xylo::app::openSettingsStore()->clear();
    w = std::make_unique<FakeMainWindow>();
    loadThreeDays(*w);
    dir = std::make_unique<QTemporaryDir>();
    // The data file itself is never written; its path tells the dialog in which folder and under
    // which name to look for the tree table.
    w->ds.fileName = file("spruce.csv");
  }
  void cleanup() {
    // The window goes before the folder, whose files are removed with it.
    w.reset();
    dir.reset();
  }

  void showsTheDaysOfAProbeWithItsBars() {
    xylo::app::showDailyResults(*w);
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    QVERIFY(d.isVisible());
    QCOMPARE(d.windowTitle(), QStringLiteral("Daily Results"));
    QCOMPARE(d.columnBox->count(), 1);
    QCOMPARE(d.columnBox->currentText(), QStringLiteral("probe"));
    QCOMPARE(d.table->rowCount(), 3);
    QCOMPARE(d.table->item(0, 0)->text(), QStringLiteral("DOY 100"));
    QCOMPARE(d.table->item(0, 1)->text(), QStringLiteral("86.400"));  // 24 hours of 1 g m-2 s-1
    QCOMPARE(d.table->horizontalHeaderItem(4)->text(), QStringLiteral("Mean (g m-2 s-1)"));
    QCOMPARE(boxesIn(d.chart->list, xylo::kBarColour, xylo::Primitive::Box), 3);
    QVERIFY(d.message->text().isEmpty());
    // The labels' "&" marks the shortcut to their field instead of showing.
    for (auto [name, field] :
         {std::pair<const char*, QWidget*>{"unitLabel", d.unitBox}, {"probeLabel", d.columnBox}}) {
      auto* label = d.findChild<QLabel*>(QLatin1String(name));
      QVERIFY2(label && label->buddy() == field, name);
    }
  }

  void thirtySecondRowsTotalAtTheirInterval() {
    // One day of 30-second rows: DOY, Time, Second (not marked "Do not convert") and a probe whose
    // output is 1 g m-2 s-1 throughout.
    w->load(4, 2880);
    w->ds.labels = {"DOY", "Time", "Second", "probe", ""};
    for (int r = 0; r < 2880; ++r) {
      const int minute = r / 2;
      w->ds.at(xylo::kUnconverted, 0, r) = 100;
      w->ds.at(xylo::kUnconverted, 1, r) = minute / 60 * 100 + minute % 60;
      w->ds.at(xylo::kUnconverted, 2, r) = r % 2 * 30;
      w->ds.at(xylo::kConverted, 3, r) = 1;
    }
    w->ds.rolesLoaded = true;
    w->ds.doNotConvert = {1, 1, 0, 0};
    xylo::setTimeColumns(w->ds, xylo::defaultTimeColumns(w->ds, 1, 2));
    xylo::app::showDailyResults(*w);
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    QCOMPARE(d.columnBox->count(), 1);  // the seconds are no probe
    QCOMPARE(d.columnBox->currentText(), QStringLiteral("probe"));
    QCOMPARE(d.table->rowCount(), 1);
    // Half a minute per row: 86.4 kg m-2 over the day, where minutes would give twice that.
    QCOMPARE(d.table->item(0, 1)->text(), QStringLiteral("86.400"));
  }

  void outputUnitKeptInTheSettings() {
    xylo::app::showDailyResults(*w);
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    // The unit is found by its stored key, mm/h, which differs from the mm h-1 shown in the
    // heading.
    d.unitBox->setCurrentIndex(d.unitBox->findData(QStringLiteral("mm/h")));
    QCOMPARE(xylo::app::openSettingsStore()->value(QStringLiteral("Settings/OutputUnit")).toString(),
             QStringLiteral("mm/h"));
    QCOMPARE(d.table->horizontalHeaderItem(4)->text(), QStringLiteral("Mean (mm h-1)"));
    QCOMPARE(d.table->item(0, 1)->text(), QStringLiteral("24.000"));  // 1 mm h-1 over a day
    // "other" takes the factor typed beside it.
    d.unitBox->setCurrentIndex(d.unitBox->count() - 1);
    QVERIFY(d.factorBox->isEnabled());
    d.factorBox->setText(QStringLiteral("2"));
    // setText() does not emit editingFinished, so the signal is sent by hand, as leaving the field
    // would do.
    emit d.factorBox->editingFinished();
    // The factor multiplies the output: 2 times 86.4 is 172.8.
    QCOMPARE(d.table->item(0, 1)->text(), QStringLiteral("172.800"));
    // A new dialog starts with the stored unit.
    DailyResultsForm again(nullptr, *w);
    QCOMPARE(again.factorBox->text(), QStringLiteral("2"));
  }

  void exportsTheDailyCsv() {
    xylo::app::showDailyResults(*w);
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    const QString path = QString::fromStdString(file("daily.csv"));
    QVERIFY(d.exportTo(path).isEmpty());
    std::ifstream in(path.toStdString());
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must hold exactly the text made from the metrics that the dialog is showing.
    QCOMPARE(written, xylo::dailyMetricsCsv(d.metrics(), w->ds));
    // A folder that does not exist must give an error text, not an empty one.
    QVERIFY(!d.exportTo(QString::fromStdString(file("missing/folder/daily.csv"))).isEmpty());
  }

  void readsTheTreeTableBesideTheDataFile() {
    // The table has to be on disk before the dialog opens, because the dialog reads it without
    // being asked. Tree T has 200 cm2 and its one probe has the full share.
    write("spruce.trees.csv", "tree,probe,area_cm2,share\nT,,200,\nT,probe,,1\n");
    xylo::app::showDailyResults(*w);
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    QCOMPARE(d.treeTableView->rowCount(), 3);
    // 200 cm2 are 0.02 m2, and 86.4 times 0.02 is 1.728, shown with two decimals.
    QCOMPARE(d.treeTableView->item(0, 1)->text(), QStringLiteral("1.73"));  // 86.4 kg m-2 over 0.02 m2
    d.treesText->setPlainText(QStringLiteral("tree,probe,area_cm2,share\nT,nowhere,10,\n"));
    QTest::mouseClick(d.treesApply, Qt::LeftButton);
    QCOMPARE(d.message->text(),
             QStringLiteral("The probe nowhere of tree T is not a probe column of the data."));
    // A refused table empties the view, so results of the earlier table do not stay beside the
    // error.
    QCOMPARE(d.treeTableView->rowCount(), 0);
  }

  void uncertaintyRunDrawsTheBand() {
    UncertaintyForm u(w.get(), *w);
    // The lull's VPD limits have a row of their own, not a stray field over the first row.
    auto* grid = qobject_cast<QGridLayout*>(u.layout());
    QVERIFY(grid && grid->indexOf(u.lullVpdBox) >= 0);
    u.runsBox->setText(QStringLiteral("8"));
    u.seedBox->setText(QStringLiteral("5"));
    QVERIFY(u.run());
    QVERIFY(u.result());
    QCOMPARE(u.result()->runs, 8);
    QCOMPARE(u.status->text(), QStringLiteral("8 runs, seed 5."));
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    QVERIFY(boxesIn(d.chart->list, xylo::kBandColour, xylo::Primitive::Line) > 0);
    const QString path = QString::fromStdString(file("band.csv"));
    QVERIFY(u.exportTo(path).isEmpty());
    std::ifstream in(path.toStdString());
    std::string first;
    std::getline(in, first);
    QCOMPARE(QString::fromStdString(first.substr(0, 23)), QStringLiteral("# seed 5, runs 8, metho"));
    // The calibration is drawn from the 42 curves unless the uniform ranges are chosen.
    QCOMPARE(u.drawCalibrationBox->currentText(), QStringLiteral("database"));
    QVERIFY(first.find(", calibration drawn from 42 curves") != std::string::npos);
    u.drawCalibrationBox->setCurrentIndex(u.drawCalibrationBox->findText(QStringLiteral("uniform")));
    QVERIFY(u.run());
    QVERIFY(u.exportTo(path).isEmpty());
    std::ifstream uniform(path.toStdString());
    std::getline(uniform, first);
    QVERIFY(first.find(", calibration drawn from") == std::string::npos);
  }

  void toolsMenuOpensBothDialogs() {
    xylo::app::frmMain main;
    for (const char* name : {"mnuToolsDailyResults", "mnuToolsUncertainty"}) {
      // The actions are found by object name, so renaming one in the menu breaks this lookup.
      auto* action = main.findChild<QAction*>(QLatin1String(name));
      QVERIFY2(action, name);
      action->trigger();
    }
    QCoreApplication::processEvents();  // the menu's calls are queued
    QCOMPARE(main.findChild<QAction*>(QStringLiteral("mnuToolsDailyResults"))->text(),
             QStringLiteral("&Daily Results..."));
    QCOMPARE(main.findChild<QAction*>(QStringLiteral("mnuToolsUncertainty"))->text(),
             QStringLiteral("&Uncertainty..."));
    auto* daily = main.findChild<DailyResultsForm*>();
    QVERIFY(daily && daily->isVisible());
    QVERIFY(!daily->message->text().isEmpty());  // no data yet
    auto* uncertainty = main.findChild<UncertaintyForm*>();
    QVERIFY(uncertainty && uncertainty->isVisible());
  }

  void aDayOfYearFarOutIsRefusedWithItsRow() {
    w->ds.at(xylo::kUnconverted, 0, 40) = 2e9;
    xylo::setTimeColumns(w->ds, xylo::defaultTimeColumns(w->ds, w->ds.dateCol, w->ds.timeCol));
    const std::string says =
        "No days can be laid out for these rows: row 41 has a year or day of year beyond "
        "any calendar.";
    xylo::app::showDailyResults(*w);
    DailyResultsForm& d = xylo::app::dailyResultsOf(*w);
    QCOMPARE(d.message->text().toStdString(), says);
    QCOMPARE(d.table->rowCount(), 0);
    UncertaintyForm u(w.get(), *w);
    u.runsBox->setText(QStringLiteral("4"));
    QVERIFY(!u.run());
    QVERIFY(!u.result());
    QCOMPARE(w->messages.calls.back().text, says);
  }

  void uncertaintyCancelAndRefusal() {
    UncertaintyForm u(w.get(), *w);
    // So many runs that the computation cannot be over before the cancel takes effect.
    u.runsBox->setText(QStringLiteral("200000"));
    u.cancelAfterReports = 0;
    QVERIFY(!u.run());
    QVERIFY(!u.result());
    QCOMPARE(u.status->text(), QStringLiteral("Cancelled; the last result stays."));
    u.runsBox->setText(QStringLiteral("none"));
    QVERIFY(!u.run());
    QCOMPARE(w->messages.calls.back().text,
             std::string("The number of runs must be a whole number from 1 to 1000000."));
  }
};

QTEST_MAIN(TestDailyResultsForm)
#include "test_daily_results_form.moc"

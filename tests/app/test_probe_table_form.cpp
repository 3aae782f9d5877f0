// Tools > Probe Table...: the probe columns listed with the table beside the data file, a cell
// edited and saved as <name>.probes.csv, read again by the dialog and by the calibration dialog.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/probe_table_form.h"
#include "engine/probes.h"
#include "fake_main_window.h"
#include "models/calibration_dialog.h"

using namespace xylo;
using namespace xylo::app;
using xylo::testing::FakeMainWindow;

class ProbeTableFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindow> window;
  std::unique_ptr<QTemporaryDir> dir;

  // A parameter column c1 and two probe columns c2 and c3, from data.csv in a fresh folder.
  void loadProbes() {
    dir = std::make_unique<QTemporaryDir>();
    window = std::make_unique<FakeMainWindow>();
    window->loadParameterAndTwoProbes();
    Workspace& ds = window->ds;
    ds.fileName = dir->filePath(QStringLiteral("data.csv")).toStdString();
  }

private slots:
  void editedCellIsSavedBesideTheFileAndReadAgain() {
    loadProbes();
    {
      std::ofstream beside(probesSidecarPath(window->ds.fileName), std::ios::binary);
      beside << "tree,dbh_cm,bark_cm,sapwood_cm,species,profile\nT,30,1,4,Fagus sylvatica,annuli\n"
                "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\nc2,T,0,20,,,\n";
    }
    {
      ProbeTableForm form(*window, window.get());
      QCOMPARE(form.table->rowCount(), 2);
      QCOMPARE(form.table->columnCount(), 7);
      QCOMPARE(form.table->item(0, 0)->text(), QStringLiteral("c2"));
      QCOMPARE(form.table->item(0, 1)->text(), QStringLiteral("T"));
      QCOMPARE(form.table->item(0, 4)->text(), QString());
      QCOMPARE(form.table->item(1, 0)->text(), QStringLiteral("c3"));
      QVERIFY(!(form.table->item(0, 0)->flags() & Qt::ItemIsEditable));
      form.table->item(0, 4)->setText(QStringLiteral("15"));
      form.table->item(1, 6)->setText(QStringLiteral("genus:Fagus"));
      QTest::mouseClick(form.saveButton, Qt::LeftButton);
      QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    ProbeTableForm again(*window, window.get());
    QCOMPARE(again.table->item(0, 4)->text(), QStringLiteral("15"));
    QCOMPARE(again.table->item(1, 6)->text(), QStringLiteral("genus:Fagus"));
    QCOMPARE(again.table->item(0, 1)->text(), QStringLiteral("T"));
    // The calibration dialog reads the saved table: a 20 mm probe with 15 mm of sapwood.
    const std::optional<ProbeTable> table = probeTableBeside(window->ds);
    QVERIFY(table);
    QCOMPARE(sapwoodShares(window->ds, {1, 2}, 1, table), (std::vector<double>{0.75, 1}));
    QCOMPARE(QString::fromStdString(table->trees.front().species), QStringLiteral("Fagus sylvatica"));
  }

  void refusedFieldKeepsTheDialogOpen() {
    loadProbes();
    ProbeTableForm form(*window, window.get());
    form.table->item(0, 3)->setText(QStringLiteral("long"));
    QVERIFY(!form.save());
    QCOMPARE(form.message->text(), QStringLiteral("The length of probe c2 must be mm above 0."));
    QVERIFY(!QFile::exists(QString::fromStdString(probesSidecarPath(window->ds.fileName))));
  }
};

QTEST_MAIN(ProbeTableFormTest)
#include "test_probe_table_form.moc"

// Takes the screenshots of tools/screenshot.sh: opens the example files through the Open command
// (the file dialog answered through its seam), works in them as a user would, and writes PNG
// pictures of the main window in input view, output view and automatic mode, and of each dialog.
//   xylotrace-screenshot OUTPUT_FOLDER EXAMPLES_FOLDER

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/change_form.h"
#include "app/chart_pane.h"
#include "app/daily_results_form.h"
#include "app/daily_table_form.h"
#include "app/export_chart_form.h"
#include "app/file_dialogs.h"
#include "app/file_type_frm.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/go_to_form.h"
#include "app/import_form.h"
#include "app/label_form.h"
#include "app/options_form.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "app/vpd_form.h"
#include "app/zero_flow_form.h"

using namespace xylo::app;

namespace {

QString outDir;

class ScriptedDialogs : public FileDialogs {
public:
  QString next;
  FileChoice openFile(QWidget*, const QString&, const QString&, const FileChoice&) override {
    return {next, 3};
  }
  FileChoice saveFile(QWidget*, const QString&, const QString&, const FileChoice&) override { return {}; }
  void pageSetup(QWidget*, const QString&) override {}
};

void settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
}

void shoot(QWidget* w, const QString& name) {
  settle();
  const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
  if (!w->grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
  std::fflush(stdout);
}

// The whole screen, to see whether a window lies on it.
void shootScreen(const QString& name) {
  settle();
  const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
  if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  }
  std::printf("%s\n", qPrintable(path));
  std::fflush(stdout);
}

// Runs `action` once the event loop is back, e.g. inside a dialog that waits.
void later(std::function<void()> action) {
  QTimer::singleShot(200, qApp, std::move(action));
}

// Runs `action` on the modal dialog of type T once it shows (a read may come first).
template <typename T>
void whenShown(std::function<void(T*)> action, int attempts = 200) {
  QTimer::singleShot(50, qApp, [action, attempts] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      if (attempts > 0) whenShown<T>(action, attempts - 1);
      return;
    }
    action(dialog);
  });
}

void type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

void dragSelect(ChartPane* pane, int x1, int x2) {
  const int y = pane->height() / 2;
  QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x1, y));
  for (int x = x1; x <= x2; x += 4) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), pane->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &move);
  }
  QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x2, y));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER EXAMPLES_FOLDER\n", argv[0]);
    return 2;
  }
  outDir = QString::fromLocal8Bit(argv[1]);
  const QDir examples(QString::fromLocal8Bit(argv[2]));
  QDir().mkpath(outDir);
  ScriptedDialogs dialogs;
  setFileDialogs(&dialogs);

  frmSplash splash;
  splash.show();
  shoot(&splash, QStringLiteral("splash"));
  splash.hide();

  // A foreign file: the labels dialog comes up at once and is waited for.
  auto* w = new frmMain();
  w->resize(900, 640);
  w->show();
  shootScreen(QStringLiteral("screen_main_empty"));
  shoot(w, QStringLiteral("main_empty"));
  dialogs.next = examples.filePath(QStringLiteral("synthetic_logger.csv"));
  later([w] {
    labelForm* form = w->labelFrm();
    for (int row : {1, 2, 5, 6}) form->checkBox(row)->click();
    if (form->turboCheck()->isChecked()) form->turboCheck()->click();
    shoot(form, QStringLiteral("dialog_labels"));
    form->OKButton()->click();
  });
  w->mnuFileOpen_Click();
  w->varList[1]->setCurrentIndex(4);
  w->varListChange(1);
  w->varList[0]->setCurrentIndex(2);
  w->varListChange(0);
  settle();

  // Select the first day and a half by dragging over the upper pane, then convert it.
  dragSelect(w->Picture1[0], 100, 190);
  shoot(w, QStringLiteral("main_input_selection"));
  w->convButton_Click();
  w->mnuEditSelectAll_Click();
  w->convButton_Click();
  shoot(w, QStringLiteral("main_input_view"));
  w->viewButton_Click();
  shoot(w, QStringLiteral("main_output_view"));
  w->viewButton_Click();

  // The dialogs of the window.
  later([w] {
    FileTypeFrm* save = w->typeFrm();
    shoot(save, QStringLiteral("dialog_save_contents"));
    save->CancelButton->click();
  });
  w->mnuFileSave_Click();
  frmOptions::open(w, true);
  shoot(&frmOptions::instance(), QStringLiteral("dialog_options"));
  frmOptions::instance().cmdCancel->click();
  later([] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* change = qobject_cast<changeForm*>(top); change && change->isVisible()) {
        shoot(change, QStringLiteral("dialog_change_value"));
        change->CancelButton->click();
      }
    }
  });
  {
    ChartPane* pane = w->Picture1[0];
    QTest::mousePress(pane, Qt::RightButton, Qt::NoModifier, QPoint(60, pane->height() / 2));
    QTest::mouseRelease(pane, Qt::RightButton, Qt::NoModifier, QPoint(60, pane->height() / 2));
  }
  settle();
  {
    frmSplash about(w);
    about.tag = QStringLiteral("1");
    about.show();
    shoot(&about, QStringLiteral("dialog_about"));
    about.hide();
  }

  // The real series in automatic mode: the detection runs from the labels dialog.
  auto* real = new frmMain();
  real->resize(1100, 700);
  real->show();
  dialogs.next = examples.filePath(QStringLiteral("loetschental_PCAB_2014.csv"));
  later([real] {
    labelForm* form = real->labelFrm();
    for (int row : {1, 2, 3, 4}) form->checkBox(row)->click();
    if (!form->turboCheck()->isChecked()) form->turboCheck()->click();
    type(form->vpdBox(), QStringLiteral("3"));
    type(form->parBox(), QStringLiteral("4"));
    type(form->PARlBox(), QStringLiteral("1"));
    type(form->VPDlBox(), QStringLiteral("0.1"));
    shoot(form, QStringLiteral("dialog_labels_automatic"));
    form->OKButton()->click();
  });
  real->mnuFileOpen_Click();
  settle();
  real->varList[0]->setCurrentIndex(4);
  real->varListChange(0);
  real->varList[1]->setCurrentIndex(2);
  real->varListChange(1);
  real->mnuViewZoomIn_Click();
  shoot(real, QStringLiteral("main_automatic_mode"));
  shootScreen(QStringLiteral("screen_automatic_mode"));
  real->viewButton_Click();
  shoot(real, QStringLiteral("main_automatic_output"));
  real->viewButton_Click();

  // The strips beside the charts, and the figures Export Chart writes of what they show.
  real->mnuViewTimeAxis_Click();
  real->mnuViewOverview_Click();
  settle();
  shoot(real, QStringLiteral("main_time_axis_overview"));
  w->mnuViewTimeAxis_Click();
  settle();
  shoot(w, QStringLiteral("main_time_axis"));
  {
    ExportChartForm form(real, qs(windowFigure(real->dataSet(), real->engineContext().locale).title));
    form.show();
    shoot(&form, QStringLiteral("dialog_export_chart"));
  }
  for (const char* name : {"figure.png", "figure.svg", "figure.pdf"}) {
    const QString file = QDir(outDir).filePath(QString::fromLatin1(name));
    const QString failure =
        real->exportChart(file, FigureSize{}, QStringLiteral("Lötschental, Norway spruce"));
    if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
  }
  {
    const QString file = QDir(outDir).filePath(QStringLiteral("figure_synthetic.png"));
    const QString failure =
        w->exportChart(file, FigureSize{120, 80, 300, 2}, QStringLiteral("Synthetic logger"));
    if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
  }
  real->mnuViewOverview_Click();
  real->mnuViewTimeAxis_Click();
  w->mnuViewTimeAxis_Click();

  // The zero-flow methods on the same series: predawn points, then the moving window's daily
  // values in steps with the baseline shown, and the daily dTmax table.
  real->viewButton_Click();
  later([real] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<ZeroFlowForm*>(top); form && form->isVisible()) {
        form->methodBox->setCurrentIndex(1);
        form->allChoice->setChecked(true);
        shoot(form, QStringLiteral("dialog_zero_flow_pd"));
        form->buttons->button(QDialogButtonBox::Ok)->click();
      }
    }
  });
  real->mnuToolsZeroFlow_Click();
  settle();
  shoot(real, QStringLiteral("main_zero_flow_pd"));
  later([real] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<ZeroFlowForm*>(top); form && form->isVisible()) {
        form->methodBox->setCurrentIndex(3);
        type(form->daysBox, QStringLiteral("10"));
        form->stepsChoice->setChecked(true);
        shoot(form, QStringLiteral("dialog_zero_flow_mw"));
        form->buttons->button(QDialogButtonBox::Ok)->click();
      }
    }
  });
  real->mnuToolsZeroFlow_Click();
  real->mnuViewShowBaseline_Click();
  settle();
  shoot(real, QStringLiteral("main_zero_flow_mw_baseline"));
  real->mnuToolsDailyTable_Click();
  if (auto* table = real->findChild<DailyTableForm*>()) {
    shoot(table, QStringLiteral("dialog_daily_dtmax"));
    table->close();
  }
  real->mnuViewShowBaseline_Click();  // the store keeps the default for the next run

  // A Campbell TOA5 file through File > Import Logger File..., its met data joined on time, and a
  // VPD column computed from them.
  auto* imported = new frmMain();
  imported->resize(1100, 700);
  imported->show();
  dialogs.next = examples.filePath(QStringLiteral("CR1000_SapFlow.dat"));
  whenShown<ImportForm>([](ImportForm* form) {
    shoot(form, QStringLiteral("dialog_import"));
    form->okButton->click();
  });
  QTimer::singleShot(400, qApp, [imported] {
    labelForm* form = imported->labelFrm();
    if (!form) return;
    if (form->turboCheck()->isChecked()) form->turboCheck()->click();
    shoot(form, QStringLiteral("dialog_labels_import"));
    form->OKButton()->click();
  });
  imported->mnuFileImport_Click();
  settle();
  dialogs.next = examples.filePath(QStringLiteral("met_tower_15min.csv"));
  whenShown<ImportForm>([](ImportForm* form) {
    shoot(form, QStringLiteral("dialog_add_columns"));
    form->okButton->click();
  });
  whenShown<QMessageBox>([](QMessageBox* box) {
    shoot(box, QStringLiteral("message_columns_added"));
    box->accept();
  });
  imported->mnuFileAddColumns_Click();
  whenShown<VpdForm>([](VpdForm* form) {
    shoot(form, QStringLiteral("dialog_add_vpd"));
    form->okButton->click();
  });
  imported->mnuToolsAddVpd_Click();
  imported->varList[0]->setCurrentIndex(5);
  imported->varListChange(0);
  imported->varList[1]->setCurrentIndex(imported->varList[1]->count() - 1);
  imported->varListChange(1);
  shoot(imported, QStringLiteral("main_imported"));

  // The dialogs of the steps beside the legacy ones, and the daily chart.
  {
    QualityControlForm quality(real);
    quality.show();
    shoot(&quality, QStringLiteral("dialog_quality_control"));
    FillGapsForm fill(real);
    fill.show();
    shoot(&fill, QStringLiteral("dialog_fill_gaps"));
    GoToForm goTo(real, real->dataSet().lines, true);
    goTo.show();
    shoot(&goTo, QStringLiteral("dialog_go_to"));
    UncertaintyForm uncertainty(real, *real);
    uncertainty.show();
    shoot(&uncertainty, QStringLiteral("dialog_uncertainty"));
  }
  showDailyResults(*real);
  settle();
  shoot(&dailyResultsOf(*real), QStringLiteral("dialog_daily_results"));
  dailyResultsOf(*real).hide();

  // Leave without the save questions.
  for (frmMain* m : {w, real, imported}) {
    m->dataSet().saveCheck = true;
    m->close();
  }
  settle();
  return 0;
}

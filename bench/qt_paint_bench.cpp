// How fast the chart panes follow a drag of the scroll bar's thumb: two chart panes (2,000 x 600
// pixels where the screen has room) over a data set of XYLOTRACE_BENCH_ROWS rows (1,000,000 when
// unset), opened through File > Open. Each iteration is one frame: the thumb moves, both panes
// are drawn again and painted. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
//   XYLOTRACE_BENCH_ROWS=10000000 bench_paint

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/chart_pane.h"
#include "app/frm_main.h"
#include "app/label_form.h"
#include "app/strip_pane.h"
#include "gui_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

frmMain* window = nullptr;

int32_t benchRows() {
  const char* text = std::getenv("XYLOTRACE_BENCH_ROWS");
  const long rows = text ? std::strtol(text, nullptr, 10) : 0;
  return rows > 0 && rows < (1L << 31) ? int32_t(rows) : 1000000;
}

void writeRows(const QString& file, int32_t rows) {
  QByteArray text;
  text.reserve(qsizetype(30) * rows);
  for (int32_t r = 0; r < rows; ++r) {
    const double day = std::sin(r * 2 * M_PI / 96.0);
    const double x = 0.8 - 0.1 * std::max(0.0, day) + 0.003 * std::sin(r * 0.37);
    text += QByteArray::number(r / 96) + ' ' + QByteArray::number(r % 96) + ' ' +
            QByteArray::number(x, 'f', 4) + "\r\n";
  }
  writeFile(file, text);
}

void BM_ScrollBarDragFrame(benchmark::State& state) {
  QScrollBar* bar = window->HScroll1;
  const int step = std::max(1, bar->maximum() / 1000);
  int position = 0;
  bar->setSliderDown(true);
  for (auto _ : state) {
    position += step;
    if (position > bar->maximum()) position = 0;
    bar->setSliderPosition(position);  // the thumb dragged: both panes drawn again
    window->Picture1[0]->repaint();
    window->Picture1[1]->repaint();
  }
  bar->setSliderDown(false);
  state.counters["frames_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pane_width"] = window->Picture1[0]->drawWidth();
  state.counters["pane_height"] = window->Picture1[0]->drawHeight();
}
BENCHMARK(BM_ScrollBarDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same frames in automatic mode, the upper pane showing a sensor whose only baseline points
// are its first and last row: every redraw looks for the nearest point on both sides, half the
// record away.
void BM_ScrollBarDragFrameAutomaticFarPoints(benchmark::State& state) {
  Workspace& ds = window->dataSet();
  const int column = window->varList[0]->currentIndex();
  ds.automaticMode = true;
  ds.sensors = 1;
  ds.points.reset({column + 1}, ds.lines);
  ds.points.set(0, 0, true);
  ds.points.set(0, ds.lines - 1, true);
  ds.curCol = column;
  ds.curSensor = 0;
  ds.lullFlags.assign(std::size_t(ds.lines), 0);
  BM_ScrollBarDragFrame(state);
  ds.automaticMode = false;
  ds.sensors = 0;
  ds.curSensor = -1;
  ds.points.clear();
}
BENCHMARK(BM_ScrollBarDragFrameAutomaticFarPoints)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The same frames with View > Time Axis and View > Overview on: the strips are drawn and
// painted as well (the overview from its kept envelope, once the frame's events have run).
void BM_ScrollBarDragFrameWithStrips(benchmark::State& state) {
  window->mnuViewTimeAxis_Click();
  window->mnuViewOverview_Click();
  QCoreApplication::processEvents();
  const int builds = window->overviewBuilds();
  QScrollBar* bar = window->HScroll1;
  const int step = std::max(1, bar->maximum() / 1000);
  int position = 0;
  bar->setSliderDown(true);
  for (auto _ : state) {
    position += step;
    if (position > bar->maximum()) position = 0;
    bar->setSliderPosition(position);
    QCoreApplication::processEvents();
    window->Picture1[0]->repaint();
    window->Picture1[1]->repaint();
    window->timeAxisStrip->repaint();
    window->overviewPane->repaint();
  }
  bar->setSliderDown(false);
  state.counters["frames_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["envelope_builds"] = window->overviewBuilds() - builds;  // none while scrolling
  window->mnuViewOverview_Click();
  window->mnuViewTimeAxis_Click();
}
BENCHMARK(BM_ScrollBarDragFrameWithStrips)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// File > Export Chart to SVG of the two 2,000-pixel panes (2,000 rows each), 180 x 120 mm.
void BM_ExportSvg(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("chart.svg"));
  for (auto _ : state) {
    const QString failure = window->exportChart(file, FigureSize{}, QStringLiteral("Benchmark"));
    if (!failure.isEmpty()) state.SkipWithError(qPrintable(failure));
  }
  state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  QTemporaryDir dir;
  const int32_t rows = benchRows();
  const QString file = dir.filePath("rows.asc");
  writeRows(file, rows);
  ScriptedDialogs dialogs;
  dialogs.answers.push_back({file, 1});
  window = new frmMain();
  // Charts of 2,000 x 600 pixels: window width = chart + 1000 twips, height = 2 (chart + 10) + 3940.
  window->resize(2002 + 67, 2 * (602 + 1) + 263);  // the panes keep a 1-pixel border
  window->show();
  QCoreApplication::processEvents();
  // The labels form comes up once the file is read; a long file keeps the event loop busy with
  // its progress first, so look again until the form is there.
  std::function<void()> answerLabels = [&answerLabels] {
    labelForm* form = window->labelFrm();
    if (!form || !form->isVisible()) {
      whenIdle(answerLabels, 50);
      return;
    }
    if (form->turboCheck()->isChecked()) form->turboCheck()->click();
    form->OKButton()->click();
  };
  whenIdle(answerLabels);
  window->mnuFileOpen_Click();
  if (window->dataSet().lines != rows) return 1;
  window->varList[0]->setCurrentIndex(2);
  window->varListChange(0);
  window->varList[1]->setCurrentIndex(2);
  window->varListChange(1);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window->dataSet().saveCheck = true;
  window->close();
  return 0;
}

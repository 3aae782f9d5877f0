// frmMain: the strips beside the charts (View > Time Axis, View > Overview) and File > Export
// Chart.

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "app/chart_pane.h"
#include "app/export_chart_form.h"
#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "app/strip_pane.h"
#include "models/main_layout.h"
#include "models/settings_keys.h"
#include "models/shell_rules.h"
#include "view/time_axis.h"
#include "view/viewport.h"

namespace xylo::app {

namespace {

constexpr int kOverviewGap = 4;  // pixels between the overview and the upper chart

}  // namespace

void frmMain::buildStrips() {
  overviewPane = new StripPane(QStringLiteral("overviewPane"), true, Frame1);
  overviewPane->setCursor(Qt::PointingHandCursor);
  // The strip passes on the pointer's x only; overviewPointer turns it into a scroll value.
  overviewPane->pointer = [this](float x) { overviewPointer(x); };
  overviewPane->resized = [this] { drawOverview(); };
  timeAxisStrip = new StripPane(QStringLiteral("timeAxisStrip"), false, Frame1);
  timeAxisStrip->resized = [this] { drawTimeAxis(); };
}

// The height the shown strips need together. The overview brings 2 pixels and the gap of 4 with
// it, so both strips take kTimeAxisHeight + kOverviewHeight + 6.
int frmMain::stripPixels() const {
  return (timeAxisOn_ ? kTimeAxisHeight : 0) + (overviewOn_ ? kOverviewHeight + 2 + kOverviewGap : 0);
}

void frmMain::showStrips(bool timeAxis, bool overview) {
  // Taken before the flags change, since stripPixels() reads them.
  const int before = stripPixels();
  // The window's height without what it grew by for the strips.
  const int base = height() - stripsGrew_;
  timeAxisOn_ = timeAxis;
  overviewOn_ = overview;
  const int after = stripPixels();
  item(QStringLiteral("mnuViewTimeAxis"))->setChecked(timeAxis);
  item(QStringLiteral("mnuViewOverview"))->setChecked(overview);
  timeAxisStrip->setVisible(timeAxis);
  overviewPane->setVisible(overview);
  overviewStale_ = true;
  // The window grows by the strips as far as the screen has room, so that the charts keep their
  // size; beyond that the strips take their room from the charts.
  setMinimumSize(int(std::ceil(kMinMainWidth)), int(std::ceil(minimumHeightWithStrips(after))));
  if (after != before) {
    int grown = base + after;
    if (const QScreen* s = screen()) {
      // Down to the screen's foot from where the window's frame starts.
      const QRect area = s->availableGeometry();
      const int frame = frameGeometry().height() - height();
      // bottom() is the last row inside the area, hence the 1. The frame's height is taken off
      // because resize() sets the height without the frame.
      const int room = area.bottom() + 1 - std::max(area.top(), frameGeometry().top()) - frame;
      // With a base of 600, strips of 80 and room for 650, the window becomes 650 high and
      // stripsGrew_ 50, so the next call finds the base of 600 again. Room below the base does not
      // shrink the window under its base.
      grown = std::min(grown, std::max(base, room));
    }
    stripsGrew_ = grown - base;
    resize(width(), std::max(grown, minimumHeight()));
  }
  layoutControls();
  if (ds_.hasData()) {
    redraw(0, true);
    redraw(1, true);
  }
}

void frmMain::mnuViewTimeAxis_Click() {
  // The new state comes from the window's own flag, not from the menu item; showStrips then sets
  // the check mark to match.
  const bool on = !timeAxisOn_;
  saveSettingTruth(settingsStore(), SettingId::TimeAxis, on);
  showStrips(on, overviewOn_);
}

void frmMain::mnuViewOverview_Click() {
  const bool on = !overviewOn_;
  saveSettingTruth(settingsStore(), SettingId::Overview, on);
  showStrips(timeAxisOn_, on);
}

void frmMain::drawTimeAxis() {
  if (!timeAxisOn_ || !timeAxisStrip) return;
  DrawList list;
  // The cleared list is painted even without data, which wipes an axis drawn earlier.
  list.push_back(Primitive::clear());
  if (ds_.hasData() && ds_.paneWidth > 0) {
    AxisRows rows;
    rows.first = firstVisibleRow(ds_);
    rows.last = lastVisibleRow(ds_);
    rows.pixelsPerRow = ds_.zoomFactor;
    rows.width = float(timeAxisStrip->drawWidth());
    timeAxis(ds_, rows, AxisStyle{}, list);
  }
  timeAxisStrip->paintList(list);
}

void frmMain::scheduleOverview() {
  // Drawn once when the command that asked for it is done: a command may redraw several times.
  if (!overviewOn_ || overviewPending_) return;
  overviewPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Lowered before drawing, so a request made during the drawing gets a turn of its own.
    overviewPending_ = false;
    drawOverview();
  });
}

// Paints in two layers. The envelope of the whole series is kept as the strip's base, and the
// outline of the visible rows goes over it, so that scrolling repaints the outline without
// building the envelope again.
void frmMain::drawOverview() {
  if (!overviewOn_ || !overviewPane) return;
  DrawList list;
  const int col = ds_.pane[0].enabled ? paneColumn(ds_, 0) : -1;
  if (!ds_.hasData() || col < 0) {
    list.push_back(Primitive::clear());
    overviewPane->paintList(list);
    // The cleared strip no longer shows the envelope, so the next drawing must set the base even
    // if overview_ still matches.
    overviewBaseValid_ = false;
    return;
  }
  const int plane = panePlane(ds_, 0);
  const int width = overviewPane->drawWidth();
  const float height = float(overviewPane->drawHeight());
  const bool rebuild = overviewStale_ || !overviewMatches(overview_, ds_, col, plane, width);
  if (rebuild) {
    overview_ = buildOverviewEnvelope(ds_, col, plane, width);
    overviewStale_ = false;
    ++overviewBuilds_;
  }
  // A change of height alone keeps the envelope's data but needs its picture drawn again.
  if (rebuild || overviewPane->picture().size() != QSize(width, int(height)) || !overviewBaseValid_) {
    overviewEnvelopePrimitives(overview_, height, list);
    overviewPane->setBase(list);
    overviewBaseValid_ = true;
    // The envelope is now in the base; the list goes on with the outline only.
    list.clear();
  }
  overviewOutlinePrimitives(overview_, firstVisibleRow(ds_), lastVisibleRow(ds_), height, list);
  overviewPane->paintOver(list);
}

void frmMain::overviewPointer(float x) {
  // Until an envelope has been built its width gives no scale for turning x into a row.
  if (reading_ || !ds_.hasData() || !HScroll1->isEnabled() || overview_.width <= 0) return;
  // The flag is up only while the scroll value is set, which marks the change as coming from the
  // overview.
  navigating_ = true;
  setScrollValue(view_, overviewScrollTarget(overview_, x, rowsPerScreen(ds_)));
  navigating_ = false;
}

FigureRequest frmMain::figureRequest(const FigureSize& size, const QString& title) const {
  // Starts from the figure as the window shows it, then replaces its size and title by the chosen
  // ones.
  FigureRequest f = windowFigure(ds_, engine_.locale);
  f.width = float(size.widthPoints());
  f.height = float(size.heightPoints());
  f.title = ss(title);
  return f;
}

// Returns the message to show, or an empty string when the chart was written. The format follows
// from the file name, and a name it does not recognise is refused before anything is drawn.
QString frmMain::exportChart(const QString& path, const FigureSize& size, const QString& title) const {
  if (!ds_.hasData()) return QStringLiteral("There is no chart to export.");
  const std::optional<FigureFormat> format = figureFormatOf(path);
  if (!format) return QStringLiteral("Choose a file name ending in .png, .svg or .pdf.");
  const FigureRequest request = figureRequest(size, title);
  DrawList list;
  figurePrimitives(ds_, request, figureLayout(ds_, request), list);
  return writeFigure(list, size, *format, path);
}

void frmMain::mnuFileExportChart_Click() {
  if (!ds_.hasData()) {
    showMessage(QStringLiteral("There is no chart to export."));
    return;
  }
  const QString title = qs(windowFigure(ds_, engine_.locale).title);
  const std::optional<ExportChartChoice> choice = ExportChartForm::ask(this, title, qs(ds_.fileName));
  if (!choice) return;
  const QString failure = exportChart(choice->path, choice->size, choice->title);
  if (!failure.isEmpty()) showMessage(failure);
}

}  // namespace xylo::app

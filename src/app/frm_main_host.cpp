/*
 * Carries the core's requests to the window's widgets and, for skipping and scrolling, back into
 * the view's functions. Neither class holds more than a reference to the window, so widgets, data
 * and view state are read and changed in place.
 */
#include "app/frm_main_host.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include "app/chart_pane.h"
#include "view/interaction.h"
#include "view/viewport.h"

namespace xylo::app {

void frmMain::Host::skip() {
  xylo::skip(w_.view_);
}

void frmMain::Host::scrollValueChanged() {
  // The flag is up only while setValue runs, so a handler of the bar's signal can tell this change
  // from the user's. The view is then told directly, even if the bar already had the value and
  // sent no signal.
  w_.settingScroll_ = true;
  w_.HScroll1->setValue(w_.ds_.scroll.value);
  w_.settingScroll_ = false;
  xylo::scrollBarChanged(w_.view_);
}

void frmMain::Host::paneEnabledChanged(int pane) {
  // Other pane numbers are ignored, and a pane stays disabled while a read runs, whatever its own
  // state says.
  if (pane >= 0 && pane < 2) w_.Picture1[pane]->setEnabled(w_.ds_.pane[pane].enabled && !w_.reading_);
}

void frmMain::Host::setRefBoxEnabled(bool enabled) {
  w_.refBox->setEnabled(enabled);
}

void frmMain::Host::setPointer(PointerShape shape) {
  switch (shape) {
    case PointerShape::Crosshair:
      w_.setPanePointer(Qt::CrossCursor);
      break;
    case PointerShape::NorthSouth:
      w_.setPanePointer(Qt::SizeVerCursor);
      break;
    case PointerShape::FourWay:
      w_.setPanePointer(Qt::SizeAllCursor);
      break;
    case PointerShape::Busy:
      w_.Picture1[0]->setCursor(Qt::WaitCursor);
      break;
  }
}

void frmMain::Host::setToolTip(const std::string& text) {
  const QString tip = qs(text);
  ChartPane* pane = w_.Picture1[0];
  // An unchanged text stops here, so a tip on the screen is not shown anew.
  if (pane->toolTip() == tip) return;
  pane->setToolTip(tip);
  // The tip follows the pointer while it is shown.
  if (QToolTip::isVisible() && pane->underMouse()) {
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(QCursor::pos(), tip, pane);
    }
  }
}

void frmMain::Host::setZoomMenus(bool zoomInEnabled, bool zoomOutEnabled) {
  w_.item(QStringLiteral("mnuViewZoomIn"))->setEnabled(zoomInEnabled);
  w_.item(QStringLiteral("mnuViewZoomOut"))->setEnabled(zoomOutEnabled);
}

void frmMain::Host::setConvertEnabled(bool enabled) {
  w_.convButton->setEnabled(enabled);
}

void frmMain::Host::edgeScrollStarted() {
  // A timer already running is left alone, since start() would begin its interval again.
  if (!w_.edgeTimer_->isActive()) w_.edgeTimer_->start();
}

void frmMain::WindowProgress::rowCounter(int64_t row) {
  w_.rowLabel->setText(QString::number(row));
}

void frmMain::WindowProgress::processEvents() {
  QApplication::processEvents();
}

}  // namespace xylo::app

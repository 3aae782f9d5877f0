/*
 * Turns the widget events of one chart into calls to the window's handlers, with the pane's index
 * and positions relative to the drawing area, and paints the lists it gets into the back buffer.
 * It holds no chart logic; a handler that is not set is skipped, as calling an empty std::function
 * throws.
 */
#include "app/chart_pane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "app/figure/primitive_painter.h"

namespace xylo::app {

ChartPane::ChartPane(int index, QWidget* parent) : BufferedPane(parent), index_(index) {
  setObjectName(QStringLiteral("Picture1_%1").arg(index));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The border and the buffer, or its fill colour, cover each pixel, so Qt need not erase the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartPane::paintList(const DrawList& list) {
  if (list.empty()) return;
  ensureBuffer();
  QPainter p(&buffer_);
  paintPrimitives(p, list, PaintOptions{palette().color(QPalette::Window), QRectF(buffer_.rect()), false});
  p.end();
  update(contentsRect());
}

void ChartPane::resizeEvent(QResizeEvent* event) {
  // The base class renews the buffer first, so a handler that draws at once finds the new size.
  BufferedPane::resizeEvent(event);
  if (handlers_.resized) handlers_.resized(index_);
}

QPointF ChartPane::toDrawing(const QPointF& widgetPos) const {
  // With the border of 1 pixel, widget position (11, 21) becomes (10, 20).
  return widgetPos - contentsRect().topLeft();
}

void ChartPane::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = toDrawing(event->position());
  if (handlers_.press) handlers_.press(index_, event, float(pos.x()), float(pos.y()));
}

void ChartPane::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = toDrawing(event->position());
  if (handlers_.move) handlers_.move(index_, event, float(pos.x()), float(pos.y()));
}

void ChartPane::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF pos = toDrawing(event->position());
  if (handlers_.release) handlers_.release(index_, event, float(pos.x()), float(pos.y()));
}

void ChartPane::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
  // The second press of a double-click is no press: down, up, double-click, up.
  if (handlers_.doubleClick) handlers_.doubleClick(index_);
}

void ChartPane::keyPressEvent(QKeyEvent* event) {
  if (handlers_.key) handlers_.key(index_, event);
}

void ChartPane::wheelEvent(QWheelEvent* event) {
  const QPoint units = event->angleDelta();
  // Horizontal movement counts only when there is no vertical one. A result of 0 steps calls no
  // handler.
  const int steps = wheel_.take(units.y() != 0 ? units.y() : units.x());
  if (steps != 0 && handlers_.wheel) handlers_.wheel(index_, steps);
  event->accept();
}

}  // namespace xylo::app

#include "app/chart_pane.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace xylo::app {
namespace {

QColor toColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

}  // namespace

ChartPane::ChartPane(int index, QWidget* parent) : QFrame(parent), index_(index) {
  setObjectName(QStringLiteral("Picture1_%1").arg(index));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartPane::ensureBuffer() {
  const QSize size(std::max(1, drawWidth()), std::max(1, drawHeight()));
  if (buffer_.size() == size) return;
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(palette().color(QPalette::Window));
  buffer_ = fresh;
}

void ChartPane::paintList(const DrawList& list) {
  if (list.empty()) return;
  ensureBuffer();
  QPainter p(&buffer_);
  const QColor background = palette().color(QPalette::Window);
  float penWidth = 1;
  QPointF current(0, 0);
  auto pen = [&](Rgb c) {
    QPen q(toColor(c), penWidth);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
  };
  for (const Primitive& prim : list) {
    switch (prim.kind) {
      case Primitive::Clear:
        buffer_.fill(background);
        break;
      case Primitive::PenWidth:
        penWidth = prim.width;
        break;
      case Primitive::Move:
        current = QPointF(prim.x1, prim.y1);
        break;
      case Primitive::LineTo: {
        const QPointF to(prim.x1, prim.y1);
        p.setPen(pen(prim.colour));
        p.drawLine(current, to);
        current = to;
        break;
      }
      case Primitive::Line:
        p.setPen(pen(prim.colour));
        p.drawLine(QPointF(prim.x1, prim.y1), QPointF(prim.x2, prim.y2));
        current = QPointF(prim.x2, prim.y2);
        break;
      case Primitive::Box:
        p.setPen(pen(prim.colour));
        p.setBrush(toColor(prim.colour));
        p.drawRect(QRectF(QPointF(prim.x1, prim.y1), QPointF(prim.x2, prim.y2)).normalized());
        p.setBrush(Qt::NoBrush);
        break;
      case Primitive::Circle:
        p.setPen(pen(prim.colour));
        p.setBrush(toColor(prim.colour));
        p.drawEllipse(QPointF(prim.x1, prim.y1), prim.radius, prim.radius);
        p.setBrush(Qt::NoBrush);
        break;
    }
  }
  p.end();
  update(contentsRect());
}

void ChartPane::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the border
  QPainter p(this);
  const QRect area = contentsRect();
  if (buffer_.size() == area.size()) {
    p.drawImage(area.topLeft(), buffer_);
  } else {
    p.fillRect(area, palette().color(QPalette::Window));
  }
}

void ChartPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ensureBuffer();
  if (handlers_.resized) handlers_.resized(index_);
}

QPointF ChartPane::toDrawing(const QPointF& widgetPos) const {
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
  const int steps = wheel_.take(units.y() != 0 ? units.y() : units.x());
  if (steps != 0 && handlers_.wheel) handlers_.wheel(index_, steps);
  event->accept();
}

}  // namespace xylo::app

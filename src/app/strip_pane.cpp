#include "app/strip_pane.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/figure/primitive_painter.h"

namespace xylo::app {

StripPane::StripPane(const QString& name, bool framed, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  if (framed) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }
  setAttribute(Qt::WA_OpaquePaintEvent);
  setVisible(false);
}

void StripPane::ensureBuffer() {
  const QSize size(std::max(1, drawWidth()), std::max(1, drawHeight()));
  if (buffer_.size() == size) return;
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(palette().color(QPalette::Window));
  buffer_ = fresh;
}

void StripPane::paintList(const DrawList& list) {
  ensureBuffer();
  QPainter p(&buffer_);
  p.fillRect(buffer_.rect(), palette().color(QPalette::Window));
  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  paintPrimitives(p, list, PaintOptions{palette().color(QPalette::Window), QRectF(buffer_.rect()), false});
  p.end();
  update();
}

void StripPane::setBase(const DrawList& base) {
  paintList(base);
  base_ = buffer_.copy();
}

void StripPane::paintOver(const DrawList& over) {
  if (base_.size() != buffer_.size()) return;
  buffer_ = base_.copy();
  QPainter p(&buffer_);
  paintPrimitives(p, over, PaintOptions{palette().color(QPalette::Window), QRectF(buffer_.rect()), false});
  p.end();
  update();
}

void StripPane::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const QRect area = contentsRect();
  if (buffer_.size() == area.size()) {
    p.drawImage(area.topLeft(), buffer_);
  } else {
    p.fillRect(area, palette().color(QPalette::Window));
  }
}

void StripPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ensureBuffer();
  if (resized) resized();
}

void StripPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pointer)
    pointer(float(event->position().x() - contentsRect().left()));
}

void StripPane::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) && pointer)
    pointer(float(event->position().x() - contentsRect().left()));
}

}  // namespace xylo::app

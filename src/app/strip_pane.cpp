/*
 * Paints draw lists into the inherited back buffer and forwards left-button presses and drags.
 * paintList replaces the whole picture; setBase also keeps a copy, which paintOver restores before
 * each overlay, so setBase must run first.
 */
#include "app/strip_pane.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/figure/primitive_painter.h"

namespace xylo::app {

StripPane::StripPane(const QString& name, bool framed, QWidget* parent) : BufferedPane(parent) {
  setObjectName(name);
  if (framed) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }
  // Tells Qt not to erase the background before painting; paintList fills the whole buffer itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setVisible(false);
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
  // A base of another size no longer fits, so nothing is painted until setBase runs again.
  if (base_.size() != buffer_.size()) return;
  buffer_ = base_.copy();
  QPainter p(&buffer_);
  paintPrimitives(p, over, PaintOptions{palette().color(QPalette::Window), QRectF(buffer_.rect()), false});
  p.end();
  update();
}

void StripPane::resizeEvent(QResizeEvent* event) {
  BufferedPane::resizeEvent(event);
  if (resized) resized();
}

void StripPane::mousePressEvent(QMouseEvent* event) {
  // The frame is taken off: with a 1-pixel frame, x = 10 in the widget becomes 9.
  if (event->button() == Qt::LeftButton && pointer)
    pointer(float(event->position().x() - contentsRect().left()));
}

void StripPane::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) && pointer)
    pointer(float(event->position().x() - contentsRect().left()));
}

}  // namespace xylo::app

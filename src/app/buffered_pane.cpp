/*
 * Shows an off-screen image unscaled inside the frame; a changed size replaces it by a blank one,
 * so it then has to be painted again.
 */
#include "app/buffered_pane.h"

#include <QPainter>
#include <algorithm>

namespace xylo::app {

void BufferedPane::ensureBuffer() {
  // At least 1 x 1, because a QImage without pixels is null and takes no painter.
  const QSize size(std::max(1, drawWidth()), std::max(1, drawHeight()));
  if (buffer_.size() == size) return;
  QImage fresh(size, QImage::Format_RGB32);
  fresh.fill(palette().color(QPalette::Window));
  buffer_ = fresh;
}

void BufferedPane::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);  // the border
  QPainter p(this);
  const QRect area = contentsRect();
  if (buffer_.size() == area.size()) {
    p.drawImage(area.topLeft(), buffer_);
  } else {
    p.fillRect(area, palette().color(QPalette::Window));
  }
}

void BufferedPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ensureBuffer();
}

}  // namespace xylo::app

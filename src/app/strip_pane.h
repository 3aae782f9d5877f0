#pragma once
// A thin picture beside the chart panes (the time axis under them, the overview above them): a
// back buffer the view's primitives are painted into, and the pointer handed to the window.

#include <QFrame>
#include <QImage>
#include <functional>

#include "view/primitives.h"

namespace xylo::app {

class StripPane : public QFrame {
  Q_OBJECT
public:
  StripPane(const QString& name, bool framed, QWidget* parent);

  int drawWidth() const { return contentsRect().width(); }
  int drawHeight() const { return contentsRect().height(); }
  void paintList(const DrawList& list);
  // Keeps `base` painted as the picture under every later paintOver (the overview's envelope),
  // then paints `over` on a copy of it (the outline): a scroll step paints only the outline.
  void setBase(const DrawList& base);
  void paintOver(const DrawList& over);
  const QImage& picture() const { return buffer_; }

  // Left button pressed or dragged at x (pixels of the drawing area).
  std::function<void(float x)> pointer;
  std::function<void()> resized;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  void ensureBuffer();
  QImage buffer_;
  QImage base_;
};

}  // namespace xylo::app

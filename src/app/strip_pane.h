#pragma once
// A thin picture beside the chart panes (the time axis under them, the overview above them): a
// back buffer the view's primitives are painted into, and the pointer handed to the window.

#include <QImage>
#include <functional>

#include "app/buffered_pane.h"
#include "view/primitives.h"

namespace xylo::app {

class StripPane : public BufferedPane {
  Q_OBJECT
public:
  StripPane(const QString& name, bool framed, QWidget* parent);

  void paintList(const DrawList& list);
  // Keeps `base` painted as the picture under every later paintOver (the overview's envelope),
  // then paints `over` on a copy of it (the outline): a scroll step paints only the outline.
  void setBase(const DrawList& base);
  void paintOver(const DrawList& over);

  // Left button pressed or dragged at x (pixels of the drawing area).
  std::function<void(float x)> pointer;
  std::function<void()> resized;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QImage base_;
};

}  // namespace xylo::app

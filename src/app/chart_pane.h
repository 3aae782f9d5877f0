#pragma once
// A chart pane Picture1(i): a back buffer that the view's primitives are painted into, and the
// mouse, key, wheel, resize and paint events handed to the window.

#include <functional>

#include "app/buffered_pane.h"
#include "view/primitives.h"
#include "view/wheel_scroll.h"

namespace xylo::app {

class ChartPane : public BufferedPane {
  Q_OBJECT
public:
  ChartPane(int index, QWidget* parent);

  int index() const { return index_; }

  // Replays a list of primitives onto the back buffer and schedules a repaint. An empty list
  // leaves the picture as it is.
  void paintList(const DrawList& list);

  // Events as the window wants them; x and y in pixels of the drawing area.
  struct Handlers {
    std::function<void(int index, QMouseEvent*e, float x, float y)> press, move, release;
    std::function<void(int index)> doubleClick;
    std::function<void(int index, QKeyEvent* e)> key;
    std::function<void(int index, int steps)> wheel;  // positive = towards later rows
    std::function<void(int index)> resized;
  };
  void setHandlers(Handlers h) { handlers_ = std::move(h); }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  QPointF toDrawing(const QPointF& widgetPos) const;

  int index_;
  Handlers handlers_;
  WheelSteps wheel_;
};

}  // namespace xylo::app

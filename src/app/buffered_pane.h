#pragma once
// A framed picture that the view's primitives are painted into: a back buffer the size of the
// drawing area (inside the frame), shown as it is on every paint. The chart panes and the strips
// beside them are such pictures.

#include <QFrame>
#include <QImage>

namespace xylo::app {

class BufferedPane : public QFrame {
  Q_OBJECT
public:
  explicit BufferedPane(QWidget* parent) : QFrame(parent) {}

  // Drawing area in pixels (inside the pane's border).
  int drawWidth() const { return contentsRect().width(); }
  int drawHeight() const { return contentsRect().height(); }
  const QImage& picture() const { return buffer_; }

protected:
  // The buffer at the drawing area's size (a fresh one filled with the window colour when the
  // size changed).
  void ensureBuffer();
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  QImage buffer_;
};

}  // namespace xylo::app

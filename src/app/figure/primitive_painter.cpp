/*
 * Replays a primitive list on a QPainter in list order. The pen width and the current point carry
 * over from one primitive to the next, so that order matters. With `joinRuns`, consecutive
 * `LineTo` segments of one colour are gathered and drawn as one polyline; without it each segment
 * is drawn on its own.
 */
#include "app/figure/primitive_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace xylo::app {

namespace {

QColor toColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

// Texts are laid out at 100 units high and scaled, so any height comes out exact.
constexpr int kTextUnits = 100;

// `width` holds the text's height and `y1` its top; a height of 9.5 is laid out at 100 and scaled
// by 0.095. Save and restore keep the font, pen and shift away from later primitives.
void drawText(QPainter& p, const Primitive& prim, const std::string& s) {
  if (s.empty() || prim.width <= 0) return;
  p.save();
  QFont font = p.font();
  // A whole-pixel height is drawn as it is (the glyphs come from the painter's cache); any
  // other is laid out at 100 units and scaled, so that it comes out exact.
  const bool whole = std::abs(prim.width - std::round(prim.width)) < 1e-3f;
  const int units = whole ? int(std::round(prim.width)) : kTextUnits;
  font.setPixelSize(units);
  p.setFont(font);
  const QString text = QString::fromStdString(s);
  const QFontMetricsF metrics(font, p.device());
  const double w = metrics.horizontalAdvance(text);
  p.translate(prim.x1, prim.y1);
  if (!whole) p.scale(double(prim.width) / units, double(prim.width) / units);
  // In layout units, since the scale already applies: a text 40 wide starts at 0, -20 or -40 for
  // left, centre and right.
  const double left = prim.align < 0 ? 0 : prim.align == 0 ? -w / 2 : -w;
  p.setPen(toColor(prim.colour));
  // The point given is the baseline, so it lies below the top by the ascent's share of the font's
  // height.
  p.drawText(QPointF(left, metrics.ascent() * units / metrics.height()), text);
  p.restore();
}

}  // namespace

void paintPrimitives(QPainter& p, const DrawList& list, const PaintOptions& options) {
  float penWidth = 1;
  QPointF current(0, 0);
  QPolygonF run;
  Rgb runColour{};
  auto pen = [&](Rgb c) {
    QPen q(toColor(c), penWidth);
    q.setCapStyle(options.joinRuns ? Qt::RoundCap : Qt::FlatCap);
    q.setJoinStyle(options.joinRuns ? Qt::RoundJoin : Qt::MiterJoin);
    return q;
  };
  auto flush = [&] {
    if (run.size() >= 2) {
      p.setPen(pen(runColour));
      p.drawPolyline(run);
    }
    run.clear();
  };
  for (const Primitive& prim : list) {
    // Anything but another segment ends the run first, so a `PenWidth` cannot change a run already
    // gathered and later shapes are painted over it.
    if (options.joinRuns && prim.kind != Primitive::LineTo) flush();
    switch (prim.kind) {
      case Primitive::Clear:
        p.fillRect(options.area, options.background);
        break;
      case Primitive::PenWidth:
        penWidth = prim.width;
        break;
      case Primitive::Move:
        current = QPointF(prim.x1, prim.y1);
        break;
      case Primitive::LineTo: {
        const QPointF to(prim.x1, prim.y1);
        if (options.joinRuns) {
          // After a colour change the new run starts at `current`, the last point of the old one,
          // so the two colours meet.
          if (!run.isEmpty() && !(prim.colour == runColour)) flush();
          if (run.isEmpty()) {
            run << current;
            runColour = prim.colour;
          }
          run << to;
        } else {
          p.setPen(pen(prim.colour));
          p.drawLine(current, to);
        }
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
      case Primitive::Text:
        drawText(p, prim, list.textOf(prim));
        break;
    }
  }
  // A list ending in `LineTo` still has its last run pending.
  flush();
}

}  // namespace xylo::app

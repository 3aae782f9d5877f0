#pragma once
// Writing a figure laid out as primitives (in points on a canvas of the figure's size) as PNG,
// SVG or PDF. Any chart that is a primitive list exports through here: the two panes, and charts
// of results laid out the same way. Needs a QGuiApplication (fonts); the batch converter makes
// one on the offscreen platform.

#include <QImage>
#include <QString>
#include <optional>

#include "view/primitives.h"

namespace xylo::app {

enum class FigureFormat { Png, Svg, Pdf };

struct FigureSize {
  double widthMm = 180;
  double heightMm = 120;
  double dpi = 300;  // PNG only
  int pngScale = 1;  // PNG only: 1, 2 or 4 times the pixels of `dpi`
  double widthPoints() const;
  double heightPoints() const;
  // The PNG's size in pixels.
  int pngWidth() const;
  int pngHeight() const;
};

// The format a file name's extension names (.png, .svg, .pdf, any case).
std::optional<FigureFormat> figureFormatOf(const QString& path);

// The figure as a picture of the PNG's size, white where nothing is drawn.
QImage renderFigure(const DrawList& list, const FigureSize& size);

// Writes the figure to `path`: into a temporary file beside it that replaces `path` only when it
// is complete, so a failed export never leaves half a file in place of a good one. Returns an
// empty text, or the message to show.
QString writeFigure(const DrawList& list, const FigureSize& size, FigureFormat format, const QString& path);

}  // namespace xylo::app

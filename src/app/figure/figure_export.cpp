/*
 * Turns a list of drawing primitives into a PNG, SVG or PDF of a given physical size. The
 * primitives are in points, and each format maps that canvas to its own units before the shared
 * paintFigure runs: pixels for PNG, a view box for SVG, device units for PDF. writeFigure checks
 * the size, paints into memory and hands the bytes to writeWholeFile only when painting succeeded,
 * so a failed drawing leaves the target untouched.
 */
#include "app/figure/figure_export.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <cstring>

#include "app/figure/primitive_painter.h"
#include "io/output_file.h"

namespace xylo::app {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMmPerInch = 25.4;

// Draws in points; the caller has to set up the mapping to its device first.
void paintFigure(QPainter& p, const DrawList& list, const FigureSize& size) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintPrimitives(p, list,
                  PaintOptions{Qt::white, QRectF(0, 0, size.widthPoints(), size.heightPoints()), true});
}

}  // namespace

// 180 mm give 180 / 25.4 * 72, about 510.24 points.
double FigureSize::widthPoints() const {
  return widthMm / kMmPerInch * kPointsPerInch;
}
double FigureSize::heightPoints() const {
  return heightMm / kMmPerInch * kPointsPerInch;
}
// 180 mm at 300 dpi are 2125.98, rounded to 2126 pixels. The scale is applied before rounding, so
// 2x gives 4252.
int FigureSize::pngWidth() const {
  return int(std::lround(widthMm / kMmPerInch * dpi * pngScale));
}
int FigureSize::pngHeight() const {
  return int(std::lround(heightMm / kMmPerInch * dpi * pngScale));
}

std::optional<FigureFormat> figureFormatOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("png")) return FigureFormat::Png;
  if (suffix == QLatin1String("svg")) return FigureFormat::Svg;
  if (suffix == QLatin1String("pdf")) return FigureFormat::Pdf;
  return std::nullopt;
}

QImage renderFigure(const DrawList& list, const FigureSize& size) {
  // At least one pixel each way, since a QImage with a zero side is null and cannot be painted on.
  QImage image(std::max(1, size.pngWidth()), std::max(1, size.pngHeight()), QImage::Format_RGB32);
  image.fill(Qt::white);
  // pngScale counts here as well, so a 2x picture has more pixels at the same printed size: 300
  // dpi give 11811 dots per metre, and 23622 at 2x.
  const int dotsPerMeter = int(std::lround(size.dpi * size.pngScale / kMmPerInch * 1000));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter p(&image);
  // Uses the rounded pixel size, so the canvas ends exactly at the image's edges: 2126 pixels over
  // 510.24 points is about 4.1667.
  p.scale(image.width() / size.widthPoints(), image.height() / size.heightPoints());
  paintFigure(p, list, size);
  p.end();
  return image;
}

QString writeFigure(const DrawList& list, const FigureSize& size, FigureFormat format, const QString& path) {
  // Written as a negated test so that a NaN is refused too.
  if (!(size.widthMm > 0 && size.heightMm > 0 && size.dpi > 0 && size.pngScale > 0))
    return QStringLiteral("The figure size must be positive.");
  // Drawn into memory, then written by the rule every output follows (a link is replaced, never
  // what it points to; a device is written in place).
  QByteArray bytes;
  QBuffer file(&bytes);
  file.open(QIODevice::WriteOnly);
  bool painted = true;
  switch (format) {
    case FigureFormat::Png: {
      const QImage image = renderFigure(list, size);
      painted = image.save(&file, "PNG");
      break;
    }
    case FigureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&file);
      // A hundred units to the millimetre, so that the width and height come out in whole
      // hundredths of a millimetre; the drawing itself is in points (the view box).
      svg.setResolution(int(std::lround(kMmPerInch * 100)));
      // At the 2540 units per inch set above, 18000 units make 180 mm.
      svg.setSize(QSize(int(std::lround(size.widthMm * 100)), int(std::lround(size.heightMm * 100))));
      svg.setViewBox(QRectF(0, 0, size.widthPoints(), size.heightPoints()));
      svg.setTitle(QStringLiteral("Xylotrace chart"));
      QPainter p;
      painted = p.begin(&svg);
      if (painted) {
        paintFigure(p, list, size);
        painted = p.end();
      }
      break;
    }
    case FigureFormat::Pdf: {
      QPdfWriter pdf(&file);
      pdf.setPageSize(QPageSize(QSizeF(size.widthMm, size.heightMm), QPageSize::Millimeter));
      // Without margins, width() and height() below span the full page, as the scale requires. At
      // 1200 units per inch a point is about 16.7 units.
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setResolution(1200);
      pdf.setCreator(QStringLiteral("Xylotrace"));
      QPainter p;
      painted = p.begin(&pdf);
      if (painted) {
        p.scale(pdf.width() / size.widthPoints(), pdf.height() / size.heightPoints());
        paintFigure(p, list, size);
        // Ending the painter completes the document, so it has to happen before the buffer is
        // closed and its bytes are used.
        painted = p.end();
      }
      break;
    }
  }
  file.close();
  if (!painted) return QStringLiteral("Cannot write %1.").arg(path);
  int error = 0;
  if (!writeWholeFile(QFile::encodeName(path).toStdString(), bytes.toStdString(), &error))
    return QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
  return {};
}

}  // namespace xylo::app

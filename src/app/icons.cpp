/*
 * Draws the toolbar icons and the logo in code, so no image files are loaded. An icon is looked up
 * by its key, painted by the matching draw function on a transparent pixmap at first use, and then
 * served from a cache. The logo is painted anew on each call, with its shapes scaled to the size
 * asked for.
 */
#include "app/icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace xylo::app {
namespace {

constexpr int kIconSize = 16;

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 80);
const QColor kDisk(60, 90, 160);

// Many coordinates in these icons end in .5 because a pen one pixel wide is centred on its line:
// at 1.5 it covers exactly the pixel from 1 to 2, while at a whole number antialiasing would smear
// it over two.
void drawPage(QPainter& p) {
  QPainterPath page;
  page.moveTo(3.5, 1.5);
  page.lineTo(9.5, 1.5);
  page.lineTo(12.5, 4.5);
  page.lineTo(12.5, 14.5);
  page.lineTo(3.5, 14.5);
  page.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawPath(page);
  p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
  p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void drawOpen(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kFolder.darker(115));
  p.drawRect(QRectF(1.5, 4.5, 11, 9));
  QPolygonF flap({QPointF(3.5, 7.5), QPointF(14.5, 7.5), QPointF(12.5, 13.5), QPointF(1.5, 13.5)});
  p.setBrush(kFolder);
  // Painted after the back of the folder, which it partly covers so that the folder looks open.
  p.drawPolygon(flap);
}

void drawSave(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kDisk);
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

void drawPrint(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(QRectF(1.5, 6.5, 13, 6));
  // The lower sheet comes last, as it has to lie over the body of the printer.
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void drawCut(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
  p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
  p.drawLine(QPointF(6, 10), QPointF(11, 1.5));
  p.drawLine(QPointF(10, 10), QPointF(5, 1.5));
}

void drawCopy(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 1.5, 8, 10));
  // The second sheet is shifted by 5 and 3 pixels and filled, so it hides the corner of the first.
  p.drawRect(QRectF(6.5, 4.5, 8, 10));
}

void drawPaste(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(180, 130, 70));
  p.drawRect(QRectF(2.5, 2.5, 10, 12));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(5.5, 1.5, 4, 3));
  p.setBrush(kPaper);
  p.drawRect(QRectF(6.5, 6.5, 8, 8));
}

void drawLetter(QPainter& p, const QString& letter, bool italic, bool underline) {
  QFont f(QStringLiteral("Serif"));
  f.setPixelSize(13);
  f.setBold(true);
  f.setItalic(italic);
  p.setFont(f);
  p.setPen(kInk);
  // With an underline the box is 14 high and ends at 13, which keeps the letter's box clear of the
  // bar at 14; otherwise it ends at 15.
  p.drawText(QRectF(0, -1, kIconSize, kIconSize - (underline ? 2 : 0)), Qt::AlignCenter, letter);
  if (underline) p.fillRect(QRectF(3, 14, 10, 1.2), kInk);
}

// Five bars stand for lines of text. A bar of length 8 starts at 2 when aligned left, at 4 when
// centred and at 6 when aligned right; the last bar begins at 12.4 and ends at 13.8, inside the 16
// pixels.
void drawAlign(QPainter& p, Qt::Alignment how) {
  const int lengths[] = {12, 8, 12, 6, 10};
  for (int i = 0; i < 5; ++i) {
    const double len = lengths[i];
    double x = 2;
    if (how == Qt::AlignHCenter) x = (kIconSize - len) / 2;
    if (how == Qt::AlignRight) x = kIconSize - 2 - len;
    p.fillRect(QRectF(x, 2 + i * 2.6, len, 1.4), kInk);
  }
}

// The keys are compared exactly, including case and spaces. An unknown key matches no branch and
// gives a fully transparent icon.
QPixmap paint(const QString& key) {
  QPixmap pm(kIconSize, kIconSize);
  // A new pixmap has undefined content, so it is filled before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (key == QLatin1String("New"))
    drawPage(p);
  else if (key == QLatin1String("Open"))
    drawOpen(p);
  else if (key == QLatin1String("Save"))
    drawSave(p);
  else if (key == QLatin1String("Print"))
    drawPrint(p);
  else if (key == QLatin1String("Cut"))
    drawCut(p);
  else if (key == QLatin1String("Copy"))
    drawCopy(p);
  else if (key == QLatin1String("Paste"))
    drawPaste(p);
  else if (key == QLatin1String("Bold"))
    drawLetter(p, QStringLiteral("B"), false, false);
  else if (key == QLatin1String("Italic"))
    drawLetter(p, QStringLiteral("I"), true, false);
  else if (key == QLatin1String("Underline"))
    drawLetter(p, QStringLiteral("U"), false, true);
  else if (key == QLatin1String("Align Left"))
    drawAlign(p, Qt::AlignLeft);
  else if (key == QLatin1String("Center"))
    drawAlign(p, Qt::AlignHCenter);
  else if (key == QLatin1String("Align Right"))
    drawAlign(p, Qt::AlignRight);
  return pm;
}

}  // namespace

QIcon toolbarIcon(const QString& key) {
  // This key gets a null icon, not a blank one, and does not enter the cache.
  if (key == QLatin1String("Mode")) return QIcon();
  // Lives until the program ends, so each key is painted once; later calls return a cheap copy
  // that shares the same pixels. The hash has no lock, and pixmaps belong to the GUI thread, so
  // call this only from there.
  static QHash<QString, QIcon> cache;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, QIcon(paint(key)));
  return *it;
}

QPixmap logoPixmap(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A double, so that halving an odd size keeps its fraction: 15 gives a centre of 7.5.
  const double s = size;
  const QPointF c(s / 2, s / 2);
  // Bark, sapwood and heartwood of a stem cut across.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 70, 40));
  // The discs go from largest to smallest, each leaving a ring of the one before. At size 128 the
  // radii are about 58.9, 51.2 and 28.2.
  p.drawEllipse(c, s * 0.46, s * 0.46);
  p.setBrush(QColor(235, 205, 150));
  p.drawEllipse(c, s * 0.40, s * 0.40);
  p.setBrush(QColor(190, 140, 80));
  p.drawEllipse(c, s * 0.22, s * 0.22);
  // Without this the rings below would be filled and cover the heartwood. It also keeps the flow
  // curve at the end an open line.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(170, 120, 70), s * 0.012));
  // The radii lie between 0.22 and 0.40, so the rings fall within the sapwood.
  for (double r : {0.28, 0.33, 0.37}) p.drawEllipse(c, s * r, s * r);
  // The heated and the reference needle of a Granier probe.
  p.setPen(QPen(QColor(200, 30, 30), s * 0.035, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(s * 0.06, s * 0.40), QPointF(s * 0.34, s * 0.40));
  p.setPen(QPen(QColor(40, 60, 160), s * 0.035, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(s * 0.06, s * 0.60), QPointF(s * 0.34, s * 0.60));
  // A sap-flow curve over the wood.
  QPainterPath flow;
  // The curve starts and ends level at 0.62 and peaks near 0.30, higher up because y grows
  // downwards. The control points on both sides of the joint at 0.64 lie in nearly the same
  // direction, so the two halves meet without a visible kink.
  flow.moveTo(s * 0.36, s * 0.62);
  flow.cubicTo(s * 0.50, s * 0.62, s * 0.52, s * 0.28, s * 0.64, s * 0.30);
  flow.cubicTo(s * 0.74, s * 0.32, s * 0.76, s * 0.62, s * 0.90, s * 0.62);
  p.setPen(QPen(QColor(20, 110, 40), s * 0.04, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(flow);
  return pm;
}

}  // namespace xylo::app

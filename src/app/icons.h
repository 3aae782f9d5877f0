#pragma once
// The toolbar pictures (image list imlToolbarIcons, one per key) and the program's logo, drawn
// with QPainter when first asked for.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace xylo::app {

// The picture of a toolbar key ("New", "Open", ..., "Align Right"); a null icon for "Mode".
QIcon toolbarIcon(const QString& key);

// The logo of the splash box: a stem cross-section with a probe pair, `size` pixels square.
QPixmap logoPixmap(int size);

}  // namespace xylo::app

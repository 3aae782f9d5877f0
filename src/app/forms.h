#pragma once
// The loaded forms of the program in load order (for unique captions and Exit), the wait for a
// dialog that is shown without blocking, and the placing of a dialog over its window.

#include <QRect>
#include <QString>
#include <vector>

#include "models/shell_rules.h"

class QWidget;

namespace xylo::app {

// Main windows, the splash box and the save-contents dialogs register when they load and leave
// when they are destroyed.
void registerForm(QWidget* form);
void unregisterForm(QWidget* form);

// Registered forms in load order, then every other top-level dialog or main window.
std::vector<QWidget*> loadedForms();

// setcaption: `captn` made unique among the captions of all loaded forms; `captn` is updated too.
QString setcaption(QString& captn);

// Processes user-interface events until `widget` is hidden or destroyed.
void waitUntilHidden(QWidget* widget);

// Moves `dialog` so that its middle is over the middle of `over`'s frame.
void centreOver(QWidget* dialog, const QWidget* over);

// Fits `window` into the available area of its screen (fitIntoArea): a place that fits is kept,
// one that does not is moved in, and a window larger than the area shrinks to it (never below its
// minimum size). Works on the frame, so the title bar stays on the screen too.
void fitToScreen(QWidget* window);

// From now on every dialog is fitted to its screen (fitToScreen) each time it is shown, so that a
// dialog sized for a large screen or a small scale still shows whole, title bar and buttons
// included. Installed once for the application; later calls do nothing.
void fitDialogsWhenShown();

// A place in pixels, fractions and all, as the toolkit's whole-pixel rectangle (wholePixels on
// each of its four values).
QRect pixelRect(const PixelRect& place);

}  // namespace xylo::app

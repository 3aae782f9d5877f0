/*
 * Tracks the program's windows, waits for one to be hidden, and places windows on their screen. A
 * shared list of guarded pointers gives load order; lookups add the toplevel dialogs and main
 * windows that Qt knows but nobody registered, and captions are made unique against that union.
 * Centring ends in the same screen fitting that an application-wide event filter runs when a
 * dialog is shown.
 */
#include "app/forms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/qt_seams.h"
#include "models/shell_rules.h"

namespace xylo::app {
namespace {

// Built on first use. A QPointer turns null when its widget dies, so a stale entry is skipped or
// dropped, never dereferenced.
std::vector<QPointer<QWidget>>& registry() {
  static std::vector<QPointer<QWidget>> forms;
  return forms;
}

// Ends a local event loop when the watched widget is hidden or goes away.
class HideWatcher : public QObject {
public:
  HideWatcher(QWidget* watched, QEventLoop& loop) : loop_(loop) { watched->installEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // Close arrives before the widget has answered it and may be refused; waitUntilHidden
    // therefore tests visibility again after each quit.
    if (event->type() == QEvent::Hide || event->type() == QEvent::Close) loop_.quit();
    return false;
  }

private:
  QEventLoop& loop_;
};

}  // namespace

void registerForm(QWidget* form) {
  auto& forms = registry();
  forms.erase(
      std::remove_if(forms.begin(), forms.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }),
      forms.end());
  forms.emplace_back(form);
}

// Unregistering a form that is not listed does nothing, so a window may do it on closing and again
// in its destructor.
void unregisterForm(QWidget* form) {
  auto& forms = registry();
  forms.erase(std::remove_if(forms.begin(), forms.end(),
                             [form](const QPointer<QWidget>& p) { return p.isNull() || p.data() == form; }),
              forms.end());
}

std::vector<QWidget*> loadedForms() {
  std::vector<QWidget*> out;
  for (const auto& p : registry()) {
    if (p) out.push_back(p.data());
  }
  // Hidden windows count too, and so does one that has just unregistered but still exists; callers
  // that mean the others must exclude it themselves.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!qobject_cast<QDialog*>(w) && !qobject_cast<QMainWindow*>(w)) continue;
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  }
  return out;
}

QString setcaption(QString& captn) {
  std::vector<std::string> captions;
  for (QWidget* w : loadedForms()) captions.push_back(ss(w->windowTitle()));
  captn = qs(uniqueCaption(ss(captn), captions));
  return captn;
}

void waitUntilHidden(QWidget* widget) {
  QPointer<QWidget> guard(widget);
  while (guard && guard->isVisible()) {
    QEventLoop loop;
    HideWatcher watcher(guard, loop);
    QObject::connect(guard, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!guard->isVisible()) break;
    loop.exec();
  }
}

QRect pixelRect(const PixelRect& p) {
  return QRect(wholePixels(p.left), wholePixels(p.top), wholePixels(p.width), wholePixels(p.height));
}

void centreOver(QWidget* dialog, const QWidget* over) {
  const QRect frame = over->frameGeometry();
  // Whole-number halves: a frame at 100, 801 wide, and a dialog 300 wide give 100 + 400 - 150 =
  // 350.
  dialog->move(frame.left() + frame.width() / 2 - dialog->width() / 2,
               frame.top() + frame.height() / 2 - dialog->height() / 2);
  fitToScreen(dialog);
}

void fitToScreen(QWidget* window) {
  if (!window) return;
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame's extra size (title bar, borders) is known once the window has been shown.
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  // Before the first show the frame is unknown and counts as 0, so a window fitted early needs
  // fitting again once visible.
  const int extraW = window->isVisible() ? frame.width() - inner.width() : 0;
  const int extraH = window->isVisible() ? frame.height() - inner.height() : 0;
  auto rect = [](const QRect& r) {
    return PixelRect{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
  };
  const QSize least = window->minimumSize();
  const QRect outer = window->isVisible() ? frame : QRect(window->pos(), window->size());
  const PixelRect fitted =
      fitIntoArea(rect(outer), rect(area), least.width() + extraW, least.height() + extraH);
  // Back from frame to inner size: fitted to 1920 with 16 of borders, the window becomes 1904
  // wide.
  const QSize size(int(fitted.width) - extraW, int(fitted.height) - extraH);
  if (size != window->size()) window->resize(size);
  const QPoint by = QPoint(int(fitted.left), int(fitted.top)) - outer.topLeft();
  if (!by.isNull()) window->move(window->pos() + by);
}

namespace {

class DialogFitter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      // A dialog embedded in another widget is not a window and keeps its place.
      if (dialog && dialog->isWindow()) fitToScreen(dialog);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void fitDialogsWhenShown() {
  static QPointer<QObject> fitter;
  // The application owns the filter, so the pointer clears with it; a call before the application
  // exists leaves a later one free to install.
  if (fitter || !qApp) return;
  fitter = new DialogFitter(qApp);
  qApp->installEventFilter(fitter);
}

}  // namespace xylo::app

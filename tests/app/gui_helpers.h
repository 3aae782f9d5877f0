#pragma once
// Helpers of the desktop tests: scripted file dialogs, answering the message box that a command
// is about to show, data files written into a temporary folder, and pointer gestures on a pane.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/chart_pane.h"
#include "app/file_dialogs.h"

namespace xylo::testing {

struct DialogCall {
  QString kind;  // "open", "save", "pagesetup"
  QString title;
  QString filters;
  app::FileChoice start;
};

// Answers the file dialogs from a queue; an empty queue answers Cancel.
class ScriptedDialogs : public app::FileDialogs {
public:
  std::vector<app::FileChoice> answers;
  std::vector<DialogCall> calls;

  ScriptedDialogs() { app::setFileDialogs(this); }
  ~ScriptedDialogs() override { app::setFileDialogs(nullptr); }

  app::FileChoice openFile(QWidget*, const QString& title, const QString& filters,
                           const app::FileChoice& start) override {
    return next({QStringLiteral("open"), title, filters, start});
  }
  app::FileChoice saveFile(QWidget*, const QString& title, const QString& filters,
                           const app::FileChoice& start) override {
    return next({QStringLiteral("save"), title, filters, start});
  }
  void pageSetup(QWidget*, const QString& title) override {
    calls.push_back({QStringLiteral("pagesetup"), title, {}, {}});
  }

private:
  app::FileChoice next(const DialogCall& call) {
    calls.push_back(call);
    if (answers.empty()) return {};
    app::FileChoice a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

// What a message box showed before it was answered.
struct SeenMessage {
  QString text;
  QString title;
};

// Clicks `button` in the next message box that appears (polling while the command waits in it),
// recording what it showed. Several calls queue up in order.
inline void answerMessageBox(QMessageBox::StandardButton button, std::vector<SeenMessage>* seen = nullptr,
                             int attempts = 200) {
  QTimer::singleShot(10, qApp, [button, seen, attempts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (attempts > 0) answerMessageBox(button, seen, attempts - 1);
      return;
    }
    if (seen) seen->push_back({box->text(), box->windowTitle()});
    if (QAbstractButton* b = box->button(button)) {
      b->click();
    } else {
      box->reject();
    }
  });
}

// Answers the question before a save of planes that hold no value, should it come; `seen` gets
// its text. Any other message box is left alone.
inline void answerBlankSaveQuestion(QMessageBox::StandardButton button = QMessageBox::Yes,
                                    std::vector<SeenMessage>* seen = nullptr, int attempts = 100) {
  QTimer::singleShot(10, qApp, [button, seen, attempts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->text().contains(QStringLiteral("hold no values yet"))) {
      if (attempts > 0) answerBlankSaveQuestion(button, seen, attempts - 1);
      return;
    }
    if (seen) seen->push_back({box->text(), box->windowTitle()});
    if (QAbstractButton* b = box->button(button)) b->click();
  });
}

// Runs `action` as soon as the event loop runs again (inside a command that waits for a dialog).
inline void whenIdle(std::function<void()> action, int delayMs = 0) {
  QTimer::singleShot(delayMs, qApp, std::move(action));
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A press, moves with the left button held, and a release on the pane, at drawing-area x.
inline void dragOnPane(app::ChartPane* pane, int x1, int x2, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPoint origin = pane->contentsRect().topLeft();
  const int y = pane->contentsRect().height() / 2;
  QTest::mousePress(pane, Qt::LeftButton, mods, origin + QPoint(x1, y));
  const int step = x2 >= x1 ? 1 : -1;
  for (int x = x1; x != x2 + step; x += step) {
    const QPointF local = origin + QPoint(x, y);
    QMouseEvent move(QEvent::MouseMove, local, pane->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(pane, &move);
  }
  QTest::mouseRelease(pane, Qt::LeftButton, mods, origin + QPoint(x2, y));
}

}  // namespace xylo::testing

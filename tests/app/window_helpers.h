#pragma once
// Helpers of the desktop tests that drive a whole main window: a small data file, opening a
// file through the labels dialog, answering a modal dialog, reading the marked points and
// closing the window unsaved.

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/frm_main.h"
#include "app/label_form.h"
#include "gui_helpers.h"
#include "workspace/workspace.h"

namespace xylo::testing {

// 96 half-hourly rows of day 152 and 153: DOY, Time (hhmm), Probe, VPD.
inline QByteArray dayFile() {
  QByteArray text = "DOY,Time,Probe,VPD\r\n";
  for (int r = 0; r < 96; ++r) {
    const int day = 152 + r / 48;
    const int hhmm = (r % 48) / 2 * 100 + (r % 2) * 30;
    text += QByteArray::number(day) + "," + QByteArray::number(hhmm) + "," +
            QByteArray::number(0.5 + r / 100.0) + "," + QByteArray::number(r % 7) + "\r\n";
  }
  return text;
}

// Closes the window without the question about unsaved work.
inline void discard(app::frmMain* w) {
  if (!w) return;
  w->dataSet().saveCheck = true;
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `act` on the modal dialog of type T once it shows (the command waits in it meanwhile).
template <typename T>
void whenModal(std::function<void(T*)> act, int attempts = 300) {
  QTimer::singleShot(10, qApp, [act, attempts] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      if (attempts > 0) whenModal<T>(act, attempts - 1);
      return;
    }
    act(dialog);
  });
}

// Answers the labels dialog of `w` with OK, without the automatic detection, once it shows.
inline void answerLabels(app::frmMain* w, int attempts = 300) {
  QTimer::singleShot(10, qApp, [w = QPointer<app::frmMain>(w), attempts] {
    app::labelForm* form = w ? w->labelFrm() : nullptr;
    if (!form || !form->isVisible()) {
      if (w && attempts > 0) answerLabels(w, attempts - 1);
      return;
    }
    if (form->turboCheck()->isChecked()) form->turboCheck()->click();
    form->OKButton()->click();
  });
}

// File > Open of `file` (with the file type `filter`); a foreign file's labels dialog is answered
// with the rows `parameterRows` (1-based) marked as parameter columns and without the automatic
// detection.
inline void openWithParameterColumns(app::frmMain* w, ScriptedDialogs& dialogs, const QString& file,
                                     std::vector<int> parameterRows = {1, 2}, int filter = 3) {
  dialogs.answers.push_back({file, filter});
  whenIdle([w = QPointer<app::frmMain>(w), parameterRows] {
    app::labelForm* form = w ? w->labelFrm() : nullptr;
    if (!form || !form->isVisible()) return;
    for (int row : parameterRows) form->checkBox(row)->click();
    if (form->turboCheck()->isChecked()) form->turboCheck()->click();
    form->OKButton()->click();
  });
  w->mnuFileOpen_Click();
}

// The rows of the first column that hold a point.
inline std::vector<int32_t> pointsOf(const Workspace& ds) {
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < ds.lines; ++r)
    if (ds.points.at(0, r)) rows.push_back(r);
  return rows;
}

}  // namespace xylo::testing

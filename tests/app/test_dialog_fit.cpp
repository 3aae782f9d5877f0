// Every dialog of the desktop within the screen, with every control on it (or in a scroll area
// that reaches it), a Close or Cancel button, and Escape closing it. Run on a 1600 x 1000 screen
// at scale 1 and at scale 2.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/change_form.h"
#include "app/daily_results_form.h"
#include "app/export_chart_form.h"
#include "app/file_type_frm.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/go_to_form.h"
#include "app/import_form.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "app/strip_pane.h"
#include "app/vpd_form.h"
#include "app/zero_flow_form.h"
#include "gui_helpers.h"
#include "io/importer.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// Gathers complaints as strings rather than stopping at the first, so one run names all the
// dialogs that fail. problemsOf measures a dialog that is already laid out and uses
// insideScrollArea to leave out controls that scrolling can reach; shownAndEscaped shows the
// dialog, measures it, then presses Escape. The dialog test feeds one dialog after another through
// that pair and checks the joined list at the end. The two main window tests compare geometries
// directly. The three tests start from openedWindow, which loads a generated day file into a new
// window.
bool insideScrollArea(const QWidget* w, const QWidget* top) {
  // The walk starts at the parent, so a control that is a scroll area itself does not count as
  // inside one, and it stops at `top`, so whatever holds the dialog has no say.
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

// What keeps `dialog` from being used whole on the screen: empty when nothing does.
QStringList problemsOf(QDialog* dialog) {
  QStringList problems;
  // A dialog without an object name is reported by its class name, so that a complaint can still
  // be traced.
  const QString name = dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                      : dialog->objectName();
  const QRect area = dialog->screen()->availableGeometry();
  // The test takes the frame with its title bar, while the message gives the width and height
  // without the frame. A dialog can therefore be reported with a size that by itself would fit.
  if (!area.contains(dialog->frameGeometry()))
    problems << QStringLiteral("%1 at %2,%3 %4x%5 off the screen")
                    .arg(name)
                    .arg(dialog->x())
                    .arg(dialog->y())
                    .arg(dialog->width())
                    .arg(dialog->height());
  bool closes = false;
  for (QWidget* control : dialog->findChildren<QWidget*>()) {
    // findChildren also returns the controls of windows that are children of the dialog; their
    // place says nothing about this dialog, so they are passed over along with hidden controls.
    if (!control->isVisibleTo(dialog) || control->window() != dialog) continue;
    const bool interesting = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                             qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
    // A control in a scroll area may lie outside the dialog's rectangle and still be reached.
    // Skipping it here also means that a Close button inside a scroll area does not count as the
    // way out.
    if (!interesting || insideScrollArea(control, dialog)) continue;
    // A control's own position is relative to its parent, so it is mapped first: a button at 10,5
    // in a group box at 20,100 stands at 30,105 in the dialog.
    const QRect at(control->mapTo(dialog, QPoint(0, 0)), control->size());
    if (!dialog->rect().contains(at))
      problems << QStringLiteral("%1: %2 \"%3\" cut")
                      .arg(name, control->objectName(),
                           qobject_cast<QAbstractButton*>(control)
                               ? qobject_cast<QAbstractButton*>(control)->text()
                               : QString());
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
      // The mnemonic mark goes before the comparison, so "&Close" counts as "Close". The rest must
      // match exactly, case included.
      const QString t = b->text().remove(QLatin1Char('&'));
      if (t == QLatin1String("Close") || t == QLatin1String("Cancel")) closes = true;
    }
  }
  if (!closes) problems << name + QStringLiteral(": no Close or Cancel");
  return problems;
}

// The problems of `dialog` once shown, and whether Escape then hides it.
QStringList shownAndEscaped(QDialog* dialog) {
  // The Options dialog arrives here already open from its menu command; the others are shown now.
  // The events processed next let the layout settle before anything is measured.
  if (!dialog->isVisible()) dialog->show();
  QApplication::processEvents();
  QStringList problems = problemsOf(dialog);
  dialog->activateWindow();
  // Without a focus widget the key goes to the dialog itself. With one, it goes to that control
  // first, and reaches the dialog only if the control lets it pass.
  QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  QTest::keyClick(focus, Qt::Key_Escape);
  QApplication::processEvents();
  if (dialog->isVisible()) {
    problems << QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(": Escape ignored");
    // Hidden by hand so that it does not stand over the next dialog; hiding also ends the loop of
    // a dialog run with exec(), so a menu command waiting on it can return.
    dialog->hide();
  }
  return problems;
}

}  // namespace

class DialogFitTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  // The window has no parent, so the caller has to close it. The day file is written anew on each
  // call, under the same name.
  frmMain* openedWindow(ScriptedDialogs& dialogs) {
    const QString file = dir.filePath(QStringLiteral("days.csv"));
    writeFile(file, dayFile());
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, file);
    return w;
  }

private slots:
  // Window places and sizes are kept in this store, so values from an earlier run would decide
  // where the windows open.
  void initTestCase() { openSettingsStore()->clear(); }

  void theMainWindowFits() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    const QRect area = w->screen()->availableGeometry();
    QApplication::processEvents();
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                               .arg(w->frameGeometry().x())
                                                               .arg(w->frameGeometry().y())
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())
                                                               .arg(area.width())
                                                               .arg(area.height())));
    w->dataSet().saveCheck = true;
    w->close();
  }

  // View > Time Axis and View > Overview on a window as tall as the screen allows: the window
  // stays on the screen, the strips take their room from the charts, the status bar stays.
  void theMainWindowFitsWithTheStrips() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    const QRect area = w->screen()->availableGeometry();
    w->move(area.topLeft());
    // resize() sets the height without the frame, so the frame's share is taken off first. With
    // 1000 available, a frame 530 high and 500 inside it, the window becomes 1000 - 30 - 10 = 960,
    // or 990 with its frame.
    w->resize(w->width(), area.height() - (w->frameGeometry().height() - w->height()) - 10);
    QApplication::processEvents();
    // Taken after the resize has been processed, because it is the height the charts must shrink
    // from and later return to exactly.
    const int chartHeight = w->Picture1[0]->height();
    w->mnuViewTimeAxis_Click();
    w->mnuViewOverview_Click();
    QApplication::processEvents();
    QVERIFY2(area.contains(w->frameGeometry()),
             qPrintable(QStringLiteral("%1 high in %2").arg(w->frameGeometry().height()).arg(area.height())));
    QVERIFY(w->Picture1[0]->height() < chartHeight);
    QVERIFY(w->timeAxisStrip->geometry().bottom() <= w->HScroll1->geometry().top());
    QVERIFY(w->statusBar()->isVisible());
    // The status bar's geometry is in the window's coordinates, hence the comparison with rect()
    // and not with the place on the screen.
    QVERIFY(w->rect().contains(w->statusBar()->geometry()));
    // Both off again: the charts get their room back.
    w->mnuViewOverview_Click();
    // The same two commands switch the strips off again, in reverse order.
    w->mnuViewTimeAxis_Click();
    QApplication::processEvents();
    QCOMPARE(w->Picture1[0]->height(), chartHeight);
    w->dataSet().saveCheck = true;
    w->close();
  }

  void everyDialogFitsAndClosesOnEscape() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    QStringList problems;
    {
      // This dialog belongs to the window and is reused, unlike the ones built below, so the check
      // box set for this test is put back at the end of the block.
      labelForm* form = w->labelFrm();
      form->showModeless();
      problems << shownAndEscaped(form);
      // Escape pressed inside it: in a label's box, on a check box, in a detection field (the key
      // goes to that control, as it does with the focus there).
      form->turboCheck()->setChecked(true);  // the detection fields take keys
      for (QWidget* inside : std::initializer_list<QWidget*>{
               form->labelBox(1), form->checkBox(2), form->findChild<QLineEdit*>(QStringLiteral("vpdBox"))}) {
        // Escape hid the dialog in the round before, so it is shown again for each control.
        form->showModeless();
        QApplication::processEvents();
        inside->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(inside, Qt::Key_Escape);
        QApplication::processEvents();
        if (form->isVisible()) {
          problems << QStringLiteral("labelForm: Escape ignored in ") +
                          QString::fromLatin1(inside->metaObject()->className());
          form->hide();
        }
      }
      form->turboCheck()->setChecked(false);
    }
    {
      // The block destroys the dialog before the next one is built and, as it is a child of the
      // window living on the stack, before the window can go.
      ZeroFlowForm d(*w, w);
      problems << shownAndEscaped(&d);
    }
    {
      QualityControlForm d(w);
      problems << shownAndEscaped(&d);
    }
    {
      FillGapsForm d(w);
      problems << shownAndEscaped(&d);
    }
    {
      DailyResultsForm d(w, *w);
      problems << shownAndEscaped(&d);
    }
    {
      UncertaintyForm d(w, *w);
      problems << shownAndEscaped(&d);
    }
    {
      FileTypeFrm d(w);
      problems << shownAndEscaped(&d);
    }
    {
      GoToForm d(w, 96, true);
      problems << shownAndEscaped(&d);
    }
    {
      VpdForm d(w, {QStringLiteral("DOY"), QStringLiteral("Time"), QStringLiteral("Probe")}, 0, 1);
      problems << shownAndEscaped(&d);
    }
    {
      ExportChartForm d(w, QStringLiteral("Export Chart"));
      problems << shownAndEscaped(&d);
    }
    {
      // The form is given the file's bytes as well as the result of reading them with the same
      // options, so both must come from the same file.
      const std::string bytes =
          readFile(QStringLiteral(XYLOTRACE_FIXTURES "/import/toa5_quoted_iso.dat")).toStdString();
      ImportOptions options;
      SilentProgress progress;
      ImportForm d(w, QStringLiteral("Import Logger File: toa5"), bytes, options,
                   importLoggerFile(bytes, options), progress, false);
      problems << shownAndEscaped(&d);
    }
    {
      // Queued before the command, because the modal dialog holds the command until it is closed.
      // The list is captured by reference, which works because the command returns while this
      // function is still running.
      whenIdle([&problems] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
          problems << shownAndEscaped(d);
      });
      w->mnuToolsOptions_Click();
    }
    // QVERIFY2 leaves the function when it fails; a check after each dialog would keep the later
    // ones from being tried.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    w->dataSet().saveCheck = true;
    w->close();
  }
};

QTEST_MAIN(DialogFitTest)
#include "test_dialog_fit.moc"

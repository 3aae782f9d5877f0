// frmMain: the menu and toolbar commands. Each one calls the procedure of the core that does
// the work, or shows the message of a command that is not there.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>

#include "app/change_form.h"
#include "app/chart_pane.h"
#include "app/file_dialogs.h"
#include "app/forms.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/go_to_form.h"
#include "app/label_form.h"
#include "app/options_form.h"
#include "models/clipboard_text.h"
#include "models/import_window.h"
#include "view/chart.h"
#include "view/go_to.h"
#include "view/interaction.h"
#include "view/viewport.h"
#include "workspace/conversion.h"
#include "workspace/editing.h"

namespace xylo::app {

// Carries out the window's menu and toolbar commands, mostly by passing the shared data set ds_,
// the view view_ or the engine engine_ to a function of the core. Toolbar buttons are looked up by
// key and sent on to the menu handlers, so both ways in share the same checks. Missing data or an
// unfit selection gives a beep, while wrong typed or pasted input gives a text through refuse(),
// and in both cases the handler returns before it changes anything.
void frmMain::showMessage(const QString& text) {
  messages_.ask(ss(text), kAppTitle, Buttons::OK, Icon::None);
}

// ---- File ----

void frmMain::mnuFileNew_Click() {
  newWindow();
}

void frmMain::mnuFileClose_Click() {
  // A file being read or written sets reading_ while events keep running, so a close in that time
  // would take the data away from under the reader or writer.
  if (reading_) return;
  // With saveCheck set there is nothing to ask; otherwise a false answer from savedialog cancels
  // the close, and the side forms stay open.
  if (!ds_.saveCheck && !savedialog(QStringLiteral("Close window:"))) return;
  closeLabelForm();
  closeTypeForm();
  // The question was answered for this close; the closing that follows does not ask again.
  closing_ = true;
  // close() returns false when the window stays open; the flag is then taken back so that the next
  // close asks again.
  if (!close()) closing_ = false;
}

void frmMain::mnuFileSave_Click() {
  saveFile(QStringLiteral("Save:"));
}
void frmMain::mnuFileSaveAs_Click() {
  saveFile(QStringLiteral("Save As:"));
}
void frmMain::mnuFileSaveAll_Click() {
  showMessage(QStringLiteral("Add 'mnuFileSaveAll_Click' code."));
}
void frmMain::mnuFileProperties_Click() {
  showMessage(QStringLiteral("Add 'mnuFileProperties_Click' code."));
}
void frmMain::mnuFilePageSetup_Click() {
  fileDialogs().pageSetup(this, QStringLiteral("Page Setup"));
}
void frmMain::mnuFilePrintPreview_Click() {
  showMessage(QStringLiteral("Add 'mnuFilePrintPreview_Click' code."));
}
void frmMain::mnuFilePrint_Click() {
  if (!ds_.hasData()) {
    messages_.beep();
    return;
  }
  // HighResolution makes the page measure in the printer's own pixels, which is why paintPanes
  // derives its spacing from the font and the page and not from fixed numbers.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(windowTitle());
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter;
  // begin() fails when the device cannot be opened, and painting must not start then.
  if (!painter.begin(&printer)) {
    refuse(messages_, "The printer could not be started.");
    return;
  }
  paintPanes(painter, painter.viewport());
  painter.end();
}

// Lays out the title and, below it, the two panes one above the other, each with a heading line
// and the pane's picture scaled to fit. Works in the units of the painter's device, so any painter
// and page rectangle will do. Returns false, with nothing drawn, when there is no data.
bool frmMain::paintPanes(QPainter& painter, const QRect& page) const {
  if (!ds_.hasData()) return false;
  // Measured for the painter's device, since the same font has far more pixels per line on a
  // printer than on the screen.
  const int lineHeight = QFontMetrics(painter.font(), painter.device()).height();
  int top = page.top();
  painter.drawText(QRect(page.left(), top, page.width(), lineHeight), Qt::AlignLeft, windowTitle());
  top += lineHeight * 3 / 2;
  // With a page from 0 to 999 and lines of 20, top is 30 here and each pane gets (999 - 30) / 2 =
  // 484.
  const int paneSpace = (page.bottom() - top) / 2;
  for (int i = 0; i < 2; ++i) {
    const QImage& picture = Picture1[i]->picture();
    const QString heading = QStringLiteral("%1 %2    Max %3    Min %4")
                                .arg(i == 0 ? QStringLiteral("Top:") : QStringLiteral("Bottom:"),
                                     varList[i]->currentText(), maxLabel[i]->text(), minLabel[i]->text());
    painter.drawText(QRect(page.left(), top, page.width(), lineHeight), Qt::AlignLeft, heading);
    // One line goes to the heading and one stays blank below the picture: of 484 with lines of 20,
    // the picture may use 444.
    const QRect room(page.left(), top + lineHeight, page.width(), paneSpace - lineHeight * 2);
    // On a very small page the room can be zero or negative; the heading is still printed and the
    // pane keeps its space.
    if (!picture.isNull() && room.height() > 0) {
      // Keeps the proportions: an 800 x 400 picture in a room of 1000 x 444 becomes 888 x 444.
      const QSize size = picture.size().scaled(room.size(), Qt::KeepAspectRatio);
      const QRect target(room.topLeft(), size);
      painter.drawImage(target, picture);
      painter.drawRect(target);
    }
    top += paneSpace;
  }
  return true;
}
void frmMain::mnuFileSend_Click() {
  showMessage(QStringLiteral("Add 'mnuFileSend_Click' code."));
}

// Closes the other loaded forms from the end of the list to its start, and this window last. The
// list is copied into QPointers first because closing one form may destroy others; a destroyed
// form then reads as null and is skipped instead of being called.
void frmMain::mnuFileExit_Click() {
  const QString mine = windowTitle();
  const std::vector<QWidget*> forms = loadedForms();
  std::vector<QPointer<QWidget>> others;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (*it != this) others.emplace_back(*it);
  }
  for (const QPointer<QWidget>& w : others) {
    if (w && w->windowTitle() != mine) w->close();
  }
  close();
}

// ---- Edit ----

void frmMain::mnuEditUndo_Click() {
  if (!ds_.undo.valid) return;
  // Added columns need their own way back, because the column lists change with them;
  // columnsChanged runs whether or not the removal worked, while other edits go through
  // undoCommand.
  if (ds_.undo.addedColumns > 0) {
    // Columns joined from a file or computed: taken away again.
    if (!undoAddedColumns(ds_)) {
      // A history that could not be applied is replaced by a fresh one, so the same failing step
      // is not tried again.
      ds_.undo = UndoHistory{};
      messages_.beep();
    }
    columnsChanged();
    return;
  }
  undoCommand(ds_, engine_);
  showUndoCaption();
}

void frmMain::mnuEditCut_Click() {
  // Checked before the copy, so that an unfit selection neither reaches the clipboard nor gets as
  // far as the deletion.
  if (!ds_.hasData() || !ds_.selectionFits()) {
    messages_.beep();
    return;
  }
  // The copy has to come first, as it reads the values that the next call deletes.
  mnuEditCopy_Click();
  mnuToolsDelete_Click();
}
void frmMain::mnuEditCopy_Click() {
  // No data and nothing to copy both end as an empty text, which beeps and leaves the clipboard as
  // it was.
  const std::string text = ds_.hasData() ? selectionCopyText(ds_, engine_.locale) : std::string();
  if (text.empty()) {
    messages_.beep();
    return;
  }
  QApplication::clipboard()->setText(labelText(text));
}
// Replaces the selected rows with numbers from the clipboard, all or nothing: the text must parse,
// and it must hold exactly as many values as there are selected rows. pasteValues is reached after
// both checks have passed.
void frmMain::mnuEditPaste_Click() {
  if (!ds_.hasData() || !ds_.selectionFits()) {
    messages_.beep();
    return;
  }
  const PastedNumbers pasted =
      parsePastedNumbers(ss(QApplication::clipboard()->text()), engine_.locale, ds_.blank);
  if (!pasted.ok) {
    refuse(messages_, pasted.message);
    return;
  }
  // Both ends belong to the selection: rows 10 to 14 make 14 - 10 + 1 = 5. The arithmetic is done
  // in 64 bits, so a wide range cannot overflow.
  const int64_t rows = int64_t(ds_.selEnd) - ds_.selStart + 1;
  if (int64_t(pasted.values.size()) != rows) {
    refuse(messages_, pasteCountMismatchText(pasted.values.size(), rows));
    return;
  }
  pasteValues(ds_, pasted.values, engine_);
}
void frmMain::mnuEditClear_Click() {
  xylo::mnuEditClear_Click(view_);
}
void frmMain::mnuEditSelectAll_Click() {
  xylo::mnuEditSelectAll_Click(view_);
}

void frmMain::mnuEditGoTo_Click() {
  if (!ds_.hasData() || ds_.lines <= 0) {
    messages_.beep();
    return;
  }
  GoToForm form(this, ds_.lines, canGoToDayAndTime(ds_));
  if (form.exec() != QDialog::Accepted) return;
  if (form.rowChoice->isChecked()) {
    const auto row = parseLocaleNumber(ss(form.rowBox->text()), engine_.locale);
    // Rejects text that is no number, fractions such as 2.5 and rows outside the data. The range
    // is tested before the cast to int32_t below, which would be undefined for a value too large.
    if (!row || *row != std::floor(*row) || *row < 1 || *row > ds_.lines) {
      refuse(messages_, "The row must be a whole number from 1 to " + std::to_string(ds_.lines) + ".");
      return;
    }
    // The dialog counts rows from 1 and the view from 0, so a typed 1 goes to row 0.
    goToRow(view_, int32_t(*row) - 1);
  } else {
    const auto day = parseLocaleNumber(ss(form.dayBox->text()), engine_.locale);
    const QString timeText = form.timeBox->text().trimmed();
    // An empty time box counts as 0, the start of the day; other text must parse as a number.
    const auto time =
        timeText.isEmpty() ? std::optional<double>(0) : parseLocaleNumber(ss(timeText), engine_.locale);
    if (!day) {
      refuse(messages_, "The day must be a number, the day of the year as in the date column.");
      return;
    }
    // minutesOfDay serves here as a test alone; the search below is given the time as typed, in
    // hhmm.
    if (!time || !minutesOfDay(*time)) {
      refuse(messages_, "The time must be a time of day as hhmm, for example 1430.");
      return;
    }
    const auto row = rowAtOrAfter(ds_, *day, *time);
    if (!row) {
      refuse(messages_, "No row lies at or after that day and time.");
      return;
    }
    // rowAtOrAfter already counts from 0, so nothing is subtracted here.
    goToRow(view_, *row);
  }
  focusChart();
}

// ---- View ----

void frmMain::mnuViewToolbar_Click() {
  QAction* a = item(QStringLiteral("mnuViewToolbar"));
  // The handler flips the mark itself and the bar follows the mark, which keeps the two in step.
  a->setChecked(!a->isChecked());
  tbToolBar->setVisible(a->isChecked());
}

void frmMain::mnuViewStatusBar_Click() {
  QAction* a = item(QStringLiteral("mnuViewStatusBar"));
  a->setChecked(!a->isChecked());
  sbStatusBar->setVisible(a->isChecked());
}

void frmMain::mnuViewZoomIn_Click() {
  // A disabled menu item does not stop a direct call of this handler, so the state is tested here
  // as well.
  if (!item(QStringLiteral("mnuViewZoomIn"))->isEnabled()) return;
  // The flag covers just this synchronous call and has to be down again before the next event is
  // handled.
  navigating_ = true;
  xylo::mnuViewZoomIn_Click(view_);
  navigating_ = false;
}

void frmMain::mnuViewZoomOut_Click() {
  if (!item(QStringLiteral("mnuViewZoomOut"))->isEnabled()) return;
  navigating_ = true;
  xylo::mnuViewZoomOut_Click(view_);
  navigating_ = false;
}

void frmMain::mnuViewRefresh_Click() {
  redraw(0, false);
  redraw(1, false);
}

void frmMain::mnuViewLabels_Click() {
  labelButton_Click();
}
void frmMain::mnuViewWebBrowser_Click() {
  showMessage(QStringLiteral("Add 'mnuViewWebBrowser_Click' code."));
}

// ---- Tools ----

void frmMain::mnuToolsMode_Click() {
  xylo::mnuToolsMode_Click(view_);
}
void frmMain::mnuToolsView_Click() {
  viewButton_Click();
}
void frmMain::mnuToolsInterpolate_Click() {
  interpolateCommand(ds_, engine_);
}
void frmMain::mnuToolsConvert_Click() {
  convertCommand(ds_, engine_);
}
void frmMain::mnuToolsDelete_Click() {
  deleteSelectionCommand(ds_, engine_);
}
void frmMain::mnuToolsBreak_Click() {
  xylo::mnuToolsBreak_Click(view_);
}
void frmMain::mnuToolsRecalculateSelection_Click() {
  recalculateSelectionCommand(ds_, engine_);
}
void frmMain::mnuToolsRecalculate_Click() {
  recalculateCurrentCommand(ds_, engine_);
}
void frmMain::mnuToolsRecalculateAll_Click() {
  recalculateAllCommand(ds_, engine_);
}
void frmMain::mnuToolsOptions_Click() {
  frmOptions::open(this, false);
}

// ---- Help ----

void frmMain::mnuHelpContents_Click() {
  messages_.ask("Unable to display Help Contents. There is no Help associated with this project.",
                ss(windowTitle()), Buttons::OK, Icon::Information);
}

void frmMain::mnuHelpSearchForHelpOn_Click() {
  mnuHelpContents_Click();
}

void frmMain::mnuHelpAbout_Click() {
  frmSplash about(this);
  about.tag = QStringLiteral("1");
  about.exec();
  about.tag.clear();
}

// ---- toolbar and buttons ----

void frmMain::tbToolBar_ButtonClick(QAction* button) {
  if (!button) return;
  const QString key = button->property("key").toString();
  if (key == QLatin1String("New")) {
    mnuFileNew_Click();
  } else if (key == QLatin1String("Open")) {
    mnuFileOpen_Click();
  } else if (key == QLatin1String("Save")) {
    // While Save is disabled the button falls back to Save As.
    if (item(QStringLiteral("mnuFileSave"))->isEnabled()) {
      mnuFileSave_Click();
    } else {
      mnuFileSaveAs_Click();
    }
  } else if (key == QLatin1String("Print")) {
    mnuFilePrint_Click();
  } else if (key == QLatin1String("Cut")) {
    mnuEditCut_Click();
  } else if (key == QLatin1String("Copy")) {
    mnuEditCopy_Click();
  } else if (key == QLatin1String("Paste")) {
    mnuEditPaste_Click();
  } else if (key == QLatin1String("Mode")) {
    // As Tools > Mode Change, which is disabled without data and in the automatic mode.
    if (item(QStringLiteral("mnuToolsMode"))->isEnabled()) {
      mnuToolsMode_Click();
    } else {
      messages_.beep();
    }
  } else if (key == QLatin1String("Bold") || key == QLatin1String("Italic") ||
             key == QLatin1String("Underline") || key == QLatin1String("Align Left") ||
             key == QLatin1String("Center") || key == QLatin1String("Align Right")) {
    // Hidden: they have no meaning for a chart.
    showMessage(QStringLiteral("Add '%1' button code.").arg(key));
  }
  // Any other key does nothing.
}

void frmMain::convButton_Click() {
  // Calls convertSelection directly, where Tools > Convert goes through convertCommand.
  convertSelection(ds_, engine_);
}
void frmMain::viewButton_Click() {
  xylo::switchShownPlane(view_);
}
void frmMain::eqButton_Click() {
  frmOptions::open(this, true);
}

void frmMain::labelButton_Click() {
  if (!ds_.hasData()) return;
  // labelFrm_ turns null when its form is destroyed. If either the form or the flag is missing,
  // what remains is deleted and a new form made, so the window does not end up with two; deleting
  // null does nothing.
  if (!labelFrm_ || !ds_.haveLabelForm) {
    delete labelFrm_.data();
    labelFrm_ = new labelForm(this);
    ds_.haveLabelForm = true;
  }
  labelFrm_->showModeless();
}

void frmMain::closeChangeForm() {
  changeForm::unload(this);
}

}  // namespace xylo::app

// frmMain: the Open and Save commands around the core's reader and writer: the file dialogs,
// the busy pointer, the charts held still during a read, the labels dialog after a foreign file,
// the save-contents dialog, the enabling of the menus.

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstring>

#include "app/chart_pane.h"
#include "app/file_type_frm.h"
#include "app/forms.h"
#include "app/frm_main.h"
#include "app/frm_main_host.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/startup.h"
#include "io/file_types.h"
#include "io/writer.h"
#include "models/column_kinds.h"
#include "models/open_file.h"
#include "models/open_type.h"
#include "models/save_choice.h"
#include "models/settings_keys.h"
#include "view/chart.h"
#include "view/interaction.h"
#include "view/viewport.h"
#include "workspace/work_record.h"

namespace xylo::app {
namespace {

// Opens and saves data files around the core's reader and writer. An open runs from
// mnuFileOpen_Click or openPath into openFile, which freezes the panes and reads, and then into
// finishRead, which fills the lists and releases the window. A save runs in saveFile: contents,
// name, data file, then the recipe beside it. Events keep running during this work, so reading_
// makes a second open or save return at once, and it must be cleared when the work ends.
const QString kOpenFilter = QString::fromStdString(openDialogFilter());
const QString kSaveFilter = QString::fromStdString(saveDialogFilter());

// The core takes paths as bytes in the file system's encoding; displayPath is the way back for
// captions and dialogs.
std::string localPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}
QString displayPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

void frmMain::mnuFileOpen_Click() {
  if (reading_) return;
  // The question is asked when a file is loaded, seen by the filled list, and saveCheck is not
  // set. A refusal leaves the loaded file untouched.
  if (varList[0]->count() > 0 && !ds_.saveCheck && !savedialog(QStringLiteral("Open new file:"))) return;
  // The dialog starts in the folder the last open read from.
  const QString folder = qs(settingText(settingsStore(), SettingId::LastFolder));
  // The slash at the end marks the start path as a folder, not as a file name to preselect. An
  // empty setting stays empty, as a lone slash would mean the root.
  const FileChoice start{folder.isEmpty() ? QString() : folder + QLatin1Char('/'),
                         lastOpenType(settingsStore())};
  FileChoice choice = fileDialogs().openFile(this, QStringLiteral("Open"), kOpenFilter, start);
  if (choice.path.isEmpty()) return;
  // Stored before the read, so the folder is remembered even when the open fails.
  saveSetting(settingsStore(), SettingId::LastFolder, ss(QFileInfo(choice.path).absolutePath()));
  // The type may differ from the one picked in the dialog; openFile takes the delimiter from it,
  // so it has to be settled first.
  choice.filterIndex = openTypeFor(localPath(choice.path), choice.filterIndex, "Open", messages_);
  keepOpenType(settingsStore(), choice.filterIndex);
  lastDialog_ = choice;
  openFile(choice);
}

void frmMain::openPath(const QString& path) {
  if (reading_) return;
  if (varList[0]->count() > 0 && !ds_.saveCheck && !savedialog(QStringLiteral("Open new file:"))) return;
  // No dialog was shown, so the type comes from the path, and the stored folder and type are left
  // alone.
  lastDialog_ = FileChoice{path, openFilterForPath(path)};
  openFile(lastDialog_);
}

void frmMain::openFile(const FileChoice& choice) {
  // Kept so that a failed read can put the window back as it was.
  const QString oldCaption = windowTitle();
  const QString oldStatus = statusText();
  const Qt::CursorShape oldPanePointer = paneCursor_;
  const bool oldLineMode = ds_.lineMode;

  QString caption = QString::fromLatin1(kAppTitle) + QStringLiteral(": ") + choice.path;
  setWindowTitle(setcaption(caption));
  setBusy(true);
  setStatusPanel(1, QStringLiteral("Setting up memory"));

  // The charts and the scroll bar hold still while the table is read; events keep running.
  reading_ = true;
  edgeTimer_->stop();
  view_.edge.cancel();
  Picture1[0]->setEnabled(false);
  Picture1[1]->setEnabled(false);
  HScroll1->setEnabled(false);

  OpenOptions options;
  options.delim = delimiterForOpenFilter(choice.filterIndex);
  options.locale = engine_.locale;
  const OpenResult result =
      openDataFile(ds_, localPath(choice.path), options, messages_, *progress_, settingsStore());

  if (!result.ok) {
    reading_ = false;
    setWindowTitle(oldCaption);
    setStatusPanel(1, oldStatus);
    setBusy(false);
    setPanePointer(oldPanePointer);
    // Taken from the stored flags and not simply set to true, because the panes may have been
    // disabled before this open.
    for (int i = 0; i < 2; ++i) Picture1[i]->setEnabled(ds_.pane[i].enabled);
    HScroll1->setEnabled(ds_.scroll.enabled);
    return;
  }

  finishRead(result.foreign, oldLineMode);
}

// Brings the window up to date after a successful read. reading_ is still set on entry and stays
// so through the labels dialog, so no other open can start while that waits.
void frmMain::finishRead(bool foreign, bool oldLineMode) {
  // A-finish. The window's busy pointer goes off when the rows are read.
  setBusy(false);
  resetQualityMarks();
  rowLabel->setText(QString::number(ds_.lines));
  ds_.listsShowLabels = true;  // an open fills both lists with the labels, whatever "show" says
  showColumnLists();
  showUndoCaption();
  closeLabelForm();
  // The labels form of the previous file was closed just above; the new file gets a new one, even
  // if it is not shown now.
  labelFrm_ = new labelForm(this);
  ds_.haveLabelForm = true;
  if (foreign) {
    // showAndWait lets events run, so the window may be destroyed while it waits. The guarded
    // pointer is then null, and no member may be touched any more.
    QPointer<frmMain> self(this);
    labelFrm_->showAndWait();
    if (!self) return;
  }

  reading_ = false;
  labelButton->setEnabled(true);
  ds_.scroll.min = 0;
  ds_.pane[0].enabled = ds_.pane[1].enabled = true;
  ds_.scroll.enabled = true;
  // Called after the range start and the enabled flags are set in ds_, and before showScroll
  // brings the bar up to date.
  scrollset(view_);
  Picture1[0]->setEnabled(true);
  Picture1[1]->setEnabled(true);
  showScroll();

  for (const char* name : {"mnuToolsMode", "mnuToolsView", "mnuToolsConvert", "mnuToolsDelete",
                           "mnuToolsBreak", "mnuToolsInterpolate", "mnuToolsRecalculateSelection",
                           "mnuToolsRecalculate", "mnuToolsRecalculateAll", "mnuEditClear",
                           "mnuEditSelectAll", "mnuViewLabels", "mnuFileAddColumns", "mnuToolsAddVpd"}) {
    item(QString::fromLatin1(name))->setEnabled(true);
  }
  // The automatic detection of the labels dialog freezes the pointer modes.
  if (ds_.automaticMode) item(QStringLiteral("mnuToolsMode"))->setEnabled(false);
  updateZoomMenus(view_);

  // The pointer mode from before the read is put back before showPointerMode displays it.
  ds_.lineMode = oldLineMode;
  showPointerMode(view_);
  showOpenedView(view_);

  item(QStringLiteral("mnuFileSave"))->setEnabled(true);
  item(QStringLiteral("mnuFileSaveAs"))->setEnabled(true);
  toolButtons[QStringLiteral("Save")]->setEnabled(true);
  // With no name kept, the next name dialog proposes one derived from the opened file.
  ds_.saveName.clear();

  const auto [upper, lower] = openedPaneColumns(ds_);
  const int shown[2] = {upper, lower};
  for (int i = 0; i < 2; ++i) {
    // A column the list does not have falls back to the first entry, and an empty list to none:
    // with 5 entries, 3 stays 3, 7 becomes 0. Setting the index does not send activated, so
    // varListChange is called by hand.
    varList[i]->setCurrentIndex(varList[i]->count() > shown[i] ? shown[i] : varList[i]->count() > 0 ? 0 : -1);
    varListChange(i);
  }
}

// saveType is both the caption of the dialogs and the switch between the commands, so its text
// must match the "Save As:" compared below.
void frmMain::saveFile(const QString& saveType) {
  if (reading_ || !ds_.hasData()) return;

  if (!ds_.haveTypeForm || !typeFrm_) typeFrm_ = new FileTypeFrm(this);
  QPointer<FileTypeFrm> form = typeFrm_;
  form->showForSave();
  waitUntilHidden(form);
  // The form may have been destroyed during the wait; that, or any result but OK, ends the save
  // with nothing written.
  if (!form || form->result() != QLatin1String("OK")) return;
  const SaveContents contents = form->model().contents();
  if (!confirmSaveOfBlankPlanes(ds_, contents, ss(saveType), messages_)) return;

  if (saveAsksForName(ds_, saveType == QLatin1String("Save As:"))) {
    FileChoice start = lastDialog_;
    start.path = ds_.saveName.empty()
                     ? displayPath(proposedSaveName(ds_, localPath(start.path), start.filterIndex))
                     : displayPath(ds_.saveName);
    const FileChoice choice = fileDialogs().saveFile(this, saveType, kSaveFilter, start);
    if (choice.path.isEmpty()) return;
    const std::string typed = localPath(choice.path);
    // Both the typed name and the name with the extension of the chosen type are passed, since
    // they can differ.
    if (!confirmSaveTarget(ds_, typed, forceExtension(typed, choice.filterIndex), ss(saveType), messages_))
      return;
    const std::string& chosen = takeSaveChoice(ds_, typed, choice.filterIndex);
    lastDialog_ = FileChoice{displayPath(chosen), choice.filterIndex};
  }

  setBusy(true);
  reading_ = true;  // no second save or open while this one writes
  const QString longDate = QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat);
  const bool ok = writeDataFile(ds_, ds_.saveName, saveDelimiter(ds_), contents, ss(longDate), engine_.locale,
                                messages_, *progress_);
  reading_ = false;
  if (ok) {
    // The recipe beside the file, whole or not at all like the file itself.
    ds_.work.output = ds_.saveName;
    ds_.work.outputDelim = saveDelimiter(ds_);
    ds_.work.contents = contents;
    ds_.work.headerDate = ss(longDate);
    int error = 0;
    const std::string stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    // A recipe that cannot be written is reported, but ok stays true and the data file still
    // counts as saved. The replay notes are shown when the recipe was written.
    if (!writeRecipeBeside(ds_, ds_.saveName, stamp, &error))
      showMessage(qs(recipePathBeside(ds_.saveName) + ": " + std::strerror(error)));
    else if (const std::string notes = replayNotesText(ds_); !notes.empty())
      showMessage(qs(notes));
  }
  if (ok) {
    QString caption = QString::fromLatin1(kAppTitle) + QStringLiteral(": ") + displayPath(ds_.saveName);
    setWindowTitle(setcaption(caption));
  }
  setBusy(false);
  // Runs after a failed write too, with ok telling which it was.
  saveFinished(ds_, ok);
  saveStateChanged();
}

}  // namespace xylo::app

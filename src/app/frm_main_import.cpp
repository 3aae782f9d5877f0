// frmMain: logger files imported as they come (File > Import Logger File..., a file dropped on the
// window), a second file's columns joined on time (File > Add Columns From File...) and a VPD
// column (Tools > Add VPD Column...), around the importer and the import dialog. The first read
// runs on a worker thread with its progress in the status bar; the window stays responsive.

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include "app/forms.h"
#include "app/frm_main.h"
#include "app/frm_main_host.h"
#include "app/import_form.h"
#include "app/import_runner.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/startup.h"
#include "app/vpd_form.h"
#include "io/file_bytes.h"
#include "models/import_dialog.h"
#include "models/import_window.h"
#include "models/label_dialog.h"
#include "view/interaction.h"

namespace xylo::app {
namespace {

const QString kImportFilter = QStringLiteral(
    "Logger files (*.dat;*.csv;*.txt;*.tsv;*.asc;*.prn)|*.dat;*.csv;*.txt;*.tsv;*.asc;*.prn|All Files "
    "(*.*)|*.*");
const QString kImportTitle = QStringLiteral("Import Logger File");
const QString kAddColumnsTitle = QStringLiteral("Add Columns From File");

std::string localPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The first local file of a drag, empty when there is none.
QString droppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  return {};
}

// The window's progress without its row counter: while the import dialog reads the file again,
// the counter keeps the series' rows instead of the previewed file's.
class DialogProgress : public Progress {
public:
  explicit DialogProgress(Progress& window) : window_(window) {}
  void status(const std::string& text) override { window_.status(text); }
  std::string currentStatus() const override { return window_.currentStatus(); }
  void processEvents() override { window_.processEvents(); }
  bool cancelRequested() override { return window_.cancelRequested(); }

private:
  Progress& window_;
};

}  // namespace

void frmMain::mnuFileImport_Click() {
  if (reading_) return;
  if (varList[0]->count() > 0 && !ds_.saveCheck && !savedialog(QStringLiteral("Import logger file:"))) return;
  const FileChoice choice = fileDialogs().openFile(this, kImportTitle, kImportFilter, FileChoice{});
  if (choice.path.isEmpty()) return;
  importPath(choice.path);
}

bool frmMain::runImportDialog(const QString& path, const QString& title, ImportOptions options, bool joining,
                              ImportedTable& table) {
  // OK keeps "Write units into the labels line" in the settings store, where the caller reads it.
  FileBytes bytes;
  if (!bytes.load(localPath(path))) {
    showMessage(qs(bytes.error()));
    return false;
  }
  options.blank = ds_.blank;
  if (joining) options.fillGaps = false;
  const QString oldStatus = statusText();
  const QString name = QFileInfo(path).fileName();
  reading_ = true;  // no second open, import or save, and the window stays open, while this runs
  setBusy(true);
  setStatusPanel(1, QStringLiteral("Reading ") + name);
  ImportResult first = runImport(bytes.bytes(), options, *progress_);
  setBusy(false);
  setStatusPanel(1, oldStatus);
  rowLabel->setText(QString::number(ds_.lines));  // the row counter of the read showed there
  DialogProgress dialogProgress(*progress_);
  ImportForm form(this, title + QStringLiteral(": ") + name, bytes.bytes(), options, std::move(first),
                  dialogProgress, joining);
  const bool ok = form.exec() == QDialog::Accepted;
  reading_ = false;
  setStatusPanel(1, oldStatus);
  rowLabel->setText(QString::number(ds_.lines));  // the row counter of the reads showed there
  if (!ok) return false;
  if (!joining) {
    importOptions_ = form.options();
    importSolarTime_ = form.solarShiftButton->isChecked();
  }
  table = form.takeTable();
  return true;
}

void frmMain::importPath(const QString& path) {
  if (reading_) return;
  ImportOptions options = importOptions_;
  options.timestampColumn = -1;  // another file, other columns
  ImportedTable table;
  if (!runImportDialog(path, kImportTitle, options, false, table)) return;

  const bool oldLineMode = ds_.lineMode;
  setBusy(true);
  std::optional<ReadMessage> refused = adoptImport(ds_, std::move(table), localPath(path), settingsStore(), 0,
                                                   unitsIntoLabelsChoice(settingsStore()));
  if (refused) {
    setBusy(false);
    showMessage(qs(refused->text));
    return;
  }
  if (ds_.work.import) ds_.work.import->options = importOptions_;
  ds_.clock = ClockBasis{importOptions_.shiftMinutes, importSolarTime_};
  QString caption = QString::fromLatin1(kAppTitle) + QStringLiteral(": ") + path;
  setWindowTitle(setcaption(caption));
  lastDialog_ = FileChoice{path, lastDialog_.filterIndex};
  setStatusPanel(1, qs(modeStatusText(ds_)));
  reading_ = true;
  edgeTimer_->stop();
  view_.edge.cancel();
  finishRead(true, oldLineMode);
}

void frmMain::mnuFileAddColumns_Click() {
  if (reading_ || !ds_.hasData()) return;
  const FileChoice choice = fileDialogs().openFile(this, kAddColumnsTitle, kImportFilter, FileChoice{});
  if (choice.path.isEmpty()) return;
  ImportOptions options = importOptions_;
  options.timestampColumn = -1;
  ImportedTable table;
  if (!runImportDialog(choice.path, kAddColumnsTitle, options, true, table)) return;
  // The work's record names the joined file by its bytes, as it does the input.
  FileBytes bytes;
  const std::string path = localPath(choice.path);
  const std::string_view joined = bytes.load(path) ? bytes.bytes() : std::string_view();
  auto result = addColumnsFromImport(ds_, table, 0, unitsIntoLabelsChoice(settingsStore()), path, joined);
  if (auto* refused = std::get_if<ReadMessage>(&result)) {
    showMessage(qs(refused->text));
    return;
  }
  columnsChanged();
  showMessage(qs(joinReportText(std::get<JoinReport>(result))));
}

void frmMain::mnuToolsAddVpd_Click() {
  if (reading_ || !ds_.hasData()) return;
  QStringList labels;
  for (int c = 0; c < ds_.columns; ++c) labels << labelText(columnLabel(ds_, std::size_t(c)));
  const auto [temperature, humidity] = guessVpdInputs(ds_);
  VpdForm form(this, labels, temperature, humidity);
  if (form.exec() != QDialog::Accepted) return;
  if (addVpdToWindow(ds_, form.temperatureColumn(), form.humidityColumn()) < 0) {
    showMessage(
        QStringLiteral("The VPD column could not be added: the table holds as many columns as it "
                       "can, or the memory ran out."));
    return;
  }
  columnsChanged();
}

void frmMain::columnsChanged() {
  showColumnLists();
  if (labelFrm_) {
    const bool shown = labelFrm_->isVisible();
    closeLabelForm();
    labelFrm_ = new labelForm(this);
    ds_.haveLabelForm = true;
    if (shown) labelFrm_->showModeless();
  }
  for (int i = 0; i < 2; ++i) {
    const int chosen = ds_.pane[i].chosen;
    varList[i]->setCurrentIndex(chosen >= 0 && chosen < varList[i]->count() ? chosen : 0);
    varListChange(i);
  }
  showUndoCaption();
  saveStateChanged();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!reading_ && !droppedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void frmMain::dropEvent(QDropEvent* event) {
  const QString path = droppedFile(event->mimeData());
  if (reading_ || path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // After the drop has finished: the import waits in dialogs.
  QTimer::singleShot(0, this, [this, path] {
    if (reading_) return;
    if (varList[0]->count() > 0 && !ds_.saveCheck && !savedialog(QStringLiteral("Import logger file:")))
      return;
    importPath(path);
  });
}

}  // namespace xylo::app

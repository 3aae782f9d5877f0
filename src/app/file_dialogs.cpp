/*
 * Runs Qt's file and page set-up dialogs behind the FileDialogs interface. Opening and saving
 * share one routine: it turns the filter list into name filters and suffixes, presets the dialog
 * from the starting choice, runs it modally and returns the path with a 1-based filter index.
 * Callers reach the dialogs through fileDialogs(), which hands out the installed object or, when
 * there is none, a Qt one that lives as long as the program.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

#include "models/file_filters.h"

namespace xylo::app {
namespace {

class QtFileDialogs : public FileDialogs {
public:
  FileChoice openFile(QWidget* parent, const QString& title, const QString& filters,
                      const FileChoice& start) override {
    return run(parent, title, filters, start, QFileDialog::AcceptOpen);
  }
  FileChoice saveFile(QWidget* parent, const QString& title, const QString& filters,
                      const FileChoice& start) override {
    return run(parent, title, filters, start, QFileDialog::AcceptSave);
  }
  void pageSetup(QWidget* parent, const QString& title) override {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    dialog.exec();
  }

private:
  FileChoice run(QWidget* parent, const QString& title, const QString& filters, const FileChoice& start,
                 QFileDialog::AcceptMode mode) {
    // Qt finds a filter's patterns in the last parentheses of its name.
    QStringList names;
    for (const FileFilter& f : parseFileFilters(filters.toStdString())) {
      names << QString::fromStdString(dialogFilterName(f));
    }
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(names);
    QStringList suffixes;
    // Parsed from the same text in the same order as the names, so one index serves both lists.
    for (const FileFilter& f : parseFileFilters(filters.toStdString())) {
      suffixes << QString::fromStdString(defaultSuffix(f));
    }
    auto useSuffixOf = [&](const QString& name) {
      const qsizetype i = names.indexOf(name);
      if (mode == QFileDialog::AcceptSave && i >= 0) dialog.setDefaultSuffix(suffixes[i]);
    };
    // This signal reports a choice made by the user; the preset filter below therefore sets its
    // suffix by a direct call.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useSuffixOf);
    if (start.filterIndex >= 1 && start.filterIndex <= names.size()) {
      dialog.selectNameFilter(names[start.filterIndex - 1]);
      useSuffixOf(names[start.filterIndex - 1]);
    }
    if (!start.path.isEmpty()) {
      const QFileInfo info(start.path);
      dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
    // Still has its empty path if the dialog is cancelled.
    FileChoice choice;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
    choice.path = dialog.selectedFiles().first();
    // The third filter is found at 2 and returned as 3; a name that is not in the list counts as
    // the first filter.
    const int index = int(names.indexOf(dialog.selectedNameFilter()));
    choice.filterIndex = index >= 0 ? index + 1 : 1;
    return choice;
  }
};

FileDialogs* installed = nullptr;

}  // namespace

FileDialogs& fileDialogs() {
  static QtFileDialogs qtDialogs;
  return installed ? *installed : qtDialogs;
}

void setFileDialogs(FileDialogs* dialogs) {
  installed = dialogs;
}

}  // namespace xylo::app

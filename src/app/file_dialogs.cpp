#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

namespace xylo::app {
namespace {

// Qt finds a filter's patterns in the last parentheses of its name, so the patterns are added
// there unless the description already ends with exactly them.
QString qtFilterName(const FileFilter& f) {
  QString patterns = f.patterns;
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  const QString tail = QStringLiteral("(") + patterns + QStringLiteral(")");
  if (f.description.endsWith(tail)) return f.description;
  return f.description + QStringLiteral(" ") + tail;
}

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
    const auto list = parseFilterList(filters);
    QStringList names;
    for (const auto& f : list) names << qtFilterName(f);
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(names);
    if (start.filterIndex >= 1 && start.filterIndex <= names.size()) {
      dialog.selectNameFilter(names[start.filterIndex - 1]);
    }
    if (!start.path.isEmpty()) {
      const QFileInfo info(start.path);
      dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
    FileChoice choice;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
    choice.path = dialog.selectedFiles().first();
    const int index = int(names.indexOf(dialog.selectedNameFilter()));
    choice.filterIndex = index >= 0 ? index + 1 : 1;
    return choice;
  }
};

FileDialogs* installed = nullptr;

}  // namespace

std::vector<FileFilter> parseFilterList(const QString& list) {
  std::vector<FileFilter> out;
  const QStringList parts = list.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
  return out;
}

FileDialogs& fileDialogs() {
  static QtFileDialogs qtDialogs;
  return installed ? *installed : qtDialogs;
}

void setFileDialogs(FileDialogs* dialogs) {
  installed = dialogs;
}

}  // namespace xylo::app

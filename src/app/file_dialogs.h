#pragma once
// The common file dialogs behind a seam, so that tests can answer them: open and save with a title,
// a filter list in the form "description|pattern|..." (models/file_filters.h), the chosen filter's
// 1-based index, and an empty path on Cancel; and the print set-up dialog.

#include <QString>
#include <vector>

class QWidget;

namespace xylo::app {

struct FileChoice {
  QString path;         // empty = Cancel
  int filterIndex = 1;  // 1-based
};

class FileDialogs {
public:
  virtual ~FileDialogs() = default;
  // `start` is the file name and type the dialog starts with.
  virtual FileChoice openFile(QWidget* parent, const QString& title, const QString& filters,
                              const FileChoice& start) = 0;
  // Asks before replacing an existing file; a name typed without an extension gets the chosen
  // type's.
  virtual FileChoice saveFile(QWidget* parent, const QString& title, const QString& filters,
                              const FileChoice& start) = 0;
  virtual void pageSetup(QWidget* parent, const QString& title) = 0;
};

// The dialogs in use: the Qt ones unless a test installed others.
FileDialogs& fileDialogs();
// Installs `dialogs` (not owned); null restores the Qt dialogs.
void setFileDialogs(FileDialogs* dialogs);

}  // namespace xylo::app

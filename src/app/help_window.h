#pragma once
// Help inside the program: the user guide (the Markdown pages of docs/, installed with the
// program) in a browser window with a search field, and the table of the menus' keys.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QTableWidget;
class QTextBrowser;

namespace xylo::app {

// The folder `name` (docs, examples) installed beside the program: ../share/xylotrace/NAME from
// the program's folder (Debian, cmake --install), NAME in it (a Windows folder), else the source
// tree's, for a program run from its build folder. Empty when none exists.
QString installedFolder(const QString& name);

class HelpWindow : public QDialog {
  Q_OBJECT
public:
  // The pages of `folder`: the guide's order first, then any other .md page.
  explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

  // Shows `page` (a file name such as "methods.md"); false when it is not a page of the guide.
  bool openPage(const QString& page);
  QString currentPage() const;
  // The next place of `word` (case ignored): in the page shown after the cursor, then from its
  // start, then in the following pages, which is then shown. False when no page holds it.
  bool find(const QString& word);

  QTextBrowser* browser() const { return browser_; }
  QLineEdit* searchField() const { return search_; }
  QListWidget* pageList() const { return pages_; }

private:
  void searchFromField();

  QString folder_;
  QStringList files_;
  QListWidget* pages_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* result_ = nullptr;
};

// Help > Keyboard Shortcuts: every menu item with a key, in the menus' order.
class ShortcutsDialog : public QDialog {
  Q_OBJECT
public:
  ShortcutsDialog(const QMenuBar* menus, QWidget* parent = nullptr);
  QTableWidget* table() const { return table_; }

private:
  QTableWidget* table_ = nullptr;
};

}  // namespace xylo::app

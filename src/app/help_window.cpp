/*
 * Shows a folder of Markdown pages with a list and a search field, and tabulates the menus' keys.
 * files_ fixes the page order, and the list has one row per entry in that order, so a row number
 * serves as an index into both. Choosing a row opens its page, and a page reached by a link moves
 * the row in turn. The search walks the same order, starting at the page shown.
 */
#include "app/help_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace xylo::app {
namespace {

// The guide's pages in the order a reader takes them.
const char* const kGuideOrder[] = {"desktop.md", "batch.md",      "methods.md", "validation.md",
                                   "hpc.md",     "developing.md", "glossary.md"};

// A file that cannot be opened reads as empty text, so pageTitle falls back to the file name and
// the search passes over the page.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// A page's title: its first heading, else its file name.
QString pageTitle(const QString& path) {
  const QString text = readText(path);
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The space after the mark matters: "# Methods" gives "Methods", while "## Methods" does not
    // match and the next line is tried.
    if (line.startsWith(QLatin1String("# "))) return line.mid(2).trimmed();
  }
  return QFileInfo(path).fileName();
}

}  // namespace

QString installedFolder(const QString& name) {
  const QString program = QCoreApplication::applicationDirPath();
  QStringList places = {program + QStringLiteral("/../share/xylotrace/") + name,
                        program + QLatin1Char('/') + name};
#ifdef XYLOTRACE_SOURCE_TREE
  places << QStringLiteral(XYLOTRACE_SOURCE_TREE "/") + name;
#endif
  // The first place that is a folder wins, so an installed copy goes before the source tree.
  // cleanPath then takes the ".." out of the path.
  for (const QString& place : places) {
    if (QFileInfo(place).isDir()) return QDir::cleanPath(place);
  }
  return {};
}

HelpWindow::HelpWindow(const QString& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(QStringLiteral("Xylotrace User Guide"));
  // Guide pages that are not in the folder are passed over, so files_ holds only names that were
  // found there.
  for (const char* page : kGuideOrder) {
    if (QFileInfo::exists(folder_ + QLatin1Char('/') + QLatin1String(page))) files_ << QLatin1String(page);
  }
  // The remaining pages follow by name; the contains test keeps the guide's own pages from being
  // listed twice.
  for (const QString& page : QDir(folder_).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
    if (!files_.contains(page)) files_ << page;
  }

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("helpSearch"));
  search_->setPlaceholderText(QStringLiteral("Find in the guide"));
  search_->setClearButtonEnabled(true);
  auto* findButton = new QPushButton(QStringLiteral("&Find"), this);
  result_ = new QLabel(this);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(findButton);
  searchRow->addWidget(result_);

  pages_ = new QListWidget(this);
  for (const QString& page : files_) pages_->addItem(pageTitle(folder_ + QLatin1Char('/') + page));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  // Relative names inside a page, such as those of pictures, are looked up in the guide's folder.
  browser_->setSearchPaths({folder_});
  // Links to other pages of the guide open in it; web links in the desktop's browser.
  browser_->setOpenExternalLinks(true);
  auto* split = new QSplitter(this);
  split->addWidget(pages_);
  split->addWidget(browser_);
  split->setStretchFactor(1, 1);
  split->setSizes({180, 620});

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addWidget(split, 1);
  layout->addWidget(buttons);
  resize(860, 640);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  connect(pages_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < int(files_.size())) openPage(files_[row]);
  });
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    const int row = int(files_.indexOf(url.fileName()));
    if (row >= 0 && pages_->currentRow() != row) {
      // Without the blocker the new row would call openPage with the bare file name. After a link
      // to "methods.md#units" that address differs from the one shown, so the page would be opened
      // again and the place in it lost.
      const QSignalBlocker block(pages_);
      pages_->setCurrentRow(row);
    }
  });
  connect(search_, &QLineEdit::returnPressed, this, &HelpWindow::searchFromField);
  connect(findButton, &QPushButton::clicked, this, &HelpWindow::searchFromField);
  // Comes after the connections, so that opening the first page also marks its row in the list.
  if (!files_.isEmpty()) openPage(files_.front());
}

bool HelpWindow::openPage(const QString& page) {
  // Only names in files_ are accepted, which also keeps paths out of the address built below.
  if (!files_.contains(page)) return false;
  const QUrl url = QUrl::fromLocalFile(folder_ + QLatin1Char('/') + page);
  // Setting the same address again would scroll the page back to its top, so it is left as it is.
  if (browser_->source() != url) browser_->setSource(url, QTextDocument::MarkdownResource);
  return true;
}

QString HelpWindow::currentPage() const {
  return browser_->source().fileName();
}

bool HelpWindow::find(const QString& word) {
  if (word.isEmpty()) return false;
  // A hit stays selected and moves the cursor, so asking for the same word again finds the next
  // place.
  if (browser_->find(word)) return true;
  // From the start of the page, then through the following pages and round to this one.
  browser_->moveCursor(QTextCursor::Start);
  if (browser_->find(word)) return true;
  const int here = int(files_.indexOf(currentPage()));
  // With 7 pages and the sixth shown (here = 5), the steps visit 6, 0, 1, 2, 3 and 4, leaving out
  // the page already searched. With no pages the loop does not start, so the remainder is never
  // taken by zero.
  for (int step = 1; step < int(files_.size()); ++step) {
    const QString page = files_[(here + step) % int(files_.size())];
    // The raw text is tested first, which spares rendering pages that lack the word.
    if (!readText(folder_ + QLatin1Char('/') + page).contains(word, Qt::CaseInsensitive)) continue;
    openPage(page);
    browser_->moveCursor(QTextCursor::Start);
    // The file holds the word, the rendered page need not (a link's address, say): go on then.
    if (browser_->find(word)) return true;
  }
  return false;
}

void HelpWindow::searchFromField() {
  const bool found = find(search_->text());
  // An empty field makes find return false too, but clears the message instead of reporting a
  // miss.
  result_->setText(found || search_->text().isEmpty() ? QString() : QStringLiteral("Not found"));
}

ShortcutsDialog::ShortcutsDialog(const QMenuBar* menus, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("shortcutsDialog"));
  setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setStretchLastSection(true);
  // A doubled mark loses one of its two: "A && B" reads "A & B".
  auto plain = [](QString text) {
    // "&Open..." reads "Open...", "Zoom In    (+)" keeps its key in the caption.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // Runs of spaces shrink to one, so "Zoom In    (+)" becomes "Zoom In (+)".
    return text.simplified();
  };
  for (QAction* top : menus->actions()) {
    if (!top->menu()) continue;
    // Walks the direct items of each top menu, without going down into submenus. The table is
    // filled once, here, so keys changed later do not show in it.
    for (QAction* a : top->menu()->actions()) {
      if (a->isSeparator() || !a->isVisible() || a->shortcut().isEmpty()) continue;
      const int row = table_->rowCount();
      table_->insertRow(row);
      table_->setItem(row, 0,
                      new QTableWidgetItem(plain(top->text()) + QStringLiteral(" > ") + plain(a->text())));
      // shortcut() gives the first key of an action that has several.
      table_->setItem(row, 1, new QTableWidgetItem(a->shortcut().toString(QKeySequence::NativeText)));
    }
  }
  table_->resizeColumnsToContents();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  resize(420, 480);
}

}  // namespace xylo::app

// frmMain: the Help menu's guide, keys and methods, and the first steps shown in an empty window.

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/chart_pane.h"
#include "app/frm_main.h"
#include "app/help_window.h"

namespace xylo::app {
namespace {

// Keeps a widget over another of the same parent, at its place and size.
class Overlay : public QObject {
public:
  // The filter is a child of the widget it moves, so it is deleted together with that widget. The
  // place is copied once here because no move or resize event comes for the position the lower
  // widget already has.
  Overlay(QWidget* over, QWidget* under) : QObject(over), over_(over) {
    under->installEventFilter(this);
    over_->setGeometry(under->geometry());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      // geometry() is in the parent's coordinates, so copying it lines the two up only while both
      // have the same parent.
      over_->setGeometry(static_cast<QWidget*>(watched)->geometry());
    }
    // False passes the event on, so the watched widget still handles its own move or resize.
    return false;
  }

private:
  QWidget* over_;
};

}  // namespace

void frmMain::buildHelpMenus() {
  struct HelpItem {
    const char* name;
    const char* caption;
    const char* shortcut;
    void (frmMain::*click)();
  };
  const HelpItem items[] = {
      {"mnuHelpUserGuide", "&User Guide...", "", &frmMain::mnuHelpUserGuide_Click},
      {"mnuHelpShortcuts", "&Keyboard Shortcuts...", "", &frmMain::mnuHelpShortcuts_Click},
      {"mnuHelpMethods", "&Methods and References...", "", &frmMain::mnuHelpMethods_Click},
  };
  // Before About, with a line between.
  QMenu* helpMenu = menu[QStringLiteral("mnuHelp")]->menu();
  QAction* about = menu[QStringLiteral("mnuHelpAbout")];
  for (const HelpItem& it : items) {
    auto* a = new QAction(QString::fromLatin1(it.caption), this);
    a->setObjectName(QString::fromLatin1(it.name));
    // An empty shortcut string leaves the action without a key, as for the three items listed now.
    if (it.shortcut[0] != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
    helpMenu->insertAction(about, a);
    menu[QString::fromLatin1(it.name)] = a;
    // Queued, so the handler runs from the event loop after the menu has finished with the click.
    connect(a, &QAction::triggered, this, it.click, Qt::QueuedConnection);
  }
  // Inserted before About after the loop, which gives the order guide, shortcuts, methods, line,
  // About.
  helpMenu->insertSeparator(about);
}

void frmMain::buildFirstSteps() {
  const QString examples = installedFolder(QStringLiteral("examples"));
  QString text = QStringLiteral(
      "To begin: File > Import Logger File... for a file as the logger wrote it, or File > Open... "
      "for a table of readings or a file saved by Xylotrace.");
  // An empty path means there is no examples folder to name, and the line is left out.
  if (!examples.isEmpty()) {
    text += QStringLiteral("\nExample files to try: %1").arg(QDir::toNativeSeparators(examples));
  }
  text += QStringLiteral("\nHelp > User Guide explains the rest.");
  // Beside the upper chart rather than in it: the empty chart is disabled, the hint is to be read.
  firstSteps = new QLabel(text, Picture1[0]->parentWidget());
  firstSteps->setObjectName(QStringLiteral("firstSteps"));
  firstSteps->setWordWrap(true);
  firstSteps->setAlignment(Qt::AlignCenter);
  firstSteps->setContentsMargins(16, 8, 16, 8);
  // Clicks and moves over the hint go to what lies beneath it, as if the label were not there.
  firstSteps->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Not kept in a variable: the label owns it.
  new Overlay(firstSteps, Picture1[0]);
  firstSteps->raise();
}

void frmMain::showFirstSteps() {
  // The null test allows a call before buildFirstSteps has made the label.
  if (firstSteps) firstSteps->setVisible(ds_.columns == 0);
}

HelpWindow* frmMain::helpWindow() const {
  // Does not create the window, so callers must expect null.
  return help_.data();
}

void frmMain::mnuHelpUserGuide_Click() {
  // The window is made on the first use and used again after that; the docs folder is looked up
  // only when there is no window.
  if (!help_) {
    const QString docs = installedFolder(QStringLiteral("docs"));
    if (docs.isEmpty()) {
      showMessage(QStringLiteral("The user guide is not installed with this program."));
      return;
    }
    help_ = new HelpWindow(docs, this);
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void frmMain::mnuHelpShortcuts_Click() {
  if (!shortcuts_) shortcuts_ = new ShortcutsDialog(menuBar(), this);
  shortcuts_->show();
  shortcuts_->raise();
}

void frmMain::mnuHelpMethods_Click() {
  mnuHelpUserGuide_Click();
  // help_ is still null when the docs folder was not found. The call above has then shown its
  // message, and there is no page to open.
  if (help_) help_->openPage(QStringLiteral("methods.md"));
}

}  // namespace xylo::app

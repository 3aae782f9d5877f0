// The Help menu as a user meets it: the guide opens on the docs/ pages, its search finds a word
// in the page shown and in the others, Methods and References opens the methods page, the
// shortcuts table lists the menus' keys; and an empty window says what to do first until a file
// is open.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "app/frm_main.h"
#include "app/help_window.h"
#include "app/label_form.h"
#include "gui_helpers.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// The item's queued command, run.
void trigger(frmMain* w, const char* name) {
  QAction* a = w->item(QString::fromLatin1(name));
  QVERIFY2(a, name);
  QVERIFY2(a->isVisible() && a->isEnabled(), name);
  a->trigger();
  QCoreApplication::processEvents();
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

private slots:
  void itemsStandBeforeAbout() {
    auto* w = new frmMain();
    QStringList captions;
    for (QAction* a : w->item(QStringLiteral("mnuHelp"))->menu()->actions()) {
      if (a->isVisible()) captions << (a->isSeparator() ? QStringLiteral("|") : a->text());
    }
    QCOMPARE(captions, (QStringList{"&User Guide...", "&Keyboard Shortcuts...", "&Methods and References...",
                                    "|", "&About "}));
    discard(w);
  }

  void userGuideOpensAndFindsWords() {
    auto* w = new frmMain();
    w->show();
    trigger(w, "mnuHelpUserGuide");
    HelpWindow* help = w->helpWindow();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->currentPage(), QString("desktop.md"));
    QVERIFY(help->browser()->toPlainText().contains("A first session"));
    QVERIFY(help->pageList()->count() >= 7);

    // Typed into the search field: a word of this page selects it here.
    help->searchField()->setText(QStringLiteral("baseline"));
    QTest::keyClick(help->searchField(), Qt::Key_Return);
    QCOMPARE(help->currentPage(), QString("desktop.md"));
    QCOMPARE(help->browser()->textCursor().selectedText().toLower(), QString("baseline"));
    // A word only another page holds opens that page.
    QVERIFY(help->find(QStringLiteral("Hampel")));
    QCOMPARE(help->currentPage(), QString("methods.md"));
    QCOMPARE(help->browser()->textCursor().selectedText(), QString("Hampel"));
    QVERIFY(!help->find(QStringLiteral("zqxjkvw")));
    // A page chosen in the list is shown.
    help->pageList()->setCurrentRow(1);
    QCOMPARE(help->currentPage(), QString("batch.md"));

    // The same window again, not a second one.
    trigger(w, "mnuHelpUserGuide");
    QCOMPARE(w->helpWindow(), help);
    discard(w);
  }

  void methodsAndReferencesOpenTheMethodsPage() {
    auto* w = new frmMain();
    w->show();
    trigger(w, "mnuHelpMethods");
    QVERIFY(w->helpWindow() && w->helpWindow()->isVisible());
    QCOMPARE(w->helpWindow()->currentPage(), QString("methods.md"));
    QVERIFY(w->helpWindow()->browser()->toPlainText().contains("Granier 1985"));
    discard(w);
  }

  void shortcutsListTheMenusKeys() {
    auto* w = new frmMain();
    w->show();
    trigger(w, "mnuHelpShortcuts");
    auto* dialog = qobject_cast<ShortcutsDialog*>(w->shortcutsDialog());
    QVERIFY(dialog && dialog->isVisible());
    QStringList rows;
    for (int r = 0; r < dialog->table()->rowCount(); ++r) {
      rows << dialog->table()->item(r, 0)->text() + " = " + dialog->table()->item(r, 1)->text();
    }
    for (const char* row : {"File > Open... = Ctrl+O", "File > Import Logger File... = Ctrl+I",
                            "Edit > Go To... = Ctrl+G", "Edit > Cut = Ctrl+X"}) {
      QVERIFY2(rows.contains(QString::fromLatin1(row)), qPrintable(rows.join('\n')));
    }
    // Hidden items (Help > Contents) are not listed: their keys do nothing.
    for (const QString& row : rows) QVERIFY2(!row.startsWith("Help > Contents"), qPrintable(row));
    discard(w);
  }

  void emptyWindowSaysWhatToDoFirst() {
    QTemporaryDir dir;
    const QString file = dir.filePath("probe.csv");
    QByteArray text = "DOY,Time,Probe\r\n";
    for (int r = 0; r < 20; ++r) text += "152," + QByteArray::number(r * 15) + ",1\r\n";
    writeFile(file, text);

    ScriptedDialogs dialogs;
    auto* w = new frmMain();
    w->show();
    QVERIFY(w->firstSteps && w->firstSteps->isVisible());
    for (const char* words : {"File > Import Logger File...", "File > Open...", "Example files to try:"}) {
      QVERIFY2(w->firstSteps->text().contains(QString::fromLatin1(words)), words);
    }
    dialogs.answers.push_back({file, 3});
    whenIdle([w = QPointer<frmMain>(w)] {
      labelForm* form = w ? w->labelFrm() : nullptr;
      if (form && form->isVisible()) form->OKButton()->click();
    });
    w->mnuFileOpen_Click();
    QCOMPARE(w->dataSet().columns, 3);
    QVERIFY(!w->firstSteps->isVisible());
    discard(w);
  }
};

QTEST_MAIN(HelpTest)
#include "test_help.moc"

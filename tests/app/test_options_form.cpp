// The options dialog: loading from the settings store, Change current against Change all with two
// windows, the blank-number message, Esc, and the window that opened it last.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <memory>

#include "app/options_form.h"
#include "app/qt_seams.h"
#include "fake_main_window.h"

using xylo::app::frmOptions;
using xylo::testing::FakeMainWindow;
using xylo::testing::keepPicture;

namespace {

// Every use here is a temporary, gone at the end of its statement. QSettings writes its pending
// changes out when destroyed, so a value set through one call can be read through the next, and by
// the dialog.
std::unique_ptr<QSettings> store() {
  return xylo::app::openSettingsStore();
}

// Takes the key without its group. A key that was never written gives an invalid QVariant, which
// the tests use to show that nothing was saved.
QVariant stored(const char* key) {
  return store()->value(QStringLiteral("Settings/") + QLatin1String(key));
}

// Selecting everything first makes the typed keys replace the old text instead of adding to it.
// The keys go through the box's own key handling, as a user's would, which setText() skips.
void retype(QLineEdit* box, const QString& text) {
  box->selectAll();
  QTest::keyClicks(box, text);
}

}  // namespace

// Two fake windows share the one dialog that frmOptions::instance() returns. Each test opens it
// for a window, edits its boxes, presses a button or key, and then compares the windows' data
// sets, their lists of calls and messages, and the store.
class TestOptionsForm : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindow> a, b;

private slots:
  // Qt Test runs this before every test function. With the store emptied, the dialog shows its
  // built-in defaults unless the test writes settings first.
  void init() {
    store()->clear();
    a = std::make_unique<FakeMainWindow>();
    b = std::make_unique<FakeMainWindow>();
    a->load(3, 4);
    b->load(3, 4);
    frmOptions::registerWindow(a.get());
    frmOptions::registerWindow(b.get());
  }
  // Runs after a failed test as well. The dialog outlives each test, so it is hidden and both
  // windows are unregistered before they are destroyed, leaving it no pointer to either. After the
  // test that destroys b itself, b.get() is null here.
  void cleanup() {
    frmOptions::instance().hide();
    frmOptions::unregisterWindow(a.get());
    frmOptions::unregisterWindow(b.get());
    a.reset();
    b.reset();
  }

  void showsTheStoredSettingsOrItsDefaults() {
    frmOptions::open(a.get(), false);
    frmOptions& d = frmOptions::instance();
    QCOMPARE(d.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(d.eqBox->text(), QStringLiteral("119*((B/X)-1)^1.23"));
    QCOMPARE(d.dateBox->text(), QStringLiteral("1"));
    QCOMPARE(d.timeBox->text(), QStringLiteral("2"));
    QCOMPARE(d.vpdBox->text(), QStringLiteral("11"));
    QCOMPARE(d.VPDlBox->text(), QStringLiteral("0.05"));
    QCOMPARE(d.parBox->text(), QStringLiteral("3"));
    QCOMPARE(d.PARlBox->text(), QStringLiteral("0.05"));
    QCOMPARE(d.timiBox->text(), QStringLiteral("4"));
    QCOMPARE(d.blankBox->text(), QStringLiteral("99999"));
    QVERIFY(!d.zeroBox->isChecked());
    QCOMPARE(d.zeroBox->text(), QStringLiteral("initiallize with zeros"));
    QCOMPARE(d.cmdApplyCur->toolTip(),
             QStringLiteral("Changes will affect current window only and won't be saved"));
    QCOMPARE(d.cmdApplyAll->toolTip(),
             QStringLiteral("Changes will affect all open windows and will be saved"));
    QVERIFY(d.cmdApplyCur->isDefault());
    keepPicture(&d, "options_dialog.png");
    d.hide();

    // Settings are kept as text, "1" standing for a checked box. The dialog object is the same as
    // before, so seeing 7 in place of the default 4 shows that open() reads the store each time.
    store()->setValue(QStringLiteral("Settings/lullTime"), QStringLiteral("7"));
    store()->setValue(QStringLiteral("Settings/Zero"), QStringLiteral("1"));
    frmOptions::open(a.get(), false);
    QCOMPARE(d.timiBox->text(), QStringLiteral("7"));
    QVERIFY(d.zeroBox->isChecked());
  }

  // With a table, the detection boxes are the window's labels dialog's, and the dialog says so.
  void detectionBoxesAreTheLabelsDialogs() {
    a->ds.columns = 4;
    a->ds.lines = 2;
    QVERIFY(a->ds.dataArray.allocate(4, 2));
    // The store is empty in this test, so its defaults would give 11, 3, 0.05 and 4 in the boxes
    // compared below. The values 3, 4, 0.01 and 3 can only come from labelForm.
    a->ds.rolesLoaded = true;
    // Row texts, "VPD pre-process", VPD, PAR, VPD limit, PAR limit, minimum time intervals.
    a->ds.labelForm = xylo::LabelDialogState{{}, false, "3", "4", "0.05", "0.01", "3"};
    frmOptions::open(a.get(), false);
    frmOptions& d = frmOptions::instance();
    QCOMPARE(d.vpdBox->text(), QStringLiteral("3"));
    QCOMPARE(d.parBox->text(), QStringLiteral("4"));
    QCOMPARE(d.PARlBox->text(), QStringLiteral("0.01"));
    QCOMPARE(d.timiBox->text(), QStringLiteral("3"));
    QVERIFY(d.detectionNote->isVisible());
    QVERIFY(d.detectionNote->text().contains(QStringLiteral("lull detection")));
    d.timiBox->setText(QStringLiteral("6"));
    d.cmdApplyCur->click();
    // Change current writes the detection value back in both forms: the text that the labels
    // dialog shows, and the number in the data set.
    QCOMPARE(a->ds.labelForm.lullTimeText, std::string("6"));
    QCOMPARE(a->ds.lullTime, 6);
    QVERIFY(!store()->contains(QStringLiteral("Settings/lullTime")));  // Change current saves nothing
  }

  void tabOrderAsDesigned() {
    frmOptions::open(a.get(), true);
    frmOptions& d = frmOptions::instance();
    // Keyboard focus belongs to the active window, so focusWidget() is of no use until the dialog
    // has become active.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.eqBox);
    // The whole equation is selected on opening, so typing at once replaces it.
    QCOMPARE(d.eqBox->selectedText(), d.eqBox->text());
    // The list starts after eqBox and ends with it, so thirteen Tab presses go once round the
    // dialog and prove that the order closes on itself.
    QWidget* expected[] = {d.dateBox, d.timeBox,     d.vpdBox,      d.parBox,    d.blankBox,
                           d.zeroBox, d.cmdApplyCur, d.cmdApplyAll, d.cmdCancel, d.PARlBox,
                           d.VPDlBox, d.timiBox,     d.eqBox};
    for (QWidget* next : expected) {
      // Each key goes to whichever widget has the focus now, so every step starts where the last
      // one landed. A wrong stop ends the test there.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void changeCurrentActsOnTheWindowThatOpenedItLast() {
    frmOptions::open(a.get(), false);
    // The second open() hands the same dialog over to b; a stays registered but is no longer the
    // target of Change current.
    frmOptions::open(b.get(), false);
    frmOptions& d = frmOptions::instance();
    QCOMPARE(d.parentForm, static_cast<xylo::app::MainWindowApi*>(b.get()));
    retype(d.eqBox, QStringLiteral("119 ((B/X)-1)^1.23"));
    retype(d.dateBox, QStringLiteral("2.5"));
    retype(d.timeBox, QStringLiteral("3.5"));
    retype(d.blankBox, QStringLiteral("-1"));
    d.zeroBox->setChecked(true);
    QTest::keyClick(d.blankBox, Qt::Key_Return);  // Change current is the default button
    QVERIFY(!d.isVisible());

    // The equation was typed with a space after 119, and the space has become a multiplication
    // sign.
    QCOMPARE(b->ds.equation, std::string("119*((B/X)-1)^1.23"));
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding up would give 3 for
    // the date, and cutting off would give 3 for the time.
    QCOMPARE(b->ds.dateCol, int16_t(2));
    QCOMPARE(b->ds.timeCol, int16_t(4));
    QVERIFY(b->ds.zeroOut);
    QCOMPARE(b->ds.blank, -1);
    // Blank cells already in the table are rewritten to the new blank value. The same cell of
    // window a, compared below, still holds 99999.
    QCOMPARE(b->ds.at(xylo::kBaseline, 2, 3), -1.0);
    QCOMPARE(b->ds.at(xylo::kConverted, 0, 0), -1.0);
    QVERIFY(std::find(b->calls.begin(), b->calls.end(), "equation") != b->calls.end());

    // The other window and the store are untouched.
    QCOMPARE(a->ds.equation, std::string(xylo::kDefaultEquation));
    QCOMPARE(a->ds.blank, 99999);
    QCOMPARE(a->ds.at(xylo::kBaseline, 2, 3), 99999.0);
    QVERIFY(a->calls.empty());
    QVERIFY(!stored("Blank").isValid());
    QVERIFY(!stored("Equation").isValid());

    // Opened again it shows the saved settings, not what was just applied.
    frmOptions::open(a.get(), false);
    QCOMPARE(d.blankBox->text(), QStringLiteral("99999"));
    QCOMPARE(d.eqBox->text(), QStringLiteral("119*((B/X)-1)^1.23"));
  }

  void changeAllSavesAndUpdatesEveryWindow() {
    frmOptions::open(a.get(), false);
    frmOptions& d = frmOptions::instance();
    retype(d.eqBox, QStringLiteral("B/X"));
    retype(d.dateBox, QStringLiteral("3"));
    retype(d.timeBox, QStringLiteral("4"));
    retype(d.blankBox, QStringLiteral("-9999"));
    retype(d.timiBox, QStringLiteral("6"));
    d.zeroBox->setChecked(true);
    d.cmdApplyAll->click();
    QVERIFY(!d.isVisible());

    // The dialog was opened for a alone, yet b must have changed in the same way.
    for (FakeMainWindow* w : {a.get(), b.get()}) {
      QCOMPARE(w->ds.equation, std::string("B/X"));
      QCOMPARE(w->ds.dateCol, int16_t(3));
      QCOMPARE(w->ds.timeCol, int16_t(4));
      QCOMPARE(w->ds.blank, -9999);
      QCOMPARE(w->ds.at(xylo::kBaseline, 1, 1), -9999.0);
      QVERIFY(!w->ds.zeroOut);  // takes effect for windows made later
    }
    QCOMPARE(stored("Equation").toString(), QStringLiteral("B/X"));
    QCOMPARE(stored("Date").toString(), QStringLiteral("3"));
    QCOMPARE(stored("Time").toString(), QStringLiteral("4"));
    QCOMPARE(stored("Blank").toString(), QStringLiteral("-9999"));
    QCOMPARE(stored("lullTime").toString(), QStringLiteral("6"));
    // VPD and the PAR limit were not retyped. Change all stores them too, with the values their
    // boxes show.
    QCOMPARE(stored("VPD").toString(), QStringLiteral("11"));
    QCOMPARE(stored("PARlimit").toString(), QStringLiteral("0.05"));
    QCOMPARE(stored("Zero").toString(), QStringLiteral("1"));
  }

  void aBlankThatIsNotANumberKeepsTheDialogOpen() {
    frmOptions::open(a.get(), false);
    frmOptions& d = frmOptions::instance();
    // The space would turn into a multiplication sign on applying, so finding "B X" still in the
    // box shows that the blank number is checked before the equation is rewritten.
    retype(d.eqBox, QStringLiteral("B X"));
    retype(d.blankBox, QStringLiteral("none"));
    for (QPushButton* button : {d.cmdApplyCur, d.cmdApplyAll}) {
      // Emptied for each button, so the count of one below belongs to this click and not to the
      // previous one.
      a->messages.calls.clear();
      button->click();
      QVERIFY(d.isVisible());
      QCOMPARE(a->messages.calls.size(), std::size_t(1));
      QCOMPARE(a->messages.calls[0].text, std::string("You must use a number for the blank value."));
      QCOMPARE(a->messages.calls[0].title, std::string("Improper setting:"));
      QCOMPARE(a->messages.calls[0].icon, xylo::Icon::Critical);
      QCOMPARE(d.eqBox->text(), QStringLiteral("B X"));
      QCOMPARE(d.blankBox->text(), QStringLiteral("none"));
    }
    QCOMPARE(a->ds.equation, std::string(xylo::kDefaultEquation));
    QVERIFY(a->calls.empty());
    QVERIFY(!stored("Equation").isValid());
  }

  void escapeClosesWithoutAnyChange() {
    frmOptions::open(a.get(), false);
    frmOptions& d = frmOptions::instance();
    retype(d.blankBox, QStringLiteral("-1"));
    QTest::keyClick(d.blankBox, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(a->ds.blank, 99999);
    QVERIFY(a->calls.empty());
    // An empty store shows that opening the dialog does not write its defaults either, and not
    // just that Esc drops the edit.
    QVERIFY(store()->allKeys().isEmpty());
  }

  void aClosedWindowIsNoLongerATarget() {
    frmOptions::open(b.get(), false);
    frmOptions& d = frmOptions::instance();
    // Unregistering the window the dialog is serving closes the dialog and clears parentForm.
    // Window b itself lives on, so its equation can still be read at the end to show that Change
    // all passed it by.
    frmOptions::unregisterWindow(b.get());
    QVERIFY(!d.isVisible());
    QVERIFY(d.parentForm == nullptr);
    frmOptions::open(a.get(), false);
    retype(d.eqBox, QStringLiteral("B*X"));
    d.cmdApplyAll->click();
    QCOMPARE(a->ds.equation, std::string("B*X"));
    QCOMPARE(b->ds.equation, std::string(xylo::kDefaultEquation));
  }

  void aWindowDestroyedWithoutUnregisteringIsDropped() {
    frmOptions::open(b.get(), false);
    frmOptions& d = frmOptions::instance();
    // Destroying the window must do all that unregisterWindow() does: hide the dialog, clear
    // parentForm and leave the list of open windows. Change all walks the registered windows, so
    // an entry left behind would make the click below use a dead object.
    b.reset();
    QVERIFY(!d.isVisible());
    QVERIFY(d.parentForm == nullptr);
    QCOMPARE(frmOptions::openWindows(), std::vector<xylo::app::MainWindowApi*>{a.get()});
    frmOptions::open(a.get(), false);
    retype(d.blankBox, QStringLiteral("-5"));
    d.cmdApplyAll->click();
    QCOMPARE(a->ds.blank, -5);
  }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestOptionsForm)
#include "test_options_form.moc"

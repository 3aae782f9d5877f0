// The change-value dialog "Change the value" and the right-button flow around it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/change_form.h"
#include "fake_main_window.h"

using xylo::app::changeForm;
using xylo::testing::FakeMainWindow;
using xylo::testing::keepPicture;

namespace {

// Runs `answer` on the dialog once it is up; ask() waits in its own event loop meanwhile.
void whenShown(std::function<void(changeForm&)> answer) {
  // The zero timer fires only when an event loop runs, so this must be called before ask() or
  // changeValue(), which then wait in their own loop until the answer closes the dialog.
  QTimer::singleShot(0, [answer] {
    changeForm& d = changeForm::instance();
    QVERIFY(d.isVisible());
    answer(d);
  });
}

}  // namespace

// Each test gets a new window, but the dialog is one shared instance, so cleanup has to detach it
// from the old window.
class TestChangeForm : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeMainWindow> window;

private slots:
  void init() {
    window = std::make_unique<FakeMainWindow>();
    // Rows 0 to 9 of both columns read their own row number until a test overwrites one.
    window->load(2, 10);
    window->show();
  }
  void cleanup() {
    // The dialog is unloaded while the window still exists: it keeps a parentForm pointer to it,
    // which would dangle after the reset.
    changeForm::unload(window.get());
    window.reset();
  }

  void showsTheOldValueSelectedAndReturnsTheTypedTextOnOk() {
    QString shownOld, selected, title;
    bool focused = false, modal = false, isDefault = false;
    // The lambda only records what it sees, and the comparisons follow after ask(), because a
    // failed QCOMPARE in here would leave just the lambda and not the test.
    whenShown([&](changeForm& d) {
      title = d.windowTitle();
      shownOld = d.oldValue->text();
      selected = d.newValue->selectedText();
      focused = d.focusWidget() == d.newValue;
      modal = d.isModal();
      isDefault = d.OKButton->isDefault();
      keepPicture(&d, "change_dialog.png");
      // Typing replaces the old text only because all of it is selected; otherwise 7.25 would be
      // added to 12.3400.
      QTest::keyClicks(d.newValue, QStringLiteral("7.25"));
      QTest::keyClick(d.newValue, Qt::Key_Return);
    });
    const std::optional<std::string> typed = changeForm::ask(window.get(), "12.3400");
    QCOMPARE(title, QStringLiteral("Change the value"));
    QCOMPARE(shownOld, QStringLiteral("12.3400"));
    QCOMPARE(selected, QStringLiteral("12.3400"));
    QVERIFY(focused);
    QVERIFY(modal);
    QVERIFY(isDefault);
    QCOMPARE(typed, std::optional<std::string>("7.25"));
    QCOMPARE(changeForm::instance().tag, QStringLiteral("OK"));
    QVERIFY(window->ds.haveChangeForm);
  }

  void cancelAndEscapeReturnNothing() {
    whenShown([](changeForm& d) {
      QTest::keyClicks(d.newValue, QStringLiteral("3"));
      d.CancelButton->click();
    });
    QCOMPARE(changeForm::ask(window.get(), "0.5000"), std::nullopt);
    QCOMPARE(changeForm::instance().tag, QStringLiteral("Cancel"));
    whenShown([](changeForm& d) { QTest::keyClick(d.newValue, Qt::Key_Escape); });
    QCOMPARE(changeForm::ask(window.get(), "0.5000"), std::nullopt);
  }

  void aValueAboveOneThousandReadsBackUnchangedWhateverTheLocale_data() {
    QTest::addColumn<bool>("german");
    QTest::newRow("english grouping") << false;
    QTest::newRow("german grouping") << true;
  }
  void aValueAboveOneThousandReadsBackUnchangedWhateverTheLocale() {
    QFETCH(bool, german);
    window->ctx.locale = german ? xylo::NumberLocale::german() : xylo::NumberLocale::english();
    // A value above 1000 would show a grouping mark if the locale had a say, and then might not
    // read back as the same number.
    window->ds.at(xylo::kUnconverted, 0, 4) = 1200.5;
    QString shown;
    whenShown([&](changeForm& d) {
      shown = d.oldValue->text();
      d.OKButton->click();
    });
    changeForm::changeValue(window.get(), 4, 4.0);
    QCOMPARE(shown, QStringLiteral("1200.5000"));
    QCOMPARE(window->ds.at(xylo::kUnconverted, 0, 4), 1200.5);
    QCOMPARE(window->ds.selStart, 4);
    QCOMPARE(window->ds.selEnd, 4);
    QVERIFY(window->ds.undo.valid);
    // OK clears saveCheck even though the value is the same as before.
    QVERIFY(!window->ds.saveCheck);
  }

  void cancelKeepsTheValueAndTheUndoCopy() {
    window->ds.at(xylo::kUnconverted, 0, 2) = 5;
    whenShown([](changeForm& d) {
      d.newValue->setText(QStringLiteral("9"));
      d.CancelButton->click();
    });
    changeForm::changeValue(window.get(), 2, 2.5);
    QCOMPARE(window->ds.at(xylo::kUnconverted, 0, 2), 5.0);
    // The undo copy is there even after Cancel, while saveCheck stays true because no value
    // changed.
    QVERIFY(window->ds.undo.valid);
    QVERIFY(window->ds.saveCheck);
  }

  void beyondTheLastRowOnlyBeeps() {
    // No answer is queued here, so a dialog opening by mistake would leave the test waiting.
    changeForm::changeValue(window.get(), 10, 10.0);  // rows 0..9
    QCOMPARE(window->messages.calls.size(), std::size_t(1));
    QCOMPARE(window->messages.calls[0].text, std::string("beep"));
    QVERIFY(!window->ds.undo.valid);
  }

  void unloadClearsTheWindowsFlag() {
    whenShown([](changeForm& d) { d.OKButton->click(); });
    changeForm::ask(window.get(), "1.0000");
    QVERIFY(window->ds.haveChangeForm);
    changeForm::unload(window.get());
    QVERIFY(!window->ds.haveChangeForm);
    QVERIFY(changeForm::instance().parentForm == nullptr);
  }
};

QTEST_MAIN(TestChangeForm)
#include "test_change_form.moc"

// The desktop as a user meets it: every text of the main window shows whole, windows and dialogs
// fit the screen, the toolbar's Print, Cut, Copy, Paste and Mode, and Edit > Go To.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <cmath>

#include "app/chart_pane.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/go_to_form.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "gui_helpers.h"
#include "view/go_to.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// How much of `text` does not fit the room a control gives it, in pixels (0 when it fits).
int overflow(QWidget* w, const QString& shown) {
  const QString text = QString(shown).remove(QLatin1Char('&'));
  if (text.isEmpty()) return 0;
  const int advance = w->fontMetrics().horizontalAdvance(text);
  int room = 0;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    room = label->contentsRect().width() - 2 * label->margin();
  } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
    // A line edit keeps two pixels free on either side of its contents rectangle.
    room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).width() - 4;
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(check);
    opt.text = check->text();
    room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, check).width();
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
  }
  return std::max(0, advance - room);
}

}  // namespace

class DesktopCommandsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }

  frmMain* openedWindow(ScriptedDialogs& dialogs) {
    writeFile(path("days.csv"), dayFile());
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, path("days.csv"), {1, 2, 4});
    w->varList[0]->setCurrentIndex(2);
    w->varListChange(0);
    w->varList[1]->setCurrentIndex(3);
    w->varListChange(1);
    return w;
  }

private slots:
  void initTestCase() {
    openSettingsStore()->clear();
    QLocale::setDefault(QLocale::c());
  }

  // With the longest values a user meets (a deleted reading shows the blank number with four
  // decimals), every label, field, check box and button of the window shows its whole text.
  void everyTextFitsItsControl() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    const QString scale[] = {"142.0000", "10.5130", "2,012.0000", "-1,234.5678"};
    w->maxLabel[0]->setText(scale[2]);
    w->minLabel[0]->setText(scale[3]);
    w->maxLabel[1]->setText(scale[0]);
    w->minLabel[1]->setText(scale[1]);
    w->refBox->setText(QStringLiteral("-0.0500"));
    for (QLabel* value : {w->slLabel, w->srLabel, w->inLabel, w->baseLabel, w->outLabel}) {
      value->setText(QStringLiteral("99,999.0000"));
    }
    w->ldLabel->setText(QStringLiteral("366"));
    w->rdLabel->setText(QStringLiteral("152"));
    w->ltLabel->setText(QStringLiteral("2330"));
    w->rtLabel->setText(QStringLiteral("2330"));
    w->dateLabel->setText(QStringLiteral("152.9792"));
    w->timeLabel->setText(QStringLiteral("2330"));
    w->rowLabel->setText(QStringLiteral("1000000"));
    w->colLabel->setText(QStringLiteral("120"));
    QStringList cut;
    for (QWidget* control : w->findChildren<QWidget*>()) {
      // The toolbar shows pictures, not texts.
      if (!control->isVisible() || control->parentWidget() == w->tbToolBar) continue;
      QString text;
      if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
      if (auto* e = qobject_cast<QLineEdit*>(control)) text = e->text();
      if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
      if (const int over = overflow(control, text)) {
        cut << QStringLiteral("%1 \"%2\" by %3 px").arg(control->objectName(), text).arg(over);
      }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    discard(w);
  }

  // A stored place that fits is kept; a window larger than the screen shrinks to it and moves in.
  void windowsFitTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto settings = openSettingsStore();
    // The least window, 520 by 444, fits at 100, 30 also on a 1280 x 1024 screen at twice the
    // scale (640 x 512).
    settings->setValue(QStringLiteral("Settings/MainLeft"), QStringLiteral("1500"));
    settings->setValue(QStringLiteral("Settings/MainTop"), QStringLiteral("450"));
    settings->setValue(QStringLiteral("Settings/MainWidth"), QStringLiteral("7800"));
    settings->setValue(QStringLiteral("Settings/MainHeight"), QStringLiteral("6660"));
    settings->sync();
    auto* kept = new frmMain();
    QCOMPARE(kept->pos(), QPoint(100, 30));
    QCOMPARE(kept->size(), QSize(520, 444));
    discard(kept);

    settings->setValue(QStringLiteral("Settings/MainWidth"), QString::number(area.width() * 15 * 2));
    settings->setValue(QStringLiteral("Settings/MainHeight"), QString::number(area.height() * 15 * 2));
    settings->sync();
    auto* big = new frmMain();
    big->show();
    // The client area: the offscreen platform reports no frame of its own.
    QVERIFY(area.contains(big->geometry()));
    discard(big);
    settings->clear();

    // A dialog centred over a window near the screen's corner stays on the screen.
    auto* w = new frmMain();
    w->move(area.right() - 100, area.bottom() - 100);
    {
      frmSplash about(w);
      about.tag = QStringLiteral("1");
      about.show();
      QVERIFY(area.contains(about.geometry()));
      about.hide();
    }
    discard(w);
  }

  // The splash box's paragraphs wrap into as many lines as they need.
  void splashParagraphsShowWhole() {
    frmSplash splash;
    splash.tag = QStringLiteral("1");
    splash.show();
    QTest::qWait(10);
    for (QLabel* label : splash.findChildren<QLabel*>()) {
      if (!label->wordWrap()) continue;
      QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->objectName()));
    }
    splash.hide();
  }

  void copyCutAndPasteThroughTheClipboard() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    Workspace& ds = w->dataSet();
    ds.selStart = 47;
    ds.selEnd = 49;
    w->tbToolBar_ButtonClick(w->toolButtons["Copy"]);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("DOY\tTime\tProbe\tVPD\n152\t2330\t0.97\t5\n153\t0\t0.98\t6\n153\t30\t0.99\t0\n"));

    // Paste one column into three rows as one step of Undo.
    QApplication::clipboard()->setText(QStringLiteral("Probe\n1.5\n\n2.5\n"));
    w->tbToolBar_ButtonClick(w->toolButtons["Paste"]);
    QCOMPARE(ds.at(kUnconverted, 2, 47), 1.5);
    QCOMPARE(ds.at(kUnconverted, 2, 48), 99999.0);
    QCOMPARE(ds.at(kUnconverted, 2, 49), 2.5);
    QCOMPARE(w->item(QStringLiteral("mnuEditUndo"))->text(), QString("&Undo"));
    w->mnuEditUndo_Click();
    QCOMPARE(ds.at(kUnconverted, 2, 48), 0.98);

    // Another count is refused with a message, and nothing changes.
    std::vector<SeenMessage> seen;
    QApplication::clipboard()->setText(QStringLiteral("1\n2\n"));
    answerMessageBox(QMessageBox::Ok, &seen);
    w->tbToolBar_ButtonClick(w->toolButtons["Paste"]);
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY2(seen[0].text.startsWith("The clipboard holds 2 numbers but 3 rows are selected."),
             qPrintable(seen[0].text));
    QCOMPARE(ds.at(kUnconverted, 2, 47), 0.97);

    // Cut copies, then deletes as Delete does.
    ds.selStart = 10;
    ds.selEnd = 11;
    w->tbToolBar_ButtonClick(w->toolButtons["Cut"]);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("DOY\tTime\tProbe\tVPD\n152\t500\t0.6\t3\n152\t530\t0.61\t4\n"));
    QCOMPARE(ds.at(kUnconverted, 2, 10), 99999.0);
    QCOMPARE(ds.at(kUnconverted, 2, 11), 99999.0);
    QCOMPARE(ds.at(kUnconverted, 2, 12), 0.62);
    discard(w);
  }

  void pasteIntoTheTimeColumnMakesTheTimesAnew() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    Workspace& ds = w->dataSet();
    QCOMPARE(rowAtOrAfter(ds, 153, 0), std::optional<int32_t>(48));
    // Rows 47..49 of the Time column: midnight of day 153 loses its time.
    ds.curCol = 1;
    ds.selStart = 47;
    ds.selEnd = 49;
    QApplication::clipboard()->setText(QStringLiteral("Time\n2330\n\n30\n"));
    w->tbToolBar_ButtonClick(w->toolButtons["Paste"]);
    QCOMPARE(ds.at(kUnconverted, 1, 48), 99999.0);
    QVERIFY(std::isnan(ds.times.clock[48]));
    QCOMPARE(rowAtOrAfter(ds, 153, 0), std::optional<int32_t>(49));
    w->mnuEditUndo_Click();
    QCOMPARE(ds.times.clock[48], 0.0);
    QCOMPARE(rowAtOrAfter(ds, 153, 0), std::optional<int32_t>(48));
    discard(w);
  }

  void modeButtonChangesTheModeAndSaysWhichIsInForce() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    QAction* mode = w->toolButtons["Mode"];
    QCOMPARE(w->statusText(), QString("Mode: select data"));
    QCOMPARE(mode->toolTip(), QString("Mode Change (Mode: select data)"));
    w->tbToolBar_ButtonClick(mode);
    QCOMPARE(w->statusText(), QString("Mode: one-click baseline"));
    QCOMPARE(mode->toolTip(), QString("Mode Change (Mode: one-click baseline)"));
    QVERIFY(w->dataSet().lineMode);
    QVERIFY(!w->dataSet().Sloppy);  // the labels dialog's sloppy flag did not linger
    w->tbToolBar_ButtonClick(mode);
    QCOMPARE(w->statusText(), QString("Mode: sloppy one-click"));
    discard(w);
  }

  void printPaintsBothPanes() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QVERIFY(w->paintPanes(painter, page.rect()));
    painter.end();
    // Something is drawn in the upper and in the lower half of the page.
    auto inked = [&page](int top, int bottom) {
      for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < page.width(); ++x) {
          if (page.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
      }
      return false;
    };
    QVERIFY(inked(50, 290));
    QVERIFY(inked(320, 590));
    discard(w);
  }

  void goToADayAndTimeOrARow_data() {
    QTest::addColumn<bool>("byRow");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("row");
    QTest::newRow("day and time") << false << "153"
                                  << "1015" << 48 + 21;
    QTest::newRow("between two rows") << false << "152"
                                      << "0010" << 1;
    QTest::newRow("day only") << false << "153"
                              << "" << 48;
    QTest::newRow("row") << true << "12"
                         << "" << 11;
  }
  void goToADayAndTimeOrARow() {
    QFETCH(bool, byRow);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, row);
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    bool seen = false;
    whenIdle(
        [&] {
          auto* form = qobject_cast<GoToForm*>(QApplication::activeModalWidget());
          if (!form) return;
          seen = form->dayChoice->isEnabled() && form->dayChoice->isChecked();
          if (byRow) {
            form->rowChoice->setChecked(true);
            form->rowBox->setText(first);
          } else {
            form->dayBox->setText(first);
            form->timeBox->setText(second);
          }
          form->accept();
        },
        20);
    w->mnuEditGoTo_Click();
    QVERIFY(seen);  // the date and time columns are set: the day comes first
    QCOMPARE(w->dataSet().selStart, row);
    QCOMPARE(w->dataSet().selEnd, row);
    discard(w);
  }

  void goToRefusesWhatItCannotFind() {
    ScriptedDialogs dialogs;
    frmMain* w = openedWindow(dialogs);
    w->dataSet().selStart = w->dataSet().selEnd = 5;
    std::vector<SeenMessage> seen;
    whenIdle(
        [] {
          auto* form = qobject_cast<GoToForm*>(QApplication::activeModalWidget());
          if (!form) return;
          form->dayBox->setText(QStringLiteral("154"));
          form->accept();
        },
        20);
    answerMessageBox(QMessageBox::Ok, &seen, 400);
    w->mnuEditGoTo_Click();
    QTRY_COMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen[0].text, QString("No row lies at or after that day and time."));
    QCOMPARE(w->dataSet().selStart, 5);
    discard(w);
  }
};

QTEST_MAIN(DesktopCommandsTest)
#include "test_desktop_commands.moc"

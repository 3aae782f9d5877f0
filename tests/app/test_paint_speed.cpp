// How fast the chart panes follow a drag of the scroll bar's thumb: a 2,000 x 600 pixel pane over
// a data set of 1,000,000 rows. Prints the frames per second; asserts no timing, only that every
// frame was drawn.

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/chart_pane.h"
#include "app/frm_main.h"
#include "app/label_form.h"
#include "gui_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

class PaintSpeedTest : public QObject {
  Q_OBJECT
private slots:
  void scrollBarDragFramesPerSecond() {
    QTemporaryDir dir;
    const QString file = dir.filePath("million.asc");
    {
      QByteArray text;
      text.reserve(30 * 1000000);
      for (int r = 0; r < 1000000; ++r) {
        const double day = std::sin(r * 2 * M_PI / 96.0);
        const double x = 0.8 - 0.1 * std::max(0.0, day) + 0.003 * std::sin(r * 0.37);
        text += QByteArray::number(r / 96) + ' ' + QByteArray::number(r % 96) + ' ' +
                QByteArray::number(x, 'f', 4) + "\r\n";
      }
      writeFile(file, text);
    }
    ScriptedDialogs dialogs;
    dialogs.answers.push_back({file, 1});
    auto* w = new frmMain();
    // Charts of 2,000 x 600 pixels: window width = chart + 1000 twips, height = 2 (chart + 10) + 3940.
    w->resize(2002 + 67, 2 * (602 + 1) + 263);  // the panes keep a 1-pixel border
    w->show();
    QCoreApplication::processEvents();
    whenIdle([w] {
      if (labelForm* form = w->labelFrm()) {
        if (form->turboCheck()->isChecked()) form->turboCheck()->click();
        form->OKButton()->click();
      }
    });
    w->mnuFileOpen_Click();
    QCOMPARE(w->dataSet().lines, 1000000);
    w->varList[0]->setCurrentIndex(2);
    w->varListChange(0);
    w->varList[1]->setCurrentIndex(2);
    w->varListChange(1);
    ChartPane* pane = w->Picture1[0];
    qInfo("pane %d x %d pixels, %d rows", pane->drawWidth(), pane->drawHeight(), w->dataSet().lines);
    QVERIFY(std::abs(pane->drawWidth() - 2000) <= 2);
    QVERIFY(std::abs(pane->drawHeight() - 600) <= 2);

    QScrollBar* bar = w->HScroll1;
    const int frames = 300;
    const int step = std::max(1, bar->maximum() / frames);
    bar->setSliderDown(true);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= frames; ++i) {
      bar->setSliderPosition(i * step);  // the thumb dragged: both panes drawn again
      w->Picture1[0]->repaint();
      w->Picture1[1]->repaint();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    bar->setSliderDown(false);
    QCOMPARE(w->dataSet().scroll.value, frames * step);
    qInfo("scroll-bar drag: %d frames in %.3f s = %.1f frames per second", frames, seconds, frames / seconds);
    w->dataSet().saveCheck = true;
    w->close();
  }
};

QTEST_MAIN(PaintSpeedTest)
#include "test_paint_speed.moc"

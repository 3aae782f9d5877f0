// The time axis strip and the overview beside the charts, and the exported figures: the window
// grows by the strips and is its old self without them, the overview's envelope is built once
// per data change and not per scroll step, and the SVG, PDF and PNG files have the figure's
// geometry and size.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "app/chart_pane.h"
#include "app/export_chart_form.h"
#include "app/frm_main.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/strip_pane.h"
#include "gui_helpers.h"
#include "models/settings_keys.h"
#include "view/overview.h"
#include "view/time_axis.h"
#include "view/viewport.h"
#include "window_helpers.h"

using namespace xylo;
using namespace xylo::app;
using namespace xylo::testing;

namespace {

// Ten-minute rows from day 152 at 0:00: day, time and a probe that rises and falls once a day.
QByteArray loggerFile(int rows) {
  // Times are written as hours * 100 + minutes: row 61 is minute 610 and gives day 152, time 1010.
  // Row 144 starts day 153 at time 0.
  QByteArray text = "DOY,Time,Probe\r\n";
  for (int r = 0; r < rows; ++r) {
    const int minute = r * 10;
    const int clock = minute % 1440;
    // r / 6 is the hour, since six rows make one. The value climbs from 1 at midnight to 2.2 at
    // noon and falls back, so hour 18 gives 1 + 0.1 * 6 = 1.6.
    const double probe = 1 + 0.1 * ((r / 6) % 24 < 12 ? (r / 6) % 24 : 24 - (r / 6) % 24);
    text += QByteArray::number(152 + minute / 1440) + "," +
            QByteArray::number((clock / 60) * 100 + clock % 60) + "," + QByteArray::number(probe) + "\r\n";
  }
  return text;
}

// Counts pixels with a grey value below 80 of 255, enough to tell drawn ticks, text and lines from
// a light background without comparing exact pictures.
int darkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 80;
  return n;
}

// Every <polyline> of an SVG as its list of points.
std::vector<std::vector<QPointF>> polylines(const QByteArray& svg, bool* hasImage) {
  std::vector<std::vector<QPointF>> out;
  QXmlStreamReader xml(svg);
  *hasImage = false;
  // atEnd() also turns true on a parse error, so malformed XML ends the loop with the lines found
  // so far.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // This test has to come before the polyline filter, which skips every other element.
    if (xml.name() == QLatin1String("image")) *hasImage = true;
    if (xml.name() != QLatin1String("polyline")) continue;
    std::vector<QPointF> points;
    const QStringList pairs = xml.attributes()
                                  .value(QLatin1String("points"))
                                  .toString()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
      const QStringList xy = pair.split(QLatin1Char(','));
      if (xy.size() == 2) points.emplace_back(xy[0].toDouble(), xy[1].toDouble());
    }
    out.push_back(points);
  }
  return out;
}

}  // namespace

// Most tests open a real frmMain on a generated logger file through openWindow, drive it by its
// menu handlers, and compare geometry, the workspace or exported files. The strips' on/off state
// lives in the settings store shared by all slots, so a test that turns a strip on must turn it
// off again before it ends. The windows are made with new and released through discard, while the
// files stay in one temporary folder for the whole run.
class ChartStripsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  ScriptedDialogs dialogs;

  // The row count is part of the file name, so tests with the same count rewrite the same file.
  // The caller has to discard the window.
  frmMain* openWindow(int rows) {
    const QString file = dir.filePath(QStringLiteral("logger%1.csv").arg(rows));
    writeFile(file, loggerFile(rows));
    auto* w = new frmMain();
    w->show();
    openWithParameterColumns(w, dialogs, file, {});
    // Both panes show the probe, zero-based column 2 of the workspace; the SVG test reads that
    // same column to work out its expected points.
    w->varList[0]->setCurrentIndex(2);
    w->varListChange(0);
    w->varList[1]->setCurrentIndex(2);
    w->varListChange(1);
    return w;
  }

private slots:
  // Runs once before the first test. New windows take their strips from these settings, so
  // leftover values would change the starting geometry.
  void initTestCase() {
    saveSettingTruth(settingsStore(), SettingId::TimeAxis, false);
    saveSettingTruth(settingsStore(), SettingId::Overview, false);
  }

  void stripsAreOffByDefault() {
    auto* w = new frmMain();
    for (const char* name : {"mnuViewTimeAxis", "mnuViewOverview"}) {
      QAction* a = w->item(QString::fromLatin1(name));
      QVERIFY(a);
      QVERIFY(a->isCheckable());
      QVERIFY(!a->isChecked());
    }
    QVERIFY(!w->timeAxisStrip->isVisible());
    QVERIFY(!w->overviewPane->isVisible());
    QVERIFY(w->item(QStringLiteral("mnuFileExportChart")));
    discard(w);
  }

  void stripsGrowTheWindowAndLeaveTheChartsAsTheyWere() {
    frmMain* w = openWindow(300);
    // The geometry without strips is the reference for both halves of the test, so it is taken
    // before the first click.
    const int height = w->height();
    const QRect upper = w->Picture1[0]->geometry(), lower = w->Picture1[1]->geometry();
    const QRect scroll = w->HScroll1->geometry();

    w->mnuViewTimeAxis_Click();
    QCOMPARE(w->height(), height + kTimeAxisHeight);
    QCOMPARE(w->Picture1[0]->size(), upper.size());
    QCOMPARE(w->Picture1[1]->geometry(), lower);
    QVERIFY(w->timeAxisStrip->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so the strip starts one pixel below
    // it, directly under the lower chart.
    QCOMPARE(w->timeAxisStrip->y(), lower.bottom() + 1);
    QVERIFY(qAbs(w->HScroll1->y() - (scroll.y() + kTimeAxisHeight)) <= 1);
    QVERIFY(darkPixels(w->timeAxisStrip->picture()) > 20);  // ticks and labels
    QCOMPARE(settingText(settingsStore(), SettingId::TimeAxis), std::string("1"));

    w->mnuViewOverview_Click();
    QVERIFY(w->overviewPane->isVisible());
    // The overview sits above the charts and pushes them down, so only the size of the upper chart
    // can stay the same, not its position.
    QCOMPARE(w->Picture1[0]->size(), upper.size());
    QVERIFY(w->Picture1[0]->y() >= w->overviewPane->geometry().bottom());

    // Both off again: exactly the window of before.
    w->mnuViewOverview_Click();
    w->mnuViewTimeAxis_Click();
    QCOMPARE(w->height(), height);
    QCOMPARE(w->Picture1[0]->geometry(), upper);
    QCOMPARE(w->Picture1[1]->geometry(), lower);
    QCOMPARE(w->HScroll1->geometry(), scroll);
    QCOMPARE(settingText(settingsStore(), SettingId::TimeAxis), std::string("0"));
    discard(w);
  }

  void stripsComeBackAsTheSettingsKeptThem() {
    // The reference window has to be built while both settings are still off, hence before the two
    // saves below.
    const int plainMinimum = [] {
      auto* w = new frmMain();
      const int h = w->minimumHeight();
      discard(w);
      return h;
    }();
    saveSettingTruth(settingsStore(), SettingId::TimeAxis, true);
    saveSettingTruth(settingsStore(), SettingId::Overview, true);
    auto* w = new frmMain();
    QVERIFY(w->item(QStringLiteral("mnuViewTimeAxis"))->isChecked());
    QVERIFY(w->item(QStringLiteral("mnuViewOverview"))->isChecked());
    // The window is never shown, so isVisible() would be false for all its children.
    // isVisibleTo(w) tells whether the strip would show along with the window.
    QVERIFY(w->timeAxisStrip->isVisibleTo(w));
    QVERIFY(w->overviewPane->isVisibleTo(w));
    // The charts give the strips their room at the window's least height: the minimum stays.
    QCOMPARE(w->minimumHeight(), plainMinimum);
    discard(w);
    // Back to off, because the tests after this one open windows and expect them without strips.
    saveSettingTruth(settingsStore(), SettingId::TimeAxis, false);
    saveSettingTruth(settingsStore(), SettingId::Overview, false);
  }

  void overviewIsBuiltPerDataChangeNotPerScroll() {
    frmMain* w = openWindow(3000);
    w->mnuViewOverview_Click();
    QCoreApplication::processEvents();
    // Only differences from this count matter: opening the file and showing the strip may take
    // more than one build.
    const int builds = w->overviewBuilds();
    QVERIFY(builds >= 1);
    QCOMPARE(w->overviewEnvelope().lines, 3000);
    for (int v : {100, 400, 900, 1500}) {
      w->HScroll1->setValue(v);
      // Lets queued updates and repaints run after each step, so that a rebuild caused by
      // scrolling would be counted.
      QCoreApplication::processEvents();
    }
    QCOMPARE(w->overviewBuilds(), builds);
    QCOMPARE(w->dataSet().scroll.value, 1500);

    // A click in the overview centres the charts on the rows under it.
    StripPane* o = w->overviewPane;
    const int x = o->drawWidth() / 4;
    // The offset by contentsRect() turns x from drawing coordinates into widget coordinates, so
    // the click lands on the x that overviewScrollTarget is given below.
    QTest::mouseClick(o, Qt::LeftButton, Qt::NoModifier, o->contentsRect().topLeft() + QPoint(x, 10));
    QCoreApplication::processEvents();
    const Workspace& ds = w->dataSet();
    // Near the end of the data the centred position can lie beyond the scroll range, so the
    // expected value is capped at scroll.max.
    const int32_t expected =
        std::min(ds.scroll.max, overviewScrollTarget(w->overviewEnvelope(), float(x), rowsPerScreen(ds)));
    QCOMPARE(ds.scroll.value, expected);
    QCOMPARE(w->overviewBuilds(), builds);

    // An edit changes the data: the envelope is built again, once.
    w->dataSet().selStart = ds.scroll.value + 5;
    w->dataSet().selEnd = ds.scroll.value + 50;
    w->mnuToolsDelete_Click();
    QCoreApplication::processEvents();
    // Exactly one more: the deletion must mark the envelope as out of date, but not rebuild it for
    // every row or repaint.
    QCOMPARE(w->overviewBuilds(), builds + 1);
    w->mnuViewOverview_Click();
    discard(w);
  }

  void svgPathsFollowTheFiguresMapping() {
    frmMain* w = openWindow(300);
    const QString file = dir.filePath(QStringLiteral("chart.svg"));
    const FigureSize size;  // 180 x 120 mm
    // exportChart returns an empty string on success and a message for the user on failure.
    QCOMPARE(w->exportChart(file, size, QStringLiteral("A title")), QString());
    const QByteArray svg = readFile(file);
    QVERIFY(svg.contains("width=\"180mm\""));
    QVERIFY(svg.contains("height=\"120mm\""));
    QVERIFY(svg.contains("A title"));
    // Starts as true so that the check below passes only if polylines() has really reset it.
    bool hasImage = true;
    const auto lines = polylines(svg, &hasImage);
    QVERIFY(!hasImage);  // lines as lines, no pixels

    // The upper pane's data line: one point per visible row at the figure's mapping.
    const FigureRequest request = w->figureRequest(size, QStringLiteral("A title"));
    const FigureLayout layout = figureLayout(w->dataSet(), request);
    const Workspace& ds = w->dataSet();
    std::vector<QPointF> expected;
    for (int32_t r = layout.first; r <= layout.last; ++r)
      expected.emplace_back(layout.xOfRow(r), layout.yOfValue(0, ds.at(kUnconverted, 2, r)));
    // Guards against a layout with few or no rows, which a trivial polyline could match.
    QVERIFY(expected.size() > 100);
    auto same = [&](const std::vector<QPointF>& got) {
      // Comparing the sizes first keeps the index into expected within its range.
      if (got.size() != expected.size()) return false;
      for (std::size_t i = 0; i < got.size(); ++i) {
        // The coordinates were written as decimal text, so they are compared with a small
        // tolerance.
        if (qAbs(got[i].x() - expected[i].x()) > 0.01 || qAbs(got[i].y() - expected[i].y()) > 0.01)
          return false;
      }
      return true;
    };
    // The file can hold other polylines too, so one full match is enough.
    QVERIFY(std::any_of(lines.begin(), lines.end(), same));
    discard(w);
  }

  void pdfAndPngHaveTheAskedSize() {
    frmMain* w = openWindow(300);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    // The fields of FigureSize are width and height in mm, dots per inch and a pixel scale.
    QCOMPARE(w->exportChart(pdf, FigureSize{150, 100, 300, 1}, QStringLiteral("t")), QString());
    // 150 x 100 mm in points.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
            .match(QString::fromLatin1(readFile(pdf)));
    QVERIFY(box.hasMatch());
    // A point is 1/72 inch: 150 / 25.4 * 72 is about 425.2 and 100 mm gives about 283.5. Half a
    // point is left for rounding.
    QVERIFY(qAbs(box.captured(1).toDouble() - 150 / 25.4 * 72) < 0.5);
    QVERIFY(qAbs(box.captured(2).toDouble() - 100 / 25.4 * 72) < 0.5);

    for (int scale : {1, 2}) {
      const QString png = dir.filePath(QStringLiteral("chart%1.png").arg(scale));
      QCOMPARE(w->exportChart(png, FigureSize{180, 120, 300, scale}, QStringLiteral("t")), QString());
      const QImage image(png);
      // 180 x 120 mm at 300 dpi are 2126 x 1417 pixels.
      QCOMPARE(image.size(), scale == 1 ? QSize(2126, 1417) : QSize(4252, 2835));
      // The resolution grows with the scale, so the picture keeps its size in mm. PNG stores whole
      // dots per metre, 11811 for 300 dpi, hence the tolerance.
      QVERIFY(qAbs(image.dotsPerMeterX() - 300 * scale / 0.0254) < 2);
      // Shrinking to an eighth leaves about 266 x 177 pixels, which keeps the pixel loop short.
      QVERIFY(darkPixels(image.scaled(image.size() / 8)) > 100);
    }
    discard(w);
  }

  void exportDialogKeepsItsChoicesBetweenExports() {
    // The file dialog (the test's scripted one) has no answer: it is cancelled.
    auto answer = [](std::function<void(ExportChartForm&)> act) {
      whenIdle([act] {
        // If another window is the active modal one, the cast gives null and nothing is touched.
        if (auto* d = qobject_cast<ExportChartForm*>(QApplication::activeModalWidget())) {
          act(*d);
          d->accept();
        }
      });
    };
    answer([](ExportChartForm& d) {
      QCOMPARE(d.titleBox->text(), QStringLiteral("Series A"));
      d.formatBox->setCurrentIndex(3);  // SVG
      d.widthBox->setValue(90);
      d.heightBox->setValue(60);
      d.titleBox->setText(QStringLiteral("Spruce, 2014"));
    });
    // ask() returns nothing because no file was chosen, yet the choices made in the form must
    // still be remembered.
    QVERIFY(!ExportChartForm::ask(nullptr, QStringLiteral("Series A"), QString()));
    // Starting values that the form cannot show as the expected ones, so the checks fail if the
    // lambda never runs.
    int format = -1;
    double width = 0, height = 0;
    QString title;
    // Capturing by reference is fine here because the lambda runs before ask() returns, while
    // these locals still exist.
    answer([&](ExportChartForm& d) {
      format = d.formatBox->currentIndex();
      width = d.widthBox->value();
      height = d.heightBox->value();
      title = d.titleBox->text();
    });
    QVERIFY(!ExportChartForm::ask(nullptr, QStringLiteral("Series A"), QString()));
    QCOMPARE(format, 3);
    QCOMPARE(width, 90.0);
    QCOMPARE(height, 60.0);
    // The edited title comes back because the series is the same as in the first call.
    QCOMPARE(title, QStringLiteral("Spruce, 2014"));
    // Another series: its own title, the format and size kept.
    answer([&](ExportChartForm& d) {
      format = d.formatBox->currentIndex();
      title = d.titleBox->text();
    });
    QVERIFY(!ExportChartForm::ask(nullptr, QStringLiteral("Series B"), QString()));
    QCOMPARE(format, 3);
    QCOMPARE(title, QStringLiteral("Series B"));
  }

  void exportRefusalsLeaveNoFile() {
    frmMain* w = openWindow(300);
    const QString good = dir.filePath(QStringLiteral("keep.png"));
    QCOMPARE(w->exportChart(good, FigureSize{}, QStringLiteral("t")), QString());
    // The bytes of a good export, to compare with after the refused one to the same path.
    const QByteArray before = readFile(good);
    // The file name ending selects the format, and an unknown one is refused before anything is
    // created.
    QCOMPARE(w->exportChart(dir.filePath(QStringLiteral("chart.bmp")), FigureSize{}, QStringLiteral("t")),
             QStringLiteral("Choose a file name ending in .png, .svg or .pdf."));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("chart.bmp"))));
    QVERIFY(
        !w->exportChart(dir.filePath(QStringLiteral("missing/chart.svg")), FigureSize{}, QStringLiteral("t"))
             .isEmpty());
    // A width of 0 is refused although the path is good, and the refusal must not truncate the
    // file already there.
    QVERIFY(!w->exportChart(good, FigureSize{0, 120, 300, 1}, QStringLiteral("t")).isEmpty());
    QCOMPARE(readFile(good), before);  // the good file stays
    discard(w);
  }

  // A link planted where the chart goes is replaced by the chart; what it points to stays.
  void exportOverALinkReplacesTheLinkOnly() {
    frmMain* w = openWindow(300);
    // A folder of its own, so the link leads out of the folder that is exported to.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    {
      // The scope closes the file, so its text is on disk before the export runs.
      QFile f(victim);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("someone else's file\n");
    }
    const QString link = dir.filePath(QStringLiteral("planted.png"));
    // QFile::link takes the existing file first and the name of the new link second.
    QVERIFY(QFile::link(victim, link));
    QCOMPARE(w->exportChart(link, FigureSize{}, QStringLiteral("t")), QString());
    QCOMPARE(readFile(victim), QByteArray("someone else's file\n"));
    // Reading through a link would also show PNG data, so the link itself has to be checked as
    // well as the content.
    QVERIFY(!QFileInfo(link).isSymLink());
    // A PNG file starts with byte 0x89 and the letters PNG. The hex escape ends before the P,
    // which is not a hex digit.
    QVERIFY(readFile(link).startsWith("\x89PNG"));
    discard(w);
  }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include comes after it
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ChartStripsTest)
#include "test_chart_strips.moc"

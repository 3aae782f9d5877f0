// The toolkit-free rules of the shell: unique captions, the placement of a new window, the resize
// rule of the main window, and the settings a window reads and writes.

#include <QTest>
#include <map>

#include "app/main_layout.h"
#include "app/shell_rules.h"
#include "app/window_settings.h"

using namespace xylo;
using namespace xylo::app;

namespace {

// A settings store held in a map, so these tests never touch the user's real settings. The map is
// public: a test fills it to play a stored state, or reads it to see what was written.
class MemorySettings : public Settings {
public:
  std::map<std::string, std::string> values;
  std::optional<std::string> read(const std::string& key) const override {
    // find() is used because operator[] cannot be called on a const map and would add the key. A
    // key that was never saved comes back as nullopt, which differs from a stored empty string and
    // lets the reader use its default.
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void save(const std::string& key, const std::string& value) override { values[key] = value; }
};

}  // namespace

// The functions under test take plain values or a Settings object and return plain values, so no
// window is created. Lengths are in twips, 15 to the pixel on the screen used here.
class ShellRulesTest : public QObject {
  Q_OBJECT
private slots:
  void captionIsFirstFreeNumber_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<QString>("expected");
    // The empty string stands for a window that has no caption yet; it takes no name.
    QTest::newRow("first window") << "Xylotrace" << QStringList{""} << "Xylotrace";
    // The plain name is taken, so numbering starts at 1.
    QTest::newRow("second empty window") << "Xylotrace" << QStringList{"Xylotrace", ""} << "Xylotrace 1";
    QTest::newRow("numbers in use are skipped")
        << "Xylotrace" << QStringList{"Xylotrace", "Xylotrace 1", "Xylotrace 2"} << "Xylotrace 3";
    // The scan restarts after every match, so a gap found before a later taken number is no help.
    QTest::newRow("restart finds later numbers")
        << "Xylotrace" << QStringList{"Xylotrace 2", "Xylotrace 1", "Xylotrace"} << "Xylotrace 3";
    // The whole caption is in use, so the file name is dropped and a number is put after the
    // program name. The plain "Xylotrace" is in use here as well.
    QTest::newRow("a file shown elsewhere")
        << "Xylotrace: /d/a.csv" << QStringList{"Xylotrace: /d/a.csv", "Xylotrace"} << "Xylotrace 1";
    // Only an exactly equal caption counts as taken, so a different path is kept as asked.
    QTest::newRow("another file") << "Xylotrace: /d/b.csv" << QStringList{"Xylotrace: /d/a.csv"}
                                  << "Xylotrace: /d/b.csv";
  }
  void captionIsFirstFreeNumber() {
    QFETCH(QString, asked);
    QFETCH(QStringList, loaded);
    QFETCH(QString, expected);
    std::vector<std::string> captions;
    for (const QString& c : loaded) captions.push_back(c.toStdString());
    QCOMPARE(QString::fromStdString(uniqueCaption(asked.toStdString(), captions)), expected);
  }

  void newWindowIsOffsetAndClampedToTheScreen() {
    // Screen 19200 x 14400 twips (1280 x 960 pixels).
    const TwipsRect free = newWindowGeometry({1000, 1000, 6500, 6500}, 19200, 14400);
    // The new window sits 300 twips right of and below the old one: 1000 + 300. Its far edges, at
    // 7800, are well inside the screen, so the size is kept.
    QCOMPARE(free.left, 1300.0);
    QCOMPARE(free.top, 1300.0);
    QCOMPARE(free.width, 6500.0);
    QCOMPARE(free.height, 6500.0);
    // Near the bottom right corner: it would end at 12000 + 300 + 8000 > 19200 and 9000 + 300 + 6000 > 14400.
    const TwipsRect corner = newWindowGeometry({12000, 9000, 8000, 6000}, 19200, 14400);
    QCOMPARE(corner.left, 12300.0);
    QCOMPARE(corner.top, 9300.0);
    // Only the size gives way, not the position: 19200 - 12300 leaves a width of 6900, and 14400 -
    // 9300 a height of 5100.
    QCOMPARE(corner.width, 19200.0 - 12000 - 300);
    QCOMPARE(corner.height, 14400.0 - 9000 - 300);
    // Exactly fitting keeps the size.
    QCOMPARE(newWindowGeometry({0, 0, 18900, 14100}, 19200, 14400).width, 18900.0);
  }

  // The expected values are written as sums to show which distances are fixed. Only the chart
  // height, the frame and the widths follow the window; the rest is placed from them.
  void resizeRuleAtTheMinimum() {
    const MainLayout m = mainLayout(7800, 6650);
    QCOMPARE(m.chartHeight, 1345.0);  // (6650 - 3940) / 2 - 10
    // The frame is 100 twips narrower than the window, the charts 1000 narrower.
    QCOMPARE(m.frameWidth, 7700.0);
    QCOMPARE(m.frameHeight, 3850.0);
    QCOMPARE(m.chartWidth, 6800.0);
    // The second chart starts 10 twips below the first: 840 + 1345 + 10 = 2195.
    QCOMPARE(m.chartTop[1], 840.0 + 1345 + 10);
    QCOMPARE(m.readoutRow[0], 960.0 + 3850 + 50);
    QCOMPARE(m.readoutRow[2], 960.0 + 3850 + 50 + 560);
    QCOMPARE(m.minLabelTop[0], 840.0 + 1345 - 285);
    // The scale box, 255 high, is centred on its chart: 840 + 545 = 1385.
    QCOMPARE(m.scaleBoxTop[0], 840.0 + (1345 - 255) / 2);
    QCOMPARE(m.maxLabelTop[1], m.chartTop[1]);
    // The lower chart's middle control is the check box, placed 1355 below the upper scale box,
    // which is the distance between the two charts. The scale box and the reference box go 220
    // above and below it.
    QCOMPARE(m.refCheckTop, m.scaleBoxTop[0] + (m.chartTop[1] - 840));
    QCOMPARE(m.scaleBoxTop[1], m.refCheckTop - 220);
    QCOMPARE(m.refBoxTop, m.refCheckTop + 220);
    QCOMPARE(m.scrollTop, m.chartTop[1] + 1345);
    QCOMPARE(m.scrollWidth, m.chartWidth);
  }

  void resizeRuleSnapsToTheMinimumAndGrowsTheCharts() {
    const MainLayout small = mainLayout(3000, 2000);
    // Both sides are below the minimum, so the layout reports the size it really used and not the
    // one asked for.
    QCOMPARE(small.width, 7800.0);
    QCOMPARE(small.height, 6650.0);
    // Two more twips of height give each chart one more.
    QCOMPARE(mainLayout(9000, 6652).chartHeight, 1346.0);
    // Width grows one for one: 9000 - 1000.
    QCOMPARE(mainLayout(9000, 6652).chartWidth, 8000.0);
  }

  void emptyStoreGivesTheDefaults() {
    MemorySettings store;
    const WindowStartSettings s = readWindowSettings(store);
    // The expected values are cast because QCOMPARE needs both sides to be of the same type.
    QCOMPARE(s.zoomFactor, int16_t(1));
    QCOMPARE(s.geometry.left, 1000.0);
    QCOMPARE(s.geometry.top, 1000.0);
    QCOMPARE(s.geometry.width, 6500.0);
    QCOMPARE(s.geometry.height, 6500.0);
    QCOMPARE(s.dateCol, int16_t(1));
    QCOMPARE(s.timeCol, int16_t(2));
    QCOMPARE(s.equation, std::string("119*((B/X)-1)^1.23"));
    // The blank is a number, but the reference is kept as text, just as it was typed.
    QCOMPARE(s.blank, 99999);
    QCOMPARE(s.ref, std::string("0"));
    QVERIFY(s.high);
    QVERIFY(!s.zero);
  }

  void storedValuesAreRead() {
    MemorySettings store;
    store.values = {{"ZoomFactor", "4"}, {"MainLeft", "1500"}, {"Date", "3"},
                    {"Time", "4"},       {"Equation", "X*2"},  {"Blank", "-9999"},
                    {"Ref", "0.5"},      {"High", "0"},        {"Zero", "1"}};
    DataSet ds;
    // Applying covers only what the data set holds. The window geometry is not part of it and is
    // read separately at the end.
    applyWindowSettings(ds, readWindowSettings(store));
    QCOMPARE(ds.zoomFactor, int16_t(4));
    // The level is the power of two of the factor: 4 gives 2. It has to be set together with the
    // factor.
    QCOMPARE(ds.zoomLevel, int16_t(2));  // a 3-pixel pen from the start
    QCOMPARE(ds.dateCol, int16_t(3));
    QCOMPARE(ds.timeCol, int16_t(4));
    QCOMPARE(ds.equation, std::string("X*2"));
    QCOMPARE(ds.blank, -9999);
    QCOMPARE(ds.refText, std::string("0.5"));
    QVERIFY(!ds.highBox);
    QVERIFY(ds.zeroOut);
    QCOMPARE(readWindowSettings(store).geometry.left, 1500.0);
  }

  void unreadableBlankGivesTheDefault() {
    MemorySettings store;
    // "none" and "x" are not numbers at all, while "3" is a number but no valid zoom factor.
    store.values = {{"Blank", "none"}, {"Date", "x"}, {"ZoomFactor", "3"}};
    DataSet ds;
    applyWindowSettings(ds, readWindowSettings(store));
    QCOMPARE(ds.blank, 99999);
    QCOMPARE(ds.dateCol, int16_t(1));
    // The test asks only for one of the allowed factors, not for a particular one.
    QVERIFY(ds.zoomFactor == 1 || ds.zoomFactor == 2 || ds.zoomFactor == 4 || ds.zoomFactor == 8);
  }

  void closingWritesItsKeys() {
    MemorySettings store;
    DataSet ds;
    ds.refText = "1.5";
    ds.highBox = false;
    ds.dateCol = 3;
    ds.timeCol = 5;
    ds.zoomFactor = 2;
    writeClosingSettings(store, ds, TwipsRect{1200, 900, 8000, 7000});
    // operator[] yields an empty string for a key that was not written, so a missing key fails the
    // comparison.
    QCOMPARE(store.values["Ref"], std::string("1.5"));
    QCOMPARE(store.values["High"], std::string("0"));
    QCOMPARE(store.values["Date"], std::string("3"));
    QCOMPARE(store.values["Time"], std::string("5"));
    QCOMPARE(store.values["ZoomFactor"], std::string("2"));
    QCOMPARE(store.values["MainLeft"], std::string("1200"));
    QCOMPARE(store.values["MainHeight"], std::string("7000"));
    // Minimised: the geometry stays as it was stored.
    MemorySettings minimised;
    writeClosingSettings(minimised, ds, std::nullopt);
    // count() is used here since operator[] would create the very key whose absence is being
    // checked.
    QVERIFY(!minimised.values.count("MainLeft"));
    QCOMPARE(minimised.values["Ref"], std::string("1.5"));
  }
};

// No widgets are used, so the tests run with a plain QCoreApplication and need no display.
QTEST_GUILESS_MAIN(ShellRulesTest)
#include "test_shell_rules.moc"

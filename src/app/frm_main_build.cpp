// frmMain: the menu tree, the toolbar, the status bar, the controls at their design places, and
// the resize rule. Places are in pixels: the design's twips over 15, so some have fractions.

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <limits>
#include <span>

#include "app/chart_pane.h"
#include "app/daily_results_form.h"
#include "app/forms.h"
#include "app/frm_main.h"
#include "app/icons.h"
#include "app/strip_pane.h"
#include "models/main_layout.h"
#include "models/settings_keys.h"
#include "view/overview.h"
#include "view/time_axis.h"
#include "view/viewport.h"

namespace xylo::app {
namespace {

void place(QWidget* w, const PixelRect& at) {
  w->setGeometry(pixelRect(at));
}

// The controls' design places, written once: the window is built with them, and the resize rule
// keeps their left edges and sizes but for what it moves or stretches (mainLayout).
struct DesignPlaces {
  PixelRect eqButton, FormulaBox, convButton, viewButton;
  PixelRect Frame1;
  PixelRect highBox;  // below the frame, in the last readout row
  // Inside Frame1.
  PixelRect Label1, Label2, varList[2], labelButton, labelBox;
  PixelRect Picture1[2], HScroll1;
  PixelRect maxLabel[2], scaleBox[2], minLabel[2], refCheck, refBox;
};
constexpr DesignPlaces kDesign = {
    .eqButton = {8, 560.0 / 15, 57, 17},
    .FormulaBox = {72, 560.0 / 15, 249, 17},
    .convButton = {328, 32, 57, 25},
    .viewButton = {400, 32, 65, 25},
    .Frame1 = {0, kFrameTop, 505, 305},
    .highBox = {8, 440, 105, 17},
    .Label1 = {24, 8, 25, 17},
    .Label2 = {8, 32, 41, 17},
    .varList = {{56, 8, 113, 21}, {56, 32, 113, 21}},
    .labelButton = {176, 12, 49, 17},
    .labelBox = {176, 32, 49, 17},
    .Picture1 = {{56, kUpperChartTop, 440, 112}, {56, 168, 440, 112}},
    .HScroll1 = {56, 280, 441, 17},
    .maxLabel = {{8, kUpperChartTop, 41, kLimitFieldHeight}, {8, 160, 41, kLimitFieldHeight}},
    .scaleBox = {{8, 80, 700.0 / 15, kCheckHeight}, {8, 184, 49, kCheckHeight}},
    .minLabel = {{8, 128, 41, kLimitFieldHeight}, {8, 256, 41, kLimitFieldHeight}},
    .refCheck = {8, 208, 41, kCheckHeight},
    .refBox = {8, 224, 41, 19},
};

// A design place moved to `top`.
PixelRect atTop(PixelRect design, double top) {
  design.top = top;
  return design;
}

// Menu items as designed: the caption is the string number until applyResourceCaptions.
enum MenuFlags : unsigned {
  kShown = 0,
  kHidden = 1u << 0,
  kDisabled = 1u << 1,
  kChecked = 1u << 2,  // carries a check mark, set from the start
};
struct MenuItem {
  const char* name;
  int caption;  // 0 = separator, -1 = no caption yet (the recent files)
  const char* shortcut;
  unsigned flags;
  void (frmMain::*click)() = nullptr;  // none for separators and the recent files
};
struct Menu {
  const char* name;
  int caption;
  std::span<const MenuItem> items;
};

// A readout label at its design place: a caption, or the label that shows a value (`field` is
// then the window's pointer to it).
struct ReadoutLabel {
  const char* name;
  const char* text;
  PixelRect at;
  QLabel* frmMain::*field = nullptr;
};

// The three readout rows below the frame, in the order they are created. The rows follow the
// window's height; the left places and sizes stay.
struct ReadoutRow {
  int row;
  ReadoutLabel label;
};
const ReadoutRow kReadoutRows[] = {
    {0, {"Label3", "Columns:", {8, 394, 49, 17}}},
    {0, {"colLabel", "0", {64, 394, 33, 17}, &frmMain::colLabel}},
    {0, {"Label12", "In:", {152, 394, 17, 17}}},
    {0, {"inLabel", "", {176, 394, 97, 17}, &frmMain::inLabel}},
    {0, {"dateTag", "DOY:", {296, 394, 25, 17}}},
    {0, {"dateLabel", "", {336, 394, 105, 17}, &frmMain::dateLabel}},
    {1, {"Label6", "Rows:", {8, 418, 49, 17}}},
    {1, {"rowLabel", "0", {64, 418, 57, 17}, &frmMain::rowLabel}},
    {1, {"Label4", "Base:", {136, 416, 33, 17}}},
    {1, {"baseLabel", "", {176, 418, 97, 17}, &frmMain::baseLabel}},
    {1, {"timeTag", "Time:", {296, 416, 33, 17}}},
    {1, {"timeLabel", "", {336, 418, 105, 17}, &frmMain::timeLabel}},
    {2, {"Label5", "Out:", {144, 442, 25, 17}}},
    {2, {"outLabel", "", {176, 442, 97, 17}, &frmMain::outLabel}},
};
constexpr int kHighBoxRow = 2;  // the "Baseline is high" box ends the last row

// The value, DOY and time of the selection's left and right ends, inside Frame1.
const ReadoutLabel kEndReadouts[] = {
    {"Label7", "Value", {320, 8, 41, 17}},
    {"Label8", "DOY", {392, 8, 33, 17}},
    {"Label9", "Time", {440, 8, 33, 17}},
    {"Label10", "Left:", {264, 24, 33, 17}},
    {"slLabel", "", {312, 24, 65, 17}, &frmMain::slLabel},
    {"ldLabel", "", {392, 24, 33, 17}, &frmMain::ldLabel},
    {"ltLabel", "", {440, 24, 49, 17}, &frmMain::ltLabel},
    {"Label11", "Right:", {264, 40, 33, 17}},
    {"srLabel", "", {312, 40, 65, 17}, &frmMain::srLabel},
    {"rdLabel", "", {392, 40, 33, 17}, &frmMain::rdLabel},
    {"rtLabel", "", {440, 40, 49, 17}, &frmMain::rtLabel},
};

// The longest texts the value labels show in practice: a four-decimal reading (after a Delete
// the blank number, 99,999.0000), a day of year with its fraction, an hhmm time, the counts.
constexpr const char* kLongestValue = "-99,999.0000";
// The scale fields: limits of the visible readings, such as radiation up to two thousand or a
// temperature below zero (blank values never enter an automatic scale).
constexpr const char* kLongestScale = "-9,999.0000";
struct LongestText {
  const char* name;
  const char* text;
};
const LongestText kLongestTexts[] = {
    {"colLabel", "32767"},        {"rowLabel", "10000000"},    {"inLabel", kLongestValue},
    {"baseLabel", kLongestValue}, {"outLabel", kLongestValue}, {"dateLabel", "366.9792"},
    {"timeLabel", "2359"},        {"slLabel", kLongestValue},  {"srLabel", kLongestValue},
    {"ldLabel", "366"},           {"rdLabel", "366"},          {"ltLabel", "2359"},
    {"rtLabel", "2359"},
};

// Room for text in a line edit of width `width`: its contents rectangle less the text margins
// and the two pixels the line edit keeps on either side.
int lineEditTextRoom(const QLineEdit* box, int width) {
  QStyleOptionFrame opt;
  opt.initFrom(box);
  opt.rect = QRect(0, 0, width, box->height());
  opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
  const QMargins tm = box->textMargins();
  return r.width() - tm.left() - tm.right() - 4;
}

// The least width at which a line edit shows `text` whole.
int lineEditWidthFor(const QLineEdit* box, const QString& text) {
  const int advance = box->fontMetrics().horizontalAdvance(text);
  int width = box->width();
  while (lineEditTextRoom(box, width) < advance) ++width;
  return width;
}

// The least width at which a label shows `text` whole on one line.
int labelWidthFor(const QLabel* label, const QString& text) {
  const int frame = label->frameWidth();
  return label->fontMetrics().horizontalAdvance(text) + 2 * frame + 2 * label->margin() + 1;
}

// Where the next control to the right in the same row begins (no limit if none: the parent is
// not laid out yet, and grows with the window).
int roomToTheRight(const QWidget* w) {
  int limit = std::numeric_limits<int>::max();
  for (QObject* o : w->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(o);
    if (!other || other == w || other->isWindow() || other->x() <= w->x()) continue;
    const int middle = w->y() + w->height() / 2;
    const bool sameRow = other->y() <= middle && middle < other->y() + other->height();
    if (sameRow) limit = std::min(limit, other->x());
  }
  return limit;
}

}  // namespace

void frmMain::fitTextsToControls() {
  // Labels and check boxes grow to their text where the row leaves room; their places stay.
  auto widen = [](QWidget* w, int needed) {
    if (needed > w->width())
      w->resize(std::max(w->width(), std::min(needed, roomToTheRight(w) - w->x())), w->height());
  };
  for (QLabel* label : client_->findChildren<QLabel*>()) {
    if (label->parentWidget() != client_ && label->parentWidget() != Frame1) continue;
    QString longest = label->text();
    for (const LongestText& t : kLongestTexts) {
      if (label->objectName() == QLatin1String(t.name)) longest = QString::fromLatin1(t.text);
    }
    widen(label, labelWidthFor(label, longest));
  }
  for (QCheckBox* box : {highBox, labelBox, refCheck, scaleBox[0], scaleBox[1]})
    widen(box, box->sizeHint().width());

  // The value column of the selection readouts may need more room than the DOY and Time columns
  // right of it leave: those columns then move right together, their headings with them.
  const int valueWidth = labelWidthFor(slLabel, QString::fromLatin1(kLongestValue));
  const int shift = slLabel->x() + valueWidth - ldLabel->x();
  if (shift > 0) {
    for (const char* name : {"Label8", "ldLabel", "rdLabel", "Label9", "ltLabel", "rtLabel"}) {
      QWidget* w = Frame1->findChild<QWidget*>(QString::fromLatin1(name));
      w->move(w->x() + shift, w->y());
    }
  }
  for (QLabel* value : {slLabel, srLabel}) widen(value, valueWidth);

  // The scale fields take the width of the longest scale number; the charts start after them.
  const QString longest = QString::fromLatin1(kLongestScale);
  const int fieldWidth =
      std::max(wholePixels(kDesign.maxLabel[0].width), lineEditWidthFor(maxLabel[0], longest));
  scaleFieldWidth_ = fieldWidth;
  const int gap =
      wholePixels(kDesign.Picture1[0].left - kDesign.maxLabel[0].left - kDesign.maxLabel[0].width);
  chartLeft_ = std::max(kChartLeft, double(wholePixels(kDesign.maxLabel[0].left) + fieldWidth + gap));
}

void frmMain::buildMenus() {
  using F = frmMain;
  constexpr unsigned kHiddenDisabled = kHidden | kDisabled;
  const MenuItem file[] = {
      {"mnuFileNew", 1001, "Ctrl+N", kShown, &F::mnuFileNew_Click},
      {"mnuFileOpen", 1002, "Ctrl+O", kShown, &F::mnuFileOpen_Click},
      {"mnuFileClose", 1003, "Ctrl+W", kShown, &F::mnuFileClose_Click},
      {"mnuFileBar0", 0, "", kShown},
      {"mnuFileSave", 1004, "Ctrl+S", kDisabled, &F::mnuFileSave_Click},
      {"mnuFileSaveAs", 1005, "", kShown, &F::mnuFileSaveAs_Click},
      {"mnuFileSaveAll", 1006, "", kHiddenDisabled, &F::mnuFileSaveAll_Click},
      {"mnuFileBar1", 0, "", kShown},
      {"mnuFileProperties", 1007, "", kHiddenDisabled, &F::mnuFileProperties_Click},
      {"mnuFileBar2", 0, "", kHidden},
      {"mnuFilePageSetup", 1008, "", kHiddenDisabled, &F::mnuFilePageSetup_Click},
      {"mnuFilePrintPreview", 1009, "", kHiddenDisabled, &F::mnuFilePrintPreview_Click},
      {"mnuFilePrint", 1010, "", kShown, &F::mnuFilePrint_Click},
      {"mnuFileBar3", 0, "", kShown},
      {"mnuFileSend", 1011, "", kHiddenDisabled, &F::mnuFileSend_Click},
      {"mnuFileBar4", 0, "", kHidden},
      {"mnuFileMRU1", -1, "", kHidden},
      {"mnuFileMRU2", -1, "", kHidden},
      {"mnuFileMRU3", -1, "", kHidden},
      {"mnuFileBar5", 0, "", kHidden},
      {"mnuFileExit", 1012, "", kShown, &F::mnuFileExit_Click},
  };
  const MenuItem edit[] = {
      {"mnuEditUndo", 10141, "Ctrl+Z", kDisabled, &F::mnuEditUndo_Click},
      {"mnuEditBar0", 0, "", kShown},
      {"mnuEditCut", 1015, "Ctrl+X", kShown, &F::mnuEditCut_Click},
      {"mnuEditCopy", 1016, "Ctrl+C", kShown, &F::mnuEditCopy_Click},
      {"mnuEditPaste", 1017, "Ctrl+V", kShown, &F::mnuEditPaste_Click},
      {"mnuEditClear", 1018, "Ctrl+D", kDisabled, &F::mnuEditClear_Click},
      {"mnuEditSelectAll", 1690, "Ctrl+A", kDisabled, &F::mnuEditSelectAll_Click},
  };
  const MenuItem view[] = {
      {"mnuViewToolbar", 1020, "", kChecked, &F::mnuViewToolbar_Click},
      {"mnuViewStatusBar", 1021, "", kChecked, &F::mnuViewStatusBar_Click},
      {"mnuViewBar0", 0, "", kShown},
      {"mnuViewZoomIn", 10222, "", kDisabled, &F::mnuViewZoomIn_Click},
      {"mnuViewZoomOut", 10223, "", kDisabled, &F::mnuViewZoomOut_Click},
      {"mnuViewRefresh", 1022, "", kShown, &F::mnuViewRefresh_Click},
      {"mnuViewLabels", 10221, "", kDisabled, &F::mnuViewLabels_Click},
      {"mnuViewWebBrowser", 1024, "", kHiddenDisabled, &F::mnuViewWebBrowser_Click},
  };
  const MenuItem tools[] = {
      {"mnuToolsMode", 1066, "", kDisabled, &F::mnuToolsMode_Click},
      {"mnuToolsView", 1067, "", kDisabled, &F::mnuToolsView_Click},
      {"mnuToolsInterpolate", 10671, "", kDisabled, &F::mnuToolsInterpolate_Click},
      {"mnuToolsConvert", 1068, "", kDisabled, &F::mnuToolsConvert_Click},
      {"mnuToolsDelete", 10673, "", kDisabled, &F::mnuToolsDelete_Click},
      {"mnuToolsBreak", 10672, "", kDisabled, &F::mnuToolsBreak_Click},
      {"mnuToolsBar0", 0, "", kShown},
      {"mnuToolsRecalculateSelection", 10681, "", kDisabled, &F::mnuToolsRecalculateSelection_Click},
      {"mnuToolsRecalculate", 1069, "", kDisabled, &F::mnuToolsRecalculate_Click},
      {"mnuToolsRecalculateAll", 1070, "", kDisabled, &F::mnuToolsRecalculateAll_Click},
      {"mnuToolsBar1", 0, "", kShown},
      {"mnuToolsOptions", 1023, "", kShown, &F::mnuToolsOptions_Click},
  };
  const MenuItem help[] = {
      {"mnuHelpContents", 1026, "F1", kHiddenDisabled, &F::mnuHelpContents_Click},
      {"mnuHelpSearchForHelpOn", 1027, "", kHiddenDisabled, &F::mnuHelpSearchForHelpOn_Click},
      {"mnuHelpBar0", 0, "", kHidden},
      {"mnuHelpAbout", 1028, "", kShown, &F::mnuHelpAbout_Click},
  };
  const Menu menus[] = {
      {"mnuFile", 1000, file},   {"mnuEdit", 1013, edit}, {"mnuView", 1019, view},
      {"mnuTools", 1065, tools}, {"mnuHelp", 1025, help},
  };

  for (const Menu& menuDesign : menus) {
    QMenu* m = menuBar()->addMenu(QString::number(menuDesign.caption));
    m->setObjectName(QString::fromLatin1(menuDesign.name));
    menu[QString::fromLatin1(menuDesign.name)] = m->menuAction();
    for (const MenuItem& it : menuDesign.items) {
      QAction* a = it.caption == 0 ? m->addSeparator()
                                   : m->addAction(it.caption > 0 ? QString::number(it.caption) : QString());
      a->setObjectName(QString::fromLatin1(it.name));
      if (it.shortcut[0] != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
      a->setVisible(!(it.flags & kHidden));
      a->setEnabled(!(it.flags & kDisabled));
      if (it.flags & kChecked) {
        a->setCheckable(true);
        a->setChecked(true);
      }
      menu[QString::fromLatin1(it.name)] = a;
      if (!it.click) continue;
      // Queued, so that a command that waits for a dialog never runs inside the menu's own event.
      if (a->isCheckable()) {
        // The menu has turned the mark over already; the handler turns it over itself.
        connect(
            a, &QAction::triggered, this,
            [this, a, handler = it.click](bool checked) {
              a->setChecked(!checked);
              (this->*handler)();
            },
            Qt::QueuedConnection);
      } else {
        connect(a, &QAction::triggered, this, it.click, Qt::QueuedConnection);
      }
    }
  }
  // Edit > Go To..., after Select All.
  QAction* goTo = menu[QStringLiteral("mnuEdit")]->menu()->addAction(QStringLiteral("&Go To..."));
  goTo->setObjectName(QStringLiteral("mnuEditGoTo"));
  goTo->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  menu[QStringLiteral("mnuEditGoTo")] = goTo;
  connect(goTo, &QAction::triggered, this, &frmMain::mnuEditGoTo_Click, Qt::QueuedConnection);

  // View > Time Axis and View > Overview, after the view items; checked as the settings say.
  QMenu* viewMenu = menu[QStringLiteral("mnuView")]->menu();
  viewMenu->addSeparator();
  const std::pair<const char*, const char*> strips[] = {{"mnuViewTimeAxis", "&Time Axis"},
                                                        {"mnuViewOverview", "&Overview"}};
  for (const auto& [name, caption] : strips) {
    QAction* a = viewMenu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    menu[QString::fromLatin1(name)] = a;
  }
  connect(
      menu[QStringLiteral("mnuViewTimeAxis")], &QAction::triggered, this, [this] { mnuViewTimeAxis_Click(); },
      Qt::QueuedConnection);
  connect(
      menu[QStringLiteral("mnuViewOverview")], &QAction::triggered, this, [this] { mnuViewOverview_Click(); },
      Qt::QueuedConnection);
  // File > Export Chart..., after Print.
  QMenu* fileMenu = menu[QStringLiteral("mnuFile")]->menu();
  auto* exportChart = new QAction(QStringLiteral("&Export Chart..."), fileMenu);
  exportChart->setObjectName(QStringLiteral("mnuFileExportChart"));
  fileMenu->insertAction(menu[QStringLiteral("mnuFileBar3")], exportChart);
  menu[QStringLiteral("mnuFileExportChart")] = exportChart;
  connect(exportChart, &QAction::triggered, this, &frmMain::mnuFileExportChart_Click, Qt::QueuedConnection);
  // Logger files as they come, beside Open: File > Import Logger File... and Add Columns From
  // File... after Open, Tools > Add VPD Column... before the options.
  struct AddedItem {
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* menu;
    const char* before;
    bool enabled;
    void (frmMain::*click)();
  };
  const AddedItem added[] = {
      {"mnuFileImport", "&Import Logger File...", "Ctrl+I", "mnuFile", "mnuFileClose", true,
       &F::mnuFileImport_Click},
      {"mnuFileAddColumns", "A&dd Columns From File...", "", "mnuFile", "mnuFileClose", false,
       &F::mnuFileAddColumns_Click},
      {"mnuToolsAddVpd", "Add V&PD Column...", "", "mnuTools", "mnuToolsBar1", false,
       &F::mnuToolsAddVpd_Click},
  };
  for (const AddedItem& it : added) {
    QAction* before = menu[QString::fromLatin1(it.before)];
    auto* a = new QAction(QString::fromLatin1(it.caption), this);
    a->setObjectName(QString::fromLatin1(it.name));
    if (it.shortcut[0] != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
    a->setEnabled(it.enabled);
    menu[QString::fromLatin1(it.menu)]->menu()->insertAction(before, a);
    menu[QString::fromLatin1(it.name)] = a;
    connect(a, &QAction::triggered, this, it.click, Qt::QueuedConnection);
  }
  buildRedoItem();
  buildZeroFlowMenus();
  buildRecipeMenus();
  buildCalibrationMenu();
  buildShowGapsItem();
  buildHelpMenus();
  // View > Show Flags (off until checked; the choice is kept), Tools > Quality Control... and
  // Tools > Fill Gaps..., after the items of their menus.
  QAction* showFlags = menu[QStringLiteral("mnuView")]->menu()->addAction(QStringLiteral("Show &Flags"));
  showFlags->setObjectName(QStringLiteral("mnuViewShowFlags"));
  showFlags->setCheckable(true);
  showFlags->setChecked(settingTruth(settingsStore(), SettingId::ShowFlags));
  menu[QStringLiteral("mnuViewShowFlags")] = showFlags;
  connect(showFlags, &QAction::triggered, this, &frmMain::mnuViewShowFlags_Click, Qt::QueuedConnection);
  QMenu* toolsMenu = menu[QStringLiteral("mnuTools")]->menu();
  toolsMenu->addSeparator();
  QAction* qualityItem = toolsMenu->addAction(QStringLiteral("&Quality Control..."));
  qualityItem->setObjectName(QStringLiteral("mnuToolsQuality"));
  menu[QStringLiteral("mnuToolsQuality")] = qualityItem;
  connect(qualityItem, &QAction::triggered, this, &frmMain::mnuToolsQuality_Click, Qt::QueuedConnection);
  QAction* fillGaps = toolsMenu->addAction(QStringLiteral("Fill &Gaps..."));
  fillGaps->setObjectName(QStringLiteral("mnuToolsFillGaps"));
  menu[QStringLiteral("mnuToolsFillGaps")] = fillGaps;
  connect(fillGaps, &QAction::triggered, this, &frmMain::mnuToolsFillGaps_Click, Qt::QueuedConnection);
  // Tools > Daily Results... and Tools > Uncertainty..., after the quality items.
  toolsMenu->addSeparator();
  QAction* dailyResults = toolsMenu->addAction(QStringLiteral("&Daily Results..."));
  dailyResults->setObjectName(QStringLiteral("mnuToolsDailyResults"));
  menu[QStringLiteral("mnuToolsDailyResults")] = dailyResults;
  connect(
      dailyResults, &QAction::triggered, this, [this] { showDailyResults(*this); }, Qt::QueuedConnection);
  QAction* uncertainty = toolsMenu->addAction(QStringLiteral("&Uncertainty..."));
  uncertainty->setObjectName(QStringLiteral("mnuToolsUncertainty"));
  menu[QStringLiteral("mnuToolsUncertainty")] = uncertainty;
  connect(
      uncertainty, &QAction::triggered, this, [this] { showUncertainty(*this); }, Qt::QueuedConnection);
  buildDiscardItem();
}

void frmMain::buildToolbar(QWidget* client) {
  tbToolBar = new QToolBar(client);
  tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar->setMovable(false);
  tbToolBar->setFloatable(false);
  tbToolBar->setIconSize(QSize(16, 16));
  tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  struct Button {
    const char* key;
    int tip;
    bool separatorAfter;
  };
  const Button buttons[] = {
      {"New", 1029, false},    {"Open", 1030, false},        {"Save", 1031, true},
      {"Print", 1032, false},  {"Mode", 1066, true},         {"Cut", 1033, false},
      {"Copy", 1034, false},   {"Paste", 1035, true},        {"Bold", 1036, false},
      {"Italic", 1037, false}, {"Underline", 1038, true},    {"Align Left", 1039, false},
      {"Center", 1040, false}, {"Align Right", 1041, false},
  };
  auto* alignGroup = new QActionGroup(this);
  alignGroup->setExclusive(true);
  for (const Button& b : buttons) {
    const QString key = QString::fromLatin1(b.key);
    QAction* a = tbToolBar->addAction(toolbarIcon(key), key);
    a->setObjectName(QStringLiteral("tb") + QString(key).remove(QLatin1Char(' ')));
    a->setProperty("key", key);
    a->setToolTip(QString::number(b.tip));
    if (key.startsWith(QLatin1String("Align")) || key == QLatin1String("Center")) {
      a->setCheckable(true);
      alignGroup->addAction(a);
    }
    toolButtons[key] = a;
    // Text formatting and alignment have no meaning for a chart: those buttons stay hidden.
    const bool formatting = b.tip >= 1036 && b.tip <= 1041;
    a->setVisible(!formatting);
    if (b.separatorAfter) tbToolBar->addSeparator()->setVisible(!formatting && key != QLatin1String("Paste"));
  }
  toolButtons[QStringLiteral("Save")]->setEnabled(false);  // opening a file enables it
  connect(tbToolBar, &QToolBar::actionTriggered, this, &frmMain::tbToolBar_ButtonClick, Qt::QueuedConnection);
}

void frmMain::buildStatusBar() {
  sbStatusBar = statusBar();
  sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
  sbStatusBar->setSizeGripEnabled(true);
  const char* keys[] = {"Status", "View", "", ""};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(QString::fromLatin1(keys[i]), sbStatusBar);
    panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMargin(1);
    panels[i] = panel;
    if (i < 2) {
      sbStatusBar->addWidget(panel, i == 0 ? 3 : 2);
    } else {
      sbStatusBar->addPermanentWidget(panel);
    }
  }
  // Panels 3 and 4: today's date and the time, kept up to date by the status bar itself.
  auto tick = [this] {
    const QLocale loc = QLocale::system();
    panels[2]->setText(loc.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels[3]->setText(loc.toString(QTime::currentTime(), QLocale::ShortFormat));
  };
  tick();
  clock_ = new QTimer(this);
  clock_->setInterval(1000);
  connect(clock_, &QTimer::timeout, this, tick);
  clock_->start();
}

void frmMain::buildControls(QWidget* client) {
  auto label = [](QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto readout = [this, &label](QWidget* parent, const ReadoutLabel& r) {
    QLabel* l = label(parent, r.name, r.text);
    l->setGeometry(pixelRect(r.at));
    if (r.field) this->*r.field = l;
  };
  eqButton = new QPushButton(QStringLiteral("Equation:"), client);
  eqButton->setObjectName(QStringLiteral("eqButton"));
  place(eqButton, kDesign.eqButton);
  FormulaBox = label(client, "FormulaBox", "");
  place(FormulaBox, kDesign.FormulaBox);
  convButton = new QPushButton(QStringLiteral("&Convert"), client);
  convButton->setObjectName(QStringLiteral("convButton"));
  convButton->setEnabled(false);
  place(convButton, kDesign.convButton);
  viewButton = new QPushButton(QStringLiteral("&View"), client);
  viewButton->setObjectName(QStringLiteral("viewButton"));
  place(viewButton, kDesign.viewButton);

  Frame1 = new QFrame(client);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  place(Frame1, kDesign.Frame1);

  for (const ReadoutRow& r : kReadoutRows) readout(client, r.label);
  highBox = new QCheckBox(QStringLiteral("Baseline is high"), client);
  highBox->setObjectName(QStringLiteral("highBox"));
  highBox->setToolTip(QStringLiteral("Check this if the values are lower than the baseline"));
  place(highBox, kDesign.highBox);

  // Inside Frame1.
  place(label(Frame1, "Label1", "Top:"), kDesign.Label1);
  place(label(Frame1, "Label2", "Bottom:"), kDesign.Label2);
  for (int i = 0; i < 2; ++i) {
    varList[i] = new QComboBox(Frame1);
    varList[i]->setObjectName(QStringLiteral("varList_%1").arg(i));
    place(varList[i], kDesign.varList[i]);
  }
  labelButton = new QPushButton(QStringLiteral("Labels..."), Frame1);
  labelButton->setObjectName(QStringLiteral("labelButton"));
  labelButton->setEnabled(false);
  place(labelButton, kDesign.labelButton);
  labelBox = new QCheckBox(QStringLiteral("show"), Frame1);
  labelBox->setObjectName(QStringLiteral("labelBox"));
  labelBox->setChecked(true);
  place(labelBox, kDesign.labelBox);
  for (const ReadoutLabel& r : kEndReadouts) readout(Frame1, r);

  for (int i = 0; i < 2; ++i) {
    Picture1[i] = new ChartPane(i, Frame1);
    Picture1[i]->setEnabled(false);
    place(Picture1[i], kDesign.Picture1[i]);
  }
  buildStrips();
  buildFirstSteps();
  HScroll1 = new QScrollBar(Qt::Horizontal, Frame1);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setVisible(false);
  HScroll1->setEnabled(false);
  HScroll1->setRange(0, 0);
  place(HScroll1, kDesign.HScroll1);

  for (int i = 0; i < 2; ++i) {
    maxLabel[i] = new QLineEdit(QStringLiteral("Max"), Frame1);
    maxLabel[i]->setObjectName(QStringLiteral("maxLabel_%1").arg(i));
    place(maxLabel[i], kDesign.maxLabel[i]);
    scaleBox[i] = new QCheckBox(QStringLiteral("Auto"), Frame1);
    scaleBox[i]->setObjectName(QStringLiteral("scaleBox_%1").arg(i));
    scaleBox[i]->setChecked(true);
    place(scaleBox[i], kDesign.scaleBox[i]);
    minLabel[i] = new QLineEdit(QStringLiteral("Min"), Frame1);
    minLabel[i]->setObjectName(QStringLiteral("minLabel_%1").arg(i));
    place(minLabel[i], kDesign.minLabel[i]);
  }
  refCheck = new QCheckBox(QStringLiteral("Ref"), Frame1);
  refCheck->setObjectName(QStringLiteral("refCheck"));
  refCheck->setChecked(true);
  place(refCheck, kDesign.refCheck);
  refBox = new QLineEdit(QStringLiteral("0"), Frame1);
  refBox->setObjectName(QStringLiteral("refBox"));
  place(refBox, kDesign.refBox);
  fitTextsToControls();
}

void frmMain::layoutControls() {
  if (isMinimized()) return;
  const double W = width();
  const double H = height();
  const int strips = stripPixels();
  const int overviewPixels = overviewOn_ ? strips - (timeAxisOn_ ? kTimeAxisHeight : 0) : 0;
  const StripLayout laid = mainLayoutWithStrips(W, H, chartLeft_, overviewPixels, strips - overviewPixels);
  const MainLayout& m = laid.main;
  if (m.width > W || m.height > H) {
    // Never smaller than the minimum: snap back (the resize runs again).
    resize(std::max(width(), wholePixels(m.width)), std::max(height(), wholePixels(m.height)));
  }
  if (client_) tbToolBar->setGeometry(0, 0, client_->width(), tbToolBar->sizeHint().height());
  Frame1->resize(wholePixels(m.frameWidth), wholePixels(m.frameHeight));
  // The scale fields as wide as their numbers need (fitTextsToControls), the check boxes as their
  // captions need.
  auto field = [this](PixelRect design, double top) {
    design.width = scaleFieldWidth_;
    return atTop(design, top);
  };
  auto check = [](const QWidget* box, PixelRect design, double top) {
    design.width = std::max(design.width, double(box->width()));
    return atTop(design, top);
  };
  for (int i = 0; i < 2; ++i) {
    place(Picture1[i], {m.chartLeft, m.chartTop[i], m.chartWidth, m.chartHeight});
    place(maxLabel[i], field(kDesign.maxLabel[i], m.maxLabelTop[i]));
    place(minLabel[i], field(kDesign.minLabel[i], m.minLabelTop[i]));
    place(scaleBox[i], check(scaleBox[i], kDesign.scaleBox[i], m.scaleBoxTop[i]));
  }
  place(refCheck, check(refCheck, kDesign.refCheck, m.refCheckTop));
  place(refBox, field(kDesign.refBox, m.refBoxTop));
  place(HScroll1, {m.chartLeft, m.scrollTop, m.scrollWidth, kDesign.HScroll1.height});
  // The strips: the overview as wide as the charts, the time axis under their drawing areas.
  if (overviewOn_) {
    const QRect chart = Picture1[0]->geometry();
    overviewPane->setGeometry(chart.x(), wholePixels(laid.overviewTop), chart.width(), kOverviewHeight + 2);
  }
  if (timeAxisOn_) {
    const QRect chart = Picture1[1]->geometry();
    const QRect area = Picture1[1]->contentsRect();
    timeAxisStrip->setGeometry(chart.x() + area.x(), chart.bottom() + 1, area.width(), kTimeAxisHeight);
  }

  // Readouts below the frame; left places and sizes stay.
  auto moveTop = [](QWidget* w, double top) { w->move(w->x(), wholePixels(top)); };
  for (const ReadoutRow& r : kReadoutRows) {
    moveTop(client_->findChild<QWidget*>(QString::fromLatin1(r.label.name)), m.readoutRow[r.row]);
  }
  moveTop(highBox, m.readoutRow[kHighBoxRow]);

  // New pane size: the scroll range follows (scrollset); the panes redraw through their resize.
  ds_.paneWidth = Picture1[0]->drawWidth();
  ds_.paneHeight = Picture1[0]->drawHeight();
  if (ds_.hasData()) scrollset(view_);
}

}  // namespace xylo::app

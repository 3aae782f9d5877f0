// frmMain: the menu tree, the toolbar, the status bar, the controls at their design places in
// twips, and the resize rule.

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
#include <QTime>
#include <QTimer>
#include <QToolBar>

#include "app/chart_pane.h"
#include "app/forms.h"
#include "app/frm_main.h"
#include "app/icons.h"
#include "models/main_layout.h"
#include "view/viewport.h"

namespace xylo::app {
namespace {

void place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(pixelRect({left, top, width, height}));
}

// Menu items as designed: the caption is the string number until applyResourceCaptions.
struct MenuItem {
  const char* name;
  int caption;  // 0 = separator
  const char* shortcut;
  bool hidden;
  bool disabled;
};

// A readout label at its design place: a caption, or the label that shows a value (`field` is
// then the window's pointer to it).
struct ReadoutLabel {
  const char* name;
  const char* text;
  TwipsRect at;
  QLabel* frmMain::*field = nullptr;
};

// The three readout rows below the frame, in the order they are created. The rows follow the
// window's height; the left places and sizes stay.
struct ReadoutRow {
  int row;
  ReadoutLabel label;
};
const ReadoutRow kReadoutRows[] = {
    {0, {"Label3", "Columns:", {120, 5910, 735, 255}}},
    {0, {"colLabel", "0", {960, 5910, 495, 255}, &frmMain::colLabel}},
    {0, {"Label12", "In:", {2280, 5910, 255, 255}}},
    {0, {"inLabel", "", {2640, 5910, 1455, 255}, &frmMain::inLabel}},
    {0, {"dateTag", "DOY:", {4440, 5910, 375, 255}}},
    {0, {"dateLabel", "", {5040, 5910, 1575, 255}, &frmMain::dateLabel}},
    {1, {"Label6", "Rows:", {120, 6270, 735, 255}}},
    {1, {"rowLabel", "0", {960, 6270, 855, 255}, &frmMain::rowLabel}},
    {1, {"Label4", "Base:", {2040, 6240, 495, 255}}},
    {1, {"baseLabel", "", {2640, 6270, 1455, 255}, &frmMain::baseLabel}},
    {1, {"timeTag", "Time:", {4440, 6240, 495, 255}}},
    {1, {"timeLabel", "", {5040, 6270, 1575, 255}, &frmMain::timeLabel}},
    {2, {"Label5", "Out:", {2160, 6630, 375, 255}}},
    {2, {"outLabel", "", {2640, 6630, 1455, 255}, &frmMain::outLabel}},
};
constexpr int kHighBoxRow = 2;  // the "Baseline is high" box ends the last row

// The value, DOY and time of the selection's left and right ends, inside Frame1.
const ReadoutLabel kEndReadouts[] = {
    {"Label7", "Value", {4800, 120, 615, 255}},
    {"Label8", "DOY", {5880, 120, 495, 255}},
    {"Label9", "Time", {6600, 120, 495, 255}},
    {"Label10", "Left:", {3960, 360, 495, 255}},
    {"slLabel", "", {4680, 360, 975, 255}, &frmMain::slLabel},
    {"ldLabel", "", {5880, 360, 495, 255}, &frmMain::ldLabel},
    {"ltLabel", "", {6600, 360, 735, 255}, &frmMain::ltLabel},
    {"Label11", "Right:", {3960, 600, 495, 255}},
    {"srLabel", "", {4680, 600, 975, 255}, &frmMain::srLabel},
    {"rdLabel", "", {5880, 600, 495, 255}, &frmMain::rdLabel},
    {"rtLabel", "", {6600, 600, 735, 255}, &frmMain::rtLabel},
};

}  // namespace

void frmMain::buildMenus() {
  const MenuItem file[] = {
      {"mnuFileNew", 1001, "Ctrl+N", false, false},   {"mnuFileOpen", 1002, "Ctrl+O", false, false},
      {"mnuFileClose", 1003, "Ctrl+W", false, false}, {"mnuFileBar0", 0, "", false, false},
      {"mnuFileSave", 1004, "Ctrl+S", false, true},   {"mnuFileSaveAs", 1005, "", false, false},
      {"mnuFileSaveAll", 1006, "", true, true},       {"mnuFileBar1", 0, "", false, false},
      {"mnuFileProperties", 1007, "", true, true},    {"mnuFileBar2", 0, "", true, false},
      {"mnuFilePageSetup", 1008, "", true, true},     {"mnuFilePrintPreview", 1009, "", true, true},
      {"mnuFilePrint", 1010, "", true, true},         {"mnuFileBar3", 0, "", true, false},
      {"mnuFileSend", 1011, "", true, true},          {"mnuFileBar4", 0, "", true, false},
      {"mnuFileMRU1", -1, "", true, false},           {"mnuFileMRU2", -1, "", true, false},
      {"mnuFileMRU3", -1, "", true, false},           {"mnuFileBar5", 0, "", true, false},
      {"mnuFileExit", 1012, "", false, false},
  };
  const MenuItem edit[] = {
      {"mnuEditUndo", 10141, "Ctrl+Z", false, true},     {"mnuEditBar0", 0, "", false, false},
      {"mnuEditCut", 1015, "Ctrl+X", true, true},        {"mnuEditCopy", 1016, "Ctrl+C", true, true},
      {"mnuEditPaste", 1017, "Ctrl+V", true, true},      {"mnuEditClear", 1018, "Ctrl+D", false, true},
      {"mnuEditSelectAll", 1690, "Ctrl+A", false, true},
  };
  const MenuItem view[] = {
      {"mnuViewToolbar", 1020, "", false, false}, {"mnuViewStatusBar", 1021, "", false, false},
      {"mnuViewBar0", 0, "", false, false},       {"mnuViewZoomIn", 10222, "", false, true},
      {"mnuViewZoomOut", 10223, "", false, true}, {"mnuViewRefresh", 1022, "", false, false},
      {"mnuViewLabels", 10221, "", false, true},  {"mnuViewWebBrowser", 1024, "", true, true},
  };
  const MenuItem tools[] = {
      {"mnuToolsMode", 1066, "", false, true},
      {"mnuToolsView", 1067, "", false, true},
      {"mnuToolsInterpolate", 10671, "", false, true},
      {"mnuToolsConvert", 1068, "", false, true},
      {"mnuToolsDelete", 10673, "", false, true},
      {"mnuToolsBreak", 10672, "", false, true},
      {"mnuToolsBar0", 0, "", false, false},
      {"mnuToolsRecalculateSelection", 10681, "", false, true},
      {"mnuToolsRecalculate", 1069, "", false, true},
      {"mnuToolsRecalculateAll", 1070, "", false, true},
      {"mnuToolsBar1", 0, "", false, false},
      {"mnuToolsOptions", 1023, "", false, false},
  };
  const MenuItem help[] = {
      {"mnuHelpContents", 1026, "F1", true, true},
      {"mnuHelpSearchForHelpOn", 1027, "", true, true},
      {"mnuHelpBar0", 0, "", true, false},
      {"mnuHelpAbout", 1028, "", false, false},
  };

  auto addMenu = [this](const char* name, int caption, const auto& items) {
    QMenu* m = menuBar()->addMenu(QString::number(caption));
    m->setObjectName(QString::fromLatin1(name));
    menu[QString::fromLatin1(name)] = m->menuAction();
    for (const MenuItem& it : items) {
      QAction* a = it.caption == 0 ? m->addSeparator()
                                   : m->addAction(it.caption > 0 ? QString::number(it.caption) : QString());
      a->setObjectName(QString::fromLatin1(it.name));
      if (it.shortcut[0] != '\0') a->setShortcut(QKeySequence(QString::fromLatin1(it.shortcut)));
      a->setVisible(!it.hidden);
      a->setEnabled(!it.disabled);
      menu[QString::fromLatin1(it.name)] = a;
    }
  };
  addMenu("mnuFile", 1000, file);
  addMenu("mnuEdit", 1013, edit);
  addMenu("mnuView", 1019, view);
  addMenu("mnuTools", 1065, tools);
  addMenu("mnuHelp", 1025, help);

  item(QStringLiteral("mnuViewToolbar"))->setCheckable(true);
  item(QStringLiteral("mnuViewToolbar"))->setChecked(true);
  item(QStringLiteral("mnuViewStatusBar"))->setCheckable(true);
  item(QStringLiteral("mnuViewStatusBar"))->setChecked(true);

  const std::pair<const char*, void (frmMain::*)()> handlers[] = {
      {"mnuFileNew", &frmMain::mnuFileNew_Click},
      {"mnuFileOpen", &frmMain::mnuFileOpen_Click},
      {"mnuFileClose", &frmMain::mnuFileClose_Click},
      {"mnuFileSave", &frmMain::mnuFileSave_Click},
      {"mnuFileSaveAs", &frmMain::mnuFileSaveAs_Click},
      {"mnuFileSaveAll", &frmMain::mnuFileSaveAll_Click},
      {"mnuFileProperties", &frmMain::mnuFileProperties_Click},
      {"mnuFilePageSetup", &frmMain::mnuFilePageSetup_Click},
      {"mnuFilePrintPreview", &frmMain::mnuFilePrintPreview_Click},
      {"mnuFilePrint", &frmMain::mnuFilePrint_Click},
      {"mnuFileSend", &frmMain::mnuFileSend_Click},
      {"mnuFileExit", &frmMain::mnuFileExit_Click},
      {"mnuEditUndo", &frmMain::mnuEditUndo_Click},
      {"mnuEditCut", &frmMain::mnuEditCut_Click},
      {"mnuEditCopy", &frmMain::mnuEditCopy_Click},
      {"mnuEditPaste", &frmMain::mnuEditPaste_Click},
      {"mnuEditClear", &frmMain::mnuEditClear_Click},
      {"mnuEditSelectAll", &frmMain::mnuEditSelectAll_Click},
      {"mnuViewToolbar", &frmMain::mnuViewToolbar_Click},
      {"mnuViewStatusBar", &frmMain::mnuViewStatusBar_Click},
      {"mnuViewZoomIn", &frmMain::mnuViewZoomIn_Click},
      {"mnuViewZoomOut", &frmMain::mnuViewZoomOut_Click},
      {"mnuViewRefresh", &frmMain::mnuViewRefresh_Click},
      {"mnuViewLabels", &frmMain::mnuViewLabels_Click},
      {"mnuViewWebBrowser", &frmMain::mnuViewWebBrowser_Click},
      {"mnuToolsMode", &frmMain::mnuToolsMode_Click},
      {"mnuToolsView", &frmMain::mnuToolsView_Click},
      {"mnuToolsInterpolate", &frmMain::mnuToolsInterpolate_Click},
      {"mnuToolsConvert", &frmMain::mnuToolsConvert_Click},
      {"mnuToolsDelete", &frmMain::mnuToolsDelete_Click},
      {"mnuToolsBreak", &frmMain::mnuToolsBreak_Click},
      {"mnuToolsRecalculateSelection", &frmMain::mnuToolsRecalculateSelection_Click},
      {"mnuToolsRecalculate", &frmMain::mnuToolsRecalculate_Click},
      {"mnuToolsRecalculateAll", &frmMain::mnuToolsRecalculateAll_Click},
      {"mnuToolsOptions", &frmMain::mnuToolsOptions_Click},
      {"mnuHelpContents", &frmMain::mnuHelpContents_Click},
      {"mnuHelpSearchForHelpOn", &frmMain::mnuHelpSearchForHelpOn_Click},
      {"mnuHelpAbout", &frmMain::mnuHelpAbout_Click},
  };
  for (const auto& [name, handler] : handlers) {
    // Queued, so that a command that waits for a dialog never runs inside the menu's own event.
    QAction* a = item(QString::fromLatin1(name));
    if (a->isCheckable()) {
      // The menu has turned the mark over already; the handler turns it over itself.
      connect(
          a, &QAction::triggered, this,
          [this, a, handler = handler](bool checked) {
            a->setChecked(!checked);
            (this->*handler)();
          },
          Qt::QueuedConnection);
    } else {
      connect(a, &QAction::triggered, this, handler, Qt::QueuedConnection);
    }
  }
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
    if (b.separatorAfter) tbToolBar->addSeparator();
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
  place(eqButton, 120, 560, 855, 255);
  FormulaBox = label(client, "FormulaBox", "");
  place(FormulaBox, 1080, 560, 3735, 255);
  convButton = new QPushButton(QStringLiteral("&Convert"), client);
  convButton->setObjectName(QStringLiteral("convButton"));
  convButton->setEnabled(false);
  place(convButton, 4920, 480, 855, 375);
  viewButton = new QPushButton(QStringLiteral("&View"), client);
  viewButton->setObjectName(QStringLiteral("viewButton"));
  place(viewButton, 6000, 480, 975, 375);

  Frame1 = new QFrame(client);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  place(Frame1, 0, 960, 7575, 4575);

  for (const ReadoutRow& r : kReadoutRows) readout(client, r.label);
  highBox = new QCheckBox(QStringLiteral("Baseline is high"), client);
  highBox->setObjectName(QStringLiteral("highBox"));
  highBox->setToolTip(QStringLiteral("Check this if the values are lower than the baseline"));
  place(highBox, 120, 6600, 1575, 255);

  // Inside Frame1.
  place(label(Frame1, "Label1", "Top:"), 360, 120, 375, 255);
  place(label(Frame1, "Label2", "Bottom:"), 120, 480, 615, 255);
  for (int i = 0; i < 2; ++i) {
    varList[i] = new QComboBox(Frame1);
    varList[i]->setObjectName(QStringLiteral("varList_%1").arg(i));
    place(varList[i], 840, i == 0 ? 120 : 480, 1695, 315);
  }
  labelButton = new QPushButton(QStringLiteral("Labels..."), Frame1);
  labelButton->setObjectName(QStringLiteral("labelButton"));
  labelButton->setEnabled(false);
  place(labelButton, 2640, 180, 735, 255);
  labelBox = new QCheckBox(QStringLiteral("show"), Frame1);
  labelBox->setObjectName(QStringLiteral("labelBox"));
  labelBox->setChecked(true);
  place(labelBox, 2640, 480, 735, 255);
  for (const ReadoutLabel& r : kEndReadouts) readout(Frame1, r);

  for (int i = 0; i < 2; ++i) {
    Picture1[i] = new ChartPane(i, Frame1);
    Picture1[i]->setEnabled(false);
    place(Picture1[i], 840, i == 0 ? 840 : 2520, 6600, 1680);
  }
  HScroll1 = new QScrollBar(Qt::Horizontal, Frame1);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setVisible(false);
  HScroll1->setEnabled(false);
  HScroll1->setRange(0, 0);
  place(HScroll1, 840, 4200, 6615, 255);

  const double maxTop[2] = {840, 2400}, minTop[2] = {1920, 3840}, autoTop[2] = {1200, 2760},
               autoWidth[2] = {700, 735};
  for (int i = 0; i < 2; ++i) {
    maxLabel[i] = new QLineEdit(QStringLiteral("Max"), Frame1);
    maxLabel[i]->setObjectName(QStringLiteral("maxLabel_%1").arg(i));
    place(maxLabel[i], 120, maxTop[i], 615, 285);
    scaleBox[i] = new QCheckBox(QStringLiteral("Auto"), Frame1);
    scaleBox[i]->setObjectName(QStringLiteral("scaleBox_%1").arg(i));
    scaleBox[i]->setChecked(true);
    place(scaleBox[i], 120, autoTop[i], autoWidth[i], 255);
    minLabel[i] = new QLineEdit(QStringLiteral("Min"), Frame1);
    minLabel[i]->setObjectName(QStringLiteral("minLabel_%1").arg(i));
    place(minLabel[i], 120, minTop[i], 615, 285);
  }
  refCheck = new QCheckBox(QStringLiteral("Ref"), Frame1);
  refCheck->setObjectName(QStringLiteral("refCheck"));
  refCheck->setChecked(true);
  place(refCheck, 120, 3120, 615, 255);
  refBox = new QLineEdit(QStringLiteral("0"), Frame1);
  refBox->setObjectName(QStringLiteral("refBox"));
  place(refBox, 120, 3360, 615, 285);
}

void frmMain::layoutControls() {
  if (isMinimized()) return;
  const double W = pixelsToTwips(width());
  const double H = pixelsToTwips(height());
  const MainLayout m = mainLayout(W, H);
  if (m.width > W || m.height > H) {
    // Never smaller than the minimum: snap back (the resize runs again).
    resize(std::max(width(), twipsToPixels(m.width)), std::max(height(), twipsToPixels(m.height)));
  }
  if (client_) tbToolBar->setGeometry(0, 0, client_->width(), tbToolBar->sizeHint().height());
  Frame1->resize(twipsToPixels(m.frameWidth), twipsToPixels(m.frameHeight));
  for (int i = 0; i < 2; ++i) {
    place(Picture1[i], 840, m.chartTop[i], m.chartWidth, m.chartHeight);
    place(maxLabel[i], 120, m.maxLabelTop[i], 615, 285);
    place(minLabel[i], 120, m.minLabelTop[i], 615, 285);
  }
  place(scaleBox[0], 120, m.scaleBoxTop[0], 700, 255);
  place(scaleBox[1], 120, m.scaleBoxTop[1], 735, 255);
  place(refCheck, 120, m.refCheckTop, 615, 255);
  place(refBox, 120, m.refBoxTop, 615, 285);
  place(HScroll1, 840, m.scrollTop, m.scrollWidth, 255);

  // Readouts below the frame; left places and sizes stay.
  auto moveTop = [](QWidget* w, double top) { w->move(w->x(), twipsToPixels(top)); };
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

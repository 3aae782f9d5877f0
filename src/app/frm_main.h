#pragma once
// The main window frmMain: one data set, its menus, toolbar, status bar, the two chart panes with
// their scale fields and column lists, the readouts, and the commands of the shell. The logic lives
// in the core; this class shows its state and turns Qt events into calls on it.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <optional>

#include "app/figure/figure_export.h"
#include "app/file_dialogs.h"
#include "app/file_type_frm.h"
#include "app/label_form.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "app/window_api.h"
#include "io/importer.h"
#include "models/shell_rules.h"
#include "view/figure.h"
#include "view/overview.h"
#include "view/view_context.h"
#include "workspace/workspace.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;

namespace xylo::app {

class ChartPane;
class HelpWindow;
class StripPane;

class frmMain : public QMainWindow, public MainWindowApi {
  Q_OBJECT
public:
  // Creates and loads the window (Form_Load) without showing it.
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // ---- MainWindowApi ----
  QWidget* widget() override { return this; }
  Workspace& dataSet() override { return ds_; }
  EngineContext& engineContext() override { return engine_; }
  void varListChange(int index) override;
  void updateLabels() override;
  void setModeChangeEnabled(bool enabled) override;
  void equationChanged() override;
  void redraw(int pane, bool move) override;
  void saveStateChanged() override;
  void setBusy(bool busy) override;
  void focusChart() override;

  ViewContext& viewContext() { return view_; }
  const Workspace& data() const { return ds_; }

  // ---- shell (start-up, windows, settings) ----
  bool savedialog(const QString& title);
  frmMain* newWindow();
  PixelRect pixelGeometry() const;

  // ---- commands ----
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  // Opens `path` as File > Open does when that file is chosen with the type of its extension
  // (a file named on the command line).
  void openPath(const QString& path);
  // File > Import Logger File...: a file dialog, then the import dialog; after OK the table is
  // the window's data as a foreign file is.
  void mnuFileImport_Click();
  // Imports `path` through the import dialog (also a file dropped on the window).
  void importPath(const QString& path);
  // File > Add Columns From File...: a second file's columns joined on time.
  void mnuFileAddColumns_Click();
  // Tools > Add VPD Column...
  void mnuToolsAddVpd_Click();
  void mnuFileClose_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();
  void mnuFileSaveAll_Click();
  void mnuFileProperties_Click();
  void mnuFilePageSetup_Click();
  void mnuFilePrintPreview_Click();
  void mnuFilePrint_Click();
  void mnuFileSend_Click();
  void mnuFileExit_Click();
  void mnuEditUndo_Click();
  void mnuEditRedo_Click();
  void mnuViewShowGaps_Click();
  void mnuToolsDiscardColumn_Click();  // the upper chart's column discarded, or a probe again
  void mnuEditCut_Click();
  void mnuEditCopy_Click();
  void mnuEditPaste_Click();
  void mnuEditClear_Click();
  void mnuEditSelectAll_Click();
  void mnuEditGoTo_Click();
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuViewZoomIn_Click();
  void mnuViewZoomOut_Click();
  void mnuViewRefresh_Click();
  void mnuViewLabels_Click();
  void mnuViewWebBrowser_Click();
  void mnuViewTimeAxis_Click();
  void mnuViewOverview_Click();
  void mnuFileExportChart_Click();
  void mnuToolsMode_Click();
  void mnuToolsView_Click();
  void mnuToolsInterpolate_Click();
  void mnuToolsConvert_Click();
  void mnuToolsDelete_Click();
  void mnuToolsBreak_Click();
  void mnuToolsRecalculateSelection_Click();
  void mnuToolsRecalculate_Click();
  void mnuToolsRecalculateAll_Click();
  void mnuToolsOptions_Click();
  void mnuViewShowFlags_Click();
  void mnuToolsQuality_Click();
  void mnuToolsFillGaps_Click();
  void mnuHelpContents_Click();
  void mnuHelpSearchForHelpOn_Click();
  void mnuHelpAbout_Click();
  void mnuToolsZeroFlow_Click();
  void mnuToolsDailyTable_Click();
  void mnuViewShowBaseline_Click();
  // Recipes: File > Save Recipe As..., File > Apply Recipe... (to the file open, of the same
  // layout), Tools > Methods Summary...
  void mnuFileSaveRecipe_Click();
  void mnuFileApplyRecipe_Click();
  void mnuToolsMethodsSummary_Click();
  void mnuToolsCalibration_Click();
  void tbToolBar_ButtonClick(QAction* button);
  void convButton_Click();
  void viewButton_Click();
  void eqButton_Click();
  void labelButton_Click();

  // The two panes as the print command prints them, into `page` of `painter`: the window's
  // caption, then each pane's column and scale above its picture. False when there is nothing to
  // print (no data).
  bool paintPanes(QPainter& painter, const QRect& page) const;

  // The two panes as a figure: the visible rows, with `title` as its title line, on a canvas of
  // `size`. Export Chart writes it to `path` (format by its extension); returns the message of a
  // failure, or an empty text.
  FigureRequest figureRequest(const FigureSize& size, const QString& title) const;
  QString exportChart(const QString& path, const FigureSize& size, const QString& title) const;

  // Save (Save: / Save As:), with the save-contents dialog and the save-file dialog.
  void saveFile(const QString& saveType);

  // What Tools > Quality Control... flagged and Tools > Fill Gaps... filled, for View > Show Flags.
  QualityMarks quality;
  // The flag columns of the probe columns from `quality`, one step of Edit > Undo; false (with a
  // message) when the table cannot grow.
  bool addQualityFlagColumns();
  // The marks of a newly read table: those its flag columns hold, none of the data read before.
  void resetQualityMarks();

  // ---- controls (named as the forms name them; public for the tests) ----
  std::map<QString, QAction*> menu;  // "mnuFileOpen" -> its item
  QAction* item(const QString& name) const;
  QToolBar* tbToolBar = nullptr;
  std::map<QString, QAction*> toolButtons;  // key -> button
  QStatusBar* sbStatusBar = nullptr;
  std::array<QLabel*, 4> panels{};  // Status, View, date, time
  QPushButton* eqButton = nullptr;
  QLabel* FormulaBox = nullptr;
  QPushButton* convButton = nullptr;
  QPushButton* viewButton = nullptr;
  QFrame* Frame1 = nullptr;
  std::array<QComboBox*, 2> varList{};
  QPushButton* labelButton = nullptr;
  QCheckBox* labelBox = nullptr;
  QLabel *slLabel = nullptr, *ldLabel = nullptr, *ltLabel = nullptr;
  QLabel *srLabel = nullptr, *rdLabel = nullptr, *rtLabel = nullptr;
  std::array<ChartPane*, 2> Picture1{};
  StripPane* timeAxisStrip = nullptr;  // View > Time Axis, under the lower chart
  StripPane* overviewPane = nullptr;   // View > Overview, above the upper chart
  const OverviewEnvelope& overviewEnvelope() const { return overview_; }
  int overviewBuilds() const { return overviewBuilds_; }
  QScrollBar* HScroll1 = nullptr;
  std::array<QLineEdit*, 2> maxLabel{};
  std::array<QLineEdit*, 2> minLabel{};
  std::array<QCheckBox*, 2> scaleBox{};
  QCheckBox* refCheck = nullptr;
  QLineEdit* refBox = nullptr;
  QLabel *colLabel = nullptr, *rowLabel = nullptr;
  QLabel *inLabel = nullptr, *baseLabel = nullptr, *outLabel = nullptr;
  QLabel *dateLabel = nullptr, *timeLabel = nullptr;
  QCheckBox* highBox = nullptr;
  labelForm* labelFrm() const { return labelFrm_.data(); }
  FileTypeFrm* typeFrm() const { return typeFrm_.data(); }

  // Panel 1 of the status bar.
  QString statusText() const;
  void setStatusPanel(int panel, const QString& text);

  // Help > User Guide, Keyboard Shortcuts, Methods and References (one window each, kept), and
  // the line over the empty upper chart that says what to do first.
  void mnuHelpUserGuide_Click();
  void mnuHelpShortcuts_Click();
  void mnuHelpMethods_Click();
  HelpWindow* helpWindow() const;
  QDialog* shortcutsDialog() const { return shortcuts_.data(); }
  QLabel* firstSteps = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;  // Form_Unload
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  class Host;
  class WindowProgress;
  friend class Host;

  // Construction, split by job.
  void buildMenus();
  void buildRedoItem();       // Edit > Redo beside Undo
  void buildShowGapsItem();   // View > Show Gaps after Show Baseline
  void buildDiscardItem();    // Tools > Discard Probe Column
  void buildZeroFlowMenus();  // Tools > Zero-Flow Method..., Daily dTmax Table...; View > Show Baseline
  void buildRecipeMenus();
  // Tools > Calibration...
  void buildCalibrationMenu();
  void buildHelpMenus();  // Help > User Guide..., Keyboard Shortcuts, Methods and References
  void buildFirstSteps();
  void showFirstSteps();  // shown while no data are open
  QPointer<HelpWindow> help_;
  QPointer<QDialog> shortcuts_;
  void buildToolbar(QWidget* client);
  void buildStatusBar();
  void buildControls(QWidget* client);
  void fitTextsToControls();  // labels, check boxes and scale fields sized to their texts
  void connectControls();
  void Form_Load();
  void layoutControls();  // Form_Resize

  // Showing the data set's state.
  void showScroll();
  void showScaleFields(int pane);
  void showColumnLists();
  void showReadouts();
  void showUndoCaption();
  void showModeToolTip();  // the Mode button names the mode in force
  void setPanePointer(Qt::CursorShape shape);

  // Open: the read itself and its rejection.
  void openFile(const FileChoice& choice);
  // The end of an open or an import: the lists, the labels dialog (waited for after a foreign
  // file), the panes, scroll bar and menus enabled.
  void finishRead(bool foreign, bool oldLineMode);
  // An import's first read and its dialog; false on Cancel or a refusal (shown).
  bool runImportDialog(const QString& path, const QString& title, ImportOptions options, bool joining,
                       ImportedTable& table);
  // After columns were added or taken away: the lists, the labels dialog, the panes.
  void columnsChanged();
  void closeLabelForm();
  void closeTypeForm();
  void closeChangeForm();
  void showMessage(const QString& text);  // plain box, OK, the application title

  // Qt events of the panes, the scroll bar and the fields.
  void paneMouse(int index, QMouseEvent* e, float x, float y, int kind);
  void paneKey(int index, QKeyEvent* e);
  void paneWheel(int index, int steps);
  void HScroll1_Change(int value);
  void HScroll1_Scroll(int value);
  void tickEdgeScroll();

  // The strips beside the charts.
  void buildStrips();
  int stripPixels() const;  // height the shown strips add to the window
  int stripsGrew_ = 0;      // what the window grew by for them (less on a low screen)
  void showStrips(bool timeAxis, bool overview);
  void drawTimeAxis();
  void drawOverview();
  void scheduleOverview();
  void overviewPointer(float x);

  Workspace ds_;
  QtMessages messages_;
  std::unique_ptr<WindowProgress> progress_;
  std::unique_ptr<Host> host_;
  EngineContext engine_;
  ViewContext view_;

  QPointer<labelForm> labelFrm_;
  QPointer<FileTypeFrm> typeFrm_;
  FileChoice lastDialog_;         // file name and type last chosen in this window's file dialogs
  ImportOptions importOptions_;   // of this window's last import; a joined file is read with them
  bool importSolarTime_ = false;  // that import shifted the clock to local solar time
  QTimer* clock_ = nullptr;
  QTimer* edgeTimer_ = nullptr;
  QWidget* client_ = nullptr;
  bool settingScroll_ = false;  // the scroll bar is being moved to ds.scroll.value by code
  bool closing_ = false;
  bool reading_ = false;
  Qt::CursorShape paneCursor_ = Qt::CrossCursor;
  double scaleFieldWidth_ = 615.0 / 15;  // the design width until fitTextsToControls
  double chartLeft_ = 840.0 / 15;        // inside Frame1
  bool fittedOnShow_ = false;
  bool timeAxisOn_ = false;
  bool overviewOn_ = false;
  OverviewEnvelope overview_;
  bool overviewStale_ = true;  // the data may have changed since the envelope was built
  bool navigating_ = false;    // a redraw that only scrolls or zooms keeps the envelope
  int overviewBuilds_ = 0;
  bool overviewPending_ = false;
  bool overviewBaseValid_ = false;  // the overview pane holds the envelope of overview_
};

// A label for display: UTF-8 when the bytes are valid UTF-8, else Windows-1252 (labelDisplayText).
QString labelText(const std::string& bytes);

}  // namespace xylo::app

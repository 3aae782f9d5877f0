// frmMain: recipes of the window's work. File > Save Recipe As... writes the work so far; File >
// Apply Recipe... runs a recipe's steps and edits on the file open (another raw file of the same
// layout) and names the edits that fall outside its rows; Tools > Methods Summary... shows the
// methods paragraph of the work.

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/file_dialogs.h"
#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "app/quality_forms.h"
#include "io/output_file.h"
#include "pipeline/methods_text.h"
#include "pipeline/run.h"
#include "workspace/editing.h"
#include "workspace/work_record.h"

namespace xylo::app {

namespace {

const QString kRecipeFilter = QStringLiteral("Recipes (*.toml)|*.toml|All files (*.*)|*.*");

std::string utcStamp() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

// What the window knows its work found: the flags of the last check and the fills marked.
pipeline::RunSummary summaryOf(const Workspace& ds, const QualityMarks& marks) {
  // Counts start at zero and are summed over the columns, so one row flagged in two columns counts
  // twice.
  pipeline::RunSummary s;
  for (const ColumnFlags& f : marks.flags.columns) {
    for (int i = 0; i < kQcRuleCount; ++i) s.flagged[std::size_t(i)] += f.counts[std::size_t(i)];
    // Flagged rows count as blanked only if the recorded work has a quality step that blanks.
    if (ds.work.quality && ds.work.quality->blank) s.blanked += f.flaggedRows;
  }
  for (const std::vector<uint8_t>& codes : marks.fills.codes)
    for (uint8_t code : codes) {
      // Code 0 is a cell without a fill and is counted in neither sum; a code other than 0 and the
      // short gap's counts as a long fill.
      if (code == kCodeShortGap)
        ++s.shortFilled;
      else if (code != 0)
        ++s.longFilled;
    }
  for (int k = 0; k < int(ds.points.sensorCol.size()); ++k)
    for (int32_t r = 0; r < ds.points.rows; ++r) s.points += ds.points.at(k, r);
  int probes = 0;
  // Adds 1 for a column that is not a parameter column and 0 for one that is.
  for (int c = 0; c < ds.columns; ++c) probes += !ds.isParameterColumn(c);
  // Widened before multiplying: 50 probes by 50,000,000 lines is 2,500,000,000, more than a 32-bit
  // int holds. Three probes by 1,000 lines give 3,000 cells.
  s.probeCells = int64_t(probes) * ds.lines;
  return s;
}

}  // namespace

void frmMain::buildRecipeMenus() {
  QMenu* fileMenu = item(QStringLiteral("mnuFile"))->menu();
  QAction* before = item(QStringLiteral("mnuFileClose"));
  // A null position appends the action at the menu's end; otherwise it goes in front of that
  // action. It is also entered in the menu table under its name, like the other items.
  auto add = [&](QMenu* into, QAction* at, const char* name, const char* caption, void (frmMain::*click)()) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    if (at)
      into->insertAction(at, a);
    else
      into->addAction(a);
    menu[QString::fromLatin1(name)] = a;
    connect(a, &QAction::triggered, this, click, Qt::QueuedConnection);
  };
  // Both go in front of the same action, so the order of the calls is the order in the menu: Save
  // Recipe, Apply Recipe, Close.
  add(fileMenu, before, "mnuFileSaveRecipe", "Save &Recipe As...", &frmMain::mnuFileSaveRecipe_Click);
  add(fileMenu, before, "mnuFileApplyRecipe", "Appl&y Recipe...", &frmMain::mnuFileApplyRecipe_Click);
  add(item(QStringLiteral("mnuTools"))->menu(), nullptr, "mnuToolsMethodsSummary", "&Methods Summary...",
      &frmMain::mnuToolsMethodsSummary_Click);
}

void frmMain::mnuFileSaveRecipe_Click() {
  if (reading_ || !ds_.hasData()) return;
  // The proposed path follows the name last saved under or, when there is none, the name of the
  // file opened.
  const std::string proposal = recipePathBeside(ds_.saveName.empty() ? ds_.fileName : ds_.saveName);
  const FileChoice choice = fileDialogs().saveFile(this, QStringLiteral("Save Recipe As"), kRecipeFilter,
                                                   FileChoice{QString::fromStdString(proposal), 1});
  if (choice.path.isEmpty()) return;
  int error = 0;
  const std::string path = choice.path.toStdString();
  if (!writeWholeFile(path, pipeline::writeRecipe(recipeOfWork(ds_, utcStamp())), &error))
    showMessage(QString::fromStdString(path + ": " + std::strerror(error)));
}

void frmMain::mnuFileApplyRecipe_Click() {
  if (reading_ || !ds_.hasData()) return;
  const FileChoice choice =
      fileDialogs().openFile(this, QStringLiteral("Apply Recipe"), kRecipeFilter, FileChoice{QString(), 1});
  if (choice.path.isEmpty()) return;
  const std::string path = choice.path.toStdString();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const pipeline::RecipeRead read = pipeline::readRecipe(text.str());
  // If the file did not open, the text read is empty and the parser's own error would mislead, so
  // the stream's state is tested first and chooses the message.
  if (!in || !read.ok) {
    showMessage(QString::fromStdString(path + ": " + (in ? read.error : std::string("cannot be read"))));
    return;
  }
  // The recipe's steps on the file open; nothing is written.
  pipeline::RunParameters p = read.recipe.run;
  // The recipe names the file it was made from; the run, and the work recorded from it below, must
  // name the file open now.
  p.input = ds_.fileName;
  p.output.reset();
  // The report and table outputs are cleared along with the main output and the figure, so that
  // the run changes only the data in the window.
  for (auto* report :
       {&p.qcReport, &p.fillReport, &p.dailyDtmax, &p.daily, &p.trees, &p.treeDaily, &p.uncertaintyOut})
    report->reset();
  p.figure = nullptr;
  std::vector<std::string> log;
  pipeline::RunEnvironment env{engine_.messages, engine_.progress,
                               [&](const std::string& line) { log.push_back(line); },
                               [](const std::string&) {}};
  // The same title is the prefix by which the log lines are picked out after the run.
  env.programName = kAppTitle;
  env.locale = engine_.locale;
  env.quiet = true;
  pipeline::Opened opened;
  opened.marked = ds_.doNotConvert;
  setBusy(true);
  const int status = pipeline::runSteps(p, env, ds_, opened);
  setBusy(false);
  // Cleared whatever the status, because a run that stopped part way may already have changed the
  // table the undo entries refer to.
  ds_.undo = UndoHistory{};
  showUndoCaption();
  // Only a run that reached its end is recorded as the window's work and marks the data unsaved.
  if (status == pipeline::kDone) {
    const pipeline::RecipeInput input = ds_.workInput;
    ds_.work = p;
    ds_.workInput = input;
    // The run may have changed the points, so the sensor of the current column is looked up again;
    // it is -1 outside automatic mode.
    if (ds_.curCol >= 0) ds_.curSensor = ds_.automaticMode ? ds_.points.sensorOf(ds_.curCol) : -1;
    markUnsaved(ds_, engine_);
  }
  // The edits that fall outside the rows of this file, and any other word of the run.
  std::string said;
  // Only lines that start with the program's name and a colon are shown. They are joined by line
  // breaks with none at the end, so two matches among three lines give a message of two lines.
  for (const std::string& line : log)
    if (line.rfind(std::string(kAppTitle) + ": ", 0) == 0) said += (said.empty() ? "" : "\n") + line;
  if (!said.empty()) showMessage(QString::fromStdString(said));
  // Drawn after a failed run too, since its first steps may have taken effect.
  redraw(0, true);
  redraw(1, true);
}

void frmMain::mnuToolsMethodsSummary_Click() {
  if (!ds_.hasData()) return;
  const pipeline::Recipe recipe = recipeOfWork(ds_, utcStamp());
  const pipeline::RunSummary found = summaryOf(ds_, quality);
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Methods Summary"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QPlainTextEdit(&dialog);
  text->setReadOnly(true);
  auto* markdown = new QCheckBox(QStringLiteral("&Markdown"), &dialog);
  // The recipe and the summary are captured by reference, which holds because exec() below keeps
  // this function running as long as the dialog is open.
  auto show = [&, text, markdown] {
    text->setPlainText(QString::fromStdString(pipeline::methodsText(
        recipe, &found, markdown->isChecked() ? pipeline::TextStyle::Markdown : pipeline::TextStyle::Plain)));
  };
  // The check box signals only a change, so the first text has to be set here.
  show();
  connect(markdown, &QCheckBox::toggled, &dialog, show);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // A Close button has the reject role, so pressing it arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(text);
  layout->addWidget(markdown);
  layout->addWidget(buttons);
  dialog.resize(640, 420);
  dialog.exec();
}

}  // namespace xylo::app

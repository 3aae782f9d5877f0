/*
 * Shows how a data file was read and reads it again as the user changes the choices. An edit
 * starts pause_, whose timeout calls readAgain; that turns the controls into options, runs the
 * import and hands the outcome to showResult. result_ and options_ describe the last finished
 * read, and choiceError_ tells whether the controls make valid options. showing_ mutes the
 * controls while code fills them, and reading_ with pending_ keeps reads from overlapping. The
 * caller takes the table with takeTable once the box has been accepted.
 */
#include "app/import_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/import_runner.h"
#include "app/qt_seams.h"

namespace xylo::app {
namespace {

// The entries of the date order choice, in the order of DateOrder.
const char* const kDateOrders[] = {"As the values tell (else month first)", "Day first", "Month first"};

QLineEdit* shortField(QWidget* parent, const char* name, int characters) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  // The width follows the font: 6 characters give six zeros' width plus 16 pixels for the frame
  // and margins. It limits the size of the field, not the length of its text.
  box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 16);
  return box;
}

}  // namespace

// The first read is done by the caller and its result moved in, so the box opens with something to
// show, be it a table or a refusal. base_ keeps the options as given and each new set is built on
// it, while options_ is replaced after every read.
ImportForm::ImportForm(QWidget* parent, const QString& title, std::string_view bytes,
                       const ImportOptions& options, ImportResult first, Progress& progress, bool joining)
    : QDialog(parent),
      bytes_(bytes),
      base_(options),
      options_(options),
      result_(std::move(first)),
      progress_(progress),
      joining_(joining) {
  setObjectName(QStringLiteral("ImportForm"));
  setWindowTitle(title);
  setModal(true);

  // The contents scroll when the screen is smaller than they are (large fonts, a small screen).
  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("contents"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  auto* found = new QGroupBox(QStringLiteral("Found in the file"), body);
  auto* foundLayout = new QVBoxLayout(found);
  fileFacts = new QLabel(found);
  fileFacts->setObjectName(QStringLiteral("fileFacts"));
  fileFacts->setTextFormat(Qt::RichText);
  fileFacts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  fileFacts->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Long facts wrap, so that on a small screen the "Reading" pane beside them keeps its room.
  fileFacts->setWordWrap(true);
  foundLayout->addWidget(fileFacts);
  foundLayout->addStretch();
  top->addWidget(found, 2);

  auto* reading = new QGroupBox(QStringLiteral("Reading"), body);
  auto* form = new QFormLayout(reading);
  markersBox = new QLineEdit(reading);
  markersBox->setObjectName(QStringLiteral("markersBox"));
  markersBox->setPlaceholderText(QStringLiteral("e.g. -999, NoData"));
  markersBox->setToolTip(
      QStringLiteral("Cells holding one of these texts (separated by commas) are missing "
                     "values, besides empty cells, NA, NaN, #N/A, -9999, -6999 and -7999."));
  form->addRow(QStringLiteral("&Missing values also:"), markersBox);
  // Lists the built-in markers for the greyed line; the empty marker would be invisible there, so
  // it is written "(empty)".
  QString always;
  for (const char* m : kDefaultMissingMarkers)
    always += (always.isEmpty() ? QString() : QStringLiteral(", ")) +
              (m[0] ? QString::fromLatin1(m) : QStringLiteral("(empty)"));
  auto* defaults = new QLabel(QStringLiteral("Always: ") + always, reading);
  defaults->setObjectName(QStringLiteral("defaultMarkers"));
  defaults->setWordWrap(true);
  defaults->setEnabled(false);  // shown greyed: a fact, not a field
  form->addRow(QString(), defaults);
  decimalCommaBox = new QCheckBox(QStringLiteral("&Decimal comma"), reading);
  decimalCommaBox->setObjectName(QStringLiteral("decimalCommaBox"));
  form->addRow(QString(), decimalCommaBox);
  timestampBox = new QComboBox(reading);
  timestampBox->setObjectName(QStringLiteral("timestampBox"));
  form->addRow(QStringLiteral("&Timestamp column:"), timestampBox);
  dateOrderBox = new QComboBox(reading);
  dateOrderBox->setObjectName(QStringLiteral("dateOrderBox"));
  for (const char* order : kDateOrders) dateOrderBox->addItem(QString::fromLatin1(order));
  form->addRow(QStringLiteral("D&ates like 5/6/15:"), dateOrderBox);
  fillGapsBox = new QCheckBox(QStringLiteral("&Fill gaps with rows of missing values"), reading);
  fillGapsBox->setObjectName(QStringLiteral("fillGapsBox"));
  fillGapsBox->setToolTip(QStringLiteral("A row for every missing time step, so that rows count time"));
  form->addRow(QString(), fillGapsBox);
  unitsInLabelsBox = new QCheckBox(QStringLiteral("Write units into the labels line"), reading);
  unitsInLabelsBox->setObjectName(QStringLiteral("unitsInLabelsBox"));
  unitsInLabelsBox->setToolTip(QStringLiteral("Labels such as \"dT_1 (mV)\" where the file gives a unit"));
  // Taken from the settings, not from the options, and left out of the connections below: turning
  // it does not read the file again.
  unitsInLabelsBox->setChecked(unitsIntoLabelsChoice(settingsStore()));
  form->addRow(QString(), unitsInLabelsBox);

  auto* shift = new QGroupBox(QStringLiteral("Clock"), reading);
  auto* shiftLayout = new QGridLayout(shift);
  // The group gives the three buttons one common signal, connected further down.
  auto* group = new QButtonGroup(this);
  noShiftButton = new QRadioButton(QStringLiteral("As &written"), shift);
  noShiftButton->setObjectName(QStringLiteral("noShiftButton"));
  minutesShiftButton = new QRadioButton(QStringLiteral("&Shift by"), shift);
  minutesShiftButton->setObjectName(QStringLiteral("minutesShiftButton"));
  solarShiftButton = new QRadioButton(QStringLiteral("&Local solar time at longitude"), shift);
  solarShiftButton->setObjectName(QStringLiteral("solarShiftButton"));
  for (QRadioButton* b : {noShiftButton, minutesShiftButton, solarShiftButton}) group->addButton(b);
  minutesBox = shortField(shift, "minutesBox", 6);
  longitudeBox = shortField(shift, "longitudeBox", 8);
  utcOffsetBox = shortField(shift, "utcOffsetBox", 5);
  shiftLayout->addWidget(noShiftButton, 0, 0, 1, 4);
  shiftLayout->addWidget(minutesShiftButton, 1, 0);
  shiftLayout->addWidget(minutesBox, 1, 1);
  shiftLayout->addWidget(new QLabel(QStringLiteral("minutes"), shift), 1, 2, 1, 2);
  shiftLayout->addWidget(solarShiftButton, 2, 0);
  shiftLayout->addWidget(longitudeBox, 2, 1);
  shiftLayout->addWidget(new QLabel(QStringLiteral("degrees east, zone UTC"), shift), 2, 2);
  shiftLayout->addWidget(utcOffsetBox, 2, 3);
  shiftLayout->addWidget(new QLabel(QStringLiteral("h"), shift), 2, 4);
  shiftLayout->setColumnStretch(5, 1);
  form->addRow(shift);
  top->addWidget(reading, 3);

  layout->addWidget(new QLabel(QStringLiteral("The first rows as they will be read:"), body));
  preview = new QTableWidget(body);
  preview->setObjectName(QStringLiteral("preview"));
  preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview->setSelectionMode(QAbstractItemView::NoSelection);
  preview->verticalHeader()->setVisible(false);
  preview->setMinimumHeight(preview->fontMetrics().height() * 10);
  layout->addWidget(preview, 1);

  messageLabel = new QLabel(body);
  messageLabel->setObjectName(QStringLiteral("messageLabel"));
  messageLabel->setWordWrap(true);
  messageLabel->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(messageLabel);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  okButton = buttons->button(QDialogButtonBox::Ok);
  okButton->setObjectName(QStringLiteral("okButton"));
  cancelButton = buttons->button(QDialogButtonBox::Cancel);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &ImportForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ImportForm::reject);
  outer->addWidget(buttons);

  // Each edit starts the 300 ms anew, so keys typed at 0, 100 and 200 ms cause a single read at
  // 500 ms.
  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setInterval(300);
  connect(pause_, &QTimer::timeout, this, &ImportForm::readAgain);

  // The controls are filled before they are connected, so opening the box starts no second read.
  // showResult comes after showChoices because it is the one that fills timestampBox.
  ImportChoices choices = choicesFor(options);
  // When joining, gap filling is off whatever the options say: the box is cleared and disabled
  // here, and choicesInControls tests joining_ again.
  if (joining_) choices.fillGaps = false;
  showChoices(choices);
  fillGapsBox->setEnabled(!joining_);
  showResult();

  // textEdited reports typing only, not setText. The check boxes and lists below also signal when
  // code sets them, which is why changed looks at showing_.
  connect(markersBox, &QLineEdit::textEdited, this, &ImportForm::changed);
  for (QLineEdit* box : {minutesBox, longitudeBox, utcOffsetBox})
    connect(box, &QLineEdit::textEdited, this, &ImportForm::changed);
  for (QCheckBox* box : {decimalCommaBox, fillGapsBox})
    connect(box, &QCheckBox::toggled, this, &ImportForm::changed);
  for (QComboBox* box : {timestampBox, dateOrderBox})
    connect(box, &QComboBox::currentIndexChanged, this, &ImportForm::changed);
  // Moving from one button to another signals twice, once for the button going off and once for
  // the one going on; only the second counts.
  connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    if (on) changed();
  });
  // Wide enough for a row of the preview, never larger than the screen it opens on.
  QSize size = body->sizeHint() + QSize(2 * outer->contentsMargins().left() + 4,
                                        buttons->sizeHint().height() + 3 * outer->contentsMargins().top());
  // The wish for 110 letters' width is applied before the screen limit, so on a narrow screen the
  // limit of 95 percent wins and the contents scroll.
  size = size.expandedTo(QSize(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 110, 0));
  if (const QScreen* s = parent ? parent->screen() : screen())
    size = size.boundedTo(s->availableSize() * 0.95);
  resize(size);
}

// Collects the controls without judging them: the number fields go out as text, and
// buildImportOptions reports what it cannot accept.
ImportChoices ImportForm::choicesInControls() const {
  ImportChoices c;
  c.markersText = ss(markersBox->text());
  c.decimalComma = decimalCommaBox->isChecked();
  // The list position is cast straight to DateOrder, so kDateOrders has to keep the order of the
  // enum. A list with nothing chosen gives -1, which counts as position 0.
  c.dateOrder = DateOrder(std::max(0, dateOrderBox->currentIndex()));
  // The list has one entry before the columns: entry 3 is column 2, and entry 0 gives -1.
  // showResult adds the 1 back.
  c.timestampColumn = timestampBox->currentIndex() - 1;
  c.fillGaps = !joining_ && fillGapsBox->isChecked();
  c.shift = solarShiftButton->isChecked()     ? ClockShift::SolarTime
            : minutesShiftButton->isChecked() ? ClockShift::Minutes
                                              : ClockShift::None;
  c.shiftMinutesText = ss(minutesBox->text());
  c.longitudeText = ss(longitudeBox->text());
  c.utcOffsetText = ss(utcOffsetBox->text());
  return c;
}

// Sets all the choices except the timestamp column, whose entries are known only from a table that
// was read. showing_ is raised meanwhile, so that the signals of these controls do not start a
// read.
void ImportForm::showChoices(const ImportChoices& c) {
  showing_ = true;
  markersBox->setText(qs(c.markersText));
  decimalCommaBox->setChecked(c.decimalComma);
  dateOrderBox->setCurrentIndex(int(c.dateOrder));
  fillGapsBox->setChecked(c.fillGaps);
  // The checked button of a group cannot be switched off by itself; the call that passes true
  // switches the others off, so the three calls work in this order whichever shift is chosen.
  noShiftButton->setChecked(c.shift == ClockShift::None);
  minutesShiftButton->setChecked(c.shift == ClockShift::Minutes);
  solarShiftButton->setChecked(c.shift == ClockShift::SolarTime);
  minutesBox->setText(qs(c.shiftMinutesText));
  longitudeBox->setText(qs(c.longitudeText));
  utcOffsetBox->setText(qs(c.utcOffsetText));
  showing_ = false;
}

// Brings the whole box into line with result_, options_ and choiceError_. It runs after every read
// and also when the choices are refused without one, in which case the last table stays in view.
void ImportForm::showResult() {
  showing_ = true;
  // Null when the read was refused; result_ then holds a ReadMessage, which is fetched further
  // down.
  const ImportedTable* table = std::get_if<ImportedTable>(&result_);
  if (table) {
    QString facts = QStringLiteral("<table>");
    // The label shows rich text, so captions and values from the file are escaped, or a "<" in
    // them would be taken for markup. Both are passed to one arg call, so that a "%2" inside a
    // caption is not filled in.
    for (const ImportFact& f : importFacts(table->summary)) {
      facts += QStringLiteral("<tr><td style='padding-right:8px'><b>%1</b></td><td>%2</td></tr>")
                   .arg(qs(f.caption).toHtmlEscaped(), qs(f.value).toHtmlEscaped());
    }
    fileFacts->setText(facts + QStringLiteral("</table>"));
    const ImportPreview p = importPreview(table->summary);
    preview->clear();
    preview->setColumnCount(int(p.headers.size()));
    preview->setRowCount(int(p.rows.size()));
    QStringList headers;
    for (const std::string& h : p.headers) headers << qs(h);
    preview->setHorizontalHeaderLabels(headers);
    // The inner loop follows each row's own length, so a short row leaves its last cells empty.
    for (int r = 0; r < int(p.rows.size()); ++r)
      for (int c = 0; c < int(p.rows[std::size_t(r)].size()); ++c)
        preview->setItem(r, c, new QTableWidgetItem(qs(p.rows[std::size_t(r)][std::size_t(c)])));
    preview->resizeColumnsToContents();
    // The file's columns as the importer named them; a choice stays while they do.
    const std::vector<std::string> entries = timestampColumnChoices(table->summary);
    // Refilling changes the current index several times; showing_ keeps those signals from
    // starting a read.
    if (timestampBox->count() != int(entries.size())) {
      timestampBox->clear();
      for (const std::string& e : entries) timestampBox->addItem(qs(e));
    }
    timestampBox->setCurrentIndex(options_.timestampColumn + 1);
    // Day or month first means something for slash dates only (or once the user chose it).
    dateOrderBox->setEnabled(table->summary.timeForm.find('/') != std::string::npos ||
                             options_.dateOrder != DateOrder::Auto);
  } else {
    // After a refusal the facts and the preview are emptied, but the timestamp list keeps its
    // entries and the date order is enabled, so that other choices can be tried.
    fileFacts->setText(QString());
    dateOrderBox->setEnabled(true);
    preview->clear();
    preview->setRowCount(0);
    preview->setColumnCount(0);
  }
  const QString refusal = table ? QString() : qs(std::get<ReadMessage>(result_).text);
  // A fault in the choices is shown ahead of a refusal, since no read can start until it is put
  // right.
  messageLabel->setText(!choiceError_.empty() ? qs(choiceError_) : refusal);
  // OK needs both a table and valid choices: with a bad choice the table on view belongs to
  // earlier options.
  okButton->setEnabled(table && choiceError_.empty());
  showing_ = false;
}

void ImportForm::changed() {
  if (showing_) return;
  // Starting a timer that is already running begins its time again.
  pause_->start();
}

void ImportForm::readAgain() {
  // accept calls this directly while the timer may still be running; unless stopped, it would read
  // the same choices a second time.
  pause_->stop();
  // A call that comes while runImport is at work only leaves a note, so two reads never run at
  // once and several calls lead to one more read.
  if (reading_) {
    pending_ = true;  // read once more when this read is done
    return;
  }
  const ImportOptionsOrError built = buildImportOptions(choicesInControls(), base_);
  choiceError_ = built.error;
  // No read takes place with bad choices: result_ and options_ stay those of the last read, and
  // showResult gives the reason and disables OK.
  if (!choiceError_.empty()) {
    showResult();
    return;
  }
  reading_ = true;
  // OK stays disabled until showResult decides about it again.
  okButton->setEnabled(false);
  messageLabel->setText(QStringLiteral("Reading the file..."));
  ImportResult result = runImport(bytes_, built.options, progress_);
  reading_ = false;
  // The result and its options are replaced together, because showResult uses options_ to pick the
  // column in the new table's list.
  result_ = std::move(result);
  options_ = built.options;
  showResult();
  // The note is cleared before the call; left standing, it would make every read start another.
  if (pending_) {
    pending_ = false;
    readAgain();
  }
}

bool ImportForm::unitsIntoLabels() const {
  return unitsInLabelsBox->isChecked();
}

void ImportForm::accept() {
  // A table still being read cannot be accepted; the request is dropped and the box stays open.
  if (reading_) return;
  // OK pressed within 300 ms of an edit would otherwise accept the table read before that edit.
  // The read finishes here, before the tests below.
  if (pause_->isActive()) readAgain();
  // If that read or its choices failed, the box stays open with the message showing.
  if (!choiceError_.empty() || !std::holds_alternative<ImportedTable>(result_)) return;
  // Stored only on this path, so Cancel leaves the earlier setting as it was.
  keepUnitsIntoLabelsChoice(settingsStore(), unitsIntoLabels());
  QDialog::accept();
}

ImportedTable ImportForm::takeTable() {
  // Moves the table out, so it can be taken once. Without a table std::get throws; accept closes
  // the box only when there is one.
  return std::move(std::get<ImportedTable>(result_));
}

}  // namespace xylo::app

/*
 * Carries the options between the settings store, the dialog's boxes and the window's data set.
 * The boxes hold plain text; checkAndNormalise comes before applyOptions, since it yields the
 * blank number that one needs and replaces the equation by its evaluated form. showWindowDetection
 * and applyDetection exchange the detection fields with the labels dialog's form, and do nothing
 * until the window has data and loaded roles. saveOptions stores the boxes as they stand, without
 * checking them.
 */
#include "models/options.h"

#include <cmath>

#include "engine/equation.h"
#include "models/settings_keys.h"
#include "pipeline/detection_fields.h"
#include "workspace/editing.h"

namespace xylo {

OptionsBoxes loadOptions(const Settings& settings) {
  OptionsBoxes boxes;
  boxes.equation = settingText(settings, SettingId::Equation);
  boxes.date = settingText(settings, SettingId::Date);
  boxes.time = settingText(settings, SettingId::Time);
  boxes.vpd = settingText(settings, SettingId::VPD);
  boxes.vpdLimit = settingText(settings, SettingId::VPDlimit);
  boxes.par = settingText(settings, SettingId::PAR);
  boxes.parLimit = settingText(settings, SettingId::PARlimit);
  boxes.lullTime = settingText(settings, SettingId::lullTime);
  boxes.blank = settingText(settings, SettingId::Blank);
  boxes.zero = settingTruth(settings, SettingId::Zero);
  return boxes;
}

// The user's locale is tried first, so a text both locales can read takes the user's meaning; the
// C locale only gets what the first refused. The number is returned unrounded.
std::optional<double> blankBoxNumber(const std::string& text, const NumberLocale& locale) {
  std::optional<double> v = parseLocaleNumber(text, locale);
  if (!v) v = parseLocaleNumber(text, NumberLocale::c());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  // Rounded later with halves to even; beyond this the blank number would be clamped silently.
  if (!roundsIntoInt32(*v)) return std::nullopt;
  return v;
}

// The boxes change only after both checks have passed, so a refusal leaves the typed text in
// place. The blank number is tested first, and one refusal shows one message.
std::optional<double> checkAndNormalise(OptionsBoxes& boxes, Messages& messages, const NumberLocale& locale) {
  const std::optional<double> blank = blankBoxNumber(boxes.blank, locale);
  if (!blank) {
    messages.ask(kBlankNotNumberText, kBlankNotNumberTitle, Buttons::OK, Icon::Critical);
    return std::nullopt;
  }
  std::string equation = evaluate(boxes.equation);
  // The evaluated text is judged, not the typed one, because that is what the box and the data set
  // receive.
  if (const std::string refusal = equationRefusal(equation); !refusal.empty()) {
    messages.ask(refusal, kEquationRefusedTitle, Buttons::OK, Icon::Critical);
    return std::nullopt;
  }
  boxes.equation = std::move(equation);
  return blank;
}

void applyOptions(Workspace& ds, const OptionsBoxes& boxes, double blank, bool applyZero) {
  ds.equation = boxes.equation;
  ds.dateCol = roundToInt16(leadingNumber(boxes.date));
  ds.timeCol = roundToInt16(leadingNumber(boxes.time));
  if (applyZero) ds.zeroOut = boxes.zero;
  // Taken before fixblanks so that the test below can tell whether the blank number changed.
  const int32_t blankBefore = ds.blank;
  fixblanks(ds, blank);
  // The row times change only when what they are made from does. An import's own year and second
  // columns stay while its date and time columns do.
  const TimeColumns now = ds.timeColumns;
  TimeColumns time = defaultTimeColumns(ds, ds.dateCol, ds.timeCol);
  // If an import uses date column 1 and time column 2 and the boxes still lead to 1 and 2, the
  // present columns are kept whole. Then only a changed blank number makes the times be set again,
  // still marked as an import's.
  const bool keepImport = ds.timesFromImport && time.dateCol == now.dateCol && time.timeCol == now.timeCol;
  if (keepImport) time = now;
  if (ds.hasData() && (ds.blank != blankBefore || time != now)) setTimeColumns(ds, time, keepImport);
  applyDetection(ds, boxes);
}

namespace {

bool detectionIsTheWindows(const Workspace& ds) {
  return ds.hasData() && ds.rolesLoaded;
}

}  // namespace

// Meant to follow loadOptions: the window's own fields replace the stored ones, which stay in the
// boxes when there are none.
void showWindowDetection(const Workspace& ds, OptionsBoxes& boxes) {
  if (!detectionIsTheWindows(ds)) return;
  const LabelDialogState& form = ds.labelForm;
  boxes.vpd = form.vpdText;
  boxes.par = form.parText;
  boxes.vpdLimit = form.vpdLimitText;
  boxes.parLimit = form.parLimitText;
  boxes.lullTime = form.lullTimeText;
}

void applyDetection(Workspace& ds, const OptionsBoxes& boxes) {
  if (!detectionIsTheWindows(ds)) return;
  const DetectionFields fields{boxes.vpd, boxes.par, boxes.vpdLimit, boxes.parLimit, boxes.lullTime};
  // All or nothing: a single refused field leaves both the form and the detection parameters as
  // they were, without a message.
  if (!detectionFieldsRefusal(fields, ds.columns).empty()) return;
  LabelDialogState& form = ds.labelForm;
  form.vpdText = fields.vpd;
  form.parText = fields.par;
  form.vpdLimitText = fields.vpdLimit;
  form.parLimitText = fields.parLimit;
  form.lullTimeText = fields.lullTime;
  // Assigns only the DetectionParams base of the workspace, from the same texts the form just
  // took, so that the two agree.
  static_cast<DetectionParams&>(ds) = detectionParamsOf(fields);
}

void saveOptions(Settings& settings, const OptionsBoxes& boxes) {
  saveSetting(settings, SettingId::Equation, boxes.equation);
  saveSetting(settings, SettingId::Date, boxes.date);
  saveSetting(settings, SettingId::Time, boxes.time);
  saveSetting(settings, SettingId::VPD, boxes.vpd);
  saveSetting(settings, SettingId::PAR, boxes.par);
  saveSetting(settings, SettingId::lullTime, boxes.lullTime);
  saveSetting(settings, SettingId::VPDlimit, boxes.vpdLimit);
  saveSetting(settings, SettingId::PARlimit, boxes.parLimit);
  saveSetting(settings, SettingId::Blank, boxes.blank);
  saveSettingTruth(settings, SettingId::Zero, boxes.zero);
}

}  // namespace xylo

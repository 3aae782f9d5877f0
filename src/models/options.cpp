#include "models/options.h"

#include <cmath>

#include "engine/editing.h"
#include "engine/equation.h"

namespace xylo {

OptionsBoxes loadOptions(const Settings& settings) {
  OptionsBoxes boxes;
  boxes.equation = settings.read("Equation", kDefaultEquation);
  boxes.date = settings.read("Date", "1");
  boxes.time = settings.read("Time", "2");
  boxes.vpd = settings.read("VPD", "11");
  boxes.vpdLimit = settings.read("VPDlimit", "0.05");
  boxes.par = settings.read("PAR", "3");
  boxes.parLimit = settings.read("PARlimit", "0.05");
  boxes.lullTime = settings.read("lullTime", "4");
  boxes.blank = settings.read("Blank", "99999");
  boxes.zero = leadingNumber(settings.read("Zero", "0")) != 0;
  return boxes;
}

std::optional<double> blankBoxNumber(const std::string& text, const NumberLocale& locale) {
  std::optional<double> v = parseLocaleNumber(text, locale);
  if (!v) v = parseLocaleNumber(text, NumberLocale::c());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  // Rounded later with halves to even; beyond this the blank number would be clamped silently.
  if (!roundsIntoInt32(*v)) return std::nullopt;
  return v;
}

std::optional<double> checkAndNormalise(OptionsBoxes& boxes, Messages& messages, const NumberLocale& locale) {
  const std::optional<double> blank = blankBoxNumber(boxes.blank, locale);
  if (!blank) {
    messages.ask(kBlankNotNumberText, kBlankNotNumberTitle, Buttons::OK, Icon::Critical);
    return std::nullopt;
  }
  boxes.equation = evaluate(boxes.equation);
  return blank;
}

void applyOptions(DataSet& ds, const OptionsBoxes& boxes, double blank, bool applyZero) {
  ds.equation = boxes.equation;
  ds.dateCol = roundToInt16(leadingNumber(boxes.date));
  ds.timeCol = roundToInt16(leadingNumber(boxes.time));
  if (applyZero) ds.zeroOut = boxes.zero;
  fixblanks(ds, blank);
}

void saveOptions(Settings& settings, const OptionsBoxes& boxes) {
  settings.save("Equation", boxes.equation);
  settings.save("Date", boxes.date);
  settings.save("Time", boxes.time);
  settings.save("VPD", boxes.vpd);
  settings.save("PAR", boxes.par);
  settings.save("lullTime", boxes.lullTime);
  settings.save("VPDlimit", boxes.vpdLimit);
  settings.save("PARlimit", boxes.parLimit);
  settings.save("Blank", boxes.blank);
  settings.save("Zero", boxes.zero ? "1" : "0");
}

}  // namespace xylo

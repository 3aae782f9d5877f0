/*
 * Writes a methods paragraph and its reference list from a recipe's parameters and, when given,
 * the counts of a finished run. methodsText calls one function per processing stage, and each adds
 * its sentences to a shared Writer. Citing a work through the Writer also marks it as used, so the
 * references can be listed only once the whole paragraph is written. Without a run summary the
 * same sentences appear without their counts.
 */
#include "pipeline/methods_text.h"

#include <array>
#include <vector>

#include "core/numbers.h"

namespace xylo::pipeline {

namespace {

// The values index kReferenceTexts and Writer::used. kReferences must stay last, as it gives the
// size of both.
enum Reference { Granier1985, Lu2004, Oishi2016, Peters2018, Clearwater1999, Flo2019, kReferences };

// Titles carry their own full stop and journals do not: methodsText adds the last one, after the
// closing asterisk in Markdown.
struct ReferenceText {
  const char* cited;  // as the paragraph cites it
  const char* authors;
  const char* title;
  const char* journal;  // with volume and pages
};

// The rows must follow the order of Reference. That is also the order in which the references are
// printed, whatever the order of citation.
constexpr std::array<ReferenceText, kReferences> kReferenceTexts = {{
    {"Granier 1985", "Granier A (1985)",
     "Une nouvelle méthode pour la mesure du flux de sève brute dans le tronc des arbres.",
     "Annales des Sciences Forestières 42:193-200"},
    {"Lu et al. 2004", "Lu P, Urban L, Zhao P (2004)",
     "Granier's thermal dissipation probe (TDP) method for measuring sap flow in trees: theory and practice.",
     "Acta Botanica Sinica 46:631-646"},
    {"Oishi et al. 2016", "Oishi AC, Hawthorne DA, Oren R (2016)",
     "Baseliner: an open-source, interactive tool for processing sap flux data from thermal dissipation "
     "probes.",
     "SoftwareX 5:139-143"},
    {"Peters et al. 2018", "Peters RL, Fonti P, Frank DC, et al. (2018)",
     "Quantification of uncertainties in conifer sap flow measured with the thermal dissipation method.",
     "New Phytologist 219:1283-1299"},
    {"Clearwater et al. 1999", "Clearwater MJ, Meinzer FC, Andrade JL, Goldstein G, Holbrook NM (1999)",
     "Potential errors in measurement of nonuniform sap flow using heat dissipation probes.",
     "Tree Physiology 19:681-687"},
    {"Flo et al. 2019", "Flo V, Martinez-Vilalta J, Steppe K, Schuldt B, Poyatos R (2019)",
     "A synthesis of bias and uncertainty in sap flow methods.",
     "Agricultural and Forest Meteorology 271:362-374"},
}};

// Uses the C locale so that the text has the same decimal point on every system.
std::string num(double v) {
  return formatPlain(v, NumberLocale::c());
}

std::string count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
  // An empty list gives "" and a single part stands alone, so callers test for emptiness before
  // building a sentence.
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

std::string durationWords(const Duration& d) {
  return num(d.value) + (d.rows ? " rows" : " min");
}

// Collects the paragraph and remembers which references it cites.
struct Writer {
  std::string text;
  std::array<bool, kReferences> used{};
  // Returns the citation without brackets, as in "Lu et al. 2004; Peters et al. 2018", and has the
  // side effect of putting those works on the reference list. Call it only for text that is really
  // written.
  std::string cite(std::initializer_list<Reference> refs) {
    std::string t;
    for (Reference r : refs) {
      used[std::size_t(r)] = true;
      if (!t.empty()) t += "; ";
      t += kReferenceTexts[std::size_t(r)].cited;
    }
    return t;
  }
  // Puts one space between sentences; the caller supplies the full stop.
  void sentence(const std::string& s) {
    if (!text.empty()) text += ' ';
    text += s;
  }
};

// Names only the rules that were enabled, so a rule that flagged nothing still appears, with a
// count of 0 when a summary is given.
void writeQuality(Writer& w, const RunParameters& p, const RunSummary* found) {
  if (!p.quality) return;
  const QcRules& r = p.quality->rules;
  std::vector<std::string> rules;
  auto flagged = [&](QcRule rule) {
    return found ? ": " + std::to_string(found->flagged[std::size_t(rule)]) : std::string();
  };
  // Builds the bracket after a rule's name. With a count of 12 it gives " (12)" for a rule without
  // words and " (at least 60 min of identical readings: 12)" for one with them. Without a summary
  // the count drops out, and so does the bracket if it has no words either.
  auto withCount = [&](QcRule rule, const std::string& words) {
    const std::string n = found ? std::to_string(found->flagged[std::size_t(rule)]) : std::string();
    return words.empty() ? (n.empty() ? "" : " (" + n + ")") : " (" + words + flagged(rule) + ")";
  };
  if (r.enabled(QcRule::OutOfRange)) rules.push_back("out of range" + withCount(QcRule::OutOfRange, ""));
  if (r.enabled(QcRule::NotPositive)) rules.push_back("not positive" + withCount(QcRule::NotPositive, ""));
  if (r.enabled(QcRule::Spike))
    rules.push_back("spikes" + withCount(QcRule::Spike, "Hampel filter over " + num(r.spikeWindowMinutes) +
                                                            " min, k = " + num(r.spikeK)));
  if (r.enabled(QcRule::PowerFailure))
    rules.push_back("heater or power failures" +
                    withCount(QcRule::PowerFailure, "below " + num(r.powerFraction * 100) +
                                                        "% of the largest reading of the preceding " +
                                                        num(r.powerDays) + " days"));
  if (r.enabled(QcRule::FlatLine))
    rules.push_back("flat lines" + withCount(QcRule::FlatLine, "at least " + num(r.flatMinutes) +
                                                                   " min of identical readings"));
  // With all rules off there is nothing to report, not even the blanking.
  if (rules.empty()) return;
  std::string s = std::string("Quality rules flagged readings as ") + joined(rules);
  if (p.quality->blank)
    s += found ? "; " + count(found->blanked, "flagged reading was", "flagged readings were") + " blanked"
               : "; flagged readings were blanked";
  w.sentence(s + ".");
}

// Describes where the baseline came from, then the changes made by hand.
void writeZeroFlow(Writer& w, const RunParameters& p, const RunSummary* found) {
  const ZeroFlowFields& f = p.zeroFlow;
  const std::string window = "in the predawn window " + f.window;
  // Only the nightly and environmental methods append this phrase. It stays empty without a
  // summary or when no points were found.
  const std::string points = found && found->points > 0
                                 ? ", giving " + count(found->points, "baseline point", "baseline points")
                                 : "";
  // The lull method does not count as a nightly method here; it is described by the
  // `lullDetection` branch below.
  const bool method = p.method && *p.method != ZeroFlowMethod::Lull;
  if (method) {
    std::string s = "The zero-flow temperature difference (dTmax) was ";
    const std::string radiation =
        f.radiationCondition ? " with radiation (column " + f.radiationColumn + ") below " + f.radiationLimit
                             : "";
    switch (*p.method) {
      case ZeroFlowMethod::Predawn:
        s += "the maximum of each night " + window + radiation + " (pd; " + w.cite({Peters2018}) + ")" +
             points;
        break;
      case ZeroFlowMethod::Environmental:
        s += "the maximum of each night " + window + " whose last " + f.edWindow +
             " min had radiation below " + f.srLimit + ", VPD below " + f.vpdLimit +
             " kPa and a coefficient of variation of the readings below " + f.cvLimit + "% (ed; " +
             w.cite({Oishi2016, Peters2018}) + ")" + points;
        break;
      case ZeroFlowMethod::MovingWindow:
        s += "the maximum over a moving window of " + f.days + " days of the nightly maxima " + window +
             radiation + " (mw; " + w.cite({Lu2004, Peters2018}) + ")";
        break;
      // Double regression is the default case, so a method added to ZeroFlowMethod would be
      // described as double regression until it gets a case of its own.
      default:
        s += "found by double regression over " + f.days + " days of the nightly maxima " + window +
             radiation + " (dr; " + w.cite({Lu2004, Peters2018}) + ")";
        break;
    }
    w.sentence(s + ".");
  } else if (p.lullDetection) {
    w.sentence("The zero-flow baseline was laid at periods of at least " + p.detection.lullTime +
               " readings with VPD below " + p.detection.vpdLimit + " kPa and PAR below " +
               p.detection.parLimit + " (" + w.cite({Oishi2016}) + ").");
  } else {
    w.sentence("The baseline was taken as the file gave it.");
  }
  // The edits by hand, by kind.
  std::array<int64_t, 7> edits{};
  // Deleted readings are counted by rows, the other kinds by edits.
  int64_t readings = 0;
  for (const ManualEdit& e : p.edits) {
    // Indexed by EditKind, so the array needs a place for each of its kinds.
    ++edits[std::size_t(e.kind)];
    // Both ends count: rows 5 to 9 make 5 readings. The numbers are those stored in the edit, and
    // rows deleted twice count twice.
    if (e.kind == EditKind::DeleteReadings) readings += e.lastRow - e.row + 1;
  }
  std::vector<std::string> done;
  if (edits[std::size_t(EditKind::MovePoint)])
    done.push_back(
        count(edits[std::size_t(EditKind::MovePoint)], "baseline point was", "baseline points were") +
        " moved");
  if (edits[std::size_t(EditKind::AddPoint)])
    done.push_back(count(edits[std::size_t(EditKind::AddPoint)], "point", "points") + " added");
  if (edits[std::size_t(EditKind::DeletePoint)])
    done.push_back(count(edits[std::size_t(EditKind::DeletePoint)], "point", "points") + " deleted");
  if (readings) done.push_back(count(readings, "reading", "readings") + " deleted");
  if (edits[std::size_t(EditKind::Bridge)])
    done.push_back(count(edits[std::size_t(EditKind::Bridge)], "stretch", "stretches") + " bridged");
  if (edits[std::size_t(EditKind::TypeValue)])
    done.push_back(count(edits[std::size_t(EditKind::TypeValue)], "value", "values") + " typed");
  if (edits[std::size_t(EditKind::Paste)])
    done.push_back(count(edits[std::size_t(EditKind::Paste)], "stretch", "stretches") + " pasted");
  // The statement that nothing was changed is made only where the program laid the baseline. A
  // baseline taken from the file gets no such sentence.
  if (!done.empty())
    w.sentence("By hand, " + joined(done) + ".");
  else if (method || p.lullDetection)
    w.sentence("No point or reading was changed by hand.");
}

// Joins the short and long gap rules into one sentence, with the share of values filled when a
// summary is given.
void writeFill(Writer& w, const RunParameters& p, const RunSummary* found) {
  std::vector<std::string> fills;
  if (p.fill.shortGaps)
    fills.push_back("gaps of up to " + durationWords(*p.fill.shortGaps) + " were bridged linearly");
  // The 7 and 14 days are fixed words, not read from the parameters, so they must be kept in line
  // with the filling itself.
  if (p.fill.longGaps)
    fills.push_back(
        "gaps of up to " + durationWords(*p.fill.longGaps) +
        " were filled with the mean of steps of similar radiation and VPD within 7 or 14 days, else "
        "with the mean at the same clock time");
  if (fills.empty()) return;
  std::string s = joined(fills);
  // The parts begin in lower case because either may come first. The cast is needed because
  // toupper is undefined for negative char values.
  s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
  // The check also keeps the division from a zero total. With 30 values filled out of 2000 the
  // text says 1.5%.
  if (found && found->probeCells > 0) {
    const int64_t filled = found->shortFilled + found->longFilled;
    char share[32];
    std::snprintf(share, sizeof share, "%.1f", 100.0 * double(filled) / double(found->probeCells));
    s += " (" + count(filled, "value", "values") + ", " + share + "% of the record)";
  }
  w.sentence(s + ".");
}

void writeConversion(Writer& w, const RunParameters& p) {
  const std::string unit = p.dailyOptions.unitLabel;
  // The equation is compared as text, so the default formula typed with other spacing takes the
  // second branch and is quoted as typed.
  if (!p.equationGiven || p.equation == kDefaultEquation)
    w.sentence("Sap flux density was computed as 119 K^1.23 with K = dTmax/dT - 1 (" + w.cite({Granier1985}) +
               "), in " + unit + ".");
  else
    w.sentence("Sap flux density was computed with the equation " + p.equation +
               " (B the baseline, X the reading), in " + unit + ".");
}

void writeUncertainty(Writer& w, const RunParameters& p) {
  const UncertaintyStep& u = p.uncertainty;
  // Both a number of runs and an output are needed; otherwise the paragraph does not mention
  // uncertainty.
  if (u.runs <= 0 || !p.uncertaintyOut) return;
  std::vector<std::string> methods;
  for (ZeroFlowMethod m : u.methods) methods.push_back(methodName(m));
  // An empty list of methods drops the "over ..." part and the sentence still reads whole.
  w.sentence("The uncertainty of the zero-flow choice was estimated from " +
             count(u.runs, "Monte Carlo run", "Monte Carlo runs") +
             (methods.empty() ? "" : " over " + joined(methods)) + " (" + w.cite({Peters2018, Flo2019}) +
             ").");
}

}  // namespace

// `found` may be null, and the stage functions then leave their counts out. The calls run in the
// order in which the paragraph should read, since each one appends to the same text.
std::string methodsText(const Recipe& r, const RunSummary* found, TextStyle style) {
  Writer w;
  const RunParameters& p = r.run;
  w.cite({Granier1985});
  std::string opening = "Sap flow was measured with thermal dissipation probes (" + w.cite({Granier1985}) +
                        ") and processed with Xylotrace " + r.version;
  // The first 12 characters of the hash are enough to recognise the file in print; a recipe
  // without a hash leaves the phrase out.
  if (!r.input.sha256.empty()) opening += " from the raw file (SHA-256 " + r.input.sha256.substr(0, 12) + ")";
  w.sentence(opening + ".");
  writeQuality(w, p, found);
  writeZeroFlow(w, p, found);
  writeFill(w, p, found);
  writeConversion(w, p);
  writeUncertainty(w, p);
  // The coverage is stored as a fraction, so 0.9 is written as 90%.
  if (p.daily)
    w.sentence("Daily totals were summed over days of at least " + num(p.dailyOptions.coverage * 100) +
               "% of their steps.");

  // The style affects only the headings and the italics of the journal; the paragraph itself is
  // the same in both.
  const bool md = style == TextStyle::Markdown;
  std::string out = md ? "## Methods\n\n" : "";
  out += w.text + "\n\n" + (md ? "### References\n\n" : "References\n");
  for (std::size_t i = 0; i < kReferenceTexts.size(); ++i) {
    // Works that no sentence cited are left out, so the list matches the paragraph.
    if (!w.used[i]) continue;
    const ReferenceText& t = kReferenceTexts[i];
    out += std::string("- ") + t.authors + " " + t.title + " " + (md ? "*" : "") + t.journal +
           (md ? "*" : "") + ".\n";
  }
  return out;
}

}  // namespace xylo::pipeline

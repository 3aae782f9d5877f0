/*
 * Builds a two-pane figure of a stretch of a series as a list of drawing primitives. A request
 * comes first, from columnsFigure for chosen columns or from windowFigure for what the window
 * shows. figureLayout then clamps the rows, fits the value ranges and places the panes, and
 * figurePrimitives draws from that layout. Both must get the same series and request, since the
 * drawing indexes the columns by the layout's rows without checking them again. The order of the
 * list matters: a pen width holds for what follows it, and later marks cover earlier ones.
 */
#include "view/figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/gap_filling.h"
#include "view/figure_labels.h"
#include "view/time_axis.h"
#include "view/viewport.h"

namespace xylo {

namespace {

constexpr Rgb kFrame{0, 0, 0};
constexpr Rgb kDataColour = okabeIto::kBlack;
constexpr Rgb kBaselineColour = okabeIto::kVermillion;
constexpr Rgb kFilledColour = okabeIto::kSkyBlue;
constexpr Rgb kFlagColour = okabeIto::kOrange;
constexpr float kLineWidth = 0.75f;
constexpr float kFrameWidth = 0.5f;
// Estimated width of a character as a share of the text height. No font is measured here, so the
// left margin and the legend's spacing both rest on it.
constexpr float kCharWidth = 0.6f;

// The step sets the decimals: 0.05 has a logarithm of about -1.3, its floor is -2, so two
// decimals; 20 gives none. The small addend keeps a power of ten such as 0.001 from falling to the
// next decade by rounding.
std::string tickText(double v, double step) {
  const int decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 8);
  char text[48];
  // Adding up steps can leave a tiny remainder or a negative zero where zero is meant, which would
  // print as "-0.0".
  std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(v) < step * 1e-6 ? 0.0 : v);
  return text;
}

// The least and greatest usable value of rows first..last of a column.
bool visibleRange(const Series& data, int column, int plane, int32_t first, int32_t last, double& lo,
                  double& hi) {
  if (!data.dataArray.contains(column, 0)) return false;
  const double* v = data.dataArray.column(plane, column);
  // Starting the wrong way round lets the final comparison tell whether any value was found. If
  // none was, lo and hi stay infinite, so a caller must heed the result.
  lo = HUGE_VAL;
  hi = -HUGE_VAL;
  for (int32_t r = std::max(first, 0); r <= std::min(last, data.lines - 1); ++r) {
    if (data.isBlank(v[r]) || !std::isfinite(v[r])) continue;
    lo = std::min(lo, v[r]);
    hi = std::max(hi, v[r]);
  }
  return lo <= hi;
}

// The flag column "<label> flag" of column `col`, -1 without one.
int flagColumnOf(const Series& data, int col) {
  // The first column wins that has both the expected label and the form of a flag column. The
  // label alone is not enough, and labels may be shorter than the columns.
  if (col < 0) return -1;
  const std::string label = flagColumnLabel(data, col);
  for (int c = 0; c < data.columns; ++c)
    if (c != col && std::size_t(c) < data.labels.size() && data.labels[std::size_t(c)] == label &&
        isFlagColumn(data, c))
      return c;
  return -1;
}

struct LegendEntry {
  enum Mark { Line, Dot, Tick } mark;
  Rgb colour;
  std::string text;
};

// One line of entries from the left edge of the upper pane: a sample of each mark, then its name.
void drawLegend(const std::vector<LegendEntry>& entries, float left, float top, float th, DrawList& out) {
  float x = left;
  const float mid = top + th * 0.55f;
  for (const LegendEntry& e : entries) {
    out.push_back(Primitive::penWidth(e.mark == LegendEntry::Line ? kLineWidth * 1.5f : kLineWidth));
    switch (e.mark) {
      case LegendEntry::Line:
        out.push_back(Primitive::line(x, mid, x + th * 1.8f, mid, e.colour));
        break;
      case LegendEntry::Dot:
        out.push_back(Primitive::circle(x + th * 0.9f, mid, th * 0.25f, e.colour));
        break;
      case LegendEntry::Tick:
        out.push_back(
            Primitive::line(x + th * 0.9f, mid - th * 0.45f, x + th * 0.9f, mid + th * 0.45f, e.colour));
        break;
    }
    x += th * 2.3f;
    out.text(x, top, th, -1, e.text, colours::kBlack);
    // The next entry starts after the estimated text width and a gap. At text height 10,
    // "Readings" takes 23 for the mark, 48 for its eight characters and 15 for the gap, 86 in all.
    x += float(e.text.size()) * kCharWidth * th + th * 1.5f;
  }
}

}  // namespace

double niceStep(double range, int ticks) {
  // Written as a negation so that NaN is caught along with zero and negative ranges, before the
  // logarithm.
  if (!(range > 0) || ticks < 1) return 1;
  // Of 1, 2 and 5 times a power of ten, the step whose tick count lies nearest the asked one.
  const double decade = std::pow(10.0, std::floor(std::log10(range / ticks)));
  double best = decade;
  for (double m : {2.0, 5.0, 10.0}) {
    // A range of 0.37 with 5 ticks has the decade 0.01; steps of 0.01, 0.02, 0.05 and 0.1 give 37,
    // 18.5, 7.4 and 3.7 ticks, so 0.1 wins. On a tie the smaller step stays.
    if (std::abs(range / (m * decade) - ticks) < std::abs(range / best - ticks)) best = m * decade;
  }
  return best;
}

FigureLayout figureLayout(const Series& data, const FigureRequest& request) {
  FigureLayout l;
  const float th = request.textHeight;
  const float margin = th;
  l.first = std::max(request.first, 0);
  l.last = std::min(request.last, data.lines - 1);
  l.titleTop = margin * 0.75f;
  l.legendTop = l.titleTop + th * 1.6f;
  const float titleBottom = l.legendTop + (request.legend ? th * 1.4f : 0.f);
  // Room on the left for the widest tick label of either pane.
  std::size_t widest = 4;
  for (int p = 0; p < 2; ++p) {
    FigureLayout::Pane& q = l.pane[p];
    double lo = 0, hi = 0;
    const bool found = visibleRange(data, request.column[p], request.plane[p], l.first, l.last, lo, hi);
    if (request.lo[p]) lo = *request.lo[p];
    if (request.hi[p]) hi = *request.hi[p];
    // Two given limits make a pane usable even without a readable value in view; one limit needs
    // data for the other end. In an unusable pane lo and hi mean nothing.
    q.usable = (found || (request.lo[p] && request.hi[p])) && l.last >= l.first;
    if (q.usable && !(hi > lo)) {  // a flat stretch: a unit around it
      lo -= 0.5;
      hi += 0.5;
    }
    // Even one given limit switches the padding off, so that a chosen limit stays exactly where it
    // was put. A fitted 0 to 10 becomes -0.5 to 10.5.
    if (q.usable && !request.lo[p] && !request.hi[p]) {  // fitted: a little room above and below
      const double pad = (hi - lo) * 0.05;
      lo -= pad;
      hi += pad;
    }
    q.lo = lo;
    q.hi = hi;
    if (q.usable) {
      const double step = niceStep(hi - lo, 5);
      // The ticks lie between lo and hi, so no tick label is longer than the longer of these two.
      widest = std::max({widest, tickText(lo, step).size(), tickText(hi, step).size()});
    }
  }
  // Both panes share this left edge, which keeps a row at the same x in both and lets one time
  // axis serve them.
  const float left = margin + float(widest) * kCharWidth * th + th * 0.8f;
  const float right = request.width - margin * 1.5f;
  const float axisHeight = th * 2.2f + (request.timeLabel.empty() ? 0.f : th * 1.4f);
  const float labelLine = th * 1.5f;
  const float gap = th * 0.6f;
  const float bottom = request.height - margin - axisHeight;
  // With text height 10, height 400, a legend and a time label, titleBottom is 37.5 and bottom
  // 354. Two label lines and the gap take 36, so each plot gets 140.25 and the lower one ends at
  // 354. The floor of 1 keeps a very small figure from turning its panes upside down.
  const float plotHeight = std::max(1.f, (bottom - titleBottom - 2 * labelLine - gap) / 2);
  float top = titleBottom;
  for (int p = 0; p < 2; ++p) {
    FigureLayout::Pane& q = l.pane[p];
    q.left = left;
    q.right = std::max(left + 1, right);
    q.top = top + labelLine;
    q.bottom = q.top + plotHeight;
    top = q.bottom + gap;
  }
  l.axisTop = l.pane[1].bottom;
  l.timeLabelTop = l.axisTop + th * 2.2f;
  // The rows span last - first intervals, so the first row sits on the left frame and the last on
  // the right. A single row has no interval and would divide by zero.
  l.pointsPerRow = l.last > l.first ? double(l.pane[0].right - l.pane[0].left) / double(l.last - l.first) : 1;
  return l;
}

void figurePrimitives(const Series& data, const FigureRequest& request, const FigureLayout& l,
                      DrawList& out) {
  const float th = request.textHeight;
  out.push_back(Primitive::clear());
  out.text(l.pane[0].left, l.titleTop, th * 1.15f, -1, request.title, colours::kBlack);
  std::vector<LegendEntry> legend;
  for (int p = 0; p < 2; ++p) {
    const FigureLayout::Pane& q = l.pane[p];
    out.push_back(Primitive::penWidth(kFrameWidth));
    out.push_back(Primitive::line(q.left, q.top, q.right, q.top, kFrame));
    out.push_back(Primitive::line(q.right, q.top, q.right, q.bottom, kFrame));
    out.push_back(Primitive::line(q.right, q.bottom, q.left, q.bottom, kFrame));
    out.push_back(Primitive::line(q.left, q.bottom, q.left, q.top, kFrame));
    out.text(q.left, q.top - th * 1.35f, th, -1, request.axisLabel[p], colours::kBlack);
    // An unusable pane keeps its frame and axis label but gets no ticks or data.
    if (!q.usable) continue;
    // Value ticks at whole steps inside the range.
    const double step = niceStep(q.hi - q.lo, 5);
    // From -0.3 to 2.2 the step is 0.5 and the ticks run 0, 0.5, 1, 1.5, 2. The small allowance
    // keeps the top tick when the summed steps land just above hi.
    for (double v = std::ceil(q.lo / step) * step; v <= q.hi + step * 1e-9; v += step) {
      const float y = l.yOfValue(p, v);
      out.push_back(Primitive::line(q.left - th * 0.4f, y, q.left, y, kFrame));
      out.text(q.left - th * 0.6f, y - th * 0.55f, th, 1, tickText(v, step), colours::kBlack);
    }
    const int col = request.column[p];
    const double* values = data.dataArray.column(request.plane[p], col);
    out.push_back(Primitive::penWidth(kLineWidth));
    // The baseline through its points, cut at the frame where it runs on to a point outside.
    const char* flags = p == 0 && request.sensor >= 0 && data.points.fits(data.columns, data.lines)
                            ? data.points.of(request.sensor)
                            : nullptr;
    if (flags) {
      const double* readings = data.dataArray.column(kUnconverted, col);
      // The points in view plus the nearest one on each side, so that the line reaches the frame
      // instead of ending at the outermost visible point.
      std::vector<int32_t> rowsOf;
      if (l.first > 0) {
        const int32_t before = data.points.atOrBefore(request.sensor, l.first - 1);
        if (before >= 0) rowsOf.push_back(before);
      }
      for (int32_t r = l.first; r <= l.last; ++r)
        if (flags[r]) rowsOf.push_back(r);
      if (l.last + 1 < data.lines) {
        const int32_t after = data.points.atOrAfter(request.sensor, l.last + 1);
        if (after >= 0) rowsOf.push_back(after);
      }
      auto point = [&](double row, double value) {
        return std::pair(float(double(l.pane[0].left) + (row - l.first) * l.pointsPerRow),
                         l.yOfValue(0, value));
      };
      for (std::size_t i = 0; i + 1 < rowsOf.size(); ++i) {
        const int32_t a = rowsOf[i], b = rowsOf[i + 1];
        const double va = readings[a], vb = readings[b];
        // A point whose reading is blank has no height, so the segments on both its sides are left
        // out.
        if (data.isBlank(va) || data.isBlank(vb)) continue;
        // Straight line between two points, used to cut a segment at the frame: from 4 at row 10
        // to 6 at row 20, a view that starts at row 15 begins at 5.
        auto valueAt = [&](double row) { return va + (vb - va) * (row - a) / double(b - a); };
        const double from = std::max<double>(a, l.first), to = std::min<double>(b, l.last);
        if (from > to) continue;
        const auto [x0, y0] = point(from, valueAt(from));
        const auto [x1, y1] = point(to, valueAt(to));
        out.push_back(Primitive::move(x0, y0));
        out.push_back(Primitive::lineTo(x1, y1, kBaselineColour));
      }
      bool anyPoint = false;
      for (int32_t r : rowsOf) {
        // The neighbours outside the view served the line only and get no dot.
        if (r < l.first || r > l.last || data.isBlank(readings[r])) continue;
        out.push_back(Primitive::circle(l.xOfRow(r), l.yOfValue(0, readings[r]), 1.5f, kBaselineColour));
        anyPoint = true;
      }
      legend.push_back({LegendEntry::Line, kBaselineColour, "Baseline"});
      if (anyPoint) legend.push_back({LegendEntry::Dot, kBaselineColour, "Baseline points"});
    }
    // The data line; a blank row breaks it.
    bool drawing = false;
    for (int32_t r = l.first; r <= l.last; ++r) {
      const double v = values[r];
      if (data.isBlank(v) || !std::isfinite(v)) {
        drawing = false;
        continue;
      }
      const float x = l.xOfRow(r), y = l.yOfValue(p, v);
      out.push_back(drawing ? Primitive::lineTo(x, y, kDataColour) : Primitive::move(x, y));
      drawing = true;
    }
    // The legend and the flag marks describe the upper pane alone.
    if (p != 0) continue;
    // Put in front because the baseline entries are already there: the data line is drawn over the
    // baseline but named first.
    legend.insert(legend.begin(),
                  {LegendEntry::Line, kDataColour, request.plane[0] == kUnconverted ? "Readings" : "Output"});
    // Filled values on the line and flagged rows as ticks along the pane's foot, as the column's
    // flag column marks them.
    const int flagCol = flagColumnOf(data, col);
    if (flagCol < 0) continue;
    const double* codes = data.dataArray.column(kUnconverted, flagCol);
    bool anyFilled = false, anyFlag = false;
    out.push_back(Primitive::penWidth(kLineWidth));
    for (int32_t r = l.first; r <= l.last; ++r) {
      const double code = codes[r];
      // Tested before the flag ticks, so a filled value gets a dot and no tick. A row with such a
      // code but no usable value goes on to the second test.
      if (code >= double(kCodeShortGap) && !data.isBlank(values[r]) && std::isfinite(values[r])) {
        out.push_back(Primitive::circle(l.xOfRow(r), l.yOfValue(0, values[r]), 1.2f, kFilledColour));
        anyFilled = true;
      } else if (code >= 1 && code < double(kCodeMissing)) {
        out.push_back(Primitive::line(l.xOfRow(r), q.bottom, l.xOfRow(r), q.bottom - th * 0.6f, kFlagColour));
        anyFlag = true;
      }
    }
    if (anyFilled) legend.push_back({LegendEntry::Dot, kFilledColour, "Filled values"});
    if (anyFlag) legend.push_back({LegendEntry::Tick, kFlagColour, "Flagged rows"});
  }
  // Drawn after the loop, since its entries are gathered while the upper pane is drawn and name
  // only what that pane has.
  if (request.legend && l.pane[0].usable) drawLegend(legend, l.pane[0].left, l.legendTop, th, out);
  AxisRows rows;
  rows.first = l.first;
  rows.last = l.last;
  // The axis takes its left edge and row spacing from the same layout as the data, so its ticks
  // stand under their rows.
  rows.x0 = l.pane[1].left;
  rows.pixelsPerRow = l.pointsPerRow;
  rows.left = l.pane[1].left;
  rows.width = l.pane[1].right - l.pane[1].left;
  AxisStyle style;
  style.top = l.axisTop;
  style.textHeight = th;
  style.majorTick = th * 0.5f;
  style.minorTick = th * 0.3f;
  style.penWidth = kFrameWidth;
  style.charWidth = kCharWidth;
  timeAxis(data, rows, style, out);
  if (!request.timeLabel.empty() && l.last >= l.first)
    out.text((l.pane[1].left + l.pane[1].right) / 2, l.timeLabelTop, th, 0, request.timeLabel,
             colours::kBlack);
}

FigureRequest columnsFigure(const Series& data, int topColumn, int topPlane, int bottomColumn, int32_t first,
                            int32_t last, const ClockBasis& clock) {
  FigureRequest f;
  f.first = first;
  f.last = last;
  // -1 marks a pane without a column; it stays an empty frame, and the title shows "-" for it.
  f.column[0] = data.dataArray.contains(topColumn, 0) ? topColumn : -1;
  f.column[1] = data.dataArray.contains(bottomColumn, 0) ? bottomColumn : -1;
  f.plane[0] = topPlane;
  f.plane[1] = kUnconverted;
  std::string names[2];
  for (int p = 0; p < 2; ++p) {
    if (f.column[p] < 0) continue;
    const std::size_t c = std::size_t(f.column[p]);
    // An unnamed column is called by its number counted from 1, so index 2 becomes "Column 3".
    names[p] = c < data.labels.size() && !data.labels[c].empty() ? data.labels[c]
                                                                 : "Column " + std::to_string(c + 1);
    f.axisLabel[p] = valueAxisLabel(data, f.column[p], f.plane[p]);
  }
  f.title = (names[0].empty() ? "-" : names[0]) + " / " + (names[1].empty() ? "-" : names[1]);
  // Without row times the label stays empty, and figureLayout then gives its line to the panes.
  if (hasRowTimes(data)) f.timeLabel = timeAxisLabel(clock);
  return f;
}

FigureRequest windowFigure(const Workspace& ds, const NumberLocale& loc) {
  const int top = ds.pane[0].enabled ? paneColumn(ds, 0) : -1;
  const int bottom = ds.pane[1].enabled ? paneColumn(ds, 1) : -1;
  FigureRequest f =
      columnsFigure(ds, top, panePlane(ds, 0), bottom, firstVisibleRow(ds), lastVisibleRow(ds), ds.clock);
  for (int p = 0; p < 2; ++p) {
    // Limits are left out for a pane without a column: two of them would make figureLayout call it
    // usable, and figurePrimitives would then read column -1.
    if (f.column[p] < 0 || ds.pane[p].scaleAuto) continue;
    f.lo[p] = parseLocaleNumber(ds.pane[p].minText, loc);
    f.hi[p] = parseLocaleNumber(ds.pane[p].maxText, loc);
    // Both limits count or neither does: if one cannot be read or they are not in rising order,
    // the pane is fitted to its data.
    if (!f.lo[p] || !f.hi[p] || !(*f.hi[p] > *f.lo[p])) f.lo[p] = f.hi[p] = std::nullopt;
  }
  // The points belong on the readings, so the baseline is asked for only when the upper pane shows
  // the input.
  if (ds.automaticMode && ds.viewMode == kUnconverted && ds.curSensor >= 0) f.sensor = ds.curSensor;
  return f;
}

std::optional<std::pair<double, double>> parseSizeMm(const std::string& text) {
  std::string t = text;
  // One "mm" at the very end is dropped, so "180x120mm" and "180x120" give the same pair, while
  // "180mmx120mm" fails at the first number.
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "mm") == 0) t.resize(t.size() - 2);
  const std::size_t x = t.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const std::string a = t.substr(0, x), b = t.substr(x + 1);
  const double w = std::strtod(a.c_str(), &end);
  // strtod stops at the first character it cannot use, so anything left over, even a space before
  // the x, refuses the text. An empty part leaves nothing over and needs its own test.
  if (a.empty() || *end != '\0') return std::nullopt;
  const double h = std::strtod(b.c_str(), &end);
  if (b.empty() || *end != '\0') return std::nullopt;
  // The negated form also refuses NaN, which strtod can return.
  if (!(w >= 20 && w <= 2000 && h >= 20 && h <= 2000)) return std::nullopt;
  return std::pair(w, h);
}

}  // namespace xylo

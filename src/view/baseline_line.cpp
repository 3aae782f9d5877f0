#include "view/baseline_line.h"

#include <cmath>

namespace xylo {

void appendBaselineLine(const double* baseline, double blank, int32_t first, int32_t last, float zoomFactor,
                        const VerticalScale& scale, DrawList& out) {
  if (!baseline || last < first) return;
  auto x = [&](int32_t r) { return float(double(r - first) * double(zoomFactor)); };
  auto y = [&](int32_t r) { return yOfValue(scale, baseline[r]); };
  // A run starts with a Move once its second cell is known; a run of one cell is a dot.
  int32_t runStart = -1;
  for (int32_t r = first; r <= last + 1; ++r) {
    const bool has = r <= last && baseline[r] != blank && std::isfinite(baseline[r]);
    if (has && runStart < 0) {
      runStart = r;
    } else if (has) {
      if (r == runStart + 1) out.push_back(Primitive::move(x(runStart), y(runStart)));
      out.push_back(Primitive::lineTo(x(r), y(r), colours::kShownBaseline));
    } else if (runStart >= 0) {
      if (runStart == r - 1)
        out.push_back(
            Primitive::line(x(runStart), y(runStart), x(runStart) + 1, y(runStart), colours::kShownBaseline));
      runStart = -1;
    }
  }
}

}  // namespace xylo

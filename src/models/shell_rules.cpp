#include "models/shell_rules.h"

#include <algorithm>

#include "core/numbers.h"
#include "workspace/workspace.h"

namespace xylo {

int wholePixels(double pixels) {
  return roundToInt32(pixels);
}

std::string uniqueCaption(std::string captn, const std::vector<std::string>& loaded) {
  // Every match restarts the scan with the next number, so the result is the first free one in
  // the sequence captn, "Xylotrace 1", "Xylotrace 2", ...
  int n = 0;
  while (std::find(loaded.begin(), loaded.end(), captn) != loaded.end()) {
    ++n;
    captn = std::string(kAppTitle) + " " + std::to_string(n);
  }
  return captn;
}

PixelRect newWindowGeometry(const PixelRect& current, double screenWidth, double screenHeight) {
  PixelRect next;
  const double by = kNewWindowOffset;
  next.left = current.left + by;
  next.top = current.top + by;
  next.height =
      current.height + current.top + by <= screenHeight ? current.height : screenHeight - current.top - by;
  next.width =
      current.width + current.left + by <= screenWidth ? current.width : screenWidth - current.left - by;
  return next;
}

PixelRect fitIntoArea(const PixelRect& window, const PixelRect& area, double minWidth, double minHeight) {
  PixelRect r = window;
  r.width = std::max(std::min(r.width, area.width), minWidth);
  r.height = std::max(std::min(r.height, area.height), minHeight);
  // Past the right or bottom edge: move in; then never past the left or top edge.
  r.left = std::max(std::min(r.left, area.left + area.width - r.width), area.left);
  r.top = std::max(std::min(r.top, area.top + area.height - r.height), area.top);
  return r;
}

std::string optionsNotAppliedText(int failedWindows) {
  return "The new options were saved but could not be applied to " + std::to_string(failedWindows) +
         (failedWindows == 1 ? " open window." : " open windows.");
}

}  // namespace xylo

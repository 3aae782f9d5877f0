#pragma once
// Rules of the window shell that need no toolkit: unique window captions, the placement of a new
// window, the twips of the stored geometry, the note on options that some windows did not take.

#include <string>
#include <vector>

namespace xylo {

// Geometry is kept in twips (1440 per inch); the toolkit works in logical pixels at 96 per inch.
inline constexpr double kTwipsPerPixel = 15.0;
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

struct TwipsRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// setcaption: `captn` itself when no loaded form carries it, else "Xylotrace n" with the first
// n >= 1 that no loaded form carries. `loaded` are the captions of every loaded form in load
// order, the asking window's current caption among them.
std::string uniqueCaption(std::string captn, const std::vector<std::string>& loaded);

// New window: 300 twips right of and below `current`, shrunk so that it ends at the screen's
// right and bottom edges.
TwipsRect newWindowGeometry(const TwipsRect& current, double screenWidth, double screenHeight);

// Change all saved the options but `failedWindows` (>= 1) open windows could not take them.
std::string optionsNotAppliedText(int failedWindows);

}  // namespace xylo

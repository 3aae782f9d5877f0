#pragma once
// Rules of the window shell that need no toolkit: unique window captions, the placement of a new
// window, fitting a window to the screen, the note on options that some windows did not take.

#include <string>
#include <vector>

namespace xylo {

// Geometry is in logical pixels (96 per inch), with fractions where a design place or a rule gives
// them; the toolkit takes whole pixels.
struct PixelRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// A pixel value as the toolkit takes it: the nearest whole pixel, halves to even.
int wholePixels(double pixels);

// How far right of and below the current window a new one opens (300 twips of the old design).
inline constexpr double kNewWindowOffset = 300.0 / 15;

// setcaption: `captn` itself when no loaded form carries it, else "Xylotrace n" with the first
// n >= 1 that no loaded form carries. `loaded` are the captions of every loaded form in load
// order, the asking window's current caption among them.
std::string uniqueCaption(std::string captn, const std::vector<std::string>& loaded);

// New window: kNewWindowOffset right of and below `current`, shrunk so that it ends at the
// screen's right and bottom edges.
PixelRect newWindowGeometry(const PixelRect& current, double screenWidth, double screenHeight);

// A window's place fitted to the screen's available area (any one unit): kept where it lies
// wholly inside; otherwise shrunk to at most the area's size and moved in by the least distance.
// `minWidth` and `minHeight` are the least size the window takes, kept even when larger than the
// area (it then starts at the area's left or top edge).
PixelRect fitIntoArea(const PixelRect& window, const PixelRect& area, double minWidth = 0,
                      double minHeight = 0);

// Change all saved the options but `failedWindows` (>= 1) open windows could not take them.
std::string optionsNotAppliedText(int failedWindows);

}  // namespace xylo

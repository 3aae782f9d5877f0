#pragma once
// The number text of output files: the form our files have always had, so that they match the
// files users already keep. At most 15 significant digits (rounded), no trailing zeros or point,
// no leading zero before the point (.5, -.25), "." whatever the locale, no grouping, and the
// exponent form (1E-05, 2E+15) below 0.0001 and from 1E15 on.

#include <string>

namespace xylo {

// Longest text numberText can produce ("-1.23456789012346E+308").
inline constexpr int kNumberTextMax = 32;

std::string numberText(double v);
// Writes the text at `out` and returns its end. It needs room for kNumberTextMax characters,
// even for a shorter text: the room past the end is scratch that it may overwrite.
char* numberText(double v, char* out);

}  // namespace xylo

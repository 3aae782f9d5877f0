/*
 * Writes primitives as short text, choosing the fields by kind and taking the colour from
 * colourName.
 */
#include "view/primitives.h"

#include <cstdio>

namespace xylo {

// Matches are exact, so a near shade falls through to numbers: the overview's outline colour reads
// "rgb(0,0,200)", not "blue".
std::string colourName(Rgb c) {
  if (c == colours::kBlack) return "black";
  if (c == colours::kRed) return "red";
  if (c == colours::kCyan) return "cyan";
  if (c == colours::kYellow) return "yellow";
  if (c == colours::kWhite) return "white";
  if (c == colours::kBlue) return "blue";
  char buf[32];
  std::snprintf(buf, sizeof buf, "rgb(%u,%u,%u)", unsigned(c.r), unsigned(c.g), unsigned(c.b));
  return buf;
}

std::string describe(const Primitive& p) {
  // Four %g numbers and the longest colour text fit well within this size. Every kind except
  // Clear, which returns at once, must fill the buffer before its break.
  char buf[160];
  const std::string c = colourName(p.colour);
  switch (p.kind) {
    case Primitive::Clear:
      return "Clear";
    case Primitive::PenWidth:
      std::snprintf(buf, sizeof buf, "PenWidth(%g)", double(p.width));
      break;
    case Primitive::Move:
      std::snprintf(buf, sizeof buf, "Move(%g,%g)", double(p.x1), double(p.y1));
      break;
    case Primitive::LineTo:
      std::snprintf(buf, sizeof buf, "LineTo(%g,%g %s)", double(p.x1), double(p.y1), c.c_str());
      break;
    case Primitive::Line:
      std::snprintf(buf, sizeof buf, "Line(%g,%g,%g,%g %s)", double(p.x1), double(p.y1), double(p.x2),
                    double(p.y2), c.c_str());
      break;
    case Primitive::Box:
      std::snprintf(buf, sizeof buf, "Box(%g,%g,%g,%g %s)", double(p.x1), double(p.y1), double(p.x2),
                    double(p.y2), c.c_str());
      break;
    case Primitive::Circle:
      std::snprintf(buf, sizeof buf, "Circle(%g,%g r%g %s)", double(p.x1), double(p.y1), double(p.radius),
                    c.c_str());
      break;
    case Primitive::Text:
      // Prints the index because the string lives in the DrawList, out of reach here. Alignment
      // and text height are left out, so texts differing only in those read alike.
      std::snprintf(buf, sizeof buf, "Text(%g,%g #%d %s)", double(p.x1), double(p.y1), int(p.textIndex),
                    c.c_str());
      break;
  }
  return buf;
}

}  // namespace xylo

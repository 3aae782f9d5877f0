#pragma once
// Chart drawing as data: `redraw` fills a list of these, the desktop replays it with its painter.
// No painter types here, only pixel coordinates (single precision, origin top-left, y downwards),
// widths, radii and colours.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xylo {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb kBlack{0, 0, 0};        // data line outside the selection
inline constexpr Rgb kRed{255, 0, 0};        // selected rows, baseline points and line
inline constexpr Rgb kCyan{0, 255, 255};     // segment ending at the snapped row
inline constexpr Rgb kYellow{255, 255, 0};   // picked or dragged baseline point
inline constexpr Rgb kWhite{255, 255, 255};  // zero-flow (lull) bands
inline constexpr Rgb kBlue{0, 0, 255};       // reference line
// View > Show Baseline: a colour of its own, so that a selection (red) never hides it; the
// Okabe-Ito blue, which reads in print and to colour-blind eyes.
inline constexpr Rgb kShownBaseline{0, 114, 178};
}  // namespace colours

// The Okabe-Ito palette (colour-blind safe) of exported figures and of the chart elements added
// beside the legacy ones.
namespace okabeIto {
inline constexpr Rgb kOrange{230, 159, 0};
inline constexpr Rgb kSkyBlue{86, 180, 233};
inline constexpr Rgb kBluishGreen{0, 158, 115};
inline constexpr Rgb kYellow{240, 228, 66};
inline constexpr Rgb kBlue{0, 114, 178};
inline constexpr Rgb kVermillion{213, 94, 0};
inline constexpr Rgb kReddishPurple{204, 121, 167};
inline constexpr Rgb kBlack{0, 0, 0};
}  // namespace okabeIto

// One drawing step. Which fields count depends on the kind:
//   Clear                         fill the pane with the standard control background
//   PenWidth  width               pen width in pixels for everything that follows
//   Move      x1,y1               current position, nothing drawn
//   LineTo    x1,y1, colour       from the current position to (x1,y1); (x1,y1) becomes current
//   Line      x1,y1,x2,y2, colour a segment; (x2,y2) becomes current
//   Box       x1,y1,x2,y2, colour rectangle with these corners (filled or outline: painter's choice)
//   Circle    x1,y1, radius, colour  circle around (x1,y1), fill colour = its colour
//   Text      x1,y1, width = text height, align, colour, textIndex
//             one line of text whose top is at y1: align -1 puts its left end at x1, 0 its middle,
//             1 its right end; the text itself is kept by the list (DrawList::textOf), so that a
//             primitive stays a plain value that is cheap to copy
// Only LineTo draws from the current position; Move, Line, Box and Circle need not track it.
struct Primitive {
  enum Kind { Clear, PenWidth, Move, LineTo, Line, Box, Circle, Text };
  Kind kind = Clear;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float radius = 0;
  float width = 0;
  Rgb colour{};
  int16_t align = 0;
  int32_t textIndex = -1;

  static Primitive make(Kind k, float xa, float ya, float xb, float yb, float r, float w, Rgb c) {
    return {k, xa, ya, xb, yb, r, w, c, 0, -1};
  }
  static Primitive clear() { return Primitive{}; }
  static Primitive penWidth(float w) { return make(PenWidth, 0, 0, 0, 0, 0, w, Rgb{}); }
  static Primitive move(float x, float y) { return make(Move, x, y, 0, 0, 0, 0, Rgb{}); }
  static Primitive lineTo(float x, float y, Rgb c) { return make(LineTo, x, y, 0, 0, 0, 0, c); }
  static Primitive line(float xa, float ya, float xb, float yb, Rgb c) {
    return make(Line, xa, ya, xb, yb, 0, 0, c);
  }
  static Primitive box(float xa, float ya, float xb, float yb, Rgb c) {
    return make(Box, xa, ya, xb, yb, 0, 0, c);
  }
  static Primitive circle(float x, float y, float r, Rgb c) { return make(Circle, x, y, 0, 0, r, 0, c); }

  friend bool operator==(const Primitive&, const Primitive&) = default;
};

// The primitives in drawing order, and the texts of its Text primitives.
class DrawList : public std::vector<Primitive> {
public:
  using std::vector<Primitive>::vector;

  // Appends a Text primitive (see above) with its text.
  void text(float x, float top, float height, int align, std::string s, Rgb c) {
    Primitive p = Primitive::make(Primitive::Text, x, top, 0, 0, 0, height, c);
    p.align = int16_t(align);
    p.textIndex = int32_t(texts_.size());
    texts_.push_back(std::move(s));
    push_back(p);
  }
  // The text of a Text primitive of this list; empty for any other.
  const std::string& textOf(const Primitive& p) const {
    static const std::string none;
    return p.kind == Primitive::Text && p.textIndex >= 0 && std::size_t(p.textIndex) < texts_.size()
               ? texts_[std::size_t(p.textIndex)]
               : none;
  }
  void clear() {
    std::vector<Primitive>::clear();
    texts_.clear();
  }

private:
  std::vector<std::string> texts_;
};

// Short readable form for test messages and debugging, e.g. "LineTo(3,40 red)".
std::string describe(const Primitive& p);
std::string colourName(Rgb c);

}  // namespace xylo

#include "io/header.h"

#include <charconv>
#include <limits>

namespace xylo {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// A count between the words: blanks and delimiter characters around it are ignored.
bool readCount(std::string_view text, int64_t& out) {
  auto strip = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (!text.empty() && strip(text.front())) text.remove_prefix(1);
  while (!text.empty() && strip(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ptr != text.data() + text.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    v = std::numeric_limits<int64_t>::max();  // absurdly large: refused later as too big to hold
  } else if (res.ec != std::errc()) {
    return false;
  }
  if (v < 0) return false;
  out = v;
  return true;
}

// Text from `from` up to (not including) `to`, or nothing when the words stand the wrong way round.
bool between(std::string_view h, std::size_t from, std::size_t to, std::string_view& out) {
  if (to < from || to > h.size()) return false;
  out = h.substr(from, to - from);
  return true;
}

}  // namespace

bool isHeaderLine(std::string_view firstLine) {
  return firstLine.substr(0, 9) == "Xylotrace";
}

HeaderInfo parseHeader(std::string_view h, const NumberLocale& locale) {
  HeaderInfo info;
  std::size_t pos = 0;
  if (const auto u = h.find("unconverted"); u != npos) {
    info.contentCode += 4;
    pos = u + 11;
  }
  if (const auto b = h.find("baseline", pos); b != npos) {
    info.contentCode += 2;
    pos = b + 8;
  }
  // Searched after "unconverted", so that word alone never counts as "converted".
  if (const auto c = h.find("converted", pos); c != npos) {
    info.contentCode += 1;
    pos = c + 10;
  }
  if (info.contentCode == 0) {
    info.error = kNoContentInfo;
    return info;
  }

  // The count ends before the blank that stands in front of "columns".
  const auto columnsAt = h.find("columns");
  std::string_view text;
  if (columnsAt == npos || columnsAt == 0 || !between(h, pos, columnsAt - 1, text) ||
      !readCount(text, info.columns)) {
    info.error = kNoColumnNumber;
    return info;
  }

  // Past "columns" and the delimiter after it, up to the blank before "rows".
  const auto rowsAt = h.find("rows");
  if (rowsAt == npos || rowsAt == 0 || !between(h, columnsAt + 8, rowsAt - 1, text) ||
      !readCount(text, info.rows)) {
    info.error = kNoRowNumber;
    return info;
  }

  if (h.find("without") != npos) {
    info.withLabels = false;
  } else if (h.find("with") != npos) {
    info.withLabels = true;
  } else {
    info.error = kNoLabelsInfo;
    return info;
  }

  const auto blankAt = h.find("blank='");
  if (blankAt == npos) {
    info.error = kNoBlankInfo;
    return info;
  }
  if (h.back() != '\'') {
    info.error = kLostLastQuote;
    return info;
  }
  const std::size_t valueAt = blankAt + 7;
  if (valueAt < h.size() && h[valueAt] == '.') {
    info.dots = true;
    return info;
  }
  // The number between the quotes is written in the user's locale form (digit grouping).
  std::optional<double> number;
  if (valueAt < h.size()) number = parseLocaleNumber(h.substr(valueAt, h.size() - 1 - valueAt), locale);
  if (!number) {
    info.error = kNoBlankInfo;
    return info;
  }
  const double rounded = roundHalfEven(*number);
  if (!(rounded >= double(std::numeric_limits<int32_t>::min()) &&
        rounded <= double(std::numeric_limits<int32_t>::max()))) {
    info.error = kNoBlankInfo;
    return info;
  }
  info.blank = int32_t(rounded);
  return info;
}

}  // namespace xylo

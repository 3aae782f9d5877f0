// The reader's one-pass row parser against the plain way: split the row, then read each cell.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "io/cell_text.h"
#include "io/line_map.h"
#include "io/row_parser.h"

namespace xylo {
namespace {

// The reference result: splitRow hands over the text of a cell and cellNumber reads it, with bv
// taking the place of text that is no number. Cells start at 0.0, the same start as in onePass, so
// a column that one way fills and the other leaves alone shows as a difference.
std::vector<double> plainWay(std::string_view line, char delim, int columns, double bv) {
  std::vector<double> cells(std::size_t(columns), 0.0);
  splitRow(line, delim, columns, [&](int c, std::string_view text) {
    const auto v = cellNumber(text);
    cells[std::size_t(c)] = v ? *v : bv;
  });
  return cells;
}

// parseRow writes through one pointer per column, at the row index given last. Here a column is a
// single double inside storage, hence row 0, and storage must not grow once the pointers are
// taken.
std::vector<double> onePass(std::string_view line, char delim, int columns, double bv) {
  std::vector<double> storage(std::size_t(columns), 0.0);
  std::vector<double*> col;
  for (auto& d : storage) col.push_back(&d);
  parseRow(line, delim, columns, bv, col.data(), 0);
  return storage;
}

// Compares bits, not values: == would take -0 for 0 and would call a NaN unequal to itself. The
// sizes are compared first so that memcmp stays inside both vectors.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(RowParser, AgreesWithSplittingThenReading) {
  // Pieces can run together, since a delimiter follows only three times in four: "-" and then "7"
  // reads as "-7". The comma pieces add empty cells to comma rows but are plain text in space and
  // tab rows.
  const char* pieces[] = {"0",
                          "7",
                          "-",
                          ".",
                          "-.5",
                          "5.",
                          "0.512",
                          "-0",
                          "152",
                          "99999",
                          "1E-05",
                          "2e+15",
                          "+3",
                          " 4 ",
                          "\t",
                          "x",
                          "1.5abc",
                          "12:30",
                          "0.5?",
                          "inf",
                          "nan",
                          "123456789012345",
                          "1234567890123456",
                          "0.000000000000000001",
                          "00000000000000000012",
                          "1e400",
                          "1e-400",
                          "",
                          " ",
                          ",",
                          ",,"};
  std::mt19937 rng(99);
  for (char delim : {',', ' ', '\t'}) {
    for (int i = 0; i < 40000; ++i) {
      std::string line;
      const int cells = int(rng() % 7);
      for (int c = 0; c < cells; ++c) {
        line += pieces[rng() % std::size(pieces)];
        if (rng() % 4) line += std::string(1 + rng() % 2, delim);
      }
      // Drawn apart from the number of pieces, so that rows come out both shorter and longer than
      // the table.
      const int columns = 1 + int(rng() % 6);
      // The blank value -9 differs from the 0.0 the cells start with, so a cell filled as blank
      // can be told from one not written.
      ASSERT_TRUE(sameBits(onePass(line, delim, columns, -9), plainWay(line, delim, columns, -9)))
          << "[" << line << "] delim " << int(delim) << " columns " << columns;
    }
  }
}

TEST(RowParser, PlainDecimalsConvertExactly) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 200000; ++i) {
    // At most 15 digits, below 2^53, so the digits as a whole number are exact in a double.
    const uint64_t digits = rng() % 1000000000000000ull;
    const int point = int(rng() % 16);
    const std::string all = std::to_string(digits);
    std::string text;
    if (rng() % 2) text += '-';
    // The point goes in front of the last `point` digits: 12345 with point 2 gives 123.45, and
    // with point 0 gives "12345.". When no digit would be left before the point, the number is
    // written whole.
    if (point < int(all.size())) {
      const std::size_t whole = all.size() - std::size_t(point);
      text.append(all, 0, whole);
      text += '.';
      text.append(all, whole, std::string::npos);
    } else {
      text += all;
    }
    ASSERT_TRUE(sameBits(onePass(text, ',', 1, 0), {*cellNumber(text)})) << text;
  }
}

TEST(LineEnd, FindsTheFirstCrOrLf) {
  // The CR is at index 21 and the LF at 24, so a search from the first few offsets has to pass
  // sixteen bytes before it meets an ending, and one from 25 on meets none and must return the
  // end.
  const std::string s = "abcdefghijklmnopqrstu\rvw\nxyz";
  for (std::size_t from = 0; from < s.size(); ++from) {
    const std::size_t expected = s.find_first_of("\r\n", from);
    const char* got = findLineEnd(s.data() + from, s.data() + s.size());
    EXPECT_EQ(std::size_t(got - s.data()), expected == std::string::npos ? s.size() : expected) << from;
  }
}

// Texts of CR, LF, CR LF and lone CRs at every offset of the sixteen-byte steps, over more than
// two of the map's chunks: line counts and starts as the rule says, byte by byte, on one thread
// and on four, and every line end where it is.
TEST(LineMap, CountsAndFindsEveryLineAsTheRuleSays) {
  std::mt19937 random(7);
  // At 0.002 an ending comes about every 500 bytes; at 0.4 endings often touch, which gives empty
  // lines and CR LF pairs.
  for (const double endings : {0.002, 0.05, 0.4}) {
    std::string text(600000 + std::size_t(random() % 64), 'a');
    std::bernoulli_distribution isEnding(endings);
    for (char& c : text)
      if (isEnding(random)) c = "\n\r\r\n,"[random() % 4];
    std::vector<std::size_t> starts;
    // In "a\r\nb\rc" the lines start at 0, 3 and 5: the LF after a CR belongs to the same ending.
    // An ending in the last byte starts no further line, because q stops at the text's size.
    for (std::size_t q = 0; q < text.size(); ++q)
      if (q == 0 || text[q - 1] == '\n' || (text[q - 1] == '\r' && text[q] != '\n')) starts.push_back(q);
    for (const int threads : {1, 4}) {
      const LineMap map(text, threads);
      ASSERT_EQ(map.lineCount(), int64_t(starts.size())) << endings << " " << threads;
      // The step keeps this to about 500 lines however many the text has.
      for (std::size_t i = 0; i < starts.size(); i += 1 + starts.size() / 500)
        EXPECT_EQ(map.lineStart(int64_t(i)), starts[i]) << i;
    }
    for (std::size_t from = 0; from < text.size(); from += 1 + random() % 97) {
      const std::size_t expected = text.find_first_of("\r\n", from);
      EXPECT_EQ(std::size_t(findLineEnd(text.data() + from, text.data() + text.size()) - text.data()),
                expected == std::string::npos ? text.size() : expected);
    }
  }
}

}  // namespace
}  // namespace xylo

// Reading a large file on several threads gives exactly what one thread reads.
#include <gtest/gtest.h>

#include <random>

#include "read_harness.h"

namespace xylo::testing {
namespace {

// Ragged rows, blank and text cells, empty lines and all three line endings, so that thread
// boundaries fall on every kind of line.
std::string raggedFile(int rows) {
  std::mt19937 rng(7);
  std::string text = "DOY,Time,S1,S2,S3,S4\r\n";
  const char* endings[] = {"\r\n", "\n", "\r"};
  for (int r = 0; r < rows; ++r) {
    const int cells = int(rng() % 8);
    for (int c = 0; c < cells; ++c) {
      if (c) text += ',';
      switch (rng() % 6) {
        case 0:
          break;  // blank
        case 1:
          text += "x";
          break;
        default:
          text += std::to_string(int(rng() % 2000) - 1000) + "." + std::to_string(rng() % 1000);
      }
    }
    text += endings[rng() % 3];
  }
  return text;
}

TEST(ReadParallel, SameTableAsOneThread) {
  const std::string foreign = raggedFile(30000);
  std::string own =
      "Xylotrace output: today,unconverted-baseline-converted,3 columns,20000 rows each,"
      "without labels,blank='-5'\r\n";
  for (int p = 0; p < 3; ++p) {
    for (int r = 0; r < 20000; ++r)
      own += std::to_string(r * 3 + p) + ",-5," + std::to_string(r % 7) + ".5,\r\n";
    if (p < 2) own += "\r\n";
  }

  for (const std::string* text : std::initializer_list<const std::string*>{&foreign, &own}) {
    SCOPED_TRACE(text == &foreign ? "foreign" : "own");
    std::string sequential;
    for (int threads : {1, 3, 8, 16}) {
      ReadHarness h;
      h.options.threads = threads;
      h.options.parallelMinBytes = 0;
      Series ds;
      const ReadOutcome res = h.read(ds, *text);
      ASSERT_TRUE(res.ok());
      EXPECT_TRUE(res.messages.empty());
      if (threads == 1) {
        sequential = dataFingerprint(ds);
        EXPECT_GT(ds.lines, 19999);
      } else {
        EXPECT_TRUE(dataFingerprint(ds) == sequential) << threads << " threads";
      }
    }
  }
}

TEST(ReadProgress, RowCounterAndEventsAtABoundedRate) {
  std::string text = "A,B\n";
  for (int r = 0; r < 300000; ++r) text += "1,2\n";
  for (int threads : {1, 4}) {
    ReadHarness h;
    h.options.threads = threads;
    h.options.parallelMinBytes = 0;
    Series ds;
    ASSERT_TRUE(h.read(ds, text).ok());
    EXPECT_EQ(h.progress.lastRow, 300000);  // the counter ends on the last row
    // Never once per row: at most one report per block of rows plus the final one.
    EXPECT_LE(h.progress.rowCalls, 300000 / 2048 + 2);
    EXPECT_LE(h.progress.eventCalls, 300000 / 2048 + 1);
  }
}

}  // namespace
}  // namespace xylo::testing

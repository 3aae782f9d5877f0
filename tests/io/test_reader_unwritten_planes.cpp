// A file just opened holds memory for its readings only: the blank baseline and output columns
// get cells when a step writes them, and reading or saving them gives none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/writer.h"
#include "read_harness.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

TEST(ReaderUnwrittenPlanes, BlankPlanesReadAndSaveWithoutCells) {
  const std::string text = "Time,S1,S2\n0,1.5,2.5\n15,1.25,\n30,,2.75\n";
  for (const bool zeroOut : {false, true}) {
    SCOPED_TRACE(zeroOut);
    ReadHarness h;
    h.options.zeroOut = zeroOut;
    Series data;
    ASSERT_TRUE(h.read(data, text).ok());
    ASSERT_EQ(data.columns, 3);
    for (int c = 0; c < 3; ++c) {
      EXPECT_FALSE(data.dataArray.uniform(kUnconverted, c));
      EXPECT_TRUE(data.dataArray.uniform(kBaseline, c));
      EXPECT_TRUE(data.dataArray.uniform(kConverted, c));
    }
    EXPECT_EQ(columnOf(data, kConverted, 2), std::vector<double>(3, zeroOut ? 0.0 : 99999.0));

    ScratchFolder dir;
    FakeMessages messages;
    FakeProgress progress;
    SaveContents contents;
    contents.in = contents.base = true;
    ASSERT_TRUE(writeDataFile(data, dir.file("saved.csv"), ',', contents, "Monday, December 13, 2010",
                              NumberLocale::english(), messages, progress));
    const std::string saved = readBytes(dir.file("saved.csv"));
    EXPECT_NE(saved.find("\r\n0,1.5,2.5,\r\n15,1.25,.,\r\n30,.,2.75,\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n.,.,.,\r\n.,.,.,\r\n.,.,.,\r\n"), std::string::npos)
        << "the blank baseline: " << saved;
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(data.dataArray.uniform(kBaseline, c));
      EXPECT_TRUE(data.dataArray.uniform(kConverted, c));
    }
  }
}

}  // namespace
}  // namespace xylo::testing

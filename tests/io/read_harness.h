#pragma once
// Reading file contents in tests: parse bytes held in a string, adopt what was read into a
// Series, and compare tables cell by cell.

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/series.h"
#include "io/reader.h"
#include "support/data_fingerprint.h"
#include "support/fakes.h"

namespace xylo::testing {

// What a read reported besides the data it adopted.
struct ReadOutcome {
  std::optional<ReadMessage> rejection;  // the reason the file was refused
  bool foreign = false;
  std::vector<ReadMessage> messages;  // to show after an accepted read
  bool ok() const { return !rejection; }
};

struct ReadHarness {
  FakeProgress progress;
  ReadOptions options;

  // Parses `bytes` as a file of the type whose delimiter is `delim`.
  ReadResult parse(std::string_view bytes, char delim = ',') {
    options.delim = delim;
    return parseDataFile(bytes, options, progress);
  }

  // Parses `bytes` and, when the file is accepted, adopts it into `data` under `path`.
  ReadOutcome read(Series& data, std::string_view bytes, char delim = ',',
                   const std::string& path = "read.csv") {
    ReadResult result = parse(bytes, delim);
    ReadOutcome outcome;
    if (auto* rejected = std::get_if<ReadMessage>(&result)) {
      outcome.rejection = *rejected;
      return outcome;
    }
    ParsedFile& parsed = std::get<ParsedFile>(result);
    outcome.foreign = parsed.foreign;
    outcome.messages = parsed.messages;
    adoptParsedFile(data, std::move(parsed), path);
    return outcome;
  }
};

// A column of one plane as a vector, for comparisons with an expected list.
inline std::vector<double> columnOf(const Series& data, int plane, int col) {
  const double* p = data.dataArray.column(plane, col);
  return std::vector<double>(p, p + data.lines);
}

inline std::vector<double> rowOf(const Series& data, int plane, int32_t row) {
  std::vector<double> v;
  for (int c = 0; c < data.columns; ++c) v.push_back(data.at(plane, c, row));
  return v;
}

}  // namespace xylo::testing

#pragma once
// Lines of a text held in memory. A line ends with CR LF, LF or a lone CR, as loggers, Unix tools
// and old spreadsheet programs write them; a last line without an ending still counts. The map
// counts lines per fixed-size chunk (in parallel for large texts) so that any line's start can be
// found quickly without storing every line start.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace xylo {

// The line that starts at `start` (its text without the ending) and where the next line starts.
struct LineSpan {
  std::string_view text;
  std::size_t next = 0;
};
LineSpan lineAt(std::string_view bytes, std::size_t start);

class LineMap {
public:
  LineMap(std::string_view bytes, int threads);

  int64_t lineCount() const { return firstLine_.back(); }
  // Offset of the first NUL byte, or npos when the text holds none (found in the same pass).
  std::size_t firstNul() const { return firstNul_; }
  // Byte offset at which line `index` (0-based, < lineCount()) starts.
  std::size_t lineStart(int64_t index) const;

private:
  std::string_view bytes_;
  std::size_t chunkSize_ = 0;
  std::vector<int64_t> firstLine_;  // lines starting before chunk k; one entry more than chunks
  std::size_t firstNul_ = std::string_view::npos;
};

// Empty lines after the last line that holds something (they are not rows of the file).
int64_t emptyLinesAtEnd(std::string_view bytes);
// Offset at which the line that holds byte `q` starts.
std::size_t startOfLineHolding(std::string_view bytes, std::size_t q);

}  // namespace xylo

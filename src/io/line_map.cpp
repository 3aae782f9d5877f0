#include "io/line_map.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/parallel.h"
#include "io/row_parser.h"

namespace xylo {
namespace {

constexpr std::size_t kChunkSize = std::size_t(1) << 18;

// Lines that start in [from, to), one byte at a time.
int64_t countLineStartsByByte(const unsigned char* p, std::size_t from, std::size_t to) {
  uint32_t local = 0;
  for (std::size_t q = from; q < to; ++q) {
    local += uint32_t(p[q - 1] == '\n') | (uint32_t(p[q - 1] == '\r') & uint32_t(p[q] != '\n'));
  }
  return int64_t(local);
}

// Number of lines that start in [from, to).
int64_t countLineStarts(std::string_view s, std::size_t from, std::size_t to) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  int64_t count = (from == 0 && to > 0) ? 1 : 0;
  // A line starts at q when the byte before ends a line: LF, or CR not followed by LF.
  std::size_t q = std::max<std::size_t>(from, 1);
#ifdef __SSE2__
  // Sixteen places at a time, each lane counting up to 255 line starts before the lanes are added.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (to >= q + 16) {
    __m128i lanes = _mm_setzero_si128();
    for (int rounds = 0; rounds < 255 && to >= q + 16; ++rounds, q += 16) {
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q - 1));
      const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q));
      const __m128i starts = _mm_or_si128(
          _mm_cmpeq_epi8(before, lf), _mm_andnot_si128(_mm_cmpeq_epi8(at, lf), _mm_cmpeq_epi8(before, cr)));
      lanes = _mm_sub_epi8(lanes, starts);
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += int64_t(_mm_cvtsi128_si32(sums)) + int64_t(_mm_extract_epi16(sums, 4));
  }
#endif
  return count + countLineStartsByByte(p, q, to);
}

bool startsLine(std::string_view s, std::size_t q) {
  if (q == 0) return true;
  const char before = s[q - 1];
  return before == '\n' || (before == '\r' && s[q] != '\n');
}

}  // namespace

LineSpan lineAt(std::string_view bytes, std::size_t start) {
  const std::size_t n = bytes.size();
  const std::size_t end = std::size_t(findLineEnd(bytes.data() + start, bytes.data() + n) - bytes.data());
  LineSpan line{bytes.substr(start, end - start), end};
  if (end < n) {
    line.next = end + 1;
    if (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') line.next = end + 2;
  }
  return line;
}

LineMap::LineMap(std::string_view bytes, int threads) : bytes_(bytes), chunkSize_(kChunkSize) {
  const std::size_t chunks = (bytes.size() + chunkSize_ - 1) / chunkSize_;
  std::vector<int64_t> counts(chunks);
  std::vector<std::size_t> nuls(chunks, std::string_view::npos);
  runTasks(int(chunks), threads, [&](int k) {
    const std::size_t from = std::size_t(k) * chunkSize_;
    const std::size_t to = std::min(bytes.size(), from + chunkSize_);
    counts[std::size_t(k)] = countLineStarts(bytes, from, to);
    // Searched while the chunk is in the cache: a NUL byte tells the text is not all text.
    if (const void* nul = std::memchr(bytes.data() + from, 0, to - from))
      nuls[std::size_t(k)] = std::size_t(static_cast<const char*>(nul) - bytes.data());
  });
  firstLine_.assign(chunks + 1, 0);
  for (std::size_t k = 0; k < chunks; ++k) firstLine_[k + 1] = firstLine_[k] + counts[k];
  for (std::size_t k = 0; k < chunks && firstNul_ == std::string_view::npos; ++k) firstNul_ = nuls[k];
}

int64_t emptyLinesAtEnd(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
  // Lines that start in the run of endings after the last text; none starts at `end` itself,
  // whose byte before is text, unless there is no text at all.
  return countLineStarts(bytes, end, bytes.size());
}

std::size_t startOfLineHolding(std::string_view bytes, std::size_t q) {
  while (q > 0 && bytes[q - 1] != '\n' && bytes[q - 1] != '\r') --q;
  return q;
}

std::size_t LineMap::lineStart(int64_t index) const {
  // The chunk in which the line starts, then walk from the chunk's first line.
  const auto it = std::upper_bound(firstLine_.begin(), firstLine_.end(), index);
  const std::size_t chunk = std::size_t(it - firstLine_.begin()) - 1;
  std::size_t q = chunk * chunkSize_;
  while (!startsLine(bytes_, q)) ++q;
  for (int64_t i = firstLine_[chunk]; i < index; ++i) q = lineAt(bytes_, q).next;
  return q;
}

}  // namespace xylo

/*
 * Computes the SHA-256 digest of a byte range held in memory and returns it as hexadecimal text.
 * Both public functions go through digestText, which hashes the full 64-byte blocks in place, then
 * a padded copy of what remains, and prints the eight state words. The state passes by reference
 * through compressBlocks, which picks processor instructions or portable rounds on each call; both
 * leave it in the same a-to-h word order, so either can continue from the other.
 */
#include "io/sha256.h"

#include <array>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
// Left undefined on other targets, where the #if tests below read it as 0 and only the portable
// rounds are built.
#define XYLO_SHA_EXTENSIONS 1
#endif

namespace xylo {

namespace {

// One constant per round, in round order; the extension path loads them four at a time from index
// 4 * k.
constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t rotr(uint32_t x, int n) {
  // n must lie in 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
  // value.
  return (x >> n) | (x << (32 - n));
}

void compress(std::array<uint32_t, 8>& h, const unsigned char* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  // Each further word depends on words up to 16 places back, so the schedule has to grow in
  // ascending order.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 =
        k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[std::size_t(i)] + w[i];
    const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The shift runs from k down to a, so that each variable is read before it is overwritten.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += k;
}

#if XYLO_SHA_EXTENSIONS
// The processor's SHA extensions take four rounds per pair of instructions: a file of 2 GB is
// hashed in about a second instead of five. The state is kept as (a, b, e, f) and (c, d, g, h),
// the order the round instructions want.
__attribute__((target("sha,sse4.1,ssse3"))) void compressWithExtensions(std::array<uint32_t, 8>& h,
                                                                        const unsigned char* data,
                                                                        std::size_t blocks) {
  // Reverses the bytes within each 32-bit lane: message words are big-endian, the processor's
  // lanes little-endian.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h.data()));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h.data() + 4));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];  // the message schedule, four words at a time
    for (int k = 0; k < 16; ++k) {
      // Four vectors serve as a ring: at k = 4, w[0] still holds words 0 to 3 and is replaced by
      // words 16 to 19.
      __m128i& words = w[k % 4];
      if (k < 4) {
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k)), byteSwap);
      } else {
        const __m128i& last = w[(k + 3) % 4];
        words = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(words, w[(k + 1) % 4]),
                                                   _mm_alignr_epi8(last, w[(k + 2) % 4], 4)),
                                     last);
      }
      __m128i sum =
          _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound.data() + 4 * k)));
      // Two rounds use the low two lanes of sum and yield the new (a, b, e, f); the previous one
      // then serves as (c, d, g, h). The variables therefore swap roles here, and the second pair
      // of rounds swaps them back.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sum);
      sum = _mm_shuffle_epi32(sum, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, sum);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  // Undoes the lane shuffles made on entry, so that h again holds a to h in memory order.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h.data()), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h.data() + 4), hgfe);
}

bool hasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 7: SHA in bit 29 of EBX; leaf 1: SSSE3 (ECX bit 9) and SSE4.1 (ECX bit 19).
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & (1u << 29))) return false;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (c & (1u << 9)) && (c & (1u << 19));
}
#endif

void compressBlocks(std::array<uint32_t, 8>& h, const unsigned char* data, std::size_t blocks,
                    bool mayUseExtensions) {
#if XYLO_SHA_EXTENSIONS
  // The processor is queried once, on the first call; mayUseExtensions can only rule the
  // instructions out, not force them.
  static const bool extensions = hasShaExtensions();
  if (extensions && mayUseExtensions) {
    compressWithExtensions(h, data, blocks);
    return;
  }
#else
  (void)mayUseExtensions;
#endif
  for (std::size_t i = 0; i < blocks; ++i) compress(h, data + 64 * i);
}

std::string digestText(std::string_view bytes, bool mayUseExtensions) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Rounded down to a multiple of 64: 150 bytes give 128 here and leave 22 for the tail.
  const std::size_t whole = bytes.size() / 64 * 64;
  compressBlocks(h, data, whole / 64, mayUseExtensions);
  // The tail, the 1 bit, zeros and the length in bits fill one or two last blocks.
  unsigned char tail[128] = {};
  const std::size_t rest = bytes.size() - whole;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = data[whole + i];
  tail[rest] = 0x80;
  // Nine bytes are the 0x80 marker and the 8-byte length: a rest of 55 just fits one block, 56
  // needs two.
  const std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  // The length is stored big-endian, its lowest byte last in the final block.
  for (int i = 0; i < 8; ++i)
    tail[tailSize - 1 - std::size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
  compressBlocks(h, tail, tailSize / 64, mayUseExtensions);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(64);
  // Shifting from 28 down to 0 prints the highest four bits first, eight digits per word with
  // leading zeros kept.
  for (uint32_t word : h)
    for (int shift = 28; shift >= 0; shift -= 4) text += kHex[(word >> shift) & 0xf];
  return text;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) {
  return digestText(bytes, true);
}

std::string sha256HexPortable(std::string_view bytes) {
  return digestText(bytes, false);
}

}  // namespace xylo

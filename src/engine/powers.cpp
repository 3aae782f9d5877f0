#include "engine/powers.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GLIBC__) && (defined(__GNUC__) || defined(__clang__))
// glibc's pow is the one whose error bound the tie margin below relies on.
#define XYLO_POWERS_AVX2 1
#include <immintrin.h>
#endif

namespace xylo {
namespace {

// exp(r) = 2^(j/128) exp(r') with |r'| <= ln 2 / 256: a table of the 128 powers of two in two
// parts each, and six terms of the series of exp(r') - 1 - r' (the seventh is below 2^-68).
constexpr int kTableBits = 7;
constexpr int kTableSize = 1 << kTableBits;

struct Constants {
  std::array<double, kTableSize> hi{}, lo{};
  // ln 2 / 128 in a part whose multiples by the table's exponents stay exact, and its remainder.
  double ln2Hi = 0, ln2Lo = 0;
};

const Constants& constants() {
  static const Constants c = [] {
    Constants t;
    for (int j = 0; j < kTableSize; ++j) {
      const long double v = std::exp2l(static_cast<long double>(j) / kTableSize);
      t.hi[std::size_t(j)] = double(v);
      t.lo[std::size_t(j)] = double(v - static_cast<long double>(t.hi[std::size_t(j)]));
    }
    // ln 2 to 2^-106: the nearest double and its remainder.
    constexpr double ln2 = 0x1.62e42fefa39efp-1, ln2Rest = 0x1.abc9e3b39803fp-56;
    const double ln2Top = std::bit_cast<double>(std::bit_cast<uint64_t>(ln2) & ~uint64_t(0x1fff));
    t.ln2Hi = ln2Top / kTableSize;
    t.ln2Lo = ((ln2 - ln2Top) + ln2Rest) / kTableSize;
    return t;
  }();
  return c;
}

constexpr double kInvLn2Table = 0x1.71547652b82fep0 * kTableSize;
constexpr double c2 = 1.0 / 2, c3 = 1.0 / 6, c4 = 1.0 / 24, c5 = 1.0 / 120, c6 = 1.0 / 720;
// Beyond this exp over- or underflows somewhere in the steps; std::pow takes those.
constexpr double kExpLimit = 700;
// How far from a tie the exp must be, in units of the last place, for the double nearest to it
// to be std::pow's: std::pow is within 0.52 of a unit of the exact power, the exp within 0.003
// (and found within 0.508 over 5e7 draws of k and b).
constexpr double kTieMargin = 0.03;

// exp(th + tl) as hi + lo, to about 2^-61 of it, for |th| <= kExpLimit.
void expSplit(double th, double tl, double& hi, double& lo) {
  const Constants& c = constants();
  const double n = std::nearbyint(th * kInvLn2Table);
  // th - n ln2Hi is exact; the rest of the reduction is folded in so that the series sees all of r.
  const double r1 = std::fma(-n, c.ln2Hi, th), r2 = tl - n * c.ln2Lo;
  const double rh = r1 + r2, rl = (r1 - rh) + r2;
  const int64_t ni = int64_t(n);
  const std::size_t j = std::size_t(ni & (kTableSize - 1));
  const int e = int((ni - int64_t(j)) >> kTableBits);
  const double q = rl + rh * rh * (c2 + rh * (c3 + rh * (c4 + rh * (c5 + rh * c6))));
  const double th2 = c.hi[j], tl2 = c.lo[j];
  const double ph = th2 * rh, pl = std::fma(th2, rh, -ph);
  const double sh = th2 + ph, sl = ph - (sh - th2);
  const double rest = sl + pl + th2 * q + tl2 * (1 + rh);
  const double h = sh + rest;
  hi = std::ldexp(h, e);
  lo = std::ldexp((sh - h) + rest, e);
}

#ifdef XYLO_POWERS_AVX2
bool hasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return yes;
}

// A row's four powers in the four lanes; a lane that is not clear of a tie (or out of range) is
// left to std::pow.
__attribute__((target("avx2,fma"))) void powersAvx2(const double* k, const double* hi, const double* lo,
                                                    std::size_t n, const double* b, double* out) {
  const Constants& c = constants();
  const __m256d vb = _mm256_loadu_pd(b);
  const __m256d inv = _mm256_set1_pd(kInvLn2Table), ln2Hi = _mm256_set1_pd(c.ln2Hi),
                ln2Lo = _mm256_set1_pd(c.ln2Lo);
  const __m256d limit = _mm256_set1_pd(kExpLimit),
                absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
  const __m256d one = _mm256_set1_pd(1), vc2 = _mm256_set1_pd(c2), vc3 = _mm256_set1_pd(c3),
                vc4 = _mm256_set1_pd(c4), vc5 = _mm256_set1_pd(c5), vc6 = _mm256_set1_pd(c6);
  const __m256d margin = _mm256_set1_pd(0.5 - kTieMargin);
  const __m256i expMask = _mm256_set1_epi64x(int64_t(0x7ff) << 52),
                fracMask = _mm256_set1_epi64x((int64_t(1) << 52) - 1),
                tableMask = _mm256_set1_epi64x(kTableSize - 1);
  // Rows with lanes left to std::pow: the row in the low bits, the clear lanes above.
  constexpr std::size_t kPending = 256;
  uint32_t pending[kPending + 1];
  std::size_t pendingCount = 0;
  auto flush = [&] {
    for (std::size_t p = 0; p < pendingCount; ++p) {
      const std::size_t row = pending[p] & 0x0fffffff;
      for (std::size_t lane = 0; lane < 4; ++lane)
        if (!(pending[p] >> (28 + lane) & 1)) out[4 * row + lane] = std::pow(k[row], b[lane]);
    }
    pendingCount = 0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const __m256d h = _mm256_set1_pd(hi[i]), l = _mm256_set1_pd(lo[i]);
    const __m256d th = _mm256_mul_pd(vb, h);
    const __m256d tl = _mm256_fmadd_pd(vb, l, _mm256_fmsub_pd(vb, h, th));
    const __m256d inRange = _mm256_cmp_pd(_mm256_and_pd(th, absMask), limit, _CMP_LE_OQ);
    const __m256d nd = _mm256_round_pd(_mm256_mul_pd(th, inv), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r1 = _mm256_fnmadd_pd(nd, ln2Hi, th), r2 = _mm256_fnmadd_pd(nd, ln2Lo, tl);
    const __m256d rh = _mm256_add_pd(r1, r2), rl = _mm256_add_pd(_mm256_sub_pd(r1, rh), r2);
    // n as a 64-bit integer: |n| < 2^31, so through the 32-bit conversion.
    const __m256i ni = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(nd));
    const __m256i j = _mm256_and_si256(ni, tableMask);
    const __m256i e = _mm256_srai_epi32(_mm256_sub_epi64(ni, j), kTableBits);  // low halves hold e
    __m256d q = _mm256_fmadd_pd(rh, vc6, vc5);
    q = _mm256_fmadd_pd(rh, q, vc4);
    q = _mm256_fmadd_pd(rh, q, vc3);
    q = _mm256_fmadd_pd(rh, q, vc2);
    q = _mm256_fmadd_pd(_mm256_mul_pd(rh, rh), q, rl);
    // Four loads beat a gather on the processors at hand.
    alignas(32) int64_t at[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), j);
    const __m256d t2h = _mm256_set_pd(c.hi[std::size_t(at[3])], c.hi[std::size_t(at[2])],
                                      c.hi[std::size_t(at[1])], c.hi[std::size_t(at[0])]);
    const __m256d t2l = _mm256_set_pd(c.lo[std::size_t(at[3])], c.lo[std::size_t(at[2])],
                                      c.lo[std::size_t(at[1])], c.lo[std::size_t(at[0])]);
    const __m256d ph = _mm256_mul_pd(t2h, rh), pl = _mm256_fmsub_pd(t2h, rh, ph);
    const __m256d sh = _mm256_add_pd(t2h, ph), sl = _mm256_sub_pd(ph, _mm256_sub_pd(sh, t2h));
    const __m256d rest = _mm256_add_pd(_mm256_add_pd(sl, pl),
                                       _mm256_fmadd_pd(t2h, q, _mm256_mul_pd(t2l, _mm256_add_pd(one, rh))));
    const __m256d yh = _mm256_add_pd(sh, rest);
    const __m256d yl = _mm256_add_pd(_mm256_sub_pd(sh, yh), rest);
    // Scaling by 2^e is exact on the exponent bits while the result stays normal.
    const __m256i shift = _mm256_slli_epi64(_mm256_and_si256(e, _mm256_set1_epi64x(0xffffffff)), 52);
    const __m256d y = _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(yh), shift));
    const __m256i yBits = _mm256_castpd_si256(yh);
    const __m256d unit =
        _mm256_mul_pd(_mm256_castsi256_pd(_mm256_and_si256(yBits, expMask)), _mm256_set1_pd(0x1.0p-52));
    const __m256d clear = _mm256_cmp_pd(_mm256_and_pd(yl, absMask), _mm256_mul_pd(margin, unit), _CMP_LE_OQ);
    const __m256i fraction = _mm256_and_si256(yBits, fracMask);
    const __m256d notPower = _mm256_castsi256_pd(
        _mm256_xor_si256(_mm256_cmpeq_epi64(fraction, _mm256_setzero_si256()), _mm256_set1_epi64x(-1)));
    const __m256d ok = _mm256_and_pd(_mm256_and_pd(inRange, clear), notPower);
    _mm256_storeu_pd(out + 4 * i, y);
    // The lanes std::pow decides are few; they are done after the loop, which stays free of
    // branches.
    const int okLanes = _mm256_movemask_pd(ok);
    pending[pendingCount] = uint32_t(i) | uint32_t(okLanes) << 28;
    pendingCount += okLanes != 0xf;
    if (pendingCount == kPending) flush();
  }
  flush();
}
#endif

}  // namespace

void splitLogs(const double* k, std::size_t n, double* hi, double* lo) {
  for (std::size_t i = 0; i < n; ++i) {
    // One Newton step on the double's log: ln k = h + ln(k / e^h) with k / e^h within 2^-52 of 1.
    const double h = std::log(k[i]);
    double eh = 0, el = 0;
    expSplit(h, 0, eh, el);
    hi[i] = h;
    lo[i] = std::isfinite(eh) && eh > 0 ? ((k[i] - eh) - el) / eh : 0.0;
  }
}

void powersOfLogs(const double* k, const double* hi, const double* lo, std::size_t n, const double* b,
                  double* out) {
#ifdef XYLO_POWERS_AVX2
  // The pending rows' numbers must fit in 28 bits.
  if (hasAvx2() && n < (std::size_t(1) << 28)) {
    powersAvx2(k, hi, lo, n, b, out);
    return;
  }
#endif
  // Without the vector unit the exp is no faster than std::pow itself.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < 4; ++j) out[4 * i + j] = std::pow(k[i], b[j]);
}

}  // namespace xylo

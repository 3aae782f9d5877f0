#include "engine/powers.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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
  // The two parts side by side, for the vector loop's 16-byte loads.
  alignas(16) std::array<double, 2 * kTableSize> pairs{};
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
      t.pairs[2 * std::size_t(j)] = t.hi[std::size_t(j)];
      t.pairs[2 * std::size_t(j) + 1] = t.lo[std::size_t(j)];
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
constexpr double kExpLimit = 100;
// How far from a tie the exp must be, in units of the last place, for the double nearest to it
// to be std::pow's: the exp is within 0.003 of a unit of the exact power and glibc's pow within
// 0.52 (found within 0.508 over 5e7 draws of k and b), so a margin of 0.025 leaves room for both.
constexpr double kTieMargin = 0.025;
// yh + yl kTieScale rounds to yh exactly when |yl| kTieScale is at most half the spacing of the
// doubles on yl's side of yh, that is |yl| <= (0.5 - kTieMargin) of that spacing or nearer: the
// rounding itself tells the tie apart, on either side of a power of two. The double is above
// 1 / (1 - 2 kTieMargin) = 1.05263...
constexpr double kTieScale = 1.0527;
static_assert(kTieScale * (1 - 2 * kTieMargin) >= 1);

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
  const double low = (sh - h) + rest;
  if (e > -1000 && e < 1000) {
    const double scale = std::bit_cast<double>(uint64_t(1023 + e) << 52);
    hi = h * scale;
    lo = low * scale;
  } else {
    hi = std::ldexp(h, e);
    lo = std::ldexp(low, e);
  }
}

#ifdef XYLO_POWERS_AVX2
bool hasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return yes;
}

#define XYLO_AVX2 __attribute__((target("avx2,fma"), always_inline)) inline

// The constants of the exp in vector registers.
struct Vectors {
  __m256d inv, shifter, ln2Hi, ln2Lo, limit, absMask, c2, c3, c4, c5, c6, tieScale;
  __m256i tableMask;
};

XYLO_AVX2 Vectors vectors(const Constants& c) {
  return {.inv = _mm256_set1_pd(kInvLn2Table),
          .shifter = _mm256_set1_pd(0x1.8p52),
          .ln2Hi = _mm256_set1_pd(c.ln2Hi),
          .ln2Lo = _mm256_set1_pd(c.ln2Lo),
          .limit = _mm256_set1_pd(kExpLimit),
          .absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll)),
          .c2 = _mm256_set1_pd(c2),
          .c3 = _mm256_set1_pd(c3),
          .c4 = _mm256_set1_pd(c4),
          .c5 = _mm256_set1_pd(c5),
          .c6 = _mm256_set1_pd(c6),
          .tieScale = _mm256_set1_pd(kTieScale),
          .tableMask = _mm256_set1_epi64x(kTableSize - 1)};
}

// exp(b ln k) in the four lanes of b for the ln k in two parts h + l; `clear` gets the lanes whose
// result is std::pow's (the others are left to std::pow: close to a tie, or out of range).
XYLO_AVX2 __m256d powerLanes(const Vectors& v, const Constants& c, __m256d vb, __m256d h, __m256d l,
                             int& clear) {
  const __m256d th = _mm256_mul_pd(vb, h);
  const __m256d tl = _mm256_fmadd_pd(vb, l, _mm256_fmsub_pd(vb, h, th));
  const __m256d inRange = _mm256_cmp_pd(_mm256_and_pd(th, v.absMask), v.limit, _CMP_LE_OQ);
  // n = nearest integer to th 128 / ln 2, in the low bits of kd's pattern.
  const __m256d kd = _mm256_fmadd_pd(th, v.inv, v.shifter);
  const __m256d nd = _mm256_sub_pd(kd, v.shifter);
  const __m256d r1 = _mm256_fnmadd_pd(nd, v.ln2Hi, th), r2 = _mm256_fnmadd_pd(nd, v.ln2Lo, tl);
  const __m256d rh = _mm256_add_pd(r1, r2), rl = _mm256_add_pd(_mm256_sub_pd(r1, rh), r2);
  const __m256i kBits = _mm256_castpd_si256(kd);
  const __m256i j = _mm256_and_si256(kBits, v.tableMask);
  __m256d q = _mm256_fmadd_pd(rh, v.c6, v.c5);
  q = _mm256_fmadd_pd(rh, q, v.c4);
  q = _mm256_fmadd_pd(rh, q, v.c3);
  q = _mm256_fmadd_pd(rh, q, v.c2);
  q = _mm256_fmadd_pd(_mm256_mul_pd(rh, rh), q, rl);
  // Four 16-byte loads of both parts beat a gather on the processors at hand.
  alignas(32) int64_t at[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), j);
  const double* pairs = c.pairs.data();
  const __m256d p02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(pairs + 2 * at[0])),
                                           _mm_load_pd(pairs + 2 * at[2]), 1);
  const __m256d p13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(pairs + 2 * at[1])),
                                           _mm_load_pd(pairs + 2 * at[3]), 1);
  const __m256d t2h = _mm256_unpacklo_pd(p02, p13), t2l = _mm256_unpackhi_pd(p02, p13);
  const __m256d ph = _mm256_mul_pd(t2h, rh), pl = _mm256_fmsub_pd(t2h, rh, ph);
  const __m256d sh = _mm256_add_pd(t2h, ph), sl = _mm256_sub_pd(ph, _mm256_sub_pd(sh, t2h));
  const __m256d rest =
      _mm256_add_pd(_mm256_add_pd(sl, pl), _mm256_fmadd_pd(t2h, q, _mm256_fmadd_pd(t2l, rh, t2l)));
  const __m256d yh = _mm256_add_pd(sh, rest);
  const __m256d yl = _mm256_add_pd(_mm256_sub_pd(sh, yh), rest);
  // Scaling by 2^e is exact on the exponent bits: the result stays normal for |b ln k| <= 700.
  // e = n >> 7 onto the exponent's bits, modulo 2^64.
  const __m256i shift = _mm256_slli_epi64(_mm256_srli_epi64(kBits, kTableBits), 52);
  const __m256d y = _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(yh), shift));
  const __m256d nearest = _mm256_cmp_pd(_mm256_fmadd_pd(yl, v.tieScale, yh), yh, _CMP_EQ_OQ);
  clear = _mm256_movemask_pd(_mm256_and_pd(inRange, nearest));
  return y;
}

// Row i's powers into out; the row goes to `pending` with its clear lanes above unless all are.
XYLO_AVX2 void powerRow(const Vectors& v, const Constants& c, __m256d vb0, __m256d vb1, const double* hi,
                        const double* lo, std::size_t i, double* out, uint64_t* pending,
                        std::size_t& pendingCount) {
  const __m256d h = _mm256_set1_pd(hi[i]), l = _mm256_set1_pd(lo[i]);
  int clear0 = 0, clear1 = 0;
  const __m256d y0 = powerLanes(v, c, vb0, h, l, clear0), y1 = powerLanes(v, c, vb1, h, l, clear1);
  _mm256_storeu_pd(out + kPowerLanes * i, y0);
  _mm256_storeu_pd(out + kPowerLanes * i + 4, y1);
  const unsigned clear = unsigned(clear0) | unsigned(clear1) << 4;
  pending[pendingCount] = uint64_t(i) | uint64_t(clear) << 32;
  pendingCount += clear != 0xff;
}

__attribute__((target("avx2,fma"))) void powersAvx2(const double* k, const double* hi, const double* lo,
                                                    std::size_t n, const double* b, double* out) {
  const Constants& c = constants();
  const Vectors v = vectors(c);
  const __m256d vb0 = _mm256_loadu_pd(b), vb1 = _mm256_loadu_pd(b + 4);
  // Rows with lanes left to std::pow: the row in the low half, the clear lanes above. They are
  // done after the loop, which stays free of branches.
  constexpr std::size_t kPending = 256;
  uint64_t pending[kPending + 1];
  std::size_t pendingCount = 0;
  auto flush = [&] {
    for (std::size_t p = 0; p < pendingCount; ++p) {
      const std::size_t row = std::size_t(pending[p] & 0xffffffff);
      // Mostly a lane or two: only those are visited.
      for (unsigned left = ~unsigned(pending[p] >> 32) & 0xff; left != 0; left &= left - 1) {
        const std::size_t lane = std::size_t(std::countr_zero(left));
        out[kPowerLanes * row + lane] = std::pow(k[row], b[lane]);
      }
    }
    pendingCount = 0;
  };
  // Two rows a turn, so that their chains overlap; a turn adds at most two pending rows.
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    powerRow(v, c, vb0, vb1, hi, lo, i, out, pending, pendingCount);
    powerRow(v, c, vb0, vb1, hi, lo, i + 1, out, pending, pendingCount);
    if (pendingCount >= kPending - 1) flush();
  }
  if (i < n) powerRow(v, c, vb0, vb1, hi, lo, i, out, pending, pendingCount);
  flush();
}

// A day's sums and counts back from the registers.
XYLO_AVX2 void putBack(double* sums, int32_t* counts, int32_t day, const __m256d* s, const __m256i* count) {
  if (day < 0) return;
  alignas(32) int64_t lanes[kPowerLanes];
  for (std::size_t half = 0; half < 2; ++half) {
    _mm256_storeu_pd(sums + kPowerLanes * std::size_t(day) + 4 * half, s[half]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 4 * half), count[half]);
  }
  for (std::size_t j = 0; j < kPowerLanes; ++j)
    counts[kPowerLanes * std::size_t(day) + j] += int32_t(lanes[j]);
}

__attribute__((target("avx2,fma"))) void dailySumsAvx2(const double* k, const double* hi, const double* lo,
                                                       const int32_t* day, std::size_t n, const double* b,
                                                       const double* a, bool finiteOnly, double* sums,
                                                       int32_t* counts) {
  const Constants& c = constants();
  const Vectors v = vectors(c);
  const __m256d va[2] = {_mm256_loadu_pd(a), _mm256_loadu_pd(a + 4)};
  constexpr std::size_t kBlock = 512;
  alignas(32) double block[kPowerLanes * kBlock];
  const __m256d infinity = _mm256_set1_pd(std::numeric_limits<double>::infinity());
  // The day's sums and counts stay in registers while its rows go on.
  int32_t current = -1;
  __m256d s[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  __m256i count[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
  for (std::size_t i = 0; i < n; ++i) {
    if (day[i] != current) {
      putBack(sums, counts, current, s, count);
      current = day[i];
      for (std::size_t half = 0; half < 2; ++half) {
        s[half] = _mm256_loadu_pd(sums + kPowerLanes * std::size_t(current) + 4 * half);
        count[half] = _mm256_setzero_si256();
      }
    }
    // The block's powers first, with their few std::pow lanes done after its loop.
    if (i % kBlock == 0) powersAvx2(k + i, hi + i, lo + i, std::min(kBlock, n - i), b, block);
    for (std::size_t half = 0; half < 2; ++half) {
      const __m256d y = _mm256_loadu_pd(block + kPowerLanes * (i % kBlock) + 4 * half);
      const __m256d value = _mm256_mul_pd(va[half], y);
      // A lane without a value adds +0, which leaves its sum as it is (a sum is never -0).
      const __m256d has = finiteOnly ? _mm256_cmp_pd(_mm256_and_pd(value, v.absMask), infinity, _CMP_LT_OQ)
                                     : _mm256_cmp_pd(value, value, _CMP_ORD_Q);
      s[half] = _mm256_add_pd(s[half], _mm256_and_pd(value, has));
      count[half] = _mm256_sub_epi64(count[half], _mm256_castpd_si256(has));
    }
  }
  putBack(sums, counts, current, s, count);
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
  // The pending rows' numbers must fit in 32 bits.
  if (hasAvx2() && n < (std::size_t(1) << 32)) {
    powersAvx2(k, hi, lo, n, b, out);
    return;
  }
#endif
  // Without the vector unit the exp is no faster than std::pow itself.
  (void)hi;
  (void)lo;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < kPowerLanes; ++j) out[kPowerLanes * i + j] = std::pow(k[i], b[j]);
}

void dailyPowerSums(const double* k, const double* hi, const double* lo, const int32_t* day, std::size_t n,
                    const double* b, const double* a, bool finiteOnly, double* sums, int32_t* counts) {
#ifdef XYLO_POWERS_AVX2
  if (hasAvx2()) {
    dailySumsAvx2(k, hi, lo, day, n, b, a, finiteOnly, sums, counts);
    return;
  }
#endif
  (void)hi;
  (void)lo;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < kPowerLanes; ++j) {
      const double value = a[j] * std::pow(k[i], b[j]);
      if (finiteOnly ? !std::isfinite(value) : std::isnan(value)) continue;
      sums[kPowerLanes * std::size_t(day[i]) + j] += value;
      ++counts[kPowerLanes * std::size_t(day[i]) + j];
    }
}

}  // namespace xylo

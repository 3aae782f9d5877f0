#pragma once
// k^b for one column of K and many exponents b, as the uncertainty run needs: ln k is taken once
// per k in two parts (a double and its remainder), and each exponent costs an exp of b ln k.
// Every power is bit for bit std::pow(k, b): the exp is carried to about 2^-61 of the result,
// and wherever that is too close to a rounding tie to tell which double std::pow gives,
// std::pow itself decides.

#include <cstddef>
#include <cstdint>

namespace xylo {

// hi[i] + lo[i] = ln k[i], for positive, finite k.
void splitLogs(const double* k, std::size_t n, double* hi, double* lo);

// The exponents taken at once: the runs side by side.
inline constexpr std::size_t kPowerLanes = 8;

// out[kPowerLanes i + j] = std::pow(k[i], b[j]) for the k[i] of splitLogs (positive, finite) and
// the exponents b[0 .. kPowerLanes - 1]: a row's powers side by side.
void powersOfLogs(const double* k, const double* hi, const double* lo, std::size_t n, const double* b,
                  double* out);

// For rows i in order with day[i] >= 0: value = a[j] * std::pow(k[i], b[j]) for the kPowerLanes
// runs j, added to sums[kPowerLanes day + j] (in row order, as one run alone would add) and
// counted in counts[kPowerLanes day + j]; a value that is NaN, or not finite with `finiteOnly`,
// is no value.
void dailyPowerSums(const double* k, const double* hi, const double* lo, const int32_t* day, std::size_t n,
                    const double* b, const double* a, bool finiteOnly, double* sums, int32_t* counts);

}  // namespace xylo

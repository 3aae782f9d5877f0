// The number text of output files, against its table and against printf's %.15G (which follows
// the same 15-digit and exponent rules) with the leading zero dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "io/number_text.h"

namespace xylo {
namespace {

TEST(NumberText, Table) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.5, ".5"},
      {-0.25, "-.25"},
      {12, "12"},
      {99999, "99999"},
      {12.5, "12.5"},
      {1.0 / 3, ".333333333333333"},
      {0.0001, ".0001"},   // the smallest magnitude in plain form
      {0.00001, "1E-05"},  // below it: exponent form, two exponent digits at least
      {2e15, "2E+15"},     // 1E15 and above: exponent form
      {999999999999999, "999999999999999"},
      {0, "0"},
      {-0.0, "0"},
      {0.512, ".512"},
      {-99999, "-99999"},
      {1.5e-7, "1.5E-07"},
      {-1.25e20, "-1.25E+20"},
      {1e100, "1E+100"},
      {2.0 / 3, ".666666666666667"},      // rounded at the fifteenth digit
      {0.00009999999999999999, ".0001"},  // rounds up into the plain form
      {999999999999999.9, "1E+15"},       // rounds up into the exponent form
      {123456.789, "123456.789"},
      {1e-300, "1E-300"},
      {123456789012345.5, "123456789012346"},  // exact halves at the fifteenth digit go to even
      {123456789012344.5, "123456789012344"},
      {0.00009999999999999, "9.999999999999E-05"},
      {1e14 + 0.25, "100000000000000"},
      {4.9e-324, "4.94065645841247E-324"},  // the smallest subnormal
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

std::string reference(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s = buf;
  if (s == "-0") return "0";
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

TEST(NumberText, AgreesWithTheReferenceOverManyMagnitudes) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-20, 20);
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 4) {
      case 0:
        v = mantissa(rng) * std::pow(10.0, exponent(rng));
        break;
      case 1:
        v = std::round(mantissa(rng) * 1e5) / 1000;
        break;  // logger-like decimals
      case 2:
        v = std::floor(mantissa(rng) * std::pow(10.0, exponent(rng)));
        break;
      default: {
        const uint64_t b = bits(rng);
        std::memcpy(&v, &b, sizeof v);
        if (!std::isfinite(v)) v = 1;
      }
    }
    ASSERT_EQ(numberText(v), reference(v)) << v;
  }
}

}  // namespace
}  // namespace xylo

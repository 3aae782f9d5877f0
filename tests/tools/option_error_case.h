#pragma once
// A table row of the batch converter's command-line checks: the options given (before an input and
// an output), and the one-line reason they are refused with ("" when they are taken). Each area's
// table is an instantiation of UsageTable under its own prefix; the check itself is written once.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "batch_options.h"

namespace xylo::testing {

struct UsageCase {
  std::string name;
  std::vector<std::string> args;
  std::string error;
};

inline void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

// The parse's reason for the row's options followed by "in.csv out.csv".
inline std::string usageErrorOf(const UsageCase& c) {
  std::vector<std::string> args = c.args;
  args.push_back("in.csv");
  args.push_back("out.csv");
  return batch::parseArguments(args).error;
}

class UsageTable : public ::testing::TestWithParam<UsageCase> {};

inline std::string usageCaseName(const ::testing::TestParamInfo<UsageCase>& info) {
  return info.param.name;
}

}  // namespace xylo::testing

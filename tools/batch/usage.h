#pragma once
// The --help text of xylotrace-batch.

#include <string>

namespace xylo::batch {

std::string usageText();

}  // namespace xylo::batch

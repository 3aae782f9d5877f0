#pragma once
// SHA-256 of a file's bytes (FIPS 180-4), as a recipe names the raw file it was made from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xylo {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace xylo

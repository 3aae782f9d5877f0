#pragma once
// SHA-256 of a file's bytes (FIPS 180-4), as a recipe names the raw file it was made from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xylo {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
// The same through the portable rounds alone, whatever the processor offers (tests compare the
// two).
std::string sha256HexPortable(std::string_view bytes);

}  // namespace xylo

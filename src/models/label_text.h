#pragma once
// How a column label read from a file is shown: the loggers' own PC software writes its labels in
// Windows-1252, newer files are UTF-8.

#include <string>

namespace xylo {

// Whether `bytes` is well-formed UTF-8: no stray continuation bytes, no cut-off, overlong or
// surrogate sequences and nothing above U+10FFFF.
bool isValidUtf8(const std::string& bytes);

// The label as UTF-8 text: the bytes themselves when they are valid UTF-8 (or already carry a
// replacement character, so that the damage was done before), else the bytes read as
// Windows-1252. The five bytes that code page leaves undefined stand for the control characters
// of the same number.
std::string labelDisplayText(const std::string& bytes);

}  // namespace xylo

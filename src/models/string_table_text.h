#pragma once
// The program's string table as text, and the numbers that captions, tags and tool tips carry
// until the table's texts replace them. The desktop loads the text and puts the entries on its
// widgets.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace xylo {

// One entry a line: the number, a blank, then the text between the first and the last double
// quote on the line (blanks inside the quotes are part of it). Empty lines, lines starting with
// '#' and lines of any other form are passed over; a line may end in CR LF. A number given twice
// keeps its last text.
std::map<int, std::string> parseStringTable(const std::string& text);

// `text` as a whole number in the int range: ASCII blanks around it and a sign allowed, nothing
// else. Empty when it is anything else.
std::optional<int> captionNumber(std::string_view text);

}  // namespace xylo

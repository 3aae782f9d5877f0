/*
 * Remembers the type of the last open and decides whether to offer another for a file. The offer
 * needs three things together: the extension belongs to a different type, the chosen delimiter
 * leaves the first non-empty line whole, and the extension's delimiter splits it. The type changes
 * after a Yes from the user; otherwise the chosen one stands.
 */
#include "models/open_type.h"

#include <fstream>
#include <vector>

#include "io/cell_text.h"
#include "io/file_types.h"
#include "models/settings_keys.h"

namespace xylo {

namespace {

constexpr std::size_t kFirstLineBytes = std::size_t(1) << 20;  // enough for any labels line

std::string_view fileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view extensionOf(std::string_view path) {
  const std::string_view name = fileNamePart(path);
  const std::size_t dot = name.rfind('.');
  // A name that starts with its only dot, like ".txt", has no extension; "a.b.txt" gives "txt".
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

std::size_t columnsWith(std::string_view line, char delim) {
  return splitLabels(line, delim, 2).size();
}

const char* typeName(int type) {
  switch (type) {
    case 1:
      return "space delimited";
    case 2:
      return "tab delimited";
    default:
      return "comma delimited";
  }
}

}  // namespace

int lastOpenType(const Settings& store) {
  // The stored number is checked against the table, so an index that no longer names a type falls
  // back to 1.
  const int type = settingInt32(store, SettingId::OpenType);
  for (const DataFileType& t : kDataFileTypes) {
    if (t.index == type) return type;
  }
  return 1;
}

void keepOpenType(Settings& store, int type) {
  // Stores the index of the table entry found for `type`, not the number passed in.
  saveSettingNumber(store, SettingId::OpenType, fileTypeAt(type).index);
}

int betterOpenType(std::string_view fileName, int chosen, std::string_view firstLine) {
  const DataFileType* byExtension = fileTypeWithExtension(extensionOf(fileName));
  const DataFileType& asChosen = fileTypeAt(chosen);
  if (!byExtension || byExtension->index == asChosen.index) return 0;
  // For a line "Year,DOY,Time" chosen as tab delimited, this count is 1. If the extension's type
  // is comma delimited, the next count is above 1 and its index is returned.
  if (columnsWith(firstLine, asChosen.delim) != 1) return 0;
  return columnsWith(firstLine, byExtension->delim) > 1 ? byExtension->index : 0;
}

std::string firstTextLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<char> buffer(kFirstLineBytes);
  in.read(buffer.data(), std::streamsize(buffer.size()));
  // The view covers the bytes really read, since a short file fills just part of the buffer.
  const std::string_view bytes(buffer.data(), std::size_t(in.gcount()));
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    // Removed before the empty test, so a blank line ending in CR LF is skipped too:
    // "\r\n\r\nYear,DOY\r\n" gives "Year,DOY".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) return std::string(line);
    // May step one past the end after a last line without a line feed, which ends the loop.
    pos = end + 1;
  }
  return {};
}

int openTypeFor(const std::string& path, int chosen, const std::string& title, Messages& messages) {
  const int better = betterOpenType(path, chosen, firstTextLine(path));
  if (better == 0) return chosen;
  const std::string name(fileNamePart(path));
  const std::string question = "Read as " + std::string(typeName(chosen)) + ", the first line of \"" + name +
                               "\" is one single column. Its extension belongs to " + typeName(better) +
                               " files.\r\n\r\nRead it as " + typeName(better) + " instead?";
  // Any answer other than Yes keeps the chosen type.
  return messages.ask(question, title, Buttons::YesNo, Icon::Exclamation) == Answer::Yes ? better : chosen;
}

}  // namespace xylo

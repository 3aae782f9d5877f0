/*
 * Looks up entries of one constant table by filter index or extension and joins its filters into
 * the dialogs' lists; the references and pointers returned point into that table.
 */
#include "io/file_types.h"

#include <algorithm>
#include <cctype>

namespace xylo {
namespace {

// Picked by position, so reordering the table changes the fallback of fileTypeAt.
constexpr const DataFileType& kCommaType = kDataFileTypes[2];

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char can hold.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string joined(const char* DataFileType::*filter) {
  std::string list;
  for (const DataFileType& type : kDataFileTypes) {
    // Each filter already holds one '|', so three types give six parts.
    if (!list.empty()) list += '|';
    list += type.*filter;
  }
  return list;
}

}  // namespace

const DataFileType& fileTypeAt(int index) {
  for (const DataFileType& type : kDataFileTypes) {
    if (type.index == index) return type;
  }
  return kCommaType;
}

const DataFileType* fileTypeWithExtension(std::string_view extension) {
  for (const DataFileType& type : kDataFileTypes) {
    // The table's dot is dropped: "CSV" finds ".csv", while ".csv" and "dat" find nothing.
    if (sameLetters(extension, std::string_view(type.extension).substr(1))) return &type;
  }
  return nullptr;
}

std::string openDialogFilter() {
  return joined(&DataFileType::openFilter);
}

std::string saveDialogFilter() {
  return joined(&DataFileType::saveFilter);
}

}  // namespace xylo

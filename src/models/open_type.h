#pragma once
// The file type of File > Open: the dialog starts on the type the last open read with, and a file
// whose extension belongs to another type than the one chosen, and whose first line the chosen
// type reads as a single column, is offered the extension's type instead.

#include <string>
#include <string_view>

#include "core/seams.h"

namespace xylo {

// The type (1-based filter index of io/file_types.h) the last open read with, from the settings
// store; 1 when none is stored or the stored one names no type.
int lastOpenType(const Settings& store);
void keepOpenType(Settings& store, int type);

// The type `fileName`'s extension belongs to, when that is not `chosen` and the first line splits
// into one column only with the chosen type's delimiter but into more with the extension's;
// 0 otherwise (the chosen type reads the file as well as any).
int betterOpenType(std::string_view fileName, int chosen, std::string_view firstLine);

// The first line of the file that is not empty, without its line end; empty when the file cannot
// be read or holds no such line among its first bytes.
std::string firstTextLine(const std::string& path);

// The type the file at `path` is read with: `chosen`, or the extension's type when betterOpenType
// finds one and the user answers Yes to the question shown with the title `title`.
int openTypeFor(const std::string& path, int chosen, const std::string& title, Messages& messages);

}  // namespace xylo

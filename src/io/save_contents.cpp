/*
 * Joins the names of the chosen planes in plane order; with none chosen it still yields
 * "converted".
 */
#include "io/save_contents.h"

namespace xylo {

std::string contentsWord(const SaveContents& c) {
  if (c.in) return std::string("unconverted") + (c.base ? "-baseline" : "") + (c.out ? "-converted" : "");
  if (c.base) return std::string("baseline") + (c.out ? "-converted" : "");
  return "converted";
}

}  // namespace xylo

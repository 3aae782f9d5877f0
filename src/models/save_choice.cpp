#include "models/save_choice.h"

#include "io/writer.h"

namespace xylo {

bool saveAsksForName(const DataSet& ds, bool saveAs) {
  return ds.saveName.empty() || saveAs || ds.delim.empty();
}

const std::string& takeSaveChoice(DataSet& ds, const std::string& path, int typeIndex) {
  ds.saveName = forceExtension(path, typeIndex);
  ds.delim = std::string(1, delimiterForSaveType(typeIndex));
  return ds.saveName;
}

char saveDelimiter(const DataSet& ds) {
  return ds.delim.empty() ? ',' : ds.delim[0];
}

}  // namespace xylo

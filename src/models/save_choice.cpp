#include "models/save_choice.h"

#include "io/writer.h"

namespace xylo {

bool saveAsksForName(const ShellState& shell, bool saveAs) {
  return shell.saveName.empty() || saveAs || shell.delim.empty();
}

const std::string& takeSaveChoice(DataSet& ds, const std::string& path, int typeIndex) {
  ds.saveName = forceExtension(path, typeIndex);
  ds.delim = std::string(1, delimiterForSaveType(typeIndex));
  return ds.saveName;
}

char saveDelimiter(const ShellState& shell) {
  return shell.delim.empty() ? ',' : shell.delim[0];
}

}  // namespace xylo

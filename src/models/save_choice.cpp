/*
 * Settles the file name, the delimiter and the questions around a save; the data file is written
 * elsewhere. saveAsksForName tells whether the dialog is needed, proposedSaveName gives its
 * starting name, and confirmSaveTarget asks before a file is replaced. takeSaveChoice then records
 * the name and delimiter that saveDelimiter and later saves rely on. saveFinished comes after
 * writing: a failure clears the name, which makes saveAsksForName true again.
 */
#include "models/save_choice.h"

#include <filesystem>
#include <system_error>

#include "io/file_types.h"
#include "io/writer.h"

namespace xylo {

namespace {

namespace fs = std::filesystem;

// Compares the files themselves, not the spelling, so a relative path or a link to the same file
// matches. A lookup that fails, as for a missing file, counts as different.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(fs::path(a), fs::path(b), ec);
  return !ec && same;
}

// The error_code overload makes a failed lookup return false instead of throwing.
bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

std::string fileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool saveAsksForName(const ShellState& shell, bool saveAs) {
  return shell.saveName.empty() || saveAs || shell.delim.empty();
}

std::string besideName(const std::string& dataFile, int typeIndex) {
  const std::size_t slash = dataFile.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The last dot may belong to a folder: in "/data/run.1/site" it lies before the name starts, so
  // nothing is cut off.
  const std::size_t dot = dataFile.rfind('.');
  // A dot that starts the name (a hidden file) is part of the name.
  const std::size_t end = dot != std::string::npos && dot > nameStart ? dot : dataFile.size();
  return dataFile.substr(0, end) + "-xylotrace" + fileTypeAt(typeIndex).extension;
}

std::string proposedSaveName(const Series& data, const std::string& lastChosen, int typeIndex) {
  // Compares the path texts, so the name changes only while the last choice is still exactly the
  // opened file.
  if (data.fileForeign && !data.fileName.empty() && lastChosen == data.fileName)
    return besideName(data.fileName, typeIndex);
  return lastChosen;
}

bool confirmSaveTarget(const Series& data, const std::string& chosen, const std::string& target,
                       const std::string& title, Messages& messages) {
  if (!exists(target)) return true;
  std::string question = "\"";
  question.append(fileNamePart(target));
  // Comes before the comparison with `chosen`, so the data's own file asks here even when the name
  // was not altered.
  if (!data.fileName.empty() && sameFile(target, data.fileName)) {
    question.append(
        "\" is the file these data were read from. Saving replaces it, and what it holds "
        "now is lost.\r\n\r\nReplace it?");
  } else if (target != chosen) {
    // The file dialog asked about the name as typed; the type's extension made it another file.
    question.append("\" already exists.\r\n\r\nReplace it?");
  } else {
    return true;
  }
  return messages.ask(question, title, Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
}

const std::string& takeSaveChoice(Workspace& ds, const std::string& path, int typeIndex) {
  // The returned reference is to this member, so a later change, such as the clearing in
  // saveFinished, shows through it.
  ds.saveName = forceExtension(path, typeIndex);
  ds.delim = std::string(1, delimiterForSaveType(typeIndex));
  return ds.saveName;
}

char saveDelimiter(const ShellState& shell) {
  return shell.delim.empty() ? ',' : shell.delim[0];
}

void saveFinished(ShellState& shell, bool ok) {
  if (ok) {
    shell.saveCheck = true;
  } else {
    shell.saveName.clear();
  }
}

bool chosenPlanesHoldValues(const Series& data, const SaveContents& contents) {
  const std::pair<bool, int> planes[] = {
      {contents.in, kUnconverted}, {contents.base, kBaseline}, {contents.out, kConverted}};
  const double blank = double(data.blank);
  bool anyProbe = false;
  for (int c = 0; c < data.columns; ++c) {
    // Columns the array does not hold are passed over before column() is asked for their values.
    if (data.isParameterColumn(c) || !data.dataArray.contains(c, 0)) continue;
    anyProbe = true;
    for (const auto& [chosen, plane] : planes) {
      if (!chosen) continue;
      const double* v = data.dataArray.column(plane, c);
      for (int32_t r = 0; r < data.lines; ++r)
        if (v[r] != blank) return true;
    }
  }
  // Reached when no value was found. Without a probe column there is nothing to warn about, so the
  // answer is true.
  return !anyProbe;
}

bool confirmSaveOfBlankPlanes(const Series& data, const SaveContents& contents, const std::string& title,
                              Messages& messages) {
  // A table without rows would always count as holding no values, so it is let through without a
  // question.
  if (data.lines <= 0 || chosenPlanesHoldValues(data, contents)) return true;
  const char* text =
      contents.out && !contents.in && !contents.base
          ? "The converted data hold no values yet: nothing but missing values would be saved. "
            "Save anyway?"
          : "The chosen data hold no values yet: nothing but missing values would be saved. "
            "Save anyway?";
  return messages.ask(text, title, Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
}

}  // namespace xylo

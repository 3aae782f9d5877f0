// The manual page of xylotrace-batch documents the options --help lists, no more and no fewer.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kManualPage = XYLOTRACE_MAN_DIR "/xylotrace-batch.1.in";

// The option names among the words of an option's label ("-h, --help", "--in-type asc|txt|csv").
void addOptionNames(const std::string& label, std::set<std::string>& names) {
  // "-h" or "--in-type": one or two dashes, a letter, then letters, digits and dashes.
  auto isName = [](const std::string& w) {
    const std::size_t dashes = w.rfind("--", 0) == 0 ? 2 : w.rfind('-', 0) == 0 ? 1 : 0;
    if (dashes == 0 || w.size() <= dashes || !std::islower(static_cast<unsigned char>(w[dashes])))
      return false;
    for (std::size_t i = dashes; i < w.size(); ++i)
      if (!std::islower(static_cast<unsigned char>(w[i])) &&
          !std::isdigit(static_cast<unsigned char>(w[i])) && w[i] != '-')
        return false;
    return true;
  };
  std::string words = label;
  for (char& c : words)
    if (c == ',' || c == '"') c = ' ';
  std::istringstream in(words);
  for (std::string word; in >> word;)
    if (isName(word)) names.insert(word);
}

// The options of --help: the label that starts each option line, up to the help column.
std::set<std::string> helpOptions(const std::string& help) {
  std::set<std::string> names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    const auto gap = line.find("  ", 2);
    addOptionNames(line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2), names);
  }
  return names;
}

// The options of the page's OPTIONS section: the tag line after each .TP, with "\-" as "-".
std::set<std::string> manualPageOptions(const std::string& page) {
  std::set<std::string> names;
  std::istringstream lines(page);
  bool inOptions = false, tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH ", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) {
      for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at))
        line.erase(at, 1);
      std::string label = line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' '));
      addOptionNames(label, names);
    }
    tagNext = line == ".TP";
  }
  return names;
}

std::string missingFrom(const std::set<std::string>& from, const std::set<std::string>& in) {
  std::string missing;
  for (const std::string& name : from)
    if (!in.count(name)) missing += (missing.empty() ? "" : ", ") + name;
  return missing;
}

TEST(BatchManualPage, DocumentsExactlyTheOptionsOfHelp) {
  const ProgramResult r = runProgram(kProgram, {"--help"});
  ASSERT_EQ(r.status, 0);
  const std::string page = readBytes(kManualPage);
  ASSERT_FALSE(page.empty()) << kManualPage;
  const std::set<std::string> help = helpOptions(r.out);
  const std::set<std::string> manual = manualPageOptions(page);
  ASSERT_TRUE(help.count("--help") && help.count("-h") && help.count("--in-type"))
      << "the help was not parsed";
  EXPECT_EQ(missingFrom(help, manual), "") << "in --help but not in the OPTIONS of " << kManualPage;
  EXPECT_EQ(missingFrom(manual, help), "") << "in the OPTIONS of " << kManualPage << " but not in --help";
}

}  // namespace
}  // namespace xylo::testing

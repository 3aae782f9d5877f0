#pragma once
// Whether a run's outputs would replace one of its inputs or one another, told before anything is
// written. Two names are the same file when they lead to the same device and inode (a hard link,
// a link through a folder, "./a" and "a"), and the same new file when they resolve to the same
// path. An output is the name itself (the output rule replaces a link, never its target); an input
// is both its name and what it leads to. Devices, FIFOs, sockets and this process's descriptors
// are written in place and replace nothing: they clash with nothing.

#include <cstddef>
#include <string>
#include <vector>

namespace xylo {

// A file of a run and how a message names it ("the daily results d.csv").
struct NamedFile {
  std::string path;
  std::string phrase;
};

struct FileClash {
  std::size_t output = 0;   // index into the outputs
  bool withOutput = false;  // the other is an (earlier) output, else an input
  std::size_t other = 0;    // index into the inputs or the outputs
};

// Every clash, in the outputs' order: each output against every input, then every earlier output.
std::vector<FileClash> fileClashes(const std::vector<NamedFile>& inputs,
                                   const std::vector<NamedFile>& outputs);

// "<output's phrase> would replace <the other's phrase>".
std::string clashText(const FileClash& clash, const std::vector<NamedFile>& inputs,
                      const std::vector<NamedFile>& outputs);

}  // namespace xylo

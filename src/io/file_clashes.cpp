#include "io/file_clashes.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "io/output_file.h"

namespace xylo {
namespace {

// The name itself, not what a symbolic link leads to (Windows' files have no such links here).
int statOfName(const char* path, struct stat* st) {
#ifdef _WIN32
  return ::stat(path, st);
#else
  return ::lstat(path, st);
#endif
}

// One way of naming a file: its device and inode where it exists, its resolved path otherwise.
struct FileKey {
  bool inode = false;
  dev_t device = 0;
  ino_t number = 0;
  std::string path;
  bool operator==(const FileKey& o) const {
    return inode == o.inode && (inode ? device == o.device && number == o.number : path == o.path);
  }
};

FileKey inodeKey(const struct stat& st) {
  return FileKey{true, st.st_dev, st.st_ino, {}};
}

// The path with its folders resolved (the last name too when it exists and `follow`).
FileKey pathKey(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return FileKey{false, 0, 0, ec ? fs::absolute(fs::path(path), ec).lexically_normal().string() : p.string()};
}

// What an output replaces; none when it is written in place.
std::optional<FileKey> outputKey(const std::string& path) {
  const TargetKind kind = targetKind(path);
  if (kind == TargetKind::Descriptor || kind == TargetKind::InPlace) return std::nullopt;
  struct stat st {};
  if (statOfName(path.c_str(), &st) == 0) return inodeKey(st);
  return pathKey(path);
}

// The name of an input and what it leads to.
std::vector<FileKey> inputKeys(const std::string& path) {
  std::vector<FileKey> keys;
  struct stat st {};
  if (statOfName(path.c_str(), &st) == 0) keys.push_back(inodeKey(st));
  if (::stat(path.c_str(), &st) == 0) keys.push_back(inodeKey(st));
  if (keys.empty()) keys.push_back(pathKey(path));
  return keys;
}

}  // namespace

std::vector<FileClash> fileClashes(const std::vector<NamedFile>& inputs,
                                   const std::vector<NamedFile>& outputs) {
  std::vector<std::vector<FileKey>> in;
  for (const NamedFile& f : inputs) in.push_back(inputKeys(f.path));
  std::vector<std::optional<FileKey>> out;
  for (const NamedFile& f : outputs) out.push_back(outputKey(f.path));
  std::vector<FileClash> found;
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    if (!out[o]) continue;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      for (const FileKey& k : in[i]) {
        if (!(k == *out[o])) continue;
        found.push_back(FileClash{o, false, i});
        break;
      }
    }
    for (std::size_t e = 0; e < o; ++e)
      if (out[e] && *out[e] == *out[o]) found.push_back(FileClash{o, true, e});
  }
  return found;
}

std::string clashText(const FileClash& clash, const std::vector<NamedFile>& inputs,
                      const std::vector<NamedFile>& outputs) {
  const NamedFile& other = clash.withOutput ? outputs[clash.other] : inputs[clash.other];
  return outputs[clash.output].phrase + " would replace " + other.phrase;
}

}  // namespace xylo

// A main for the fuzz targets without libFuzzer, for any compiler: runs LLVMFuzzerTestOneInput
// once on every file it is given, and on every file below a folder it is given (in name order).
// Without arguments it replays the target's committed seeds (fuzz/corpus/<target>). The tests
// run each target this way, so the targets build and their invariants hold in every build; a
// crash input saved by libFuzzer replays the same way:
//   build/fuzz/fuzz_reader_replay build-fuzz/reader-crash-...
// Like libFuzzer, it calls LLVMFuzzerInitialize first when the target defines it, and hands
// each input over in a buffer of exactly its size, so that the sanitizers see reads past its end.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_entry.h"

// Null unless the target defines it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The files named by `path`: itself, or every regular file below it. False when there is none
// such path.
bool collect(const fs::path& path, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error)) found.push_back(it->path());
    }
    if (error) return false;
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
  }
  if (!fs::is_regular_file(path, error)) return false;
  inputs.push_back(path);
  return true;
}

bool readFile(const fs::path& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);

  std::vector<fs::path> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "-help" || arg == "--help") {
      std::printf("Usage: %s [FILE|FOLDER]...\n", argv[0]);
      std::printf("Runs the fuzz target once on each file and on each file below each folder.\n");
#ifdef XYLOTRACE_FUZZ_CORPUS
      std::printf("Without arguments: the files below %s.\n", XYLOTRACE_FUZZ_CORPUS);
#endif
      return 0;
    }
    paths.emplace_back(arg);
  }
#ifdef XYLOTRACE_FUZZ_CORPUS
  if (paths.empty()) paths.emplace_back(XYLOTRACE_FUZZ_CORPUS);
#endif
  if (paths.empty()) {
    std::fprintf(stderr, "%s: no input files or folders given\n", argv[0]);
    return 2;
  }

  std::vector<fs::path> inputs;
  for (const fs::path& path : paths) {
    if (!collect(path, inputs)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path.c_str());
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no input files found\n", argv[0]);
    return 2;
  }

  std::vector<char> bytes;
  for (const fs::path& input : inputs) {
    if (!readFile(input, bytes)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
      return 2;
    }
    // Named before it runs, so that a crash shows which input caused it.
    std::printf("Running %s (%zu bytes)\n", input.c_str(), bytes.size());
    std::fflush(stdout);
    const auto data = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::printf("Replayed %zu inputs\n", inputs.size());
  return 0;
}

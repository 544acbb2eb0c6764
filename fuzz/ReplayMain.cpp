// Replays saved inputs through a fuzz target without the fuzzing engine:
// `fuzz_replay TARGET PATH...`, where each path is a file or a folder of
// files. Used by ctest to keep every past finding fixed. Exits 0 when every
// input ran, 2 on a usage or reading problem; a fault aborts as it would
// under the fuzzer.
#include "fuzz/FuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file at path into bytes; returns true on failure.
[[nodiscard]] bool readBytes(const std::filesystem::path &path,
                             std::string &bytes) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream)
    return true;
  bytes.assign(std::istreambuf_iterator<char>(stream),
               std::istreambuf_iterator<char>());
  return stream.bad();
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_replay TARGET PATH...\n");
    return 2;
  }
  trovex::fuzz::FuzzTarget target = trovex::fuzz::findFuzzTarget(argv[1]);
  if (!target) {
    std::fprintf(stderr, "unknown fuzz target '%s'\n", argv[1]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 2; i < argc; ++i) {
    std::error_code error;
    std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path, error)) {
      for (const auto &entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_regular_file())
          files.push_back(entry.path());
    } else if (std::filesystem::exists(path, error)) {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path &file : files) {
    std::string bytes;
    if (readBytes(file, bytes)) {
      std::fprintf(stderr, "cannot read '%s'\n", file.c_str());
      return 2;
    }
    target(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  }
  std::printf("%s: %zu inputs replayed\n", argv[1], files.size());
  return 0;
}

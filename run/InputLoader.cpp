// The loader's thread only loads and normalizes; every message about the
// input is printed by the run at its own step, so the output is the same
// whether or not the input was loaded ahead.
#include "run/InputLoader.h"

#include "support/text/LineFeeds.h"

#include <sys/stat.h>

namespace trovex {

LoadedText loadNormalizedFile(std::string_view path, NormalizedText &copy,
                              bool strictWhitespace) {
  LoadedText result;
  Result<std::unique_ptr<TextBuffer>> load =
      loadFileOrStdin(path, /*writable=*/true);
  if (!load) {
    result.error = codeOfError(load.takeError());
    return result;
  }
  result.loaded = std::move(load.value());
  if (char *bytes = result.loaded->writableStart()) {
    result.normalized =
        normalizeInPlace(bytes, result.loaded->size(), strictWhitespace);
  } else {
    result.normalized =
        normalizeText(result.loaded->text(), copy, strictWhitespace);
    // A normalized copy is all that later steps point into: the loaded
    // bytes are released at once rather than kept for the whole run.
    result.loaded.reset();
  }
  return result;
}

InputLoader::InputLoader(std::string_view path, bool strictWhitespace)
    : path_(path), strictWhitespace_(strictWhitespace) {
  struct stat status;
  if (path_ == "-" || ::stat(path_.c_str(), &status) != 0 ||
      !S_ISREG(status.st_mode) || uint64_t(status.st_size) < kMinimumSize)
    return;
  try {
    thread_ = std::thread([this] {
      result_ = loadNormalizedFile(path_, copy_, strictWhitespace_);
      // While the check file is still being read: the places of a failing
      // run's reports are then found without a pass over the whole input.
      if (!result_.error)
        result_.lineCheckpoints = lineCheckpoints(result_.normalized);
    });
    started_ = true;
  } catch (const std::system_error &) {
    // No thread to be had: the run loads the input itself.
  }
}

InputLoader::~InputLoader() {
  if (thread_.joinable())
    thread_.join();
}

LoadedText InputLoader::take() {
  if (thread_.joinable())
    thread_.join();
  started_ = false;
  return std::move(result_);
}

} // namespace trovex

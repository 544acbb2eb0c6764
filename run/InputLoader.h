// Loading and normalizing a text file, on the calling thread or ahead of
// time on a thread of its own, so that loading a large input overlaps the
// reading of the check text.
#pragma once

#include "run/NormalizeText.h"
#include "support/system/TextBuffer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace trovex {

// A loaded and normalized text, or the system error that stopped loading.
struct LoadedText {
  // The loaded file when the text was normalized in place, else null (the
  // text then lies in the caller's copy).
  std::unique_ptr<TextBuffer> loaded;
  std::string_view normalized;
  std::error_code error;
  // Line checkpoints of the normalized text (lineCheckpoints), made by the
  // loader's thread for a text loaded ahead; empty otherwise.
  std::vector<uint64_t> lineCheckpoints;
};

// Loads path ("-" is standard input) and normalizes it: in place when its
// bytes may be changed (read files, standard input, copy-on-write
// mappings), so that a large text is held once; otherwise into copy, after
// which the loaded bytes are released. Nothing is printed.
LoadedText loadNormalizedFile(std::string_view path, NormalizedText &copy,
                              bool strictWhitespace);

// loadNormalizedFile run ahead on a thread for a regular file of at least
// kMinimumSize bytes; smaller files, standard input and paths that cannot
// be examined are left to the caller (a thread costs more than loading a
// small file). The loaded text lives as long as the loader.
class InputLoader {
public:
  static constexpr size_t kMinimumSize = size_t(1) << 20;

  InputLoader(std::string_view path, bool strictWhitespace);
  // Waits for the thread.
  ~InputLoader();
  InputLoader(const InputLoader &) = delete;
  InputLoader &operator=(const InputLoader &) = delete;

  // Whether path is loaded ahead with this whitespace rule; take then
  // gives what loadNormalizedFile would have.
  bool loads(std::string_view path, bool strictWhitespace) const {
    return started_ && path == path_ && strictWhitespace == strictWhitespace_;
  }
  // Waits for the loading (when loads() is true) and hands over its
  // result, once: loads() is false afterwards. The normalized text may lie
  // in the loader's own copy.
  LoadedText take();

private:
  std::string path_;
  bool strictWhitespace_;
  bool started_ = false;
  NormalizedText copy_;
  LoadedText result_;
  std::thread thread_;
};

} // namespace trovex

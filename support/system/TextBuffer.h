// Named read-only texts and the loading of files and standard input.
//
// A TextBuffer is a name and a byte range [start, end); when made with a
// terminator requirement, the byte at end is a NUL that is not part of the
// text. Heap texts own their bytes, mapped texts their mapping, views
// nothing (the caller's memory must outlive them).
#pragma once

#include "support/errors/ErrorValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace trovex {

class TextBuffer {
public:
  enum class Kind { Heap, Mapped, View };

  virtual ~TextBuffer();
  virtual std::string_view name() const = 0;
  virtual Kind kind() const = 0;

  const char *start() const { return start_; }
  const char *end() const { return end_; }
  size_t size() const { return size_t(end_ - start_); }
  std::string_view text() const { return {start_, size()}; }
  // The bytes for changing in place, or null when they are not this
  // buffer's to change (views, and mappings made read-only). Writing into a
  // mapping never reaches the file.
  char *writableStart() {
    return writable_ ? const_cast<char *>(start_) : nullptr;
  }

protected:
  TextBuffer() = default;
  const char *start_ = nullptr;
  const char *end_ = nullptr;
  bool writable_ = false;
};

// Files below this size are read, not mapped; also the stream read unit.
inline constexpr size_t kMapThreshold = 16384;
inline constexpr size_t kStreamChunk = 16384;
// Files of at least this size that are loaded writable are read into
// memory backed by large pages where the system has them.
inline constexpr size_t kLargeReadThreshold = size_t(2) << 20;

// "-" reads standard input (named "<stdin>"); any other path is loaded with
// loadFile with the terminator required. Errors are system error codes.
// With writable, a mapped file is mapped copy-on-write so that the caller
// may change the text in place (read texts always may be changed).
Result<std::unique_ptr<TextBuffer>> loadFileOrStdin(std::string_view path,
                                                    bool writable = false);
// Opens path read-only and close-on-exec and loads it like loadOpenFile.
Result<std::unique_ptr<TextBuffer>> loadFile(std::string_view path,
                                             bool terminatorRequired = true,
                                             bool mayChange = false,
                                             bool writable = false);
// Loads the whole open file from offset 0, mapping or reading by size.
Result<std::unique_ptr<TextBuffer>> loadOpenFile(int fd, std::string_view name,
                                                 std::optional<uint64_t> size,
                                                 bool terminatorRequired = true,
                                                 bool mayChange = false,
                                                 bool writable = false);
// A heap text holding a copy of bytes and a NUL after them.
std::unique_ptr<TextBuffer> copyText(std::string_view bytes,
                                     std::string_view name);
// A view of caller memory; a NUL must follow bytes and the memory must
// outlive the buffer.
std::unique_ptr<TextBuffer> viewText(std::string_view bytes,
                                     std::string_view name);

} // namespace trovex

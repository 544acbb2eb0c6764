// Loading files and standard input into TextBuffers, and wrapping texts
// that are already in memory.
//
// Heap texts keep object, name and bytes in one malloc block; mapped texts
// own a private read-only mapping; views own nothing. Failures come back as
// system error codes; nothing is printed here.
#include "support/system/TextBuffer.h"

#include "support/errors/SmallArray.h"
#include "support/system/LargePages.h"
#include "support/system/Terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovex {

TextBuffer::~TextBuffer() = default;

namespace {

std::error_code lastSystemError() {
  return std::error_code(errno, std::generic_category());
}

ErrorValue systemErrorValue(int error) {
  return errorFromCode(std::error_code(error, std::generic_category()));
}

constexpr size_t kTextAlignment = 16;

// A text in one allocation: this object, the name and its NUL, then from the
// next 16-byte boundary the bytes and a NUL.
class HeapText final : public TextBuffer {
public:
  // Null when the allocation fails.
  static HeapText *make(size_t size, std::string_view name) {
    const size_t nameEnd = sizeof(HeapText) + name.size() + 1;
    const size_t textOffset =
        (nameEnd + kTextAlignment - 1) / kTextAlignment * kTextAlignment;
    if (size > std::numeric_limits<size_t>::max() - textOffset - 1)
      return nullptr;
    void *block = std::malloc(textOffset + size + 1);
    if (!block)
      return nullptr;
    char *memory = static_cast<char *>(block);
    std::memcpy(memory + sizeof(HeapText), name.data(), name.size());
    memory[sizeof(HeapText) + name.size()] = '\0';
    char *text = memory + textOffset;
    text[size] = '\0';
    return ::new (block) HeapText(name.size(), text, size);
  }

  static void operator delete(void *block) { std::free(block); }

  std::string_view name() const override {
    return {reinterpret_cast<const char *>(this) + sizeof(HeapText),
            nameSize_};
  }
  Kind kind() const override { return Kind::Heap; }
  // The writable bytes, for filling right after make.
  char *bytes() { return const_cast<char *>(start_); }

private:
  HeapText(size_t nameSize, const char *text, size_t size)
      : nameSize_(nameSize) {
    start_ = text;
    end_ = text + size;
    writable_ = true;
  }
  size_t nameSize_;
};

// A private mapping of a file, read-only or copy-on-write.
class MappedText final : public TextBuffer {
public:
  MappedText(std::string_view name, void *mapping, size_t mappingSize,
             size_t offsetInPage, size_t size, bool writable)
      : name_(name), mapping_(mapping), mappingSize_(mappingSize) {
    start_ = static_cast<const char *>(mapping) + offsetInPage;
    end_ = start_ + size;
    writable_ = writable;
  }
  ~MappedText() override { ::munmap(mapping_, mappingSize_); }
  std::string_view name() const override { return name_; }
  Kind kind() const override { return Kind::Mapped; }

private:
  std::string name_;
  void *mapping_;
  size_t mappingSize_;
};

// Bytes read into a large block (support/system/LargePages), for large
// texts that are changed in place: the block is populated in one call
// before the read, so that no page faults one by one.
class LargeText final : public TextBuffer {
public:
  // Null when the block cannot be had.
  static LargeText *make(size_t size, std::string_view name) {
    void *block = allocateLargeBlock(size + 1, /*populate=*/true);
    return block ? new LargeText(name, block, size) : nullptr;
  }
  ~LargeText() override { releaseLargeBlock(bytes(), size() + 1); }
  std::string_view name() const override { return name_; }
  Kind kind() const override { return Kind::Heap; }
  // The writable bytes, for filling right after make; the zero byte after
  // them is the block's own.
  char *bytes() { return const_cast<char *>(start_); }

private:
  LargeText(std::string_view name, void *block, size_t size) : name_(name) {
    start_ = static_cast<const char *>(block);
    end_ = start_ + size;
    writable_ = true;
  }
  std::string name_;
};

// Caller memory that outlives the buffer.
class ViewText final : public TextBuffer {
public:
  ViewText(std::string_view bytes, std::string_view name) : name_(name) {
    start_ = bytes.data();
    end_ = bytes.data() + bytes.size();
  }
  std::string_view name() const override { return name_; }
  Kind kind() const override { return Kind::View; }

private:
  std::string name_;
};

size_t systemPageSize() {
  Result<size_t> size = pageSize();
  if (!size) {
    discardError(size.takeError());
    return 4096;
  }
  return *size;
}

// Whether a file of size bytes is mapped rather than read.
bool shouldMap(size_t size, size_t page, bool terminatorRequired,
               bool mayChange) {
  if (mayChange && terminatorRequired)
    return false;
  if (size < kMapThreshold || size < page)
    return false;
  if (!terminatorRequired)
    return true;
  // The zero bytes filling the last page serve as the terminator; a file
  // that ends on a page boundary has none.
  return size % page != 0;
}

Result<std::unique_ptr<TextBuffer>> loadStream(int fd, std::string_view name) {
  SmallArray<char, kStreamChunk> collected;
  for (;;) {
    const size_t before = collected.size();
    collected.resizeForOverwrite(before + kStreamChunk);
    ssize_t got;
    do
      got = ::read(fd, collected.data() + before, kStreamChunk);
    while (got < 0 && errno == EINTR);
    if (got < 0)
      return errorFromCode(lastSystemError());
    collected.truncate(before + size_t(got));
    if (got == 0)
      break;
  }
  HeapText *text = HeapText::make(collected.size(), name);
  if (!text)
    return systemErrorValue(ENOMEM);
  if (!collected.empty())
    std::memcpy(text->bytes(), collected.data(), collected.size());
  return std::unique_ptr<TextBuffer>(text);
}

// Reads size bytes from offset 0 of fd into bytes, which has room for them;
// a file that became shorter reads as zero bytes at its end.
std::error_code readAll(int fd, char *bytes, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::pread(fd, bytes + filled, size - filled,
                                off_t(filled));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return lastSystemError();
    }
    if (got == 0) {
      std::memset(bytes + filled, 0, size - filled);
      break;
    }
    filled += size_t(got);
  }
  return {};
}

Result<std::unique_ptr<TextBuffer>> readWholeFile(int fd, std::string_view name,
                                                  size_t size) {
  std::unique_ptr<HeapText> text(HeapText::make(size, name));
  if (!text)
    return systemErrorValue(ENOMEM);
  if (std::error_code error = readAll(fd, text->bytes(), size))
    return errorFromCode(error);
  return std::unique_ptr<TextBuffer>(std::move(text));
}

} // namespace

Result<std::unique_ptr<TextBuffer>> loadFileOrStdin(std::string_view path,
                                                    bool writable) {
  if (path == "-")
    return loadStream(0, "<stdin>");
  return loadFile(path, /*terminatorRequired=*/true, /*mayChange=*/false,
                  writable);
}

Result<std::unique_ptr<TextBuffer>> loadFile(std::string_view path,
                                             bool terminatorRequired,
                                             bool mayChange, bool writable) {
  const std::string pathText(path);
  int fd;
  do
    fd = ::open(pathText.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return errorFromCode(lastSystemError());
  Result<std::unique_ptr<TextBuffer>> loaded = loadOpenFile(
      fd, path, std::nullopt, terminatorRequired, mayChange, writable);
  // A mapping stays valid after the descriptor is closed.
  (void)closeDescriptor(fd);
  return loaded;
}

Result<std::unique_ptr<TextBuffer>>
loadOpenFile(int fd, std::string_view name, std::optional<uint64_t> size,
             bool terminatorRequired, bool mayChange, bool writable) {
  if (!size) {
    struct stat status;
    if (::fstat(fd, &status) < 0)
      return errorFromCode(lastSystemError());
    if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode))
      return loadStream(fd, name);
    size = uint64_t(status.st_size);
  }
  if (*size > std::numeric_limits<size_t>::max())
    return systemErrorValue(ENOMEM);
  const size_t bytes = size_t(*size);
  const size_t page = systemPageSize();

  if (writable && bytes >= kLargeReadThreshold) {
    // A large text that is changed in place has nearly every page of a
    // copy-on-write mapping copied; reading it into large pages costs less.
    if (std::unique_ptr<LargeText> text{LargeText::make(bytes, name)}) {
      if (std::error_code error = readAll(fd, text->bytes(), bytes))
        return errorFromCode(error);
      return std::unique_ptr<TextBuffer>(std::move(text));
    }
  }
  if (shouldMap(bytes, page, terminatorRequired, mayChange)) {
    // A writable mapping is populated at once: a text that is changed in
    // place has nearly every page copied, and copying them in one call is
    // far cheaper than a copy-on-write fault per page.
    void *mapping =
        ::mmap(nullptr, bytes, writable ? PROT_READ | PROT_WRITE : PROT_READ,
               writable ? MAP_PRIVATE | MAP_POPULATE : MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED)
      return std::unique_ptr<TextBuffer>(
          new MappedText(name, mapping, bytes, 0, bytes, writable));
    // A mapping that cannot be made is not an error: read instead.
  }
  return readWholeFile(fd, name, bytes);
}

std::unique_ptr<TextBuffer> copyText(std::string_view bytes,
                                     std::string_view name) {
  HeapText *text = HeapText::make(bytes.size(), name);
  if (!text)
    outOfMemory("Allocation failed");
  if (!bytes.empty())
    std::memcpy(text->bytes(), bytes.data(), bytes.size());
  return std::unique_ptr<TextBuffer>(text);
}

std::unique_ptr<TextBuffer> viewText(std::string_view bytes,
                                     std::string_view name) {
  return std::make_unique<ViewText>(bytes, name);
}

} // namespace trovex

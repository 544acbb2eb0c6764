// Buffered output streams, the descriptor and string destinations, colors
// and the standard streams.
//
// A stream's buffer is always its own allocation; the pointers into it are
// reset whenever the buffer is replaced or freed. Descriptor streams record
// write failures and report them only when they are destroyed.
#include "support/output/OutStream.h"

#include "support/errors/ErrorValue.h"
#include "support/system/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace trovex {

namespace {

// Copies bytes into the buffer; the smallest writes avoid a library call.
inline char *copyBytes(char *to, const char *from, size_t size) {
  // Sizes 1 to 4 fall through from the highest byte down; for example, size 3 copies to[2], then
  // to[1], then to[0]. Larger sizes go to memcpy. The return value points just past the copied
  // bytes.
  switch (size) {
  case 4:
    to[3] = from[3];
    [[fallthrough]];
  case 3:
    to[2] = from[2];
    [[fallthrough]];
  case 2:
    to[1] = from[1];
    [[fallthrough]];
  case 1:
    to[0] = from[0];
    [[fallthrough]];
  case 0:
    break;
  default:
    std::memcpy(to, from, size);
    break;
  }
  return to + size;
}

constexpr char kSpaces[] = "                                                  "
                           "                              ";
// The number of spaces in kSpaces, excluding the terminating null.
constexpr size_t kSpaceCount = sizeof(kSpaces) - 1;

// Writes n copies of c.
void writeRepeated(OutStream &stream, char c, size_t n) {
  // Spaces are written in chunks taken from kSpaces, one write per chunk rather than one per byte.
  // Any other character is written a byte at a time.
  if (c == ' ') {
    while (n > 0) {
      size_t chunk = std::min(n, kSpaceCount);
      stream.write(kSpaces, chunk);
      n -= chunk;
    }
    return;
  }
  for (; n > 0; --n)
    stream.write(c);
}

// The decimal digits of value, written backwards from end; returns the start.
char *decimalDigits(char *end, uint64_t value) {
  char *cursor = end;
  // A do-while loop, so a value of 0 still yields the digit "0". For 120 the loop writes '0', then
  // '2', then '1' backwards, giving "120".
  do {
    *--cursor = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return cursor;
}

// The hexadecimal digits of value, written backwards from end.
char *hexDigits(char *end, uint64_t value, bool upper) {
  const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char *cursor = end;
  // value & 15 picks the low hex digit. For 0x2F this writes 'f', then '2'.
  do {
    *--cursor = digits[value & 15];
    value >>= 4;
  } while (value != 0);
  return cursor;
}

// The process-wide colour choice set by setColorOptionState. Unset defers to the stream and the
// environment.
ColorOptionState colorOption = ColorOptionState::Unset;

} // namespace

// --- OutStream ---------------------------------------------------------

OutStream::OutStream(bool unbuffered)
    : bufferMode_(unbuffered ? BufferMode::Unbuffered : BufferMode::OwnBuffer) {
}

// The buffer, when there is one, always comes from new[] in useOwnBuffer or useBufferOfSize. This
// destructor does not flush.
OutStream::~OutStream() { delete[] bufferStart_; }

// The base stream ignores the hint; StringOutStream overrides it to grow its target string.
void OutStream::reserveExtra(size_t) {}

OutStream &OutStream::setColor(TermColor color, bool bold, bool background) {
  if (!colorsEnabled_)
    return *this;
  // SavedColor writes only the bold escape, with no colour code.
  if (color == TermColor::SavedColor)
    return *this << std::string_view(boldEscape());
  return *this << std::string_view(
             colorEscape(static_cast<unsigned>(color), bold, background));
}

OutStream &OutStream::clearColor() {
  if (colorsEnabled_)
    *this << std::string_view(resetEscape());
  return *this;
}

OutStream &OutStream::invertColor() {
  if (colorsEnabled_)
    *this << std::string_view(reverseEscape());
  return *this;
}

bool OutStream::toTerminal() const { return false; }
bool OutStream::supportsColors() const { return toTerminal(); }
void OutStream::allowColors(bool flag) { colorsEnabled_ = flag; }
// The buffer size used by streams that do not override this; a result of 0 makes useOwnBuffer
// switch to unbuffered mode.
size_t OutStream::bufferSizeHint() const { return 1024; }

OutStream &OutStream::write(const char *bytes, size_t size) {
  // Fast path: the whole write fits in the free room of the buffer.
  if (size_t(bufferEnd_ - bufferCursor_) < size)
    return writeSlow(bytes, size);
  bufferCursor_ = copyBytes(bufferCursor_, bytes, size);
  return *this;
}

OutStream &OutStream::writeSlow(const char *bytes, size_t size) {
  for (;;) {
    size_t room = size_t(bufferEnd_ - bufferCursor_);
    if (room >= size) {
      bufferCursor_ = copyBytes(bufferCursor_, bytes, size);
      return *this;
    }
    // There is no buffer yet. An unbuffered stream writes straight through; otherwise a buffer is
    // allocated on this first write and the loop retries.
    if (bufferStart_ == nullptr) {
      if (bufferMode_ == BufferMode::Unbuffered) {
        writeDirect(bytes, size);
        return *this;
      }
      useOwnBuffer();
      continue;
    }
    if (bufferCursor_ == bufferStart_) {
      // An empty buffer: whole multiples of its size bypass it.
      size_t bufferSize = size_t(bufferEnd_ - bufferStart_);
      // The buffer is empty and size exceeds its room, so at least one full buffer's worth goes
      // direct. With a 1024-byte buffer and 2500 bytes, 2048 bytes go direct and 452 bytes are
      // buffered on the next pass.
      size_t direct = size - size % bufferSize;
      writeDirect(bytes, direct);
      bytes += direct;
      size -= direct;
      continue;
    }
    // Top the buffer up, hand it over, and go on with the rest.
    bufferCursor_ = copyBytes(bufferCursor_, bytes, room);
    bytes += room;
    size -= room;
    flush();
  }
}

// A single character goes through the same three cases as writeSlow: store it in the buffer, write
// it direct, or allocate a buffer or flush and retry.
OutStream &OutStream::write(char c) {
  for (;;) {
    if (bufferCursor_ < bufferEnd_) {
      *bufferCursor_++ = c;
      return *this;
    }
    if (bufferStart_ == nullptr) {
      if (bufferMode_ == BufferMode::Unbuffered) {
        writeDirect(&c, 1);
        return *this;
      }
      useOwnBuffer();
      continue;
    }
    flush();
  }
}

OutStream &OutStream::operator<<(const char *text) {
  // A null pointer writes nothing.
  if (text == nullptr)
    return *this;
  return write(text, std::strlen(text));
}

OutStream &OutStream::flush() {
  // An empty buffer, or no buffer at all (both pointers null), makes flush do nothing.
  if (bufferCursor_ != bufferStart_) {
    size_t size = size_t(bufferCursor_ - bufferStart_);
    // Empty the buffer first so a writeDirect that writes back cannot
    // deliver the same bytes twice.
    bufferCursor_ = bufferStart_;
    writeDirect(bufferStart_, size);
  }
  return *this;
}

uint64_t OutStream::tell() const {
  // The position counts the bytes already handed to the destination plus those still pending in
  // the buffer.
  return destinationPosition() + uint64_t(bufferCursor_ - bufferStart_);
}

OutStream &OutStream::writeDecimal(int64_t value) {
  if (value >= 0)
    return writeDecimal(uint64_t(value));
  char text[24];
  char *end = text + sizeof(text);
  // Subtracting in unsigned arithmetic gives the magnitude even for INT64_MIN, where negating the
  // signed value would overflow. For -5, uint64_t(-5) is 2^64-5, and 0 minus that is 5.
  char *start = decimalDigits(end, 0 - uint64_t(value));
  *--start = '-';
  return write(start, size_t(end - start));
}

OutStream &OutStream::writeDecimal(uint64_t value) {
  char text[24];
  char *end = text + sizeof(text);
  char *start = decimalDigits(end, value);
  return write(start, size_t(end - start));
}

OutStream &OutStream::writeHex(uint64_t value) {
  // 64 bits need at most 16 hex digits, which fits in 20 characters.
  char text[20];
  char *end = text + sizeof(text);
  char *start = hexDigits(end, value, false);
  return write(start, size_t(end - start));
}

OutStream &OutStream::writePointer(const void *address) {
  write("0x", 2);
  return writeHex(uint64_t(reinterpret_cast<uintptr_t>(address)));
}

OutStream &OutStream::indent(unsigned n) {
  writeRepeated(*this, ' ', n);
  return *this;
}

OutStream &OutStream::writeWithEscapes(std::string_view text) {
  // Reading bytes as unsigned char keeps bytes above 0x7F in the range 128–255 for the comparisons
  // and the octal split.
  for (unsigned char c : text) {
    switch (c) {
    case '\\':
      write("\\\\", 2);
      break;
    case '\t':
      write("\\t", 2);
      break;
    case '\n':
      write("\\n", 2);
      break;
    case '"':
      write("\\\"", 2);
      break;
    default:
      if (c >= 0x20 && c <= 0x7E) {
        write(char(c));
      } else {
        // A three-digit octal escape. For byte 233 the digits are 233>>6 = 3, (233>>3)&7 = 5 and
        // 233&7 = 1, giving "\351".
        char octal[4] = {'\\', char('0' + ((c >> 6) & 7)),
                         char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
        write(octal, 4);
      }
      break;
    }
  }
  return *this;
}

OutStream &OutStream::writeJustified(std::string_view text, unsigned width,
                                     Justify how) {
  // Text at least as wide as width is written whole, never truncated.
  if (text.size() >= width)
    return *this << text;
  size_t padding = width - text.size();
  switch (how) {
  case Justify::Left:
    *this << text;
    indent(unsigned(padding));
    break;
  case Justify::Right:
    indent(unsigned(padding));
    *this << text;
    break;
  case Justify::Center:
    // The extra odd space goes on the right; a padding of 5 puts 2 spaces before the text and 3
    // after.
    indent(unsigned(padding / 2));
    *this << text;
    indent(unsigned(padding - padding / 2));
    break;
  }
  return *this;
}

OutStream &OutStream::writeNumber(int64_t value, unsigned width) {
  char text[24];
  char *end = text + sizeof(text);
  char *start =
      decimalDigits(end, value < 0 ? 0 - uint64_t(value) : uint64_t(value));
  if (value < 0)
    *--start = '-';
  // The width counts the minus sign, so -42 with width 5 is written as "  -42".
  size_t length = size_t(end - start);
  if (length < width)
    indent(unsigned(width - length));
  return write(start, length);
}

OutStream &OutStream::writeHexNumber(uint64_t value, unsigned width, bool upper,
                                     bool prefix) {
  // Capping the width at 128 limits how many zeros writeRepeated can add.
  width = std::min(width, 128u);
  char text[20];
  char *end = text + sizeof(text);
  char *start = hexDigits(end, value, upper);
  // length includes the "0x" prefix, so zeros go between the prefix and the digits. Value 0xAB
  // with width 6 gives "0x00ab".
  size_t length = size_t(end - start) + (prefix ? 2 : 0);
  if (prefix)
    write("0x", 2);
  if (length < width)
    writeRepeated(*this, '0', width - length);
  return write(start, size_t(end - start));
}

OutStream &OutStream::format(const char *spec, ...) {
  size_t room = size_t(bufferEnd_ - bufferCursor_);
  size_t trySize = 127;
  // The first attempt formats straight into the free room of the buffer, if there are at least 4
  // bytes. Bytes written past a result that does not fit lie beyond the cursor and are never
  // counted.
  if (room >= 4) {
    va_list args;
    va_start(args, spec);
    int needed = std::vsnprintf(bufferCursor_, room, spec, args);
    va_end(args);
    if (needed >= 0 && size_t(needed) < room) {
      bufferCursor_ += needed;
      return *this;
    }
    // vsnprintf reports the length it needed without the null, so needed+1 is an exact size. A
    // negative result doubles the size instead.
    trySize = needed >= 0 ? size_t(needed) + 1 : room * 2;
  }
  for (;;) {
    std::unique_ptr<char[]> text(new char[trySize]);
    va_list args;
    // The va_list is started afresh for each attempt, because a previous vsnprintf call consumed
    // it.
    va_start(args, spec);
    int needed = std::vsnprintf(text.get(), trySize, spec, args);
    va_end(args);
    if (needed >= 0 && size_t(needed) < trySize)
      return write(text.get(), size_t(needed));
    trySize = needed >= 0 ? size_t(needed) + 1 : trySize * 2;
  }
}

void OutStream::installBuffer(char *start, size_t size, BufferMode mode) {
  // Pending bytes are flushed first so they reach the destination before the old buffer is deleted
  // and replaced.
  flush();
  delete[] bufferStart_;
  bufferStart_ = start;
  bufferCursor_ = start;
  bufferEnd_ = start ? start + size : nullptr;
  bufferMode_ = mode;
}

void OutStream::useOwnBuffer() {
  size_t size = bufferSizeHint();
  if (size != 0)
    installBuffer(new char[size], size, BufferMode::OwnBuffer);
  else
    installBuffer(nullptr, 0, BufferMode::Unbuffered);
}

void OutStream::useNoBuffer() {
  installBuffer(nullptr, 0, BufferMode::Unbuffered);
}

void OutStream::useBufferOfSize(size_t size) {
  if (size == 0)
    useNoBuffer();
  else
    installBuffer(new char[size], size, BufferMode::OwnBuffer);
}

// --- FdOutStream -------------------------------------------------------

FdOutStream::FdOutStream(int fd, bool closeOnDestroy, bool unbuffered)
    : OutStream(unbuffered), fd_(fd) {
  // A negative descriptor leaves the stream with its defaults: colours stay off, and writeDirect
  // discards all output.
  if (fd_ < 0)
    return;
  colorsEnabled_ = true;
  // Descriptors 0 to 2 are never closed, even when closeOnDestroy is asked for.
  closeOnDestroy_ = closeOnDestroy && fd_ > 2;
  // lseek fails on pipes and terminals, so those streams start counting positions from 0.
  off_t offset = ::lseek(fd_, 0, SEEK_CUR);
  seekable_ = offset != off_t(-1);
  position_ = seekable_ ? uint64_t(offset) : 0;
}

FdOutStream::~FdOutStream() {
  if (fd_ >= 0) {
    flush();
    if (closeOnDestroy_) {
      if (std::error_code closeError = closeDescriptor(fd_))
        error_ = closeError;
    }
  }
  // Write and close failures are silent until this point, where the first one recorded is reported
  // through fatalError.
  if (error_) {
    std::string text = "IO failure on output stream: ";
    text += errorText(error_.value());
    fatalError(text);
  }
}

bool FdOutStream::toTerminal() const { return fd_ >= 0 && isTerminal(fd_); }

bool FdOutStream::supportsColors() const {
  // The terminal check runs once; later calls return the cached answer.
  if (!colorsKnown_) {
    colorsAnswer_ = fd_ >= 0 && terminalHasColors(fd_);
    colorsKnown_ = true;
  }
  return colorsAnswer_;
}

size_t FdOutStream::bufferSizeHint() const {
  struct stat status;
  if (fd_ < 0 || ::fstat(fd_, &status) != 0)
    return 0;
  // A terminal shows output as it comes.
  if (S_ISCHR(status.st_mode) && toTerminal())
    return 0;
  // The file system's preferred I/O block size becomes the buffer size.
  return size_t(status.st_blksize);
}

void FdOutStream::writeDirect(const char *bytes, size_t size) {
  // position_ advances by the full size even when there is no descriptor, or when a later write
  // fails.
  position_ += size;
  // A stream without a descriptor swallows its output.
  if (fd_ < 0)
    return;
  while (size > 0) {
    // Each write call is limited to INT_MAX bytes.
    size_t chunk = std::min<size_t>(size, size_t(INT_MAX));
    ssize_t written = ::write(fd_, bytes, chunk);
    if (written < 0) {
      // Interrupted or would-block writes are retried with the same chunk.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
        continue;
      // The first hard error is stored, and the rest of this call's bytes are dropped.
      error_ = std::error_code(errno, std::system_category());
      return;
    }
    // A partial write advances past only the bytes actually written.
    bytes += written;
    size -= size_t(written);
  }
}

// --- StringOutStream ---------------------------------------------------

StringOutStream::StringOutStream(std::string &target)
    : OutStream(true), target_(target) {}

StringOutStream::~StringOutStream() = default;

void StringOutStream::reserveExtra(size_t size) {
  // Grows the target's capacity by size without changing its contents.
  target_.reserve(target_.size() + size);
}

void StringOutStream::writeDirect(const char *bytes, size_t size) {
  target_.append(bytes, size);
}

// --- Standard streams --------------------------------------------------

// Function-local statics: made once under the runtime's guard and destroyed
// at exit in reverse order of creation, which flushes standard output.
FdOutStream &standardOutput() {
  // Standard output is buffered and is not closed at destruction.
  static FdOutStream stream(STDOUT_FILENO, false);
  return stream;
}

FdOutStream &standardError() {
  // Standard error is unbuffered, so each message reaches the descriptor at once.
  static FdOutStream stream(STDERR_FILENO, false, true);
  return stream;
}

// --- Color scopes ------------------------------------------------------

void setColorOptionState(ColorOptionState state) { colorOption = state; }
ColorOptionState colorOptionState() { return colorOption; }

bool colorsWanted(const OutStream &stream) {
  // Priority order: the stream's own choice, then the global option, then NO_COLOR together with
  // what the stream supports.
  ColorOptionState choice = stream.colorChoice();
  if (choice == ColorOptionState::Unset)
    choice = colorOption;
  if (choice != ColorOptionState::Unset)
    return choice == ColorOptionState::On;
  return !noColorRequested() && stream.supportsColors();
}

bool noColorRequested() {
  // Read once: the environment does not change under a running check.
  static const bool requested = [] {
    const char *value = std::getenv("NO_COLOR");
    // A NO_COLOR variable that is set but empty does not count as a request.
    return value != nullptr && value[0] != '\0';
  }();
  return requested;
}

ColorScope::ColorScope(OutStream &stream, TermColor color, bool bold,
                       bool background, ColorMode mode)
    : stream_(stream), mode_(mode) {
  // The colour is set only when the mode allows it; the destructor clears it after the same check.
  if (colorsOn())
    stream_.setColor(color, bold, background);
}

ColorScope::~ColorScope() { clear(); }

bool ColorScope::colorsOn() const {
  switch (mode_) {
  case ColorMode::NoColors:
    return false;
  case ColorMode::ForceColors:
    return true;
  case ColorMode::AutoColors:
    break;
  }
  // AutoColors defers to colorsWanted, which is evaluated afresh on every call.
  return colorsWanted(stream_);
}

void ColorScope::clear() {
  if (colorsOn())
    stream_.clearColor();
}

} // namespace trovex

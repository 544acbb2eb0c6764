// Buffered output streams: the one way the program writes text.
//
// OutStream keeps an optional write buffer in front of an abstract
// destination. FdOutStream writes to a file descriptor (and gives the
// standard streams); StringOutStream appends to a caller-owned string that
// must outlive it. Colors are escape texts written only when the stream's
// colorsEnabled flag is on; ColorScope decides whether a section is colored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace trovex {

enum class TermColor {
  Black = 0,
  Red = 1,
  Green = 2,
  Yellow = 3,
  Blue = 4,
  Magenta = 5,
  Cyan = 6,
  White = 7,
  SavedColor = 8, // keep the current foreground
};

enum class Justify { Left, Right, Center };

// The value of the `color` option: unset, forced on, forced off. The option
// library sets it when the option is given on the command line.
enum class ColorOptionState { Unset, On, Off };

class OutStream {
public:
  enum class BufferMode { Unbuffered = 0, OwnBuffer = 1 };

  explicit OutStream(bool unbuffered = false);
  OutStream(const OutStream &) = delete;
  OutStream &operator=(const OutStream &) = delete;
  virtual ~OutStream();

  // A hint before large writes; no effect by default.
  virtual void reserveExtra(size_t size);
  // Color escapes; written only when colorsEnabled. SavedColor gives bold.
  virtual OutStream &setColor(TermColor color, bool bold = false,
                              bool background = false);
  virtual OutStream &clearColor();
  virtual OutStream &invertColor();
  virtual bool toTerminal() const;
  virtual bool supportsColors() const;
  virtual void allowColors(bool flag);
  bool colorsEnabled() const { return colorsEnabled_; }
  // This stream's own choice of colours, which takes precedence over the
  // color option: a run writing into strings of its own decides for itself
  // whatever the process's option says. Unset by default.
  void chooseColors(ColorOptionState choice) { colorChoice_ = choice; }
  ColorOptionState colorChoice() const { return colorChoice_; }

  OutStream &write(const char *bytes, size_t size);
  OutStream &write(char c);
  OutStream &operator<<(std::string_view text) {
    return write(text.data(), text.size());
  }
  OutStream &operator<<(const char *text);
  OutStream &operator<<(const std::string &text) {
    return write(text.data(), text.size());
  }
  OutStream &operator<<(char c) { return write(c); }
  OutStream &operator<<(int64_t value) { return writeDecimal(value); }
  OutStream &operator<<(uint64_t value) { return writeDecimal(value); }
  OutStream &operator<<(int value) { return writeDecimal(int64_t(value)); }
  OutStream &operator<<(unsigned value) {
    return writeDecimal(uint64_t(value));
  }
  OutStream &operator<<(long long value) { return writeDecimal(int64_t(value)); }
  OutStream &operator<<(unsigned long long value) {
    return writeDecimal(uint64_t(value));
  }

  // Hands buffered bytes to the destination and empties the buffer.
  OutStream &flush();
  // Bytes delivered plus bytes buffered.
  uint64_t tell() const;

  OutStream &writeDecimal(int64_t value);
  OutStream &writeDecimal(uint64_t value);
  // Lower-case hex digits, no prefix, at least one digit.
  OutStream &writeHex(uint64_t value);
  // "0x" and lower-case hex digits.
  OutStream &writePointer(const void *address);
  // n spaces.
  OutStream &indent(unsigned n);
  // Backslash escapes for \\ \t \n \" and octal for non-printable bytes.
  OutStream &writeWithEscapes(std::string_view text);
  OutStream &writeJustified(std::string_view text, unsigned width, Justify how);
  // Decimal, right-aligned in at least width characters.
  OutStream &writeNumber(int64_t value, unsigned width);
  // Hex digits zero-padded so the whole text (prefix included) has at least
  // width characters; width is capped at 128.
  OutStream &writeHexNumber(uint64_t value, unsigned width, bool upper,
                            bool prefix);
  // printf-style formatting.
  OutStream &format(const char *spec, ...)
      __attribute__((format(printf, 2, 3)));

  void useOwnBuffer();
  void useNoBuffer();
  void useBufferOfSize(size_t size);

protected:
  // Delivers bytes to the destination.
  virtual void writeDirect(const char *bytes, size_t size) = 0;
  // Bytes delivered so far.
  virtual uint64_t destinationPosition() const = 0;
  // Preferred buffer size; 0 means unbuffered.
  virtual size_t bufferSizeHint() const;

  char *bufferStart_ = nullptr;
  char *bufferEnd_ = nullptr;
  char *bufferCursor_ = nullptr;
  bool colorsEnabled_ = false;
  ColorOptionState colorChoice_ = ColorOptionState::Unset;
  BufferMode bufferMode_;

private:
  void installBuffer(char *start, size_t size, BufferMode mode);
  OutStream &writeSlow(const char *bytes, size_t size);
};

// A stream on a file descriptor.
class FdOutStream : public OutStream {
public:
  // A negative descriptor gives a stream that writes nowhere and is never
  // closed. closeOnDestroy is ignored for descriptors 0 to 2.
  FdOutStream(int fd, bool closeOnDestroy, bool unbuffered = false);
  // Flushes, closes when asked, and ends the program with a fatal error when
  // any write, seek or close failed.
  ~FdOutStream() override;

  bool toTerminal() const override;
  bool supportsColors() const override;
  int fd() const { return fd_; }
  bool seekable() const { return seekable_; }
  std::error_code error() const { return error_; }
  // Forgets a recorded failure (used where a failure is already reported).
  void clearError() { error_ = {}; }

protected:
  void writeDirect(const char *bytes, size_t size) override;
  uint64_t destinationPosition() const override { return position_; }
  size_t bufferSizeHint() const override;

private:
  int fd_;
  bool closeOnDestroy_ = false;
  bool seekable_ = false;
  mutable bool colorsKnown_ = false;
  mutable bool colorsAnswer_ = false;
  std::error_code error_;
  uint64_t position_ = 0;
};

// Appends to a caller-owned string that must outlive the stream. Unbuffered,
// so the string is always current.
class StringOutStream : public OutStream {
public:
  explicit StringOutStream(std::string &target);
  ~StringOutStream() override;
  void reserveExtra(size_t size) override;
  std::string &str() { return target_; }

protected:
  void writeDirect(const char *bytes, size_t size) override;
  uint64_t destinationPosition() const override { return target_.size(); }

private:
  std::string &target_;
};

// The standard output stream (descriptor 1, own buffer), made on first use
// and destroyed at exit.
FdOutStream &standardOutput();
// The standard error stream (descriptor 2, unbuffered), made on first use and
// destroyed at exit.
FdOutStream &standardError();

// Whether automatically coloured sections of stream are coloured: the
// stream's own choice, else the color option, else no colours when NO_COLOR
// is set to a non-empty value, else whether its destination shows colours.
bool colorsWanted(const OutStream &stream);
// NO_COLOR is set and not empty (read once per process).
bool noColorRequested();

enum class ColorMode { AutoColors = 0, ForceColors = 1, NoColors = 2 };

// A colored section of a stream: sets the color on opening and clears it on
// clear() or closing, when colors are on for this scope.
class ColorScope {
public:
  ColorScope(OutStream &stream, TermColor color, bool bold = false,
             bool background = false, ColorMode mode = ColorMode::AutoColors);
  ~ColorScope();
  ColorScope(const ColorScope &) = delete;
  ColorScope &operator=(const ColorScope &) = delete;

  // Whether this scope writes colors.
  bool colorsOn() const;
  void clear();
  OutStream &stream() { return stream_; }
  template <typename T> OutStream &operator<<(const T &value) {
    return stream_ << value;
  }

private:
  OutStream &stream_;
  ColorMode mode_;
};

void setColorOptionState(ColorOptionState state);
ColorOptionState colorOptionState();

} // namespace trovex

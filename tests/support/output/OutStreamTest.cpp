// Tests of the buffered streams: exact buffering, number and text writers,
// colors and color scopes, descriptor streams and their failures.
#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trovex {
namespace {

// Records every delivery so tests can see exactly what bypassed the buffer.
class RecordingStream : public OutStream {
public:
  // Flushing in this destructor delivers buffered bytes while deliveries and delivered still
  // exist.
  explicit RecordingStream(size_t hint = 1024, bool unbuffered = false)
      : OutStream(unbuffered), hint_(hint) {}
  ~RecordingStream() override { flush(); }

  // deliveries holds the size of each writeDirect call, and delivered holds their bytes joined in
  // order.
  std::vector<size_t> deliveries;
  std::string delivered;

protected:
  void writeDirect(const char *bytes, size_t size) override {
    deliveries.push_back(size);
    delivered.append(bytes, size);
  }
  // The position counts delivered bytes only, so tell() must add whatever is still buffered.
  uint64_t destinationPosition() const override { return delivered.size(); }
  // The hint sizes the buffer a stream makes for itself on first write. A hint of zero gives
  // direct delivery of each write.
  size_t bufferSizeHint() const override { return hint_; }

private:
  size_t hint_;
};

// Runs fn on a stream that appends to a local string and returns that string.
template <typename Fn> std::string writeWith(Fn fn) {
  std::string text;
  StringOutStream stream(text);
  fn(stream);
  return text;
}

// With an empty 4096-byte buffer, the 10000-byte write delivers the largest whole multiple of the
// buffer size, 8192, straight away. The other 1808 bytes stay buffered, and tell() counts both
// parts.
TEST(OutStreamTest, LargeWriteBypassesEmptyBuffer) {
  RecordingStream stream;
  stream.useBufferOfSize(4096);
  std::string data(10000, 'a');
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = char('a' + i % 26);
  stream.write(data.data(), data.size());
  EXPECT_EQ(stream.deliveries, std::vector<size_t>{8192});
  EXPECT_EQ(stream.tell(), 10000u);

  // A buffer holding bytes is topped up and handed over whole.
  std::string more(3000, 'z');
  // The 1808 buffered bytes are topped up with 2288 of the new ones and delivered as 4096. The
  // remaining 712 wait for flush().
  stream.write(more.data(), more.size());
  EXPECT_EQ(stream.deliveries, (std::vector<size_t>{8192, 4096}));
  EXPECT_EQ(stream.tell(), 13000u);
  stream.flush();
  EXPECT_EQ(stream.deliveries, (std::vector<size_t>{8192, 4096, 712}));
  EXPECT_EQ(stream.delivered, data + more);
}

// With no buffer set, the first write makes one of the hint size, 16, so the first 4 bytes stay
// buffered.
TEST(OutStreamTest, OwnBufferIsMadeOnFirstWrite) {
  RecordingStream stream(16);
  stream << "abc" << 'd';
  EXPECT_TRUE(stream.deliveries.empty());
  EXPECT_EQ(stream.tell(), 4u);
  // Single characters fill the buffer, then flush it when full.
  for (int i = 0; i < 13; ++i)
    stream << 'x';
  // 4 + 13 = 17 bytes give one delivery of 16 and leave one byte, which flush() delivers.
  EXPECT_EQ(stream.deliveries, std::vector<size_t>{16});
  stream.flush();
  EXPECT_EQ(stream.delivered, "abcd" + std::string(13, 'x'));
}

// A zero hint and the unbuffered flag both deliver each write at once, with its own size.
// useNoBuffer() first delivers what is buffered and then writes directly.
TEST(OutStreamTest, ZeroHintAndUnbufferedDeliverAtOnce) {
  RecordingStream zeroHint(0);
  zeroHint << "ab" << 'c';
  EXPECT_EQ(zeroHint.deliveries, (std::vector<size_t>{2, 1}));

  RecordingStream unbuffered(1024, true);
  unbuffered << "hello" << '!';
  EXPECT_EQ(unbuffered.deliveries, (std::vector<size_t>{5, 1}));

  RecordingStream switched;
  switched << "ab";
  switched.useNoBuffer();
  EXPECT_EQ(switched.deliveries, std::vector<size_t>{2});
  switched << "cd";
  EXPECT_EQ(switched.deliveries, (std::vector<size_t>{2, 2}));
}

// INT64_MIN is printed in full, although its magnitude does not fit in int64_t.
TEST(OutStreamTest, Numbers) {
  EXPECT_EQ(writeWith([](OutStream &s) {
              s << int64_t(-42) << ' ' << uint64_t(UINT64_MAX) << ' '
                << int64_t(INT64_MIN) << ' ' << 0;
            }),
            "-42 18446744073709551615 -9223372036854775808 0");
  EXPECT_EQ(writeWith([](OutStream &s) {
              // writeHex writes lowercase digits with no prefix. writePointer always writes 0x
              // without padding, including for null.
              s.writeHex(0);
              s << ' ';
              s.writeHex(0xDEADbeefULL);
              s << ' ';
              s.writePointer(nullptr);
              s << ' ';
              s.writePointer(reinterpret_cast<const void *>(0x1f));
            }),
            "0 deadbeef 0x0 0x1f");
  EXPECT_EQ(writeWith([](OutStream &s) {
              // writeNumber pads on the left up to the width and does not cut longer numbers.
              // indent(3) writes three spaces.
              s.writeNumber(-42, 6);
              s << '|';
              s.writeNumber(123456, 3);
              s << '|';
              s.indent(3);
              s << '|';
            }),
            "   -42|123456|   |");
}

TEST(OutStreamTest, HexNumbers) {
  struct Case {
    uint64_t value;
    unsigned width;
    bool upper, prefix;
    const char *expected;
  };
  const Case cases[] = {
      {255, 6, false, true, "0x00ff"}, {255, 0, true, false, "FF"},
      {0, 0, false, false, "0"},       {0, 0, false, true, "0x0"},
      {0xABC, 2, true, true, "0xABC"}, {1, 5, false, false, "00001"},
  };
  // The width counts the prefix: 255 at width 6 gives 0x plus four digits, and a width that is too
  // small is ignored. At the 128 cap, 1 with prefix is 2 + 125 + 1 characters.
  for (const Case &c : cases)
    EXPECT_EQ(writeWith([&](OutStream &s) {
                s.writeHexNumber(c.value, c.width, c.upper, c.prefix);
              }),
              c.expected)
        << c.value << " width " << c.width;
  // The width is capped at 128 characters.
  EXPECT_EQ(
      writeWith([](OutStream &s) { s.writeHexNumber(1, 500, false, true); }),
      "0x" + std::string(125, '0') + "1");
}

TEST(OutStreamTest, Justification) {
  struct Case {
    unsigned width;
    Justify how;
    const char *expected;
  };
  const Case cases[] = {
      {9, Justify::Left, "hello    "},   {9, Justify::Right, "    hello"},
      {9, Justify::Center, "  hello  "}, {8, Justify::Center, " hello  "},
      {3, Justify::Center, "hello"},     {5, Justify::Right, "hello"},
  };
  // Centring puts the extra space on the right, so 8 - 5 = 3 gives one space before and two after.
  // A width below the text length writes the text unchanged.
  for (const Case &c : cases)
    EXPECT_EQ(writeWith([&](OutStream &s) {
                s.writeJustified("hello", c.width, c.how);
              }),
              c.expected);
}

TEST(OutStreamTest, Escapes) {
  // A tab gets its backslash letter, while other non-printable bytes become three-digit octal:
  // 0xff gives \377, NUL gives \000 and 0x7f gives \177.
  EXPECT_EQ(writeWith([](OutStream &s) {
              s.writeWithEscapes("\t\xff"
                                 "a");
            }),
            "\\t\\377a");
  EXPECT_EQ(writeWith([](OutStream &s) {
              // The explicit length keeps the embedded NUL, and the escaped output shows that
              // backslash, newline and double quote are escaped while ~ is kept.
              s.writeWithEscapes(std::string_view("\\\n\"~\x01\0\x7f", 7));
            }),
            "\\\\\\n\\\"~\\001\\000\\177");
}

TEST(OutStreamTest, FormatFitsOrRetries) {
  EXPECT_EQ(writeWith([](OutStream &s) { s.format("%d-%s", 7, "x"); }), "7-x");
  std::string longText(1000, 'q');
  EXPECT_EQ(
      writeWith([&](OutStream &s) { s.format("<%s>", longText.c_str()); }),
      "<" + longText + ">");

  // Direct formatting into the buffer, and the retry when it does not fit.
  RecordingStream stream(64);
  stream << "0123456789";
  stream.format("%05d", 42);
  stream.format("%s", longText.c_str());
  stream.flush();
  EXPECT_EQ(stream.delivered, "0123456789"
                              "00042" +
                                  longText);
}

TEST(OutStreamTest, ColorEscapesOnlyWhenEnabled) {
  std::string text;
  StringOutStream stream(text);
  // Until allowColors(true) the color calls write nothing. Each call returns the stream, so they
  // chain.
  stream.setColor(TermColor::Red, true).clearColor().invertColor();
  EXPECT_EQ(text, "");

  stream.allowColors(true);
  // Once colors are allowed, each call appends one escape sequence in call order.
  stream.setColor(TermColor::Red, true);
  stream.setColor(TermColor::Green);
  stream.setColor(TermColor::Blue, false, true);
  stream.setColor(TermColor::SavedColor, false, true);
  stream.clearColor();
  stream.invertColor();
  EXPECT_EQ(text, "\x1b[0;1;31m\x1b[0;32m\x1b[0;44m\x1b[1m\x1b[0m\x1b[7m");
}

class ColorScopeTest : public ::testing::Test {
protected:
  // Cases change the global color option, so it is set back to Unset after every test.
  void TearDown() override { setColorOptionState(ColorOptionState::Unset); }
};

// ForceColors and NoColors override the option. AutoColors follows the option when it is set; when
// unset it falls back to the stream's own support, which a string stream lacks. The scope writes
// its color at the start and a reset at its end.
TEST_F(ColorScopeTest, ModesAndOption) {
  struct Case {
    ColorMode mode;
    ColorOptionState option;
    bool expectColors;
  };
  const Case cases[] = {
      {ColorMode::ForceColors, ColorOptionState::Off, true},
      {ColorMode::NoColors, ColorOptionState::On, false},
      // A string stream never supports colors by itself.
      {ColorMode::AutoColors, ColorOptionState::Unset, false},
      {ColorMode::AutoColors, ColorOptionState::On, true},
      {ColorMode::AutoColors, ColorOptionState::Off, false},
  };
  for (const Case &c : cases) {
    setColorOptionState(c.option);
    std::string text;
    StringOutStream stream(text);
    stream.allowColors(true);
    {
      ColorScope scope(stream, TermColor::Yellow, true, false, c.mode);
      EXPECT_EQ(scope.colorsOn(), c.expectColors);
      scope << "warn";
    }
    EXPECT_EQ(text, c.expectColors ? "\x1b[0;1;33mwarn\x1b[0m" : "warn")
        << int(c.mode) << " " << int(c.option);
  }
}

// The forced scope reports colorsOn(), but this stream never called allowColors(true), so no
// escapes are written.
TEST_F(ColorScopeTest, DisabledStreamIgnoresForcedScope) {
  std::string text;
  StringOutStream stream(text);
  {
    ColorScope scope(stream, TermColor::Cyan, false, false,
                     ColorMode::ForceColors);
    EXPECT_TRUE(scope.colorsOn());
    stream << "plain";
  }
  EXPECT_EQ(text, "plain");
}

// clear() writes a reset inside the scope, and the end of the scope writes another one.
TEST_F(ColorScopeTest, ClearThenCloseResetsTwice) {
  std::string text;
  StringOutStream stream(text);
  stream.allowColors(true);
  {
    ColorScope scope(stream, TermColor::SavedColor, true, false,
                     ColorMode::ForceColors);
    stream << "a";
    scope.clear();
    stream << "b";
  }
  EXPECT_EQ(text, "\x1b[1ma\x1b[0mb\x1b[0m");
}

// tell() includes the text already in the string, 4 + 3 = 7. reserveExtra(100) reserves beyond the
// current size, at least 104.
TEST(StringOutStreamTest, AppendsAndTells) {
  std::string text = "pre:";
  StringOutStream stream(text);
  stream.reserveExtra(100);
  EXPECT_GE(text.capacity(), 104u);
  stream << "abc";
  EXPECT_EQ(text, "pre:abc");
  EXPECT_EQ(stream.tell(), 7u);
  EXPECT_FALSE(stream.colorsEnabled());
}

// A temporary file that is removed at the end of the test.
struct TempFile {
  std::string path;
  int fd;
  TempFile() {
    char name[] = "/tmp/trovex-outstream-XXXXXX";
    fd = mkstemp(name);
    path = name;
  }
  ~TempFile() {
    ::close(fd);
    ::unlink(path.c_str());
  }
  // Reopening by path reads from the start, whatever the offset of fd.
  std::string contents() const {
    std::string text;
    char chunk[4096];
    int in = ::open(path.c_str(), O_RDONLY);
    for (ssize_t n; (n = ::read(in, chunk, sizeof(chunk))) > 0;)
      text.append(chunk, size_t(n));
    ::close(in);
    return text;
  }
};

TEST(FdOutStreamTest, SeekableFileStartsAtCurrentOffset) {
  TempFile file;
  ASSERT_GE(file.fd, 0);
  ASSERT_EQ(::write(file.fd, "12345", 5), 5);
  // dup gives the stream its own descriptor to close, while file.fd stays open for TempFile.
  int fd = ::dup(file.fd);
  {
    // The stream starts at the descriptor's current offset, 5 after "12345". It reports colors
    // enabled even though the file is not a terminal and does not support them.
    FdOutStream stream(fd, true);
    EXPECT_TRUE(stream.seekable());
    EXPECT_TRUE(stream.colorsEnabled());
    EXPECT_FALSE(stream.toTerminal());
    EXPECT_FALSE(stream.supportsColors());
    EXPECT_EQ(stream.tell(), 5u);
    stream << "abc";
    EXPECT_EQ(stream.tell(), 8u);
  }
  // Destroying the stream at the end of the block delivered "abc" after the earlier bytes.
  EXPECT_EQ(file.contents(), "12345abc");
  // The stream closed its descriptor.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// A pipe cannot seek, so tell() starts at 0 and counts the bytes written.
TEST(FdOutStreamTest, PipeIsNotSeekable) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    FdOutStream stream(fds[1], true, true);
    EXPECT_FALSE(stream.seekable());
    EXPECT_EQ(stream.tell(), 0u);
    stream << "xy";
    EXPECT_EQ(stream.tell(), 2u);
  }
  char buffer[8];
  // The two bytes reached the pipe when the stream was destroyed at the end of the block.
  EXPECT_EQ(::read(fds[0], buffer, sizeof(buffer)), 2);
  ::close(fds[0]);
}

// With a negative descriptor, writes are discarded, no error is recorded and colors are off.
TEST(FdOutStreamTest, NegativeDescriptorWritesNowhere) {
  FdOutStream stream(-1, true);
  EXPECT_FALSE(stream.colorsEnabled());
  stream << "lost";
  stream.flush();
  EXPECT_FALSE(stream.error());
}

// The write end is non-blocking and 1 << 20 bytes is far more than a pipe usually holds, so writes
// can fail with EAGAIN. The stream is expected to retry until every byte is written. The reader
// drains the pipe meanwhile.
TEST(FdOutStreamTest, WouldBlockIsRetried) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const size_t total = 1 << 20;
  std::string received;
  std::thread reader([&] {
    char chunk[8192];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof(chunk))) > 0;)
      received.append(chunk, size_t(n));
  });
  {
    FdOutStream stream(fds[1], true, true);
    std::string data(total, 'w');
    stream << data;
    EXPECT_FALSE(stream.error());
  }
  // The reader's loop ends only when read returns 0, after the stream's destruction closed the
  // write end, so the join must come after the block.
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(received.size(), total);
}

// Writing to a descriptor opened read-only fails with EBADF, and the stream records it in error().
TEST(FdOutStreamTest, WriteFailureIsRecorded) {
  TempFile file;
  int readOnly = ::open(file.path.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  FdOutStream stream(readOnly, true, true);
  stream << "x";
  EXPECT_EQ(stream.error(), std::error_code(EBADF, std::system_category()));
  // A failure already dealt with is not reported again at destruction.
  stream.clearError();
}

// An error that is never cleared ends the program when the stream is destroyed, and the message
// includes the system error text.
TEST(FdOutStreamDeathTest, FailureEndsProgramAtDestruction) {
  EXPECT_DEATH(
      {
        TempFile file;
        int readOnly = ::open(file.path.c_str(), O_RDONLY);
        FdOutStream stream(readOnly, true, true);
        stream << "x";
      },
      "ZORVAN ERROR: IO failure on output stream: Bad file descriptor");
}

// Writes to /dev/full fail with "No space left on device". dup2 puts it on descriptor 1, the
// standard output stream's descriptor. The failure is expected to be reported when std::exit runs,
// since the write itself did not end the program.
TEST(FdOutStreamDeathTest, FullDiskOnStandardOutputEndsAtExit) {
  if (::access("/dev/full", W_OK) != 0)
    GTEST_SKIP() << "no /dev/full";
  EXPECT_DEATH(
      {
        int full = ::open("/dev/full", O_WRONLY);
        if (full < 0)
          std::abort();
        ::dup2(full, 1);
        standardOutput() << "some output";
        std::exit(0);
      },
      "IO failure on output stream: No space left on device");
}

// Each standard stream is one instance, on descriptors 1 and 2.
TEST(StandardStreamsTest, MadeOnce) {
  EXPECT_EQ(&standardOutput(), &standardOutput());
  EXPECT_EQ(&standardError(), &standardError());
  EXPECT_EQ(standardOutput().fd(), 1);
  EXPECT_EQ(standardError().fd(), 2);
}

} // namespace
} // namespace trovex

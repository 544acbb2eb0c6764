// Tests of file loading: the map-or-read decision, terminators, streams,
// standard input and error codes.
#include "support/system/TextBuffer.h"

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace trovex {
namespace {

// Adds nothing to TempFolderTest; the tests use its writeFile, directory_ and created_ to place
// files.
class TextBufferTest : public TempFolderTest {};

// On a failed load this records a non-fatal failure and returns null, so each caller asserts on
// the pointer before using it.
std::unique_ptr<TextBuffer> load(std::string_view path) {
  auto result = loadFileOrStdin(path);
  EXPECT_TRUE(result.ok());
  if (!result)
    return nullptr;
  return std::move(*result);
}

// A text of size bytes with a recognizable pattern.
std::string bytesOfSize(size_t size) {
  // The letters cycle a to z, so 28 bytes give "abc…zab"; a truncated or shifted copy then differs
  // from the original.
  std::string text(size, 'a');
  for (size_t i = 0; i < size; ++i)
    text[i] = char('a' + i % 26);
  return text;
}

TEST_F(TextBufferTest, EmptyFileIsEmptyTextWithTerminator) {
  auto buffer = load(writeFile("empty", ""));
  ASSERT_TRUE(buffer);
  // An empty file gives start equal to end, yet end still points at a NUL.
  EXPECT_EQ(buffer->start(), buffer->end());
  EXPECT_EQ(*buffer->end(), '\0');
  EXPECT_EQ(buffer->kind(), TextBuffer::Kind::Heap);
}

TEST_F(TextBufferTest, MapOrReadDecision) {
  // The expected kinds below are for 4096-byte pages; on other page sizes the test stops here.
  ASSERT_EQ(::sysconf(_SC_PAGESIZE), 4096);
  struct Case {
    size_t size;
    TextBuffer::Kind kind;
  };
  // By this table, exact page multiples (16384 is four pages, 32768 is eight) come back Heap even
  // above 16384, while one byte more (16385, 32769) is Mapped.
  const Case cases[] = {
      {16383, TextBuffer::Kind::Heap},   {16384, TextBuffer::Kind::Heap},
      {16385, TextBuffer::Kind::Mapped}, {32768, TextBuffer::Kind::Heap},
      {32769, TextBuffer::Kind::Mapped}, {100, TextBuffer::Kind::Heap},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = bytesOfSize(c.size);
    const std::string path = writeFile("size" + std::to_string(c.size), bytes);
    auto buffer = load(path);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->kind(), c.kind);
    EXPECT_EQ(buffer->text(), bytes);
    EXPECT_EQ(*buffer->end(), '\0');
    EXPECT_EQ(buffer->name(), path);
  }
}

TEST_F(TextBufferTest, WritableLoadingChangesMemoryNotTheFile) {
  // A copy-on-write mapping, and a large text read into large pages.
  struct Case {
    size_t size;
    TextBuffer::Kind kind;
  };
  // The second size is read into memory, not mapped, even though writable is asked for.
  const Case cases[] = {{20000, TextBuffer::Kind::Mapped},
                        {kLargeReadThreshold + 3, TextBuffer::Kind::Heap}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = bytesOfSize(c.size);
    const std::string path = writeFile("writable", bytes);
    auto readOnly = load(path);
    ASSERT_TRUE(readOnly);
    // A read-only load of the same file offers no writable start.
    EXPECT_EQ(readOnly->writableStart(), nullptr);

    auto result = loadFileOrStdin(path, /*writable=*/true);
    ASSERT_TRUE(result.ok());
    std::unique_ptr<TextBuffer> buffer = std::move(*result);
    EXPECT_EQ(buffer->kind(), c.kind);
    EXPECT_EQ(buffer->text(), bytes);
    EXPECT_EQ(*buffer->end(), '\0');
    char *start = buffer->writableStart();
    ASSERT_EQ(start, buffer->start());
    // Both the first and the last byte are changed, then the buffer is dropped before the file is
    // loaded again.
    start[0] = '#';
    start[c.size - 1] = '#';
    EXPECT_EQ(buffer->text().front(), '#');
    buffer.reset();
    // The file and a fresh load still hold the original bytes.
    EXPECT_EQ(load(path)->text(), bytes);
  }

  // Read texts are the caller's own memory and may always be changed.
  auto small = load(writeFile("small", "abc"));
  // The three-byte text is read, so its writable start is its start even without the writable
  // flag.
  EXPECT_EQ(small->writableStart(), small->start());
}

TEST_F(TextBufferTest, TerminatorAndChangeFlags) {
  const std::string exact = writeFile("exact", bytesOfSize(32768));
  const std::string odd = writeFile("odd", bytesOfSize(20000));
  struct Case {
    const std::string *path;
    bool terminatorRequired;
    bool mayChange;
    TextBuffer::Kind kind;
  };
  // Per this table, the page-multiple file maps whatever mayChange says when no terminator is
  // required; the 20000-byte file with a terminator required goes to Heap only when it may change.
  const Case cases[] = {
      {&exact, false, false, TextBuffer::Kind::Mapped},
      {&exact, false, true, TextBuffer::Kind::Mapped},
      {&odd, true, true, TextBuffer::Kind::Heap},
      {&odd, true, false, TextBuffer::Kind::Mapped},
  };
  for (const Case &c : cases) {
    auto result = loadFile(*c.path, c.terminatorRequired, c.mayChange);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ((*result)->kind(), c.kind);
    EXPECT_EQ((*result)->size(), c.path == &exact ? 32768u : 20000u);
  }
}

TEST_F(TextBufferTest, ReadWithGivenSizePadsAShorterFile) {
  const std::string path = writeFile("short", "abc");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The given size of 6 exceeds the 3-byte file, so the text is "abc" followed by three NULs,
  // under the given name rather than the path.
  auto result = loadOpenFile(fd, "short", uint64_t(6));
  ::close(fd);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ((*result)->text(), std::string("abc\0\0\0", 6));
  EXPECT_EQ((*result)->name(), "short");

  // The same for a text read writable into large pages.
  const int again = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(again, 0);
  // Here the given size reaches kLargeReadThreshold, so all but the first three bytes are NUL.
  auto large = loadOpenFile(again, "short", uint64_t(kLargeReadThreshold),
                            /*terminatorRequired=*/true, /*mayChange=*/false,
                            /*writable=*/true);
  ::close(again);
  ASSERT_TRUE(large.ok());
  std::string expected(kLargeReadThreshold, '\0');
  expected.replace(0, 3, "abc");
  EXPECT_EQ((*large)->text(), expected);
}

TEST_F(TextBufferTest, MissingFileGivesTheOpenError) {
  // The failure is a System error carrying the open call's code for a missing file.
  auto result = loadFileOrStdin(directory_ + "/missing");
  ASSERT_FALSE(result.ok());
  ErrorValue error = result.takeError();
  EXPECT_EQ(error.kind(), ErrorKind::System);
  EXPECT_EQ(codeOfError(std::move(error)),
            std::errc::no_such_file_or_directory);
}

TEST_F(TextBufferTest, DirectoryReadFails) {
  auto result = loadFile(directory_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(codeOfError(result.takeError()), std::errc::is_a_directory);
}

TEST_F(TextBufferTest, FifoIsReadAsAStream) {
  const std::string path = directory_ + "/fifo";
  // The fifo's path is pushed onto created_ with the fixture's other files.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  created_.push_back(path);
  const std::string bytes = bytesOfSize(40000);
  // Opening a fifo for writing waits for a reader, so the writer runs on its own thread while load
  // reads; 40000 bytes go as five 7000-byte pieces and one of 5000.
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    for (size_t done = 0; done < bytes.size(); done += 7000) {
      const size_t piece = std::min<size_t>(7000, bytes.size() - done);
      EXPECT_EQ(::write(fd, bytes.data() + done, piece), ssize_t(piece));
    }
    ::close(fd);
  });
  auto buffer = load(path);
  writer.join();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->kind(), TextBuffer::Kind::Heap);
  EXPECT_EQ(buffer->text(), bytes);
  EXPECT_EQ(*buffer->end(), '\0');
}

TEST_F(TextBufferTest, StandardInputDeliveredInPieces) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // Descriptor 0 is saved, replaced by the pipe's read end, and that end's own descriptor closed.
  // The end of input then comes only when the writer closes its end.
  const int savedInput = ::dup(0);
  ASSERT_GE(::dup2(pipeFds[0], 0), 0);
  ::close(pipeFds[0]);
  const std::string bytes = bytesOfSize(50000);
  // Four pieces of 12345 (49380 bytes) and one of 620, with a pause after each, so the reads see
  // the input in parts.
  std::thread writer([&] {
    for (size_t done = 0; done < bytes.size(); done += 12345) {
      const size_t piece = std::min<size_t>(12345, bytes.size() - done);
      EXPECT_EQ(::write(pipeFds[1], bytes.data() + done, piece),
                ssize_t(piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(pipeFds[1]);
  });
  // "-" names standard input, which is reported under the name "<stdin>".
  auto buffer = load("-");
  writer.join();
  ::dup2(savedInput, 0);
  ::close(savedInput);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->name(), "<stdin>");
  EXPECT_EQ(buffer->text(), bytes);
  EXPECT_EQ(*buffer->end(), '\0');
}

TEST(TextBufferMemoryTest, CopyTextAndViewText) {
  const std::string name(100, 'n');
  auto copy = copyText("hello", name);
  EXPECT_EQ(copy->kind(), TextBuffer::Kind::Heap);
  EXPECT_EQ(copy->text(), "hello");
  EXPECT_EQ(copy->name(), name);
  EXPECT_EQ(*copy->end(), '\0');
  // The copy's text starts on a 16-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->start()) % 16, 0u);

  const char memory[] = "view me";
  // A view of the first four bytes points into the caller's array; only those four are its text.
  auto view = viewText(std::string_view(memory, 4), "command line");
  EXPECT_EQ(view->kind(), TextBuffer::Kind::View);
  EXPECT_EQ(view->start(), memory);
  EXPECT_EQ(view->text(), "view");
  EXPECT_EQ(view->name(), "command line");

  auto empty = copyText("", "");
  EXPECT_EQ(empty->size(), 0u);
  // Copying an empty text still yields a NUL at its start.
  EXPECT_EQ(*empty->start(), '\0');
}

} // namespace
} // namespace trovex

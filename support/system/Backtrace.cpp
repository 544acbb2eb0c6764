// Stack traces of the current thread: the symbolized form, made by the
// outside symbolizer program from a list of module offsets, and the
// unsymbolized form made from the loaded objects' own symbol tables.
//
// The program path and the disable flag are process-wide settings written at
// start-up (or by option parsing) and read while a crash is reported. The
// symbolizer's temporary files live only for one printBacktrace call.
#include "support/system/Backtrace.h"

#include "support/output/FormatText.h"
#include "support/output/OutStream.h"
#include "support/system/InterruptCleanups.h"
#include "support/system/Program.h"
#include "support/system/Terminal.h"
#include "support/system/TextBuffer.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace trovex {

namespace {

constexpr int kMaxFrames = 256;
constexpr std::string_view kSymbolizerName = "zorvan-symbolizer";

std::string &programPathStorage() {
  static std::string path;
  return path;
}

std::atomic<bool> symbolizationDisabled{false};

bool fileExists(const std::string &path) {
  struct stat status;
  return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

// The part of a path after its last "/", or the whole path.
std::string_view fileNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The running executable's path as the system reports it.
std::string runningExecutablePath() {
  if (const char *name =
          reinterpret_cast<const char *>(::getauxval(AT_EXECFN))) {
    std::string path(name);
    if (fileExists(path))
      return path;
  }
  char buffer[PATH_MAX];
  ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (size > 0)
    return std::string(buffer, size_t(size));
  return std::string();
}

// The symbolizer to run, or nothing.
std::optional<std::string> locateSymbolizer(const std::string &programPath) {
  Result<std::string> found = errorFromCode(
      std::make_error_code(std::errc::no_such_file_or_directory));
  if (const char *chosen = ::getenv("ZORVAN_SYMBOLIZER_PATH")) {
    found = findProgram(chosen);
  } else {
    size_t slash = programPath.rfind('/');
    if (slash != std::string::npos) {
      std::string directory[] = {programPath.substr(0, slash)};
      found = findProgram(kSymbolizerName, std::span<const std::string>(directory));
    }
  }
  if (!found) {
    discardError(found.takeError());
    found = findProgram(kSymbolizerName);
  }
  if (!found) {
    discardError(found.takeError());
    return std::nullopt;
  }
  return std::move(found.value());
}

// Where one return address lies: its module name (empty when no loaded
// object holds it) and its offset from that object's base.
struct PlacedAddress {
  std::string module;
  uintptr_t offset = 0;
};

struct PlacementWalk {
  const void *const *addresses;
  size_t count;
  std::vector<PlacedAddress> *placed;
  const std::string *mainName;
  bool first = true;
};

int placeInObject(struct dl_phdr_info *info, size_t, void *data) {
  PlacementWalk &walk = *static_cast<PlacementWalk *>(data);
  bool isMain = walk.first;
  walk.first = false;
  const char *name = isMain ? walk.mainName->c_str() : info->dlpi_name;
  if (!name || !*name)
    return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD)
      continue;
    uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    uintptr_t end = begin + segment.p_memsz;
    for (size_t a = 0; a < walk.count; ++a) {
      PlacedAddress &place = (*walk.placed)[a];
      uintptr_t value = uintptr_t(walk.addresses[a]);
      if (!place.module.empty() || value < begin || value >= end)
        continue;
      place.module = name;
      place.offset = value - info->dlpi_addr;
    }
  }
  return 0;
}

// The system temporary directory: TMPDIR, TMP, TEMP or TEMPDIR, the first
// one set, else "/tmp".
std::string temporaryDirectory() {
  for (const char *variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char *value = ::getenv(variable);
    if (value && *value)
      return value;
  }
  return "/tmp";
}

// Creates a new file "<dir>/<prefix>-xxxxxx" (six random lower-case hex
// digits) with mode 0600 and returns its open descriptor; the path is stored
// in path. A name that already exists is never reused. Returns -1 on failure.
int createTemporaryFile(std::string_view prefix, std::string &path) {
  std::string directory = temporaryDirectory();
  for (int attempt = 0; attempt < 128; ++attempt) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%06x",
                  unsigned(randomNumber() & 0xffffff));
    path = directory + "/" + std::string(prefix) + "-" + suffix;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    0600);
    if (fd >= 0)
      return fd;
    if (errno != EEXIST && errno != EINTR)
      break;
  }
  path.clear();
  return -1;
}

// Removes the files it names when it goes out of scope, whatever happened.
// Meanwhile they are registered with the interrupt clean-ups, so a fatal
// error or an interrupt during the symbolizer run removes them too.
class TemporaryFiles {
public:
  TemporaryFiles() = default;
  TemporaryFiles(const TemporaryFiles &) = delete;
  TemporaryFiles &operator=(const TemporaryFiles &) = delete;
  ~TemporaryFiles() {
    for (const std::string &path : paths_) {
      ::unlink(path.c_str());
      removeInterruptCleanupFile(path.c_str());
    }
  }
  void add(const std::string &path) {
    paths_.push_back(path);
    // A full clean-up table only loses the removal on interrupt; the files
    // are still removed here.
    (void)addInterruptCleanupFile(path.c_str());
  }

private:
  std::vector<std::string> paths_;
};

// Returns true on failure.
[[nodiscard]] bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return true;
    }
    bytes.remove_prefix(size_t(written));
  }
  return false;
}

void writeHexAddress(OutStream &stream, uintptr_t value) {
  stream.writeHexNumber(uint64_t(value), 18, /*upper=*/false,
                        /*prefix=*/true);
}

// Prints the trace made by the outside symbolizer. Returns true on success;
// a failure before the trace itself starts has printed nothing.
bool printSymbolizedTrace(OutStream &stream, void *const *addresses,
                          int count, int depth) {
  if (symbolizationDisabled.load() || ::getenv("ZORVAN_DISABLE_SYMBOLIZATION"))
    return false;
  const std::string &programPath = programPathStorage();
  if (programPath.find(kSymbolizerName) != std::string::npos)
    return false;
  std::optional<std::string> symbolizer = locateSymbolizer(programPath);
  if (!symbolizer)
    return false;

  std::string mainName =
      fileExists(programPath) ? programPath : runningExecutablePath();
  // Only the first depth addresses take part.
  if (depth < count)
    count = depth;
  std::vector<PlacedAddress> placed(static_cast<size_t>(count));
  PlacementWalk walk{addresses, size_t(count), &placed, &mainName};
  ::dl_iterate_phdr(placeInObject, &walk);

  TemporaryFiles cleanup;
  std::string inputPath, outputPath;
  int inputFd = createTemporaryFile("symbolizer-input", inputPath);
  if (inputFd < 0)
    return false;
  cleanup.add(inputPath);
  // The output file is made here as well, new and private, so the
  // symbolizer's output cannot be sent through a file someone else planted
  // under the chosen name.
  int outputFd = createTemporaryFile("symbolizer-output", outputPath);
  if (outputFd < 0) {
    ::close(inputFd);
    return false;
  }
  cleanup.add(outputPath);
  ::close(outputFd);

  std::string request;
  {
    StringOutStream requestStream(request);
    for (const PlacedAddress &place : placed) {
      if (place.module.empty())
        continue;
      requestStream << place.module << " 0x";
      requestStream.writeHex(uint64_t(place.offset));
      requestStream << "\n";
    }
  }
  bool writeFailed = writeAll(inputFd, request);
  ::close(inputFd);
  if (writeFailed)
    return false;

  const std::string arguments[] = {std::string(kSymbolizerName),
                                   "--functions=linkage", "--inlining",
                                   "--demangle"};
  const std::optional<std::string> redirects[] = {inputPath, outputPath,
                                                  std::string("/dev/null")};
  if (runProgramAndWait(*symbolizer, arguments, std::nullopt, redirects) != 0)
    return false;

  Result<std::unique_ptr<TextBuffer>> output = loadFile(outputPath);
  if (!output) {
    discardError(output.takeError());
    return false;
  }
  std::vector<std::string_view> lines;
  std::string_view text = output.value()->text();
  while (true) {
    size_t newline = text.find('\n');
    lines.push_back(text.substr(0, newline));
    if (newline == std::string_view::npos)
      break;
    text.remove_prefix(newline + 1);
  }

  unsigned width = unsigned(std::log10(double(depth))) + 2;
  size_t cursor = 0;
  int frame = 0;
  auto header = [&](uintptr_t address) {
    stream.writeJustified(formatText("#{0}", frame++).str(), width,
                          Justify::Right);
    stream << " ";
    writeHexAddress(stream, address);
    stream << " ";
  };
  for (int a = 0; a < count; ++a) {
    const PlacedAddress &place = placed[size_t(a)];
    uintptr_t address = uintptr_t(addresses[a]);
    if (place.module.empty()) {
      header(address);
      stream << "\n";
      continue;
    }
    while (true) {
      if (cursor >= lines.size())
        return false;
      std::string_view function = lines[cursor++];
      if (function.empty())
        break;
      if (cursor >= lines.size())
        return false;
      std::string_view location = lines[cursor++];
      header(address);
      if (!function.starts_with("??"))
        stream << function << " ";
      if (!location.starts_with("??")) {
        stream << location;
      } else {
        stream << "(" << place.module << "+0x";
        stream.writeHex(uint64_t(place.offset));
        stream << ")";
      }
      stream << "\n";
    }
  }
  return true;
}

// Prints the trace from the loaded objects' symbol tables.
void printUnsymbolizedTrace(OutStream &stream, void *const *addresses,
                            int count) {
  struct Frame {
    std::string module;
    const char *symbol = nullptr;
    uintptr_t symbolStart = 0;
  };
  std::vector<Frame> frames(static_cast<size_t>(count));
  // A statically linked program has no dynamic symbol table for dladdr:
  // its addresses are at least named by the object that holds them.
  std::string mainName = runningExecutablePath();
  std::vector<PlacedAddress> placed(static_cast<size_t>(count));
  PlacementWalk walk{addresses, size_t(count), &placed, &mainName};
  ::dl_iterate_phdr(placeInObject, &walk);
  size_t width = 0;
  for (int i = 0; i < count; ++i) {
    Dl_info info;
    if (::dladdr(addresses[i], &info) == 0) {
      Frame &frame = frames[size_t(i)];
      if (!placed[size_t(i)].module.empty())
        frame.module = std::string(fileNameOf(placed[size_t(i)].module));
      if (frame.module.size() > width)
        width = frame.module.size();
      continue;
    }
    Frame &frame = frames[size_t(i)];
    if (info.dli_fname)
      frame.module = std::string(fileNameOf(info.dli_fname));
    if (info.dli_sname) {
      frame.symbol = info.dli_sname;
      frame.symbolStart = uintptr_t(info.dli_saddr);
    }
    if (frame.module.size() > width)
      width = frame.module.size();
  }
  for (int i = 0; i < count; ++i) {
    const Frame &frame = frames[size_t(i)];
    uintptr_t address = uintptr_t(addresses[i]);
    stream.format("%-2d", i);
    stream << " ";
    stream.writeJustified(frame.module, unsigned(width), Justify::Left);
    stream << " ";
    writeHexAddress(stream, address);
    if (frame.symbol) {
      stream << " ";
      int status = 0;
      char *demangled =
          abi::__cxa_demangle(frame.symbol, nullptr, nullptr, &status);
      stream << (status == 0 && demangled ? demangled : frame.symbol);
      std::free(demangled);
      stream << " + " << uint64_t(address - frame.symbolStart);
    }
    stream << "\n";
  }
}

} // namespace

void setBacktraceProgramPath(std::string_view path) {
  programPathStorage().assign(path);
}

void setBacktraceSymbolizationDisabled(bool disabled) {
  symbolizationDisabled.store(disabled);
}

void printBacktrace(OutStream &stream, int depth) {
  void *addresses[kMaxFrames];
  int count = ::backtrace(addresses, kMaxFrames);
  if (count <= 0)
    return;
  if (printSymbolizedTrace(stream, addresses, count,
                           depth > 0 ? depth : count)) {
    stream.flush();
    return;
  }
  stream << "Stack dump without symbol names (ensure you have "
            "zorvan-symbolizer in your PATH or set the environment var "
            "`ZORVAN_SYMBOLIZER_PATH` to point to it):\n";
  printUnsymbolizedTrace(stream, addresses, count);
  stream.flush();
}

} // namespace trovex

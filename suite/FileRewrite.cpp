// Atomic file replacement and unified diffs of whole files.
#include "suite/FileRewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trovex::suite {

std::string writeFileAtomically(const std::string &path,
                                const std::string &bytes) {
  // The mode is read first, so a path that does not exist fails here, before any temporary file is
  // made; the function only replaces files that already exist.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return std::string("cannot read the mode of the file: ") +
           std::strerror(errno);
  // The temporary file sits in the same folder so that the rename stays on one file system. For
  // "dir/a.txt" the folder is "dir/" and temp is "dir/.a.txt.XXXXXX"; for "a.txt" the folder is
  // empty and temp is ".a.txt.XXXXXX" in the working directory.
  size_t slash = path.rfind('/');
  std::string folder =
      slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "." + name + ".XXXXXX";
  // mkstemp rewrites the X characters in place, so it needs a writable, nul-terminated copy of the
  // name.
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  int fd = ::mkstemp(templ.data());
  if (fd < 0)
    return std::string("cannot create a temporary file next to it: ") +
           std::strerror(errno);
  // From here temp holds the name mkstemp chose, so the later unlink and rename act on the real
  // file.
  temp.assign(templ.data());
  auto fail = [&](const char *what) {
    // errno is read before close and unlink, because either call could overwrite it.
    std::string reason = std::string(what) + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return reason;
  };
  size_t done = 0;
  // A write may take fewer bytes than asked for, so the loop resumes at done; an interrupted write
  // (EINTR) is retried.
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR)
        continue;
      return fail("cannot write the temporary file");
    }
    done += static_cast<size_t>(wrote);
  }
  // Masking with 07777 copies the permission, setuid, setgid and sticky bits and drops the
  // file-type bits of st_mode.
  if (::fchmod(fd, info.st_mode & 07777) != 0)
    return fail("cannot set the mode of the temporary file");
  // The data is flushed before the rename, so the name never points at contents that are not yet
  // on disk.
  if (::fsync(fd) != 0)
    return fail("cannot flush the temporary file");
  // A failed close must not go through fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    std::string reason =
        std::string("cannot close the temporary file: ") + std::strerror(errno);
    ::unlink(temp.c_str());
    return reason;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string reason =
        std::string("cannot rename the temporary file: ") + std::strerror(errno);
    ::unlink(temp.c_str());
    return reason;
  }
  return {};
}

bool readWholeFile(const std::string &path, std::string &bytes) {
  // On a read error bytes may already hold part of the file, because it is cleared only after open
  // succeeds.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bytes.clear();
  char buffer[65536];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      ::close(fd);
      return false;
    }
    if (got == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

namespace {

struct DiffLine {
  std::string_view text; // without its line feed
  bool hasBreak = true;
};

// "a\nb" gives {"a", break} and {"b", no break}; "a\n" gives one line with a break; an empty text
// gives no lines.
std::vector<DiffLine> splitLines(std::string_view bytes) {
  std::vector<DiffLine> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({bytes.substr(pos), false});
      break;
    }
    lines.push_back({bytes.substr(pos, nl - pos), true});
    pos = nl + 1;
  }
  return lines;
}

bool same(const DiffLine &a, const DiffLine &b) {
  // Lines whose text is the same but which differ in having a line feed count as different, so a
  // change to the final newline shows in the diff.
  return a.text == b.text && a.hasBreak == b.hasBreak;
}

enum class Op { Keep, Remove, Add };

// With uint32_t cells this limits the table to 128 MiB.
constexpr size_t kMaxTableCells = size_t(1) << 25;

// The edit script from a to b: a longest common subsequence of the lines
// between their common start and end (all removed and added when the table
// would be too large).
std::vector<std::pair<Op, size_t>> editScript(const std::vector<DiffLine> &a,
                                              const std::vector<DiffLine> &b) {
  size_t head = 0;
  while (head < a.size() && head < b.size() && same(a[head], b[head]))
    ++head;
  size_t tail = 0;
  // tail is bounded by what remains after head, so the common start and the common end never
  // overlap.
  while (tail < a.size() - head && tail < b.size() - head &&
         same(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
    ++tail;
  size_t rows = a.size() - head - tail, cols = b.size() - head - tail;
  std::vector<std::pair<Op, size_t>> script;
  for (size_t k = 0; k < head; ++k)
    script.push_back({Op::Keep, k});
  if ((rows + 1) * (cols + 1) <= kMaxTableCells) {
    std::vector<uint32_t> table((rows + 1) * (cols + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint32_t & {
      return table[i * (cols + 1) + j];
    };
    // at(i, j) is the length of a longest common subsequence of the middle parts from i and j on.
    // Row rows and column cols stay zero and end the recursion.
    for (size_t i = rows; i-- > 0;)
      for (size_t j = cols; j-- > 0;)
        at(i, j) = same(a[head + i], b[head + j])
                       ? at(i + 1, j + 1) + 1
                       : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < rows || j < cols) {
      if (i < rows && j < cols && same(a[head + i], b[head + j])) {
        script.push_back({Op::Keep, head + i});
        ++i;
        ++j;
      } else if (j == cols || (i < rows && at(i + 1, j) >= at(i, j + 1))) {
        script.push_back({Op::Remove, head + i});
        ++i;
      } else {
        script.push_back({Op::Add, head + j});
        ++j;
      }
    }
  } else {
    for (size_t i = 0; i < rows; ++i)
      script.push_back({Op::Remove, head + i});
    for (size_t j = 0; j < cols; ++j)
      script.push_back({Op::Add, head + j});
  }
  for (size_t k = tail; k > 0; --k)
    script.push_back({Op::Keep, a.size() - k});
  return script;
}

} // namespace

std::string unifiedDiff(const std::string &name, const std::string &oldBytes,
                        const std::string &newBytes) {
  if (oldBytes == newBytes)
    return {};
  std::vector<DiffLine> a = splitLines(oldBytes), b = splitLines(newBytes);
  std::vector<std::pair<Op, size_t>> script = editScript(a, b);
  constexpr size_t kContext = 3;
  std::string out = "--- a/" + name + "\n+++ b/" + name + "\n";
  // Old and new line numbers before each step of the script.
  std::vector<size_t> oldAt(script.size() + 1), newAt(script.size() + 1);
  for (size_t s = 0; s < script.size(); ++s) {
    // These are running counts. After the steps Keep, Remove, Add, oldAt is 0,1,2,2 and newAt is
    // 0,1,1,2.
    oldAt[s + 1] = oldAt[s] + (script[s].first != Op::Add);
    newAt[s + 1] = newAt[s] + (script[s].first != Op::Remove);
  }
  size_t s = 0;
  while (s < script.size()) {
    if (script[s].first == Op::Keep) {
      ++s;
      continue;
    }
    // A hunk: from kContext kept lines before the change to kContext kept
    // lines after the last change that is at most 2 * kContext kept lines
    // from the next.
    size_t start = s >= kContext ? s - kContext : 0;
    while (start < s && script[start].first != Op::Keep)
      ++start;
    size_t end = s;
    size_t keptRun = 0;
    // Changes with up to 2 * kContext kept lines between them join one hunk, because their
    // contexts would touch. Six kept lines in between merge the changes; the seventh breaks the
    // loop and ends the hunk.
    for (size_t t = s; t < script.size(); ++t) {
      if (script[t].first == Op::Keep) {
        if (++keptRun > 2 * kContext)
          break;
      } else {
        keptRun = 0;
        end = t + 1;
      }
    }
    end = std::min(script.size(), end + kContext);
    size_t oldCount = oldAt[end] - oldAt[start];
    size_t newCount = newAt[end] - newAt[start];
    auto range = [](size_t first, size_t count) {
      // The start is 1-based unless the range is empty. First 4 and count 3 give "5,3"; count 1
      // gives "5"; count 0 gives "4,0", which names the line after which the change goes.
      size_t shown = count == 0 ? first : first + 1;
      std::string r = std::to_string(shown);
      if (count != 1) {
        r += ',';
        r += std::to_string(count);
      }
      return r;
    };
    out += "@@ -" + range(oldAt[start], oldCount) + " +" +
           range(newAt[start], newCount) + " @@\n";
    for (size_t t = start; t < end; ++t) {
      const DiffLine &line =
          script[t].first == Op::Add ? b[script[t].second] : a[script[t].second];
      out += script[t].first == Op::Keep     ? ' '
             : script[t].first == Op::Remove ? '-'
                                             : '+';
      out += line.text;
      out += '\n';
      // A line without a line feed gets the standard marker, so the diff still shows that the
      // newline is missing.
      if (!line.hasBreak)
        out += "\\ No newline at end of file\n";
    }
    // The next search starts after the trailing context, which the loop above keeps clear of the
    // next change.
    s = end;
  }
  return out;
}

} // namespace trovex::suite

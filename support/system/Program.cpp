// Finding programs on the search path and running them to completion with
// posix_spawn.
//
// The argument and environment vectors handed to posix_spawn point into the
// caller's strings, which stay alive for the whole call.
#include "support/system/Program.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// The calling process's environment, handed to the child unchanged when no environment is given.
extern char **environ;

namespace trovex {

namespace {

// Attempts at starting a program while the spawn call is interrupted.
constexpr int kSpawnAttempts = 8;

// Stat follows symbolic links, so a link to a regular file counts. Access then checks read and
// execute permission with the real user and group ids.
bool isRunnableFile(const std::string &path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return false;
  return ::access(path.c_str(), R_OK | X_OK) == 0;
}

// Splits PATH at each colon and keeps only the non-empty pieces: "/bin::/usr/bin:" gives {"/bin",
// "/usr/bin"}. An unset PATH gives an empty list.
std::vector<std::string> searchPath() {
  std::vector<std::string> directories;
  const char *path = ::getenv("PATH");
  if (!path)
    return directories;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view piece = rest.substr(0, colon);
    if (!piece.empty())
      directories.emplace_back(piece);
    if (colon == std::string_view::npos)
      break;
    rest.remove_prefix(colon + 1);
  }
  return directories;
}

// Builds the null-terminated array posix_spawn expects. The pointers point into strings, so
// strings must outlive the result. The const_cast only satisfies posix_spawn's char * parameters.
std::vector<char *> pointerVector(std::span<const std::string> strings) {
  std::vector<char *> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string &text : strings)
    pointers.push_back(const_cast<char *>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Adds the redirections to actions. Returns true on failure.
[[nodiscard]] bool
addRedirections(posix_spawn_file_actions_t &actions,
                std::span<const std::optional<std::string>> redirects) {
  // Standard output's entry, if there is one, which standard error may duplicate below.
  const std::optional<std::string> *output =
      redirects.size() > 1 ? &redirects[1] : nullptr;
  for (size_t fd = 0; fd < redirects.size() && fd < 3; ++fd) {
    const std::optional<std::string> &target = redirects[fd];
    if (!target)
      continue;
    const char *path = target->empty() ? "/dev/null" : target->c_str();
    // Descriptor 1 is set up first because the loop goes upward, so a dup2 from 1 to 2 makes both
    // streams share one file offset. Two separate opens of the same path would each start writing
    // at offset 0 and overwrite each other.
    if (fd == 2 && output && *output && **output == *target) {
      if (posix_spawn_file_actions_adddup2(&actions, 1, 2) != 0)
        return true;
      continue;
    }
    int flags = fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT;
    if (posix_spawn_file_actions_addopen(&actions, int(fd), path, flags,
                                         0666) != 0)
      return true;
  }
  return false;
}

} // namespace

Result<std::string>
findProgram(std::string_view name,
            std::optional<std::span<const std::string>> directories) {
  if (name.find('/') != std::string_view::npos)
    return std::string(name);
  // fromPath owns the strings found on the search path, so the span list stays valid through the
  // loop.
  std::vector<std::string> fromPath;
  std::span<const std::string> list;
  if (directories) {
    list = *directories;
  } else {
    fromPath = searchPath();
    list = fromPath;
  }
  for (const std::string &directory : list) {
    if (directory.empty())
      continue;
    std::string candidate = directory + "/" + std::string(name);
    if (isRunnableFile(candidate))
      return candidate;
  }
  return errorFromCode(std::make_error_code(std::errc::no_such_file_or_directory));
}

int runProgramAndWait(std::string_view program,
                      std::span<const std::string> args,
                      std::optional<std::span<const std::string>> environment,
                      std::span<const std::optional<std::string>> redirects) {
  std::string path(program);
  // Checks existence only, so a missing program gives -1 without a spawn attempt.
  if (::access(path.c_str(), F_OK) != 0)
    return -1;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_t *actionsUsed = nullptr;
  // With no redirects, actionsUsed stays null and posix_spawn gets no file actions.
  if (!redirects.empty()) {
    if (posix_spawn_file_actions_init(&actions) != 0)
      return -1;
    actionsUsed = &actions;
    if (addRedirections(actions, redirects)) {
      posix_spawn_file_actions_destroy(&actions);
      return -1;
    }
  }

  std::vector<char *> argv = pointerVector(args);
  std::vector<char *> envp;
  if (environment)
    envp = pointerVector(*environment);
  char **envUsed = environment ? envp.data() : environ;

  pid_t child = 0;
  int spawnError = EINTR;
  // Retries only while the spawn reports EINTR, at most kSpawnAttempts times. Success or any other
  // error ends the loop at once.
  for (int attempt = 0; attempt < kSpawnAttempts && spawnError == EINTR;
       ++attempt)
    spawnError = posix_spawn(&child, path.c_str(), actionsUsed, nullptr,
                             argv.data(), envUsed);
  if (actionsUsed)
    posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0)
    return -1;

  int status = 0;
  // Keeps waiting through interruptions; any other waitpid error gives -1.
  while (::waitpid(child, &status, 0) == -1) {
    if (errno != EINTR)
      return -1;
  }
  if (WIFSIGNALED(status))
    return -2;
  if (!WIFEXITED(status))
    return -1;
  int code = WEXITSTATUS(status);
  // The shell's conventions: 127 is "not found", 126 "cannot be executed".
  if (code == 127 || code == 126)
    return -1;
  return code;
}

} // namespace trovex

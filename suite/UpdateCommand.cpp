// The update sub-command: reads its options, decides whether files are
// written (--check, --dry-run, the CI environment, --write), updates the
// files on up to -j threads and prints one line per file in the order the
// files were given, then the summary.
#include "suite/SuiteCommands.h"
#include "suite/SuiteOptions.h"
#include "suite/TestUpdater.h"
#include "support/output/OutStream.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trovex::suite {

namespace {

// CI set to anything but empty, "0" or "false" makes --check the default.
bool runningOnCi() {
  // An unset CI variable means the run is not on CI, and the function returns before copying the
  // value.
  const char *ci = std::getenv("CI");
  if (!ci)
    return false;
  // Only these exact spellings turn CI off; any other value, such as "no" or "1", counts as
  // running on CI.
  std::string value = ci;
  return !(value.empty() || value == "0" || value == "false" ||
           value == "FALSE" || value == "False");
}

} // namespace

// Exit status: 2 when no files are named or any file failed, 1 when checking and at least one file
// would change, otherwise 0.
int runUpdate() {
  using namespace trovex::suiteopt;
  std::vector<std::string> files(testFiles.begin(), testFiles.end());
  if (files.empty()) {
    standardError() << "trovex-suite: update: name the test files to update\n";
    return 2;
  }
  UpdateSettings settings;
  settings.labels.assign(labels.begin(), labels.end());
  settings.variables.assign(variables.begin(), variables.end());
  settings.ruleSets.assign(ruleSets.begin(), ruleSets.end());
  settings.defines.assign(defines.begin(), defines.end());
  settings.substitutions.assign(substitutions.begin(), substitutions.end());
  settings.timeoutSeconds = timeoutSeconds;
  settings.regenerateAll = mode == UpdateMode::All;
  settings.allowUnused = allowUnused;
  // --check always wins. On CI, check mode is the default unless --write or --dry-run is given.
  // For example, CI=1 with no flags gives check mode, so nothing is written.
  bool check = checkOnly || (runningOnCi() && !write && !dryRun);
  // Both check mode and dry run leave files untouched, but only dry run asks for diffs.
  settings.write = !check && !dryRun;
  settings.wantDiff = dryRun;

  unsigned threads = jobs;
  // A job count of 0 means one thread per hardware thread. The max guards against
  // hardware_concurrency reporting 0.
  if (threads == 0)
    threads = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than files. Since files is non-empty, this is at least 1.
  threads = std::min<unsigned>(threads, unsigned(files.size()));

  std::vector<UpdateReport> reports(files.size());
  // Indexed like files and only touched under mutex. A vector<bool> packs its flags into shared
  // words, so concurrent unlocked writes to neighbouring flags would conflict.
  std::vector<bool> done(files.size(), false);
  std::mutex mutex;
  std::condition_variable finished;
  // Each fetch-and-increment hands out a distinct index, so every file is updated by exactly one
  // worker.
  std::atomic<size_t> next{0};
  auto worker = [&] {
    while (true) {
      size_t i = next++;
      if (i >= files.size())
        return;
      // Runs outside the lock so that files are updated in parallel.
      UpdateReport report = updateTestFile(files[i], settings);
      std::lock_guard<std::mutex> lock(mutex);
      reports[i] = std::move(report);
      done[i] = true;
      // notify_all, because the printing loop waits for one particular index, not for any finished
      // report.
      finished.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back(worker);

  // Print in the given order as the reports come in.
  bool progress = files.size() > 1 && ::isatty(2);
  size_t updated = 0, unchanged = 0, failed = 0;
  OutStream &out = standardOutput();
  OutStream &err = standardError();
  // Reports are printed strictly in the order given, so a slow file holds back the lines of later
  // files even when they are done.
  for (size_t i = 0; i < files.size(); ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      // The progress line appears only while waiting. It shows how many files are already printed,
      // and "\x1b[K" erases leftovers of a longer previous line.
      if (progress && !done[i]) {
        err << "\r[" << std::to_string(i) << "/"
            << std::to_string(files.size()) << "] " << files[i] << "\x1b[K";
        err.flush();
      }
      // The predicate makes the wait return at once when the report finished before the wait, and
      // it also covers spurious wakeups.
      finished.wait(lock, [&] { return bool(done[i]); });
    }
    if (progress) {
      err << "\r\x1b[K";
      err.flush();
    }
    // Once done[i] has been seen, no worker writes reports[i] again.
    const UpdateReport &report = reports[i];
    // Empty unless a dry run changed the file.
    out << report.diff;
    switch (report.outcome) {
    case UpdateOutcome::Updated:
      ++updated;
      out << files[i]
          << (settings.write ? ": updated\n" : ": would be updated\n");
      break;
    case UpdateOutcome::Unchanged:
      ++unchanged;
      out << files[i] << ": unchanged\n";
      break;
    case UpdateOutcome::Failed:
      ++failed;
      out << files[i] << ": failed: " << report.reason << "\n";
      break;
    }
    out.flush();
    if (!report.details.empty()) {
      // Indented under the file's line: a command's error output, the
      // failing diagnostics, removed blocks.
      std::string_view details = report.details;
      // Each line of details goes to standard error prefixed with the file name. A final piece
      // without a line break is printed too; for example "a\nb" gives two lines.
      while (!details.empty()) {
        size_t nl = details.find('\n');
        std::string_view line = details.substr(0, nl);
        err << files[i] << ": " << line << "\n";
        details.remove_prefix(nl == std::string_view::npos ? details.size()
                                                           : nl + 1);
      }
      err.flush();
    }
  }
  // Every report has been awaited by now, so the remaining workers only find the index counter
  // exhausted and return.
  for (std::thread &thread : pool)
    thread.join();
  out << std::to_string(updated)
      << (settings.write ? " updated, " : " would be updated, ")
      << std::to_string(unchanged) << " unchanged, " << std::to_string(failed)
      << " failed\n";
  out.flush();
  if (failed > 0)
    return 2;
  if (check && updated > 0)
    return 1;
  return 0;
}

} // namespace trovex::suite

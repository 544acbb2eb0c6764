// The run of a check, one for the command and the library alike: every step
// between "here are the texts and the settings" and "here is the status and
// what was written", in the command's order.
//
// A PreparedCheck reads the check text once and then checks inputs. It owns
// the normalized check text, the registry of the texts read with it and the
// engine, all of which its directives point into. Its settings, and the
// texts their views point into, must outlive it.
#pragma once

#include "check/CheckEngine.h"
#include "check/CheckOptions.h"
#include "run/DumpSettings.h"
#include "run/NormalizeText.h"
#include "support/output/SourceBuffers.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

class DiagnosticLog;
class DirectiveFeed;
class InputLoader;
class RegexMatcher;
struct LoadedText;
struct ListedVariable;
class OutStream;
class TextBuffer;

// Everything a run needs to know besides its texts.
struct RunSettings {
  CheckOptions options;
  // The -D texts as written after "-D"; their syntax is checked when the
  // check is read, and the good ones are handed to the engine.
  std::vector<std::string_view> defines;
  DumpSettings dump;
};

// A text read at its step: bytes held by the caller (which stay alive while
// the step runs), or a file ("-" is standard input).
struct RunText {
  // The bytes (in memory) or the path (fromFile).
  std::string_view text;
  // The name messages and the dump header use; for a file, its path.
  std::string_view name;
  bool fromFile = false;
};

// What checking one input gave besides the text written.
struct InputOutcome {
  // 0 every directive held, 1 one failed, 2 no verdict or no run.
  int status = 2;
  // The input was empty and allowEmpty off (the command then echoes its
  // command line).
  bool emptyInputRefused = false;
  // Where the annotated dump starts in the error stream; npos without one.
  uint64_t dumpStart = std::numeric_limits<uint64_t>::max();
};

class PreparedCheck {
public:
  explicit PreparedCheck(const RunSettings &settings);
  ~PreparedCheck();
  PreparedCheck(const PreparedCheck &) = delete;
  PreparedCheck &operator=(const PreparedCheck &) = delete;

  // The reading steps: the dump help (written to output), the syntax of the
  // -D texts, the prefixes, loading and normalizing check, and reading its
  // directives. Messages go to errors; located ones are also added to log
  // when it records errors. Returns nothing when inputs may now be checked,
  // otherwise the status the run ends with.
  std::optional<int> read(const RunText &check, OutStream &errors,
                          OutStream &output, DiagnosticLog *log = nullptr);

  // Checks input (after read returned nothing): loading, the empty-input
  // rule, normalizing, verifying and the dump, with messages to errors
  // (and log, as for read). values, when given, receives the variables
  // with a value once verification is over. Changes nothing in the
  // prepared check: any number of threads may check inputs at once. An
  // input file that loader loads ahead is taken from it; the loader must
  // then outlive the call.
  InputOutcome check(const RunText &input, OutStream &errors,
                     DiagnosticLog *log = nullptr,
                     std::vector<ListedVariable> *values = nullptr,
                     InputLoader *loader = nullptr) const;

  // read followed by check, for a run of one input that loader may be
  // loading ahead: when it is (and the run is neither verbose nor written
  // in colour), the input is verified on a second thread while the
  // directives are still being read. Messages, dump, status and every byte
  // written are the same either way; verification messages are held back
  // until reading has succeeded, and dropped when it fails (status 2 or
  // the status the read ends with).
  InputOutcome readAndCheck(const RunText &check, const RunText &input,
                            OutStream &errors, OutStream &output,
                            InputLoader &loader);

  const RunSettings &settings() const { return settings_; }

private:
  struct InputRun;
  struct Overlapped;

  // The reading steps up to and including the check text's registration,
  // and the directives themselves (handed over through feed when given).
  std::optional<int> readStart(const RunText &check, OutStream &errors,
                               OutStream &output, DiagnosticLog *log,
                               std::unique_ptr<RegexMatcher> &prefixRegex,
                               std::string_view &checkText);
  std::optional<int> readRest(std::string_view checkText,
                              const RegexMatcher &prefixRegex,
                              DirectiveFeed *feed);
  // Checking an input: loading it (nothing printed), reporting a load
  // failure or a refused empty input (true when there was one), verifying
  // it with diagnostics to the given stream, and the status and dump.
  LoadedText loadInput(const RunText &input, InputRun &run,
                       InputLoader *loader) const;
  bool reportInputProblems(const InputRun &run, OutStream &errors,
                           InputOutcome &outcome) const;
  bool usable(const InputRun &run) const;
  void verify(InputRun &run, const RunText &input, OutStream &diagnostics,
              DiagnosticLog *log, std::vector<ListedVariable> *values,
              const DirectiveFeed *feed) const;
  void finish(InputRun &run, OutStream &errors, InputOutcome &outcome) const;
  bool mayOverlap(const RunText &input, const OutStream &errors,
                  const InputLoader &loader) const;
  static int verifyOverlapped(void *cookie);

  const RunSettings &settings_;
  // Declaration order matters: the texts outlive the registry, and the
  // registry the engine, whose directives point into both.
  NormalizedText checkBytes_;
  std::unique_ptr<TextBuffer> loadedCheck_;
  std::string checkName_;
  SourceBuffers sourceBuffers_;
  CheckEngine engine_;
  unsigned checkBufferId_ = 0;
  ImplicitBufferRange implicitBufferRange_;
};

} // namespace trovex

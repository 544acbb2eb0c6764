// Checking a text against a check file inside a program: the same verdicts,
// messages and annotated dump as the trovex command, with no files to write
// and no process to start.
//
// Every call is independent and reentrant: any number of threads may check
// at once, and one parsed check may be run by many threads. Nothing here
// throws for a check that cannot run (a malformed check text, an invalid
// setting, an input file that cannot be read): such a check comes back with
// status 2 and the command's message, like every other outcome. Running out
// of memory ends the program, as it does for the command.
//
// Stack: a check may recurse as deeply as the regular-expression engine
// allows (about 1 MiB of stack at the expression caps). A check runs on the
// calling thread when that thread has at least 8 MiB of stack, and otherwise
// on a thread of the library's own with 8 MiB, while the caller waits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// When the annotated dump of the input is written to the error text.
enum class InputDumpMode {
  Never,
  Fail,   // only when a directive failed (the default)
  Always,
  Help,   // write the explanation of the dump to the output text and pass
};

// Which input lines the dump shows (with the context around them).
enum class InputDumpFilter {
  Error,          // lines with errors
  Annotation,     // lines with any annotation except fuzzy candidates
  AnnotationFull, // lines with any annotation
  All,            // every line
};

// One field per checking option of the command; the defaults are the
// command's defaults.
struct CheckSettings {
  // Check prefixes (-check-prefix, -check-prefixes); empty means "CHECK".
  std::vector<std::string> checkPrefixes;
  // Comment prefixes (-comment-prefixes); empty means "COM" and "RUN".
  std::vector<std::string> commentPrefixes;
  bool allowUnusedPrefixes = false;
  // Variable definitions as written after -D: "NAME=VALUE" or
  // "#NAME=EXPRESSION" (with an optional format, "#%x,NAME=EXPRESSION").
  std::vector<std::string> defines;
  // Texts that must occur nowhere (-implicit-check-not), one each.
  std::vector<std::string> implicitCheckNot;
  bool strictWhitespace = false;
  bool matchFullLines = false;
  bool ignoreCase = false;
  // Accept an empty input (-allow-empty).
  bool allowEmpty = false;
  bool enableVarScope = false;
  bool allowDeprecatedDagOverlap = false;
  // 0, 1 (-v: good matches are reported too) or 2 (-vv).
  unsigned verbosity = 0;
  InputDumpMode dumpInput = InputDumpMode::Fail;
  // Without a value: All when dumpInput is Always, otherwise Error.
  std::optional<InputDumpFilter> dumpInputFilter;
  // Lines of context shown around each selected line.
  uint32_t dumpInputContext = 5;
  // Colour escapes in the error text, as the command writes to a terminal.
  bool color = false;
};

// A text to check, or to check against: held by the caller, or a file read
// when the check needs it (at the same step as the command reads it, so that
// messages come in the same order).
class TextSource {
public:
  // The bytes of text, shown as name in messages and the dump. Only a view
  // is kept: text must stay alive until the call that uses the source has
  // returned (ParsedCheck::parse keeps a copy of its own).
  static TextSource fromText(std::string_view text, std::string name);
  // The file at path, read when needed; "-" reads standard input.
  static TextSource fromFile(std::string path);

  bool isFile() const { return isFile_; }
  // The text (sources from a text) or the path (sources from a file).
  std::string_view text() const {
    return isFile_ ? std::string_view(name_) : text_;
  }
  const std::string &name() const { return name_; }

private:
  TextSource(std::string_view text, std::string name, bool isFile)
      : text_(text), name_(std::move(name)), isFile_(isFile) {}
  std::string_view text_;
  std::string name_;
  bool isFile_;
};

enum class DiagnosticKind { Error, Warning, Remark, Note };

// One diagnostic as the command prints it. Messages without a place (an
// input file that cannot be read, an invalid prefix) have an empty file and
// line and column 0.
struct Diagnostic {
  DiagnosticKind kind = DiagnosticKind::Error;
  std::string message;
  std::string file;
  uint64_t line = 0;   // 1-based
  uint64_t column = 0; // 1-based
  // The notes printed right after this diagnostic, in order.
  std::vector<Diagnostic> notes;
};

// A variable with a value when the check ended.
struct VariableValue {
  std::string name;
  // The captured text of a string variable; a numeric variable's value
  // written in its format (as a substitution would write it).
  std::string value;
  bool numeric = false;
};

// What one check gave.
struct CheckResult {
  // The command's exit status: 0 every directive held, 1 one failed, 2 the
  // check could not run or gave no verdict.
  int status = 2;
  bool passed() const { return status == 0; }
  // The bytes the command writes to standard error and standard output for
  // the same texts and settings.
  std::string stderrText;
  std::string stdoutText;
  // Every diagnostic of stderrText, in order, with its notes.
  std::vector<Diagnostic> diagnostics;
  // Variables with a value at the end, sorted by name (@LINE left out).
  std::vector<VariableValue> variables;
  // The check stopped because the input was empty and allowEmpty was off.
  // The command then also echoes its command line, which only it knows.
  bool emptyInputRefused = false;
};

// A check text read once, to be run against any number of inputs. Immutable
// once made: share it between threads freely.
class ParsedCheck {
public:
  // Reads checkText under settings. A check text (or setting) that does not
  // read still gives a ParsedCheck: ok() is false and every run gives the
  // reading's result without looking at its input. So does a reading that
  // ends the check with status 0 (dumpInput Help).
  static std::shared_ptr<const ParsedCheck>
  parse(const TextSource &checkText, const CheckSettings &settings = {});
  // parse(TextSource::fromText(checkText, "check"), settings).
  static std::shared_ptr<const ParsedCheck>
  parse(std::string_view checkText, const CheckSettings &settings = {});

  ~ParsedCheck();
  ParsedCheck(const ParsedCheck &) = delete;
  ParsedCheck &operator=(const ParsedCheck &) = delete;

  // Checks input against the directives.
  CheckResult run(const TextSource &input) const;
  // run(TextSource::fromText(input, "input")).
  CheckResult run(std::string_view input) const;

  // Whether inputs are checked: the check text read without error.
  bool ok() const;
  // What reading gave: status 2 and the messages on failure; on success
  // status 0 and whatever reading wrote (which every run's texts start with).
  const CheckResult &readResult() const;
  const CheckSettings &settings() const;

  struct State;

private:
  explicit ParsedCheck(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Reads checkText and checks input against it, in one call.
CheckResult check(const TextSource &checkText, const TextSource &input,
                  const CheckSettings &settings = {});
// check(TextSource::fromText(checkText, "check"),
//       TextSource::fromText(input, "input"), settings).
CheckResult check(std::string_view checkText, std::string_view input,
                  const CheckSettings &settings = {});

} // namespace trovex

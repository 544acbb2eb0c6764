// Error payload kinds, joining and printing of error values, and the fatal
// exits of the program.
//
// Payloads own their texts, except UndefinedVariableError whose name views a
// registered text. Fatal exits bypass the output streams: they write with
// single system calls so that their lines are never split or delayed.
#include "support/errors/ErrorValue.h"

#include "support/errors/FatalHooks.h"
#include "support/output/OutStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace trovex {

namespace {

// Message texts for the program's own ErrorCode values inside std::error_code.
class ErrorCategory final : public std::error_category {
public:
  const char *name() const noexcept override { return "Error"; }
  std::string message(int code) const override {
    switch (ErrorCode(code)) {
    case ErrorCode::MultipleErrors:
      return "Multiple errors";
    case ErrorCode::FileError:
      return "A file error occurred.";
    case ErrorCode::Inconvertible:
      return "An error value without a matching known error code was "
             "converted to one. Please report this problem.";
    }
    // Reached for integers outside the enumerators.
    return "Multiple errors";
  }
};

// Code for payload kinds that have no system error. codeOfError treats it as fatal.
std::error_code inconvertibleCode() {
  return makeErrorCode(ErrorCode::Inconvertible);
}

// write(2) of the whole text, continuing after short writes and
// interruptions; failures are ignored (there is nowhere left to report).
void writeToStandardError(const char *text, size_t size) {
  // A negative result other than EINTR abandons the rest of the text.
  while (size > 0) {
    const ssize_t written = ::write(2, text, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    text += written;
    size -= size_t(written);
  }
}

} // namespace

const std::error_category &errorCategory() {
  // A single instance: error_code equality compares categories by identity, so every code must use
  // this object.
  static const ErrorCategory category;
  return category;
}

std::error_code makeErrorCode(ErrorCode code) {
  return std::error_code(int(code), errorCategory());
}

ErrorPayload::~ErrorPayload() = default;

// Renders writeTo into a fresh string through a string stream.
std::string ErrorPayload::asText() const {
  std::string text;
  StringOutStream stream(text);
  writeTo(stream);
  return text;
}

void TextError::writeTo(OutStream &stream) const { stream << message_; }

void SystemError::writeTo(OutStream &stream) const {
  stream << code_.message();
}

void ErrorGroup::writeTo(OutStream &stream) const {
  stream << "Multiple errors:\n";
  for (const auto &member : members_) {
    member->writeTo(stream);
    stream << "\n";
  }
}

// The group as a whole reports MultipleErrors, whereas codeOfError uses the last member's code
// instead.
std::error_code ErrorGroup::systemCode() const {
  return makeErrorCode(ErrorCode::MultipleErrors);
}

void NoMatchError::writeTo(OutStream &stream) const {
  stream << "String not found in input";
}

std::error_code NoMatchError::systemCode() const { return inconvertibleCode(); }

void AlreadyReportedError::writeTo(OutStream &stream) const {
  stream << "error previously reported";
}

std::error_code AlreadyReportedError::systemCode() const {
  return inconvertibleCode();
}

void NumericOverflowError::writeTo(OutStream &stream) const {
  stream << "overflow error";
}

std::error_code NumericOverflowError::systemCode() const {
  return std::make_error_code(std::errc::value_too_large);
}

void UndefinedVariableError::writeTo(OutStream &stream) const {
  stream << "undefined variable: " << name_;
}

std::error_code UndefinedVariableError::systemCode() const {
  return inconvertibleCode();
}

ErrorValue makeTextError(std::error_code code, std::string message) {
  return makeError<TextError>(std::move(message), code);
}

// A zero code means success, not an error payload.
ErrorValue errorFromCode(std::error_code code) {
  if (!code)
    return ErrorValue::success();
  return makeError<SystemError>(code);
}

// Joins two errors into one flat group, keeping order: group[x,y] with z gives [x,y,z], z with
// group[x,y] gives [z,x,y], and x with y gives a new group [x,y]. A success on either side returns
// the other side unchanged.
ErrorValue combineErrors(ErrorValue a, ErrorValue b) {
  if (!a)
    return b;
  if (!b)
    return a;
  if (ErrorGroup *left = a.as<ErrorGroup>()) {
    if (ErrorGroup *right = b.as<ErrorGroup>()) {
      // The right group's members are moved out and appended, and its emptied shell is dropped
      // with b.
      for (auto &member : right->members())
        left->members().push_back(std::move(member));
    } else {
      left->members().push_back(b.takePayload());
    }
    return a;
  }
  if (ErrorGroup *right = b.as<ErrorGroup>()) {
    right->members().insert(right->members().begin(), a.takePayload());
    return b;
  }
  auto group = std::make_unique<ErrorGroup>();
  group->members().push_back(a.takePayload());
  group->members().push_back(b.takePayload());
  return ErrorValue(std::move(group));
}

// Takes the payload out and drops it, so the error is released without being printed.
void discardError(ErrorValue error) { (void)error.takePayload(); }

// Nothing is printed for success. Otherwise the banner is written once, then one line per member,
// without the "Multiple errors:" heading that ErrorGroup::writeTo adds.
void printErrors(ErrorValue error, OutStream &stream, std::string_view banner) {
  if (!error)
    return;
  stream << banner;
  if (const ErrorGroup *group = error.as<ErrorGroup>()) {
    for (const auto &member : group->members()) {
      member->writeTo(stream);
      stream << "\n";
    }
    return;
  }
  error.payload()->writeTo(stream);
  stream << "\n";
}

// Success gives an empty code. A group yields its last member's code. A payload without a system
// code ends the program.
std::error_code codeOfError(ErrorValue error) {
  if (!error)
    return std::error_code();
  std::error_code code;
  if (const ErrorGroup *group = error.as<ErrorGroup>())
    code = group->members().back()->systemCode();
  else
    code = error.payload()->systemCode();
  if (code == inconvertibleCode())
    fatalError(code.message());
  return code;
}

// crashReportWanted has no effect. The line is written with one system call, and a short or failed
// write is ignored. Cleanup hooks run before the abort.
void fatalError(std::string_view text, bool crashReportWanted) {
  (void)crashReportWanted;
  std::string line;
  line.reserve(text.size() + 20);
  line += "ZORVAN ERROR: ";
  line += text;
  line += '\n';
  // One write call, so the line is not interleaved with other output.
  const ssize_t written = ::write(2, line.data(), line.size());
  (void)written;
  runFatalCleanup();
  std::abort();
}

// Allocates nothing: the texts are static and go out through writeToStandardError, which retries
// after short writes.
void outOfMemory(const char *reason) {
  // No allocation here: memory is what ran out.
  static const char kHeader[] = "ZORVAN ERROR: out of memory\n";
  writeToStandardError(kHeader, sizeof(kHeader) - 1);
  writeToStandardError(reason, std::strlen(reason));
  writeToStandardError("\n", 1);
  std::abort();
}

// Unlike the other exits, this one goes through the buffered stream and adds a stack trace,
// flushing before the abort.
void unreachable(const char *message, const char *file, unsigned line) {
  OutStream &stream = standardError();
  if (message)
    stream << message << "\n";
  stream << "UNREACHABLE executed";
  if (file)
    stream << " at " << file << ":" << line;
  stream << "!\n";
  printFatalStackTrace(stream);
  stream.flush();
  std::abort();
}

} // namespace trovex

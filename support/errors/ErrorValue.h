// Error values: recoverable failures travel as values, never as exceptions.
//
// An ErrorValue owns at most one payload (empty means success) and is moved,
// never copied. A Result<T> holds either a T or a non-empty ErrorValue. Each
// payload kind writes its own text; system error codes are std::error_code,
// either the operating system's numbers or this module's "Error" category.
// Unrecoverable conditions end the program through fatalError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace trovex {

class OutStream;

// The closed set of payload kinds; callers handle errors by kind.
enum class ErrorKind {
  Text,
  System,
  Group,
  Diagnostic,
  NoMatch,
  AlreadyReported,
  NumericOverflow,
  UndefinedVariable,
};

// The "Error" category's codes. Code 3 marks an error without a system code.
enum class ErrorCode { MultipleErrors = 1, FileError = 2, Inconvertible = 3 };

// The "Error" error category.
const std::error_category &errorCategory();
std::error_code makeErrorCode(ErrorCode code);

// Base of all payloads.
class ErrorPayload {
public:
  virtual ~ErrorPayload();
  // Writes the error's text, without a line end.
  virtual void writeTo(OutStream &stream) const = 0;
  // The text writeTo writes, collected into a string.
  virtual std::string asText() const;
  // A system error code for the error.
  virtual std::error_code systemCode() const = 0;
  virtual ErrorKind kind() const = 0;
};

// Owns zero or one error payload. Empty means success.
class [[nodiscard]] ErrorValue {
public:
  ErrorValue() = default;
  explicit ErrorValue(std::unique_ptr<ErrorPayload> payload)
      : payload_(std::move(payload)) {}
  ErrorValue(ErrorValue &&) noexcept = default;
  ErrorValue &operator=(ErrorValue &&) noexcept = default;
  ErrorValue(const ErrorValue &) = delete;
  ErrorValue &operator=(const ErrorValue &) = delete;

  // The success value.
  static ErrorValue success() { return ErrorValue(); }

  // True when an error is held.
  explicit operator bool() const { return payload_ != nullptr; }
  bool isError() const { return payload_ != nullptr; }

  // Kind of the held payload; only valid when an error is held.
  ErrorKind kind() const { return payload_->kind(); }
  const ErrorPayload *payload() const { return payload_.get(); }
  // The payload as a concrete kind, or null when the kind differs.
  template <typename T> T *as() const {
    return payload_ && payload_->kind() == T::kKind
               ? static_cast<T *>(payload_.get())
               : nullptr;
  }
  // Takes the payload out, leaving this value empty.
  std::unique_ptr<ErrorPayload> takePayload() { return std::move(payload_); }

private:
  std::unique_ptr<ErrorPayload> payload_;
};

// Either a T or a non-empty ErrorValue.
template <typename T> class [[nodiscard]] Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(ErrorValue error) : state_(std::in_place_index<1>, std::move(error)) {}

  explicit operator bool() const { return state_.index() == 0; }
  bool ok() const { return state_.index() == 0; }
  T &value() { return std::get<0>(state_); }
  const T &value() const { return std::get<0>(state_); }
  T &operator*() { return value(); }
  T *operator->() { return &value(); }
  // Takes the error out; only valid when !ok().
  ErrorValue takeError() { return std::move(std::get<1>(state_)); }
  const ErrorValue &error() const { return std::get<1>(state_); }

private:
  std::variant<T, ErrorValue> state_;
};

// A message with a code.
class TextError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::Text;
  TextError(std::string message, std::error_code code)
      : message_(std::move(message)), code_(code) {}
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override { return code_; }
  ErrorKind kind() const override { return kKind; }
  const std::string &message() const { return message_; }

private:
  std::string message_;
  std::error_code code_;
};

// A system error code; writes the system's text for it.
class SystemError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::System;
  explicit SystemError(std::error_code code) : code_(code) {}
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override { return code_; }
  ErrorKind kind() const override { return kKind; }

private:
  std::error_code code_;
};

// Two or more errors in order; never a member of another group.
class ErrorGroup final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::Group;
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override;
  ErrorKind kind() const override { return kKind; }
  std::vector<std::unique_ptr<ErrorPayload>> &members() { return members_; }
  const std::vector<std::unique_ptr<ErrorPayload>> &members() const {
    return members_;
  }

private:
  std::vector<std::unique_ptr<ErrorPayload>> members_;
};

// "String not found in input".
class NoMatchError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::NoMatch;
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override;
  ErrorKind kind() const override { return kKind; }
};

// An error that was already printed; callers drop it.
class AlreadyReportedError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::AlreadyReported;
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override;
  ErrorKind kind() const override { return kKind; }
};

// Arithmetic or reading left the representable range.
class NumericOverflowError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::NumericOverflow;
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override;
  ErrorKind kind() const override { return kKind; }
};

// A variable used before it has a value. The name is a view into a
// registered text that outlives the error.
class UndefinedVariableError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::UndefinedVariable;
  explicit UndefinedVariableError(std::string_view name) : name_(name) {}
  void writeTo(OutStream &stream) const override;
  std::error_code systemCode() const override;
  ErrorKind kind() const override { return kKind; }
  std::string_view name() const { return name_; }

private:
  std::string_view name_;
};

// Makes an ErrorValue holding a new payload of kind T.
template <typename T, typename... Args> ErrorValue makeError(Args &&...args) {
  return ErrorValue(std::make_unique<T>(std::forward<Args>(args)...));
}

// An ErrorValue holding a TextError.
ErrorValue makeTextError(std::error_code code, std::string message);
// Empty for a code that means success, otherwise a SystemError.
ErrorValue errorFromCode(std::error_code code);
// Joins two errors, left before right; groups are flattened.
ErrorValue combineErrors(ErrorValue a, ErrorValue b);
// Drops an error of any kind without printing it.
void discardError(ErrorValue error);
// Writes banner, then each error (each member of a group) followed by "\n".
// Nothing at all for an empty value.
void printErrors(ErrorValue error, OutStream &stream, std::string_view banner);
// The system code of an error: success for empty, the last member's code for
// a group. Ends the program when the code is the inconvertible one.
std::error_code codeOfError(ErrorValue error);

// Prints "ZORVAN ERROR: " + text on descriptor 2 in one write, runs the
// registered clean-up (FatalHooks.h: the removal of temporary files) and
// aborts.
[[noreturn]] void fatalError(std::string_view text,
                             bool crashReportWanted = true);
// Prints the out-of-memory lines with reason and aborts.
[[noreturn]] void outOfMemory(const char *reason);
// Prints "UNREACHABLE executed" (with message and place), a stack trace
// through the registered printer (FatalHooks.h), and aborts. file may be
// null.
[[noreturn]] void unreachable(const char *message, const char *file = nullptr,
                              unsigned line = 0);

} // namespace trovex

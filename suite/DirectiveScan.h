// Reading a check file's directives exactly as the checker does, for one set
// of prefixes, while also collecting every prefix occurrence that the
// checker passes over as ordinary text although it stands where a directive
// may start. Misspelt directives are found among those occurrences.
//
// A DirectiveScanner owns copies of its prefixes. Everything a scan returns
// is a view into the scanned text, which must outlive the result.
#pragma once

#include "check/DirectiveType.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::suite {

// The prefixes one checker run reads a file with.
struct PrefixSet {
  std::vector<std::string> checkPrefixes;   // empty: the default CHECK
  std::vector<std::string> commentPrefixes; // empty: the defaults COM, RUN
  bool operator==(const PrefixSet &) const = default;
};

// One directive the checker reads (comment directives included).
struct ScannedDirective {
  std::string_view prefix; // where it stands in the text
  DirectiveType type;
  // The pattern text: after the suffix (and the blanks after it) up to the
  // line end. Empty for BadNot and BadCount, which stop the checker.
  std::string_view pattern;
  // Where the directive's line ends (its line feed, or the text's end).
  size_t lineEnd = 0;
};

struct DirectiveScan {
  std::vector<ScannedDirective> directives;
  // Prefix occurrences at a word start that the checker reads as text, in
  // text order; each views the prefix where it stands.
  std::vector<std::string_view> skipped;
};

class DirectiveScanner {
public:
  // Fails (nullopt, the checker's own message in error) when the prefixes
  // are invalid: empty, not a name, or given twice.
  static std::optional<DirectiveScanner> make(const PrefixSet &prefixes,
                                              std::string *error);
  DirectiveScanner(DirectiveScanner &&) noexcept;
  DirectiveScanner &operator=(DirectiveScanner &&) noexcept;
  ~DirectiveScanner();

  // The prefixes with the defaults filled in.
  const std::vector<std::string> &checkPrefixes() const;
  const std::vector<std::string> &commentPrefixes() const;

  // Every directive of text, in order, and the skipped occurrences. Unlike
  // the checker, the scan goes on after a BadNot or BadCount directive (at
  // the next line), so that one broken line hides nothing after it.
  DirectiveScan scan(std::string_view text) const;

  // The directive that text begins with, when the checker would read one
  // right there (text is taken as the start of a line).
  std::optional<ScannedDirective> directiveAtStart(std::string_view text) const;

private:
  // The prefixes, the checker's options viewing them and the expression;
  // held behind a pointer so that the views survive a move.
  struct State;
  explicit DirectiveScanner(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

} // namespace trovex::suite

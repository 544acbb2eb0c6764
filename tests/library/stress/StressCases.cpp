// The case table of the thread stress test (see StressCases.h). Base cases
// are written for a seed k, which changes their numbers, words and names;
// each is then combined with the output settings of kOutputVariants.
#include "StressCases.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace trovex::testing {
namespace {

std::string num(unsigned long long value) { return std::to_string(value); }

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush())
    throw std::runtime_error("cannot write " + path);
}

std::string hex(unsigned long long value, bool upper = false) {
  char text[32];
  std::snprintf(text, sizeof text, upper ? "%llX" : "%llx", value);
  return text;
}

// A lower-case word that differs for every k.
std::string word(unsigned k) {
  std::string text = "w";
  do {
    text += char('a' + k % 26);
    k /= 26;
  } while (k);
  return text;
}

struct Base {
  const char *name;
  std::function<StressCase(unsigned k)> make;
};

StressCase make(std::string checkText, std::string input, int status,
                CheckSettings settings = {}) {
  StressCase c;
  c.checkText = std::move(checkText);
  c.input = std::move(input);
  c.expectedStatus = status;
  c.settings = std::move(settings);
  return c;
}

// String and numeric captures, NEXT and SAME; the last line decides.
StressCase captures(unsigned k, bool pass) {
  unsigned off = 16 + 8 * k;
  return make("CHECK-LABEL: func:\n"
              "CHECK: mov [[REG:%r[a-z]+]], [[#OFF:]]\n"
              "CHECK-NEXT: add [[REG]], [[#OFF+8]]\n"
              "CHECK-SAME: ; [[W:[a-z]+]]\n"
              "CHECK: ret [[W]]\n",
              "func:\n"
              "  mov %rdx, " + num(off) + "\n"
              "  add %rdx, " + num(off + 8) + " ; " + word(k) + "\n"
              "  nop\n"
              "  ret " + (pass ? word(k) : word(k + 1)) + "\n",
              pass ? 0 : 1);
}

// Numeric formats: a hexadecimal -D# definition, an upper-case use, a
// captured decimal and an expression over it.
StressCase numeric(unsigned k, bool pass) {
  unsigned long long base = 0x1000 + 0x35 * k, count = 3 + k;
  CheckSettings settings;
  settings.defines = {"#%x,BASE=" + num(base), "#STEP=2"};
  return make("CHECK: base [[#BASE]]\n"
              "CHECK: next [[#%X,BASE+1]]\n"
              "CHECK: count [[#C:]]\n"
              "CHECK-NEXT: scaled [[#C*STEP]]\n",
              "base " + hex(base) + "\nnext " + hex(base + 1, true) +
                  "\ncount " + num(count) + "\nscaled " +
                  num(pass ? count * 2 : count * 2 + 1) + "\n",
              pass ? 0 : 1, settings);
}

// An unordered group and a NOT between two fixed lines.
StressCase dagNot(unsigned k, bool pass) {
  CheckSettings settings;
  settings.defines = {"#K=" + num(k)};
  return make("CHECK: begin\n"
              "CHECK-DAG: second [[#K+1]]\n"
              "CHECK-DAG: first [[#K]]\n"
              "CHECK-NOT: forbidden\n"
              "CHECK: end\n",
              "begin\nfirst " + num(k) + "\nsecond " + num(k + 1) + "\n" +
                  (pass ? "allowed\n" : "forbidden " + num(k) + "\n") +
                  "end\n",
              pass ? 0 : 1, settings);
}

// Implicit NOT patterns around ordinary directives.
StressCase implicitNot(unsigned k, bool pass) {
  CheckSettings settings;
  settings.implicitCheckNot = {"warning:", "note:"};
  return make("CHECK: one\nCHECK: two\n",
              "one\n" + std::string(pass ? "fine" : "warning:") + " x" +
                  num(k) + "\ntwo\n",
              pass ? 0 : 1, settings);
}

// String definitions, one of them empty, used in a pattern.
StressCase defines(unsigned k) {
  CheckSettings settings;
  settings.defines = {"NAME=" + word(k), "EMPTY=", "NAME=ignored",
                      "EQ=a=b"};
  return make("CHECK: hello [[NAME]][[EMPTY]]!\nCHECK: [[EQ]]\n",
              "hello " + word(k) + "!\nx a=b\n", 0, settings);
}

// Local variables cleared between LABEL blocks only under variable scope.
StressCase varScope(unsigned k, bool scoped) {
  CheckSettings settings;
  settings.enableVarScope = scoped;
  std::string n = num(k + 1), g = num(70 + k), s = word(k);
  return make("CHECK-LABEL: one\n"
              "CHECK: n=[[#N:]] s=[[S:[a-z]+]] g=[[#$G:]]\n"
              "CHECK-LABEL: two\n"
              "CHECK: again [[#N]] [[S]] [[#$G]]\n"
              "CHECK-LABEL: three\n"
              "CHECK: global [[#$G]]\n"
              "CHECK: numeric [[#N]]\n"
              "CHECK-LABEL: four\n"
              "CHECK: string [[S]]\n",
              "one\nn=" + n + " s=" + s + " g=" + g +
                  "\ntwo\nagain " + n + " " + s + " " + g +
                  "\nthree\nglobal " + g + "\nnumeric " + n +
                  "\nfour\nstring " + s + "\n",
              scoped ? 1 : 0, settings);
}

// A NEXT directive whose match is two lines down.
StressCase nextLine(unsigned k) {
  return make("CHECK: first " + num(k) + "\nCHECK-NEXT: second\n",
              "first " + num(k) + "\nmiddle\nsecond\n", 1);
}

// Letter case, blanks and whole lines.
StressCase matching(unsigned k, int how) {
  CheckSettings settings;
  std::string input = "HELLO   World " + num(k) + "\n";
  int status = 0;
  switch (how) {
  case 0:
    settings.ignoreCase = true;
    break;
  case 1:
    settings.ignoreCase = true;
    settings.strictWhitespace = true;
    status = 1;
    break;
  default:
    settings.matchFullLines = true;
    input = "  hello world " + num(k) + " tail\n";
    status = 1;
    break;
  }
  return make("CHECK: hello world [[#N:]]\n", input, status, settings);
}

// Prefixes of one's own, a comment prefix hiding a directive, and an unused
// prefix accepted.
StressCase prefixes(unsigned k, bool pass) {
  CheckSettings settings;
  settings.checkPrefixes = {"FIRST", "SECOND", "UNUSED"};
  settings.commentPrefixes = {"NOTE"};
  settings.allowUnusedPrefixes = true;
  return make("FIRST: alpha [[#A:]]\n"
              "NOTE: FIRST: never read\n"
              "SECOND-NEXT: beta [[#A+1]]\n",
              "alpha " + num(k) + "\nbeta " + num(pass ? k + 1 : k + 2) + "\n",
              pass ? 0 : 1, settings);
}

// Two DAG directives that find the same text: a failure unless overlapping
// matches are allowed.
StressCase dagOverlap(unsigned k, bool allow) {
  CheckSettings settings;
  settings.allowDeprecatedDagOverlap = allow;
  return make("CHECK-DAG: load [[P:%[0-9]+]]\n"
              "CHECK-DAG: load [[P]]\n"
              "CHECK: ret\n",
              "x = load %" + num(k) + "\ny = load %" + num(k + 1) + "\nret\n",
              allow ? 0 : 1, settings);
}

// A 16 KiB input whose last line fails, so that the search for a likely
// intended match covers it all.
StressCase longInput(unsigned k) {
  std::string input;
  for (unsigned n = 0; input.size() < 16 * 1024; ++n)
    input += "\tmovl\t%eax, " + num(n * 8 + k) + "(%rsp)\n";
  input += "marker " + num(k) + "\nafter " + num(k + 2) + "\n";
  return make("CHECK: marker [[#M:]]\nCHECK-NEXT: after [[#M+1]]\n", input,
              1);
}

// NUL bytes and bytes that are not UTF-8, in the input and the check text.
StressCase oddBytes(unsigned k) {
  std::string input = "a";
  input += '\0';
  input += "b\n\xff\xfe " + num(k) + "\nend\n";
  return make("CHECK: b\nCHECK: \xff\xfe [[#V:]]\nCHECK: end\n", input, 0);
}

// Check texts that do not read.
StressCase unreadable(unsigned k, int how) {
  CheckSettings settings;
  std::string check = "CHECK: fine " + num(k) + "\n";
  int status = 2;
  switch (how) {
  case 0: // a numeric block without its end
    check = "CHECK: x\nCHECK: [[#N" + num(k) + ":\n";
    break;
  case 1: // no directive at all
    check = "nothing to see " + num(k) + "\n";
    break;
  case 2: // NEXT without a directive before it
    check = "CHECK-NEXT: x" + num(k) + "\n";
    break;
  case 3:
    settings.checkPrefixes = {"GOOD", "BAD" + num(k) + "!"};
    break;
  case 4:
    settings.defines = {"1X" + num(k) + "=2", "#M=N" + num(k) + "+1"};
    break;
  case 5:
    settings.defines = {"NOEQUAL" + num(k)};
    break;
  default: // a lone "]" inside a block ends the reading with status 1
    check = "CHECK: [[X" + num(k) + ":a]b]]\n";
    status = 1;
    break;
  }
  return make(check, "fine " + num(k) + "\n", status, settings);
}

// Empty inputs: refused, or accepted under allowEmpty.
StressCase emptyInput(unsigned k, int how) {
  CheckSettings settings;
  settings.allowEmpty = how != 0;
  return make(how == 2 ? "CHECK-NOT: x" + num(k) + "\n"
                       : "CHECK: x" + num(k) + "\n",
              "", how == 0 ? 2 : how == 1 ? 1 : 0, settings);
}

// An input file that does not exist.
StressCase missingFile(unsigned k) {
  StressCase c = make("CHECK: x\n", "/nonexistent/trovex-stress/input-" +
                                        num(k) + ".txt", 2);
  c.inputIsFile = true;
  return c;
}

const Base kBases[] = {
    {"captures-pass", [](unsigned k) { return captures(k, true); }},
    {"captures-fail", [](unsigned k) { return captures(k, false); }},
    {"numeric-pass", [](unsigned k) { return numeric(k, true); }},
    {"numeric-fail", [](unsigned k) { return numeric(k, false); }},
    {"dag-not-pass", [](unsigned k) { return dagNot(k, true); }},
    {"dag-not-fail", [](unsigned k) { return dagNot(k, false); }},
    {"implicit-not-pass", [](unsigned k) { return implicitNot(k, true); }},
    {"implicit-not-fail", [](unsigned k) { return implicitNot(k, false); }},
    {"defines", defines},
    {"var-scope-on", [](unsigned k) { return varScope(k, true); }},
    {"var-scope-off", [](unsigned k) { return varScope(k, false); }},
    {"next-line", nextLine},
    {"ignore-case", [](unsigned k) { return matching(k, 0); }},
    {"strict-whitespace", [](unsigned k) { return matching(k, 1); }},
    {"full-lines", [](unsigned k) { return matching(k, 2); }},
    {"odd-bytes", oddBytes},
    {"prefixes-pass", [](unsigned k) { return prefixes(k, true); }},
    {"prefixes-fail", [](unsigned k) { return prefixes(k, false); }},
    {"dag-overlap-refused", [](unsigned k) { return dagOverlap(k, false); }},
    {"dag-overlap-allowed", [](unsigned k) { return dagOverlap(k, true); }},
    {"long-input", longInput},
    {"bad-block", [](unsigned k) { return unreadable(k, 0); }},
    {"no-directives", [](unsigned k) { return unreadable(k, 1); }},
    {"next-first", [](unsigned k) { return unreadable(k, 2); }},
    {"bad-prefix", [](unsigned k) { return unreadable(k, 3); }},
    {"bad-defines", [](unsigned k) { return unreadable(k, 4); }},
    {"define-without-equal", [](unsigned k) { return unreadable(k, 5); }},
    {"lone-bracket", [](unsigned k) { return unreadable(k, 6); }},
    {"empty-refused", [](unsigned k) { return emptyInput(k, 0); }},
    {"empty-allowed-fail", [](unsigned k) { return emptyInput(k, 1); }},
    {"empty-allowed-pass", [](unsigned k) { return emptyInput(k, 2); }},
    {"missing-file", missingFile},
};

// Output settings laid over every base case.
struct OutputVariant {
  const char *name;
  void (*apply)(CheckSettings &);
};

const OutputVariant kOutputVariants[] = {
    {"plain", [](CheckSettings &) {}},
    {"color", [](CheckSettings &s) { s.color = true; }},
    {"v-always",
     [](CheckSettings &s) {
       s.verbosity = 1;
       s.dumpInput = InputDumpMode::Always;
     }},
    {"vv-color-always",
     [](CheckSettings &s) {
       s.verbosity = 2;
       s.color = true;
       s.dumpInput = InputDumpMode::Always;
     }},
    {"annotation-context-1",
     [](CheckSettings &s) {
       s.dumpInput = InputDumpMode::Always;
       s.dumpInputFilter = InputDumpFilter::Annotation;
       s.dumpInputContext = 1;
     }},
    {"never", [](CheckSettings &s) { s.dumpInput = InputDumpMode::Never; }},
    {"vv-annotation-full",
     [](CheckSettings &s) {
       s.verbosity = 2;
       s.dumpInputFilter = InputDumpFilter::AnnotationFull;
     }},
    {"v-all-context-0",
     [](CheckSettings &s) {
       s.verbosity = 1;
       s.dumpInputFilter = InputDumpFilter::All;
       s.dumpInputContext = 0;
     }},
};

} // namespace

CheckResult StressCase::run() const {
  return check(checkIsFile ? TextSource::fromFile(checkText)
                           : TextSource::fromText(checkText, "check"),
               inputIsFile ? TextSource::fromFile(input)
                           : TextSource::fromText(input, "input"),
               settings);
}

std::vector<StressCase> makeStressCases(unsigned seeds,
                                        const std::string &fileDir) {
  std::vector<StressCase> cases;
  for (unsigned k = 0; k < seeds; ++k) {
    for (const Base &base : kBases) {
      for (const OutputVariant &variant : kOutputVariants) {
        StressCase c = base.make(k);
        c.name = std::string(base.name) + "/" + variant.name + "/" + num(k);
        variant.apply(c.settings);
        cases.push_back(std::move(c));
      }
    }
    // The explanation of the dump goes to the output text and passes,
    // whatever the check text.
    for (int how : {0, 3}) {
      StressCase c = how ? unreadable(k, 3) : captures(k, false);
      c.name = std::string(how ? "bad-prefix" : "captures-fail") +
               "/help/" + num(k);
      c.settings.dumpInput = InputDumpMode::Help;
      c.expectedStatus = 0;
      cases.push_back(std::move(c));
    }
    // Both texts read from files, by every thread at once.
    for (bool pass : {true, false}) {
      StressCase c = captures(k, pass);
      std::string stem = fileDir + "/captures-" + num(k) + (pass ? "-pass" : "-fail");
      writeFile(stem + ".check", c.checkText);
      writeFile(stem + ".s", c.input);
      c.checkText = stem + ".check";
      c.input = stem + ".s";
      c.checkIsFile = c.inputIsFile = true;
      c.name = std::string("files-") + (pass ? "pass" : "fail") + "/" + num(k);
      c.settings.verbosity = 1;
      c.settings.dumpInput = InputDumpMode::Always;
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

std::vector<SharedCheck> makeSharedChecks(unsigned seeds) {
  std::vector<SharedCheck> shared;
  // make(k, variant) gives the same check text and settings for every k
  // and variant; only the input and the status change.
  auto add = [&](std::string name,
                 std::function<StressCase(unsigned, bool)> make,
                 void (*apply)(CheckSettings &)) {
    SharedCheck s;
    s.name = std::move(name);
    StressCase first = make(0, true);
    s.checkText = first.checkText;
    s.settings = first.settings;
    apply(s.settings);
    for (unsigned k = 0; k < seeds; ++k) {
      for (bool variant : {true, false}) {
        StressCase c = make(k, variant);
        s.inputs.push_back(c.input);
        s.expectedStatuses.push_back(c.expectedStatus);
      }
    }
    s.parsed = ParsedCheck::parse(s.checkText, s.settings);
    shared.push_back(std::move(s));
  };
  auto none = [](CheckSettings &) {};
  // Captures under -vv with colours and a dump of every run: the variables
  // and annotations of one run must never appear in another.
  add("captures-vv-color", captures, [](CheckSettings &s) {
    s.verbosity = 2;
    s.color = true;
    s.dumpInput = InputDumpMode::Always;
  });
  // Every run fails in the third block, with its own values in the notes.
  add("var-scope",
      [](unsigned k, bool variant) { return varScope(2 * k + variant, true); },
      [](CheckSettings &s) { s.verbosity = 1; });
  add("implicit-not", implicitNot, none);
  add("ignore-case",
      [](unsigned k, bool variant) {
        StressCase c = matching(k, 0);
        if (!variant) {
          c.input = "HELLO World x" + num(k) + "\n";
          c.expectedStatus = 1;
        }
        return c;
      },
      none);
  // A check text that does not read: every run gives the reading's result.
  add("bad-block",
      [](unsigned k, bool) {
        StressCase c = unreadable(0, 0);
        c.input = "input " + num(k) + "\n";
        return c;
      },
      none);
  return shared;
}

namespace {

// The text shown for a differing value: the part around the first
// difference, with control bytes escaped.
std::string excerpt(const std::string &text, size_t from) {
  std::string out;
  size_t start = from > 60 ? from - 60 : 0;
  if (start)
    out += "...";
  for (size_t i = start; i < text.size() && i < start + 200; ++i) {
    unsigned char c = text[i];
    if (c == '\n')
      out += "\\n";
    else if (c < 0x20 || c >= 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else
      out += char(c);
  }
  if (start + 200 < text.size())
    out += "...";
  return out;
}

std::string differs(const char *field, const std::string &expected,
                    const std::string &actual) {
  if (expected == actual)
    return {};
  size_t at = 0;
  while (at < expected.size() && at < actual.size() &&
         expected[at] == actual[at])
    ++at;
  return std::string(field) + " differs at byte " + num(at) +
         "\n  expected: \"" + excerpt(expected, at) + "\"\n  actual:   \"" +
         excerpt(actual, at) + "\"";
}

std::string show(const Diagnostic &d) {
  std::string text = num(unsigned(d.kind)) + " " + d.file + ":" +
                     num(d.line) + ":" + num(d.column) + ": " + d.message;
  for (const Diagnostic &note : d.notes)
    text += "\n    " + show(note);
  return text;
}

std::string showAll(const std::vector<Diagnostic> &list) {
  std::string text;
  for (const Diagnostic &d : list)
    text += show(d) + "\n";
  return text;
}

std::string showAll(const std::vector<VariableValue> &list) {
  std::string text;
  for (const VariableValue &v : list)
    text += (v.numeric ? "#" : "") + v.name + "=" + v.value + "\n";
  return text;
}

} // namespace

std::string describeDifference(const CheckResult &expected,
                               const CheckResult &actual) {
  if (expected.status != actual.status)
    return "status " + num(unsigned(actual.status)) + ", expected " +
           num(unsigned(expected.status));
  if (expected.emptyInputRefused != actual.emptyInputRefused)
    return "emptyInputRefused differs";
  std::string text = differs("stderrText", expected.stderrText,
                             actual.stderrText);
  if (text.empty())
    text = differs("stdoutText", expected.stdoutText, actual.stdoutText);
  // Structured fields through their printed form, which holds every field.
  if (text.empty())
    text = differs("diagnostics", showAll(expected.diagnostics),
                   showAll(actual.diagnostics));
  if (text.empty())
    text = differs("variables", showAll(expected.variables),
                   showAll(actual.variables));
  return text;
}

} // namespace trovex::testing

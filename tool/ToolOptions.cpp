// Declarations of the trovex command's options: names, value names, initial
// values, occurrence rules, help texts and choices. The declaration order is
// the registration order, which the help listing follows.
#include "tool/ToolOptions.h"

namespace trovex::toolopt {

namespace {
// Printed after the option list by -help; declared before the options.
cl::extra_help optionSourcesHelp(R"(
Options are parsed from the environment variable TROVEX_OPTS and
from the command line.
)");
} // namespace

// The one positional argument, taken once at most; when it is missing, runTrovex and the library
// program print "<check-file> not specified" and return 2 unless the dump mode is help.
// CompletionMain takes this object's address so that every declaration here gets linked into the
// completion generator.
cl::setting<std::string> checkFileName(cl::PositionalArg,
                                       cl::help("<check-file>"),
                                       cl::AtMostOnce);

// With the default "-", input comes from standard input. runTrovex uses the InputLoader on a
// second thread only when this name differs from the check file name and the dump mode is not
// help; otherwise it reads the check file first and then checks the input.
cl::setting<std::string>
    inputFileName("input-file", cl::value_name("filename"),
                  cl::help("File to check (defaults to stdin)"),
                  cl::initial(std::string("-")));

// Values from both spellings are stored here in command-line order, and runTrovex copies them into
// CheckOptions in that order.
cl::setting_list<std::string>
    checkPrefixes("check-prefix",
                  cl::help("Prefix to use from check file (defaults to "
                           "'CHECK')"));

// CommaSplit makes "-check-prefixes=A,B" add A and then B to checkPrefixes, the same as writing
// "-check-prefix=A -check-prefix=B".
cl::alias checkPrefixesAlias(
    "check-prefixes", cl::aliasopt(checkPrefixes), cl::CommaSplit,
    cl::Visible,
    cl::help("Alias for -check-prefix permitting multiple comma separated "
             "values"));

// Values are split at commas, so "-comment-prefixes=COM,RUN" gives two entries.
cl::setting_list<std::string> commentPrefixes(
    "comment-prefixes", cl::CommaSplit, cl::HelpHidden,
    cl::help("Comma-separated list of comment prefixes to use from check "
             "file\n(defaults to 'COM,RUN'). Please avoid using this feature "
             "in\nZorvan's TESK-based test suites, which should be easier "
             "to\nmaintain if they all follow a consistent comment style. "
             "This\nfeature is meant for non-TESK test suites using Trovex."));

// The value also goes to the InputLoader. When it is false, normalizeText collapses each run of
// spaces and tabs to one space, so "a \t b" becomes "a b". A CR directly before an LF is dropped
// in either case.
cl::setting<bool> strictWhitespace(
    "strict-whitespace",
    cl::help("Do not treat all horizontal whitespace as equivalent"));

cl::setting<bool> ignoreCase("ignore-case",
                             cl::help("Use case-insensitive matching"));

// Each occurrence adds one pattern, and runTrovex copies them in order.
cl::setting_list<std::string> implicitCheckNot(
    "implicit-check-not", cl::value_name("pattern"),
    cl::help("Add an implicit negative check with this pattern to every\n"
             "positive check. This can be used to ensure that no instances "
             "of\nthis pattern occur which are not matched by a positive "
             "pattern"));

// ValueAlwaysGlued means the value follows the letter directly, as in "-DVAR=1". Entries go to
// RunSettings::defines as written.
cl::setting_list<std::string>
    globalDefines("D", cl::ValueAlwaysGlued, cl::value_name("VAR=VALUE"),
                  cl::help("Define a variable to be used in capture "
                           "patterns."));

// When the run refuses an empty input, it sets emptyInputRefused, and both mains then print the
// command line to standard error.
cl::setting<bool> allowEmpty(
    "allow-empty", cl::initial(false),
    cl::help("Allow the input file to be empty. This is useful when making\n"
             "checks that some error message does not occur, for example."));

// AnyNumber lets the flag be repeated without an error.
cl::setting<bool> allowUnusedPrefixes(
    "allow-unused-prefixes", cl::initial(false), cl::AnyNumber,
    cl::help("Allow prefixes to be specified but not appear in the test."));

cl::setting<bool> matchFullLines(
    "match-full-lines", cl::initial(false),
    cl::help("Require all positive matches to cover an entire input line.\n"
             "Allows leading and trailing whitespace if --strict-whitespace\n"
             "is not also passed."));

cl::setting<bool> enableVarScope(
    "enable-var-scope", cl::initial(false),
    cl::help("Enables scope for regex variables. Variables with names that\n"
             "do not start with '$' will be reset at the beginning of\n"
             "each CHECK-LABEL block."));

cl::setting<bool> allowDeprecatedDagOverlap(
    "allow-deprecated-dag-overlap", cl::initial(false),
    cl::help("Enable overlapping among matches in a group of consecutive\n"
             "CHECK-DAG directives.  This option is deprecated and is only\n"
             "provided for convenience as old tests are migrated to the new\n"
             "non-overlapping CHECK-DAG implementation.\n"));

// The library program maps -vv to verbosity 2, -v to 1, and neither to 0.
cl::setting<bool> verbose(
    "v", cl::initial(false), cl::AnyNumber,
    cl::help("Print directive pattern matches, or add them to the input "
             "dump\nif enabled.\n"));

// runTrovex also sets verbose whenever this is set, so -vv alone gives both flags.
cl::setting<bool> veryVerbose(
    "vv", cl::initial(false), cl::AnyNumber,
    cl::help("Print information helpful in diagnosing internal Trovex\n"
             "issues, or add it to the input dump if enabled.  Implies\n"
             "-v.\n"));

// The order of the entries is their order of precedence (DumpSettings).
cl::setting_list<DumpMode> dumpInput(
    "dump-input", cl::value_name("mode"),
    cl::help("Dump input to stderr, adding annotations representing\n"
             "currently enabled diagnostics.  When there are multiple\n"
             "occurrences of this option, the <value> that appears earliest\n"
             "in the list below has precedence.  The default is 'fail'.\n"),
    cl::choices(cl::entry("help", DumpMode::Help, "Explain input dump and quit"),
                cl::entry("always", DumpMode::Always, "Always dump input"),
                cl::entry("fail", DumpMode::Fail, "Dump input on failure"),
                cl::entry("never", DumpMode::Never, "Never dump input")));

// Every occurrence is kept. The command combines them through computeDumpSettings, while the
// library program takes the largest enum value among them.
cl::setting_list<DumpFilter> dumpInputFilter(
    "dump-input-filter",
    cl::help("In the dump requested by -dump-input, print only input lines "
             "of\nkind <value> plus any context specified by "
             "-dump-input-context.\nWhen there are multiple occurrences of "
             "this option, the <value>\nthat appears earliest in the list "
             "below has precedence.  The\ndefault is 'error' when "
             "-dump-input=fail, and it's 'all' when\n-dump-input=always.\n"),
    cl::choices(
        cl::entry("all", DumpFilter::All, "All input lines"),
        cl::entry("annotation-full", DumpFilter::AnnotationFull,
                  "Input lines with annotations"),
        cl::entry("annotation", DumpFilter::Annotation,
                  "Input lines with starting points of annotations"),
        cl::entry("error", DumpFilter::Error,
                  "Input lines with starting points of error annotations")));

// Every occurrence is kept. Both programs take the largest, so "-dump-input-context=2
// -dump-input-context=7" gives 7 lines of context.
cl::setting_list<uint32_t> dumpInputContext(
    "dump-input-context", cl::value_name("N"),
    cl::help("In the dump requested by -dump-input, print <N> input lines\n"
             "before and <N> input lines after any lines specified by\n"
             "-dump-input-filter.  When there are multiple occurrences of\n"
             "this option, the largest specified <N> has precedence.  The\n"
             "default is 5.\n"));

} // namespace trovex::toolopt

// Checks a compiler's output against a check text with the Trovex library
// and prints what the trovex command would: the status, and the
// diagnostics and dump of a failure. Exits with the check's status.
#include <trovex/Check.h>

#include <iostream>

int main() {
  const char *checkText = "CHECK: define i32 @add\n"
                          "CHECK-NEXT: add nsw i32\n"
                          "CHECK-NEXT: ret i32\n";
  const char *output = "define i32 @add(i32 %a, i32 %b) {\n"
                       "  %sum = add nsw i32 %a, %b\n"
                       "  ret i32 %sum\n"
                       "}\n";
  trovex::CheckResult result = trovex::check(checkText, output);
  std::cerr << result.stderrText;
  std::cout << "status " << result.status << "\n";
  return result.status;
}

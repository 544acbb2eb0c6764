// A downstream project's GoogleTest file: checks a compiler's output with
// trovex::testing::PassesChecks. The second test fails on purpose, to show
// the matcher's message: one summary line, then the diagnostics and the
// annotated dump the trovex command prints (the project's ctest expects it
// to fail).
#include <trovex/testing/ChecksMatcher.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using trovex::testing::PassesChecks;

constexpr const char *kCheck = "CHECK: define i32 @add\n"
                               "CHECK-NEXT: add nsw i32\n"
                               "CHECK-NEXT: ret i32\n";

TEST(Embedding, PassingOutput) {
  std::string output = "define i32 @add(i32 %a, i32 %b) {\n"
                       "  %sum = add nsw i32 %a, %b\n"
                       "  ret i32 %sum\n"
                       "}\n";
  EXPECT_THAT(output, PassesChecks(kCheck));
}

TEST(Embedding, FailingOutputShowsWhy) {
  std::string output = "define i32 @add(i32 %a, i32 %b) {\n"
                       "  %sum = sub nsw i32 %a, %b\n"
                       "  ret i32 %sum\n"
                       "}\n";
  EXPECT_THAT(output, PassesChecks(kCheck));
}

} // namespace

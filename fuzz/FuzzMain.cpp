// The libFuzzer entry point of one fuzz program; TROVEX_FUZZ_TARGET names
// the target it drives (one program per target, built by scripts/fuzz).
#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace {

trovex::fuzz::FuzzTarget theTarget = nullptr;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!theTarget) {
    theTarget = trovex::fuzz::findFuzzTarget(TROVEX_FUZZ_TARGET);
    if (!theTarget) {
      std::fprintf(stderr, "unknown fuzz target '%s'\n", TROVEX_FUZZ_TARGET);
      std::abort();
    }
  }
  return theTarget(data, size);
}

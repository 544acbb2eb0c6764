// The trovex program's entry point: hands the whole run to runTrovex, on a
// thread whose stack does not depend on the caller's stack limit.
#include "tool/CheckThread.h"

int main(int argc, char **argv) {
  return trovex::runTrovexOnCheckThread(argc, argv);
}

// The trovex program's entry point: hands the whole run to runTrovex.
#include "tool/TrovexMain.h"

int main(int argc, char **argv) { return trovex::runTrovex(argc, argv); }

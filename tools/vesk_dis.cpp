// vesk-dis: runs a disassembler definition text without the window.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [options] DEFINITION-FILE\n", argv[0]);
    return 2;
  }
  return 0;
}

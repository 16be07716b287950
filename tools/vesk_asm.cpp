// vesk-asm: the Assemble road without the window.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [options] SOURCE\n", argv[0]);
    return 2;
  }
  return 0;
}

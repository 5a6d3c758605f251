// tarvex_bare: the plain-Qt start-up baselines as a program of their own,
// for the start-up on a real X server; runs until it is ended.
//
//   tarvex_bare fair|slide
#include <cstdio>
#include <cstring>

#include "bare_startup.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "fair") == 0) return fair_startup_child(argc, argv, -1);
    if (argc == 2 && std::strcmp(argv[1], "slide") == 0) return slide_startup_child(argc, argv, -1);
    std::fprintf(stderr, "usage: tarvex_bare fair|slide\n");
    return 2;
}

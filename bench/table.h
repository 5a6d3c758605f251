// The table the bench prints: one line per benchmark, the spreads and
// counts below it, and what failed.
#pragma once

#include "benchmarks.h"

namespace bench {

// Prints the lines `opt` asked for; the exit code, 1 when anything failed.
int print_report(const Options& opt, const Results& results);

}  // namespace bench

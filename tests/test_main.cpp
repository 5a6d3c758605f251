#include <gtest/gtest.h>

#include <cstdlib>

#include "xvt_test.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No test reaches the machine's print system unless told where one is:
    // libcups then finds no server, and the program prints to files.
    setenv("CUPS_SERVER", "/dev/null/no-print-system", 0);
    // The toolkit runs threads of its own: children re-run the binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!GTEST_FLAG_GET(list_tests)) xvt_test_init(&argc, argv);
    return RUN_ALL_TESTS();
}

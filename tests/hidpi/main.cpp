// The same program on a screen of twice the density: every logical pixel is
// two by two device pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "xvt_test.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // No test reaches the machine's print system unless told where one is:
    // libcups then finds no server, and the program prints to files.
    setenv("CUPS_SERVER", "/dev/null/no-print-system", 0);
    // A screen of 2048 x 1600 device pixels, 1024 x 800 logical ones.
    static char config[] = "/tmp/tarvex-hidpi-XXXXXX";
    int fd = mkstemp(config);
    if (fd < 0) return 1;
    const char json[] = R"({"screens": [{"name": "hidpi", "x": 0, "y": 0, "width": 2048, "height": 1600}]})";
    bool written = write(fd, json, sizeof json - 1) == static_cast<ssize_t>(sizeof json - 1);
    close(fd);
    if (!written) return 1;
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + config).c_str(), 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    if (!GTEST_FLAG_GET(list_tests)) xvt_test_init(&argc, argv);
    int result = RUN_ALL_TESTS();
    unlink(config);
    return result;
}

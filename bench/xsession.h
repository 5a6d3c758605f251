// A real X server for the start-up on X: a private Xvfb and session bus,
// started when needed and ended with this object, and the screen watched
// through XDamage and read back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Where a program lies on PATH; empty when nowhere.
std::string find_program(const std::string& name);

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();

    // Xvfb on the first free display from `first_display` on, then a
    // session bus; false, with the reason said, when either did not start.
    bool start(int first_display, int width, int height);

    int display() const { return display_; }
    // The environment the programs under test run in: this display, this
    // bus, Qt's X platform.
    std::vector<std::string> environment() const;

private:
    pid_t xvfb_ = -1, bus_ = -1;
    int display_ = -1;
    std::string bus_address_;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// A connection that sees every change to the root window and its windows.
class ScreenWatch {
public:
    ScreenWatch() = default;
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;
    ~ScreenWatch();

    bool open(int display);
    int width() const { return width_; }
    int height() const { return height_; }

    // Forgets what was drawn so far.
    void reset();
    // Waits up to `timeout_ms` for something drawn; true when it was, with
    // `at_ns` the monotonic time its notice was read.
    bool wait_for_damage(int timeout_ms, int64_t& at_ns);
    // Without waiting: whether something was drawn since the last look,
    // and when its notice was read.
    bool take_damage(int64_t* at_ns = nullptr);
    // Readable when the server has something to say; -1 when not open.
    int fd() const;
    // The screen's pixels in `r` as 0xRRGGBB; empty when it cannot be read.
    std::vector<uint32_t> read(const Rect& r);

private:
    struct Conn;
    Conn* c_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace bench

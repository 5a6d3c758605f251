/*
 * Starts a private X server and session bus as child processes, then follows what is drawn on that
 * server over a separate connection. Each child reports readiness by writing a line to its
 * descriptor 3: the server its display number, the bus its address. XSession keeps both values and
 * builds from them the environment for the programs under test. ScreenWatch needs a successful
 * open before its other calls that use the connection; it then works in a cycle of clearing old
 * damage, waiting for new damage and reading pixels.
 */
#include "xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "children.h"
#include "report.h"
#include "runner.h"

namespace bench {

namespace {

// Reads one line a starting server or bus writes once it is ready.
std::string ready_line(int fd, int timeout_ms) {
    std::string got;
    int64_t until = monotonic_ns() + int64_t{timeout_ms} * 1000000;
    while (got.find('\n') == std::string::npos) {
        // The time left is worked out anew on each pass, so output arriving in pieces cannot
        // stretch the deadline. Less than a whole millisecond counts as none.
        int left = static_cast<int>((until - monotonic_ns()) / 1000000);
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) return {};
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        // Zero is end of file: the child exited before finishing its line.
        if (n <= 0) return {};
        got.append(buf, static_cast<size_t>(n));
    }
    return got.substr(0, got.find('\n'));
}

// Starts `args` with `ready_fd` as its descriptor 3 and no output; it is
// ended with this process, however this one ends, so that no server or bus
// outlives a bench that was killed.
pid_t spawn_tied(std::vector<std::string> args, int ready_fd) {
    // The pointers refer to this function's own copy of the strings, and the array is complete
    // before the fork, so the child has nothing to allocate before execv.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t parent = getpid();
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent pid reveals that case.
        if (getppid() != parent) _exit(127);
        dup2(quiet, 1);
        dup2(quiet, 2);
        dup2(ready_fd, 3);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (quiet >= 0) close(quiet);
    return pid;
}

// Starts `args` with a pipe as its descriptor 3 and waits for its first line.
pid_t start_with_ready_line(const std::vector<std::string>& args, std::string& line) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = spawn_tied(args, fds[1]);
    // With the parent's write end closed, a child that exits gives end of file at once instead of
    // using up the ten seconds.
    close(fds[1]);
    // An empty line can come with a live pid, after a timeout for instance, so the caller still
    // has to stop that child.
    line = pid > 0 ? ready_line(fds[0], 10000) : "";
    close(fds[0]);
    return pid;
}

// The guard matters because kill with pid 0 or -1 signals a whole group of processes. Resetting
// the pid makes a second call do nothing.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    wait_for(pid, std::chrono::seconds(5));
    pid = -1;
}

// Either trace is enough: for display 99, /tmp/.X99-lock or /tmp/.X11-unix/X99. This only saves
// pointless starts, since another server can still claim the number afterwards.
bool display_taken(int n) {
    struct stat st {};
    return stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) == 0 ||
           stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) == 0;
}

}  // namespace

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry, as between the colons of "/a::/b", means the current directory.
        std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}

XSession::~XSession() {
    stop(bus_);
    stop(xvfb_);
}

bool XSession::start(int first_display, int width, int height) {
    std::string xvfb = find_program("Xvfb"), bus = find_program("dbus-daemon");
    if (xvfb.empty() || bus.empty()) {
        fail("the start-up on X needs Xvfb and dbus-daemon (scripts/install-deps.sh installs them)");
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Tries 40 numbers at most: from 90, that is :90 to :129.
    for (int n = first_display; n < first_display + 40 && xvfb_ < 0; ++n) {
        if (display_taken(n)) continue;
        std::string line;
        // -noreset: the server stays as it is between programs.
        pid_t pid = start_with_ready_line(
            {xvfb, ":" + std::to_string(n), "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
            line);
        // Only the server's own report of this number proves that it holds the display; a running
        // pid does not.
        if (pid > 0 && line == std::to_string(n)) {
            xvfb_ = pid;
            display_ = n;
        } else {
            stop(pid);  // taken meanwhile, or it failed: the next number
        }
    }
    if (xvfb_ < 0) {
        fail("no Xvfb could be started on displays :" + std::to_string(first_display) +
             " to :" + std::to_string(first_display + 39));
        return false;
    }
    bus_ = start_with_ready_line({bus, "--session", "--nofork", "--nopidfile", "--print-address=3"}, bus_address_);
    if (bus_ < 0 || bus_address_.empty()) {
        // Covers a bus that runs but gave no address. The X server stays up here and is ended by
        // the destructor.
        stop(bus_);
        fail("no session bus could be started");
        return false;
    }
    return true;
}

// Useful only after start has succeeded; before that the display is -1 and the bus address empty.
std::vector<std::string> XSession::environment() const {
    return environment_with(
        {"DISPLAY=:" + std::to_string(display_), "QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=" + bus_address_},
        {"WAYLAND_DISPLAY", "XAUTHORITY"});
}

struct ScreenWatch::Conn {
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    xcb_damage_damage_t damage = 0;
    uint8_t damage_event = 0;
};

ScreenWatch::~ScreenWatch() {
    if (!c_) return;
    // xcb_connect returns an object even when it fails, so a failed open is released here as well.
    if (c_->conn) xcb_disconnect(c_->conn);
    delete c_;
}

bool ScreenWatch::open(int display) {
    c_ = new Conn;
    std::string name = ":" + std::to_string(display);
    int screen_no = 0;
    c_->conn = xcb_connect(name.c_str(), &screen_no);
    if (xcb_connection_has_error(c_->conn)) return false;
    // This reply belongs to the connection and must not be freed, unlike the version reply below.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_->conn, &xcb_damage_id);
    if (!ext || !ext->present) return false;
    c_->damage_event = ext->first_event + XCB_DAMAGE_NOTIFY;
    // The extension expects the version exchange before its other requests; the answer itself is
    // not used.
    free(xcb_damage_query_version_reply(c_->conn, xcb_damage_query_version(c_->conn, 1, 1), nullptr));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_->conn)).data;
    c_->root = screen->root;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
    // Damage on the root takes in what is drawn into every window on it.
    c_->damage = xcb_generate_id(c_->conn);
    // At this level the server sends one notice when the damage stops being empty, then stays
    // silent until the damage is subtracted. Both reset and take_damage therefore subtract.
    xcb_damage_create(c_->conn, c_->damage, c_->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c_->conn);
    return !xcb_connection_has_error(c_->conn);
}

void ScreenWatch::reset() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_->conn)) free(e);
    xcb_damage_subtract(c_->conn, c_->damage, XCB_NONE, XCB_NONE);
    // The server answers in order, so once this reply is here, notices sent before the subtraction
    // are already queued and the second drain discards them.
    free(xcb_get_input_focus_reply(c_->conn, xcb_get_input_focus(c_->conn), nullptr));  // a round trip
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_->conn)) free(e);
}

bool ScreenWatch::take_damage(int64_t* at_ns) {
    bool damaged = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_->conn)) {
        // The mask removes the top bit, which marks events sent by another client.
        if ((e->response_type & 0x7F) == c_->damage_event) damaged = true;
        free(e);
    }
    if (damaged) {
        if (at_ns) *at_ns = monotonic_ns();
        // Re-armed before the screen is read, so that nothing drawn after
        // the read goes unnoticed.
        xcb_damage_subtract(c_->conn, c_->damage, XCB_NONE, XCB_NONE);
        // No reply is awaited, so without the flush the request could sit in the output buffer and
        // no further notice would come.
        xcb_flush(c_->conn);
    }
    return damaged;
}

int ScreenWatch::fd() const { return c_ && c_->conn ? xcb_get_file_descriptor(c_->conn) : -1; }

bool ScreenWatch::wait_for_damage(int timeout_ms, int64_t& at_ns) {
    int64_t until = monotonic_ns() + int64_t{timeout_ms} * 1000000;
    for (;;) {
        // Looks before polling, because a notice already in xcb's queue no longer makes the
        // descriptor readable.
        if (take_damage(&at_ns)) return true;
        int left = static_cast<int>((until - monotonic_ns()) / 1000000);
        if (left <= 0 || xcb_connection_has_error(c_->conn)) return false;
        pollfd p{xcb_get_file_descriptor(c_->conn), POLLIN, 0};
        // The result is not needed: after a timeout, an interruption or an unrelated event, the
        // loop checks queue, clock and connection again.
        poll(&p, 1, left);
    }
}

std::vector<uint32_t> ScreenWatch::read(const Rect& r) {
    std::vector<uint32_t> out;
    xcb_get_image_cookie_t cookie =
        xcb_get_image(c_->conn, XCB_IMAGE_FORMAT_Z_PIXMAP, c_->root, static_cast<int16_t>(r.x),
                      static_cast<int16_t>(r.y), static_cast<uint16_t>(r.width), static_cast<uint16_t>(r.height), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c_->conn, cookie, nullptr);
    if (!reply) return out;
    size_t n = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    // Depth 24 comes as 32 bits a pixel, blue first.
    if (reply->depth == 24 && static_cast<size_t>(xcb_get_image_data_length(reply)) == n * 4) {
        const uint8_t* d = xcb_get_image_data(reply);
        out.resize(n);
        for (size_t i = 0; i < n; ++i)
            out[i] = uint32_t{d[4 * i]} | uint32_t{d[4 * i + 1]} << 8 | uint32_t{d[4 * i + 2]} << 16;
    }
    free(reply);
    return out;
}

}  // namespace bench

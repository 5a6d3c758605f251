// Start-up on a real X server: from exec to the first slide on screen, seen
// the way a user sees it. The screen is watched through XDamage and read
// back after each change until the slide's pixels are all there; nothing
// in the programs says when they are done.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "bare_qt.h"
#include "benchmarks.h"
#include "children.h"
#include "xsession.h"

namespace bench {

namespace {

constexpr int SCREEN_WIDTH = 1280, SCREEN_HEIGHT = 1024;
constexpr int FRAME_LIMIT_MS = 20000;
// Kept showing a while before it is ended, so that its peak memory holds
// what it does just after its first frame too.
constexpr int SHOWN_MS = 300;

struct Program {
    explicit Program(std::vector<std::string> a, bool clean = false) : args(std::move(a)), ends_cleanly(clean) {}
    std::vector<std::string> args;
    bool ends_cleanly;  // must exit with code 0 on SIGTERM
    Rect slide;         // where it shows the slide, found on its first run
    std::vector<double> ms, rss_kb;
};

// Where the slide lies on `screen`, found by its middle row and then
// checked whole; empty when it is not there.
Rect find_slide(const std::vector<uint32_t>& screen, int width, int height, const BareBitmap& slide) {
    int mid = slide.height / 2;
    const uint32_t* row = &slide.rgb[static_cast<size_t>(mid) * static_cast<size_t>(slide.width)];
    for (int y = mid; y + slide.height - mid <= height; ++y)
        for (int x = 0; x + slide.width <= width; ++x) {
            const uint32_t* at = &screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            if (!std::equal(row, row + slide.width, at)) continue;
            bool whole = true;
            for (int sy = 0; sy < slide.height && whole; ++sy)
                whole = std::equal(
                    &slide.rgb[static_cast<size_t>(sy) * static_cast<size_t>(slide.width)],
                    &slide.rgb[static_cast<size_t>(sy + 1) * static_cast<size_t>(slide.width)],
                    &screen[static_cast<size_t>(y - mid + sy) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
            if (whole) return {x, y - mid, slide.width, slide.height};
        }
    return {};
}

bool shows_slide(ScreenWatch& screen, const Rect& where, const BareBitmap& slide) {
    return screen.read(where) == slide.rgb;
}

// What the launcher said of the program, as far as it has said it.
struct Launched {
    int64_t spawned_ns = 0;
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
    long maxrss_kb = 0;
};

Launched parse_launched(const std::string& text) {
    Launched l;
    std::istringstream lines(text);
    for (std::string word; lines >> word;) {
        long long a = 0, b = 0;
        if (!(lines >> a >> b)) break;
        if (word == "spawned") l.spawned_ns = a, l.pid = static_cast<pid_t>(b);
        if (word == "ended") l.ended = true, l.status = static_cast<int>(a), l.maxrss_kb = static_cast<long>(b);
    }
    return l;
}

// One start: false, with the reason said, when it did not show the slide
// or did not end as it should.
bool run_once(const Options& opt, const XSession& x, ScreenWatch& screen, const BareBitmap& slide,
              const std::string& name, Program& p, bool timed) {
    if (!p.slide.empty() && shows_slide(screen, p.slide, slide)) {
        fail("the slide was on screen before " + name + " started");
        return false;
    }
    screen.reset();
    Child launcher;
    std::vector<std::string> args{opt.launch_path};
    args.insert(args.end(), p.args.begin(), p.args.end());
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    launcher.pid = spawn_in(args, x.environment(), fds[1], launcher.output_fd());
    close(fds[1]);
    launcher.reports = fds[0];
    std::string said = launcher.pid > 0
                           ? read_reports(launcher, [](const std::string& got) { return got.find('\n') != got.npos; })
                           : "";
    Launched l = parse_launched(said);
    if (l.pid <= 0) {
        fail("cannot start " + p.args[0] + " through " + opt.launch_path);
        wait_for(launcher.pid, std::chrono::seconds(5));
        return false;
    }
    int64_t shown_at = 0;
    while (!shown_at) {
        int left = FRAME_LIMIT_MS - static_cast<int>((monotonic_ns() - l.spawned_ns) / 1000000);
        int64_t at = 0;
        if (!screen.wait_for_damage(left, at)) break;
        if (p.slide.empty()) {
            p.slide = find_slide(screen.read({0, 0, screen.width(), screen.height()}), screen.width(), screen.height(),
                                 slide);
            if (!p.slide.empty()) shown_at = at;
        } else if (shows_slide(screen, p.slide, slide)) {
            shown_at = at;
        }
    }
    if (shown_at) std::this_thread::sleep_for(std::chrono::milliseconds(SHOWN_MS));
    kill(launcher.pid, SIGTERM);  // passed on to the program
    said += read_reports(launcher, [&](const std::string& got) { return parse_launched(said + got).ended; });
    l = parse_launched(said);
    if (!l.ended) kill(l.pid, SIGKILL);
    wait_for(launcher.pid, std::chrono::seconds(10));
    int status = l.ended ? l.status : -1;
    bool ended = p.ends_cleanly ? status == 0
                                : status != -1 && ((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                                                   (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                                                   (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM));
    if (!shown_at || !ended) {
        fail(name + (shown_at ? " on X, after SIGTERM, " : " never showed the slide on X; it ") +
             describe_status(status));
        show_output(launcher.output);
        return false;
    }
    // The next program starts on a screen without the slide.
    for (int waited = 0; shows_slide(screen, p.slide, slide); waited += 10) {
        if (waited > 3000) {
            fail("the slide stayed on screen after " + name + " ended");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (timed) {
        p.ms.push_back(static_cast<double>(shown_at - l.spawned_ns) / 1e6);
        p.rss_kb.push_back(static_cast<double>(l.maxrss_kb));
    }
    return true;
}

X11Line line_of(const Program& p) {
    X11Line l;
    l.measured = !p.ms.empty();
    l.ms = spread(p.ms);
    l.rss_kb = median(p.rss_kb);
    return l;
}

}  // namespace

X11Result bench_startup_x11(const Options& opt) {
    X11Result res;
    BareBitmap slide = first_slide_pixels();
    if (slide.rgb.empty()) {
        fail("cannot read the first slide's bitmap");
        return res;
    }
    for (const std::string& path : {opt.demo_path, opt.bare_path, opt.launch_path})
        if (access(path.c_str(), X_OK) != 0) {
            fail("no program to start at " + path);
            return res;
        }
    // feh reads the same bitmap from a file of its own.
    char dir_template[] = "/tmp/tarvex-bench-XXXXXX";
    std::string dir = mkdtemp(dir_template) ? dir_template : "";
    std::string bitmap = dir + "/300.bmp";
    std::string feh = find_program("feh");
    res.feh_found = !feh.empty();

    std::vector<std::pair<std::string, Program>> programs;
    programs.push_back({"tarvex_demo", Program({opt.demo_path}, true)});
    programs.push_back({"the fair child", Program({opt.bare_path, "fair"})});
    programs.push_back({"the slide-only child", Program({opt.bare_path, "slide"})});
    if (res.feh_found && !dir.empty() && write_first_slide(bitmap))
        programs.push_back({"feh", Program({feh, "--fullscreen", "--no-menus", "--image-bg", "#808080", bitmap})});
    else if (res.feh_found)
        fail("cannot write the slide's bitmap for feh");

    {
        XSession x;
        ScreenWatch screen;
        bool ok = x.start(opt.first_display, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (ok && !screen.open(x.display())) {
            fail("cannot watch the screen of display :" + std::to_string(x.display()) + " (XDamage)");
            ok = false;
        }
        // One untimed start each fills the page cache and finds where it
        // shows the slide; then rounds, each in a different order.
        for (auto& [name, p] : programs) ok = ok && run_once(opt, x, screen, slide, name, p, false);
        for (int r = 0; ok && r < opt.runs; ++r)
            for (size_t i = 0; ok && i < programs.size(); ++i) {
                auto& [name, p] = programs[(i + static_cast<size_t>(r)) % programs.size()];
                ok = run_once(opt, x, screen, slide, name, p, true);
            }
        res.display = x.display();
        if (ok) {
            res.measured = true;
            res.rounds = opt.runs;
            res.demo = line_of(programs[0].second);
            res.fair = line_of(programs[1].second);
            res.slide = line_of(programs[2].second);
            if (programs.size() > 3) res.feh = line_of(programs[3].second);
        }
    }
    if (!dir.empty()) {
        unlink(bitmap.c_str());
        rmdir(dir.c_str());
    }
    return res;
}

}  // namespace bench

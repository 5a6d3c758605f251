// tarvex_bench: the demonstration's own paths timed against a bare Qt
// program doing the same visible work, plus the real program's idle cost.
// Prints one table; exits non-zero only when something did not work, never
// because a goal was missed.
//
//   tarvex_bench [--demo PATH] [--iterations N] [--rounds N] [--runs N]
//   tarvex_bench --child demo|bare --report-fd FD   (start-up runs, internal)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bare_qt.h"
#include "demo.h"
#include "report.h"
#include "xvt.h"
#include "xvt_test.h"

extern char** environ;

namespace {

struct Options {
    std::string demo_path = TARVEX_DEMO_PATH;
    int iterations = 200;  // slides per round and side
    int rounds = 5;
    int runs = 15;  // start-up runs per side
};

std::vector<std::string> failures;

void fail(const std::string& why) {
    failures.push_back(why);
    std::fprintf(stderr, "tarvex_bench: %s\n", why.c_str());
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// ---- Reading what the demonstration shows ---------------------------------

// Whether slide `k` shows where the slide show centres it.
bool slide_shown(WINDOW task, int16_t k) {
    XVT_TEST_IMAGE shot = xvt_test_grab(task);
    XVT_TEST_IMAGE bmp = xvt_test_bitmap(static_cast<int16_t>(FIRST_SLIDE_BITMAP + k));
    RCT c{};
    if (!GET_CLIENT_RECT(task, &c) || bmp.width == 0) return false;
    int band = (c.bottom - 43) - (c.top + 40);
    int x = (c.right - c.left) / 2 - bmp.width / 2;
    int y = band / 2 + 40 - bmp.height / 2;
    if (x < 0 || y < 0 || x + bmp.width > shot.width || y + bmp.height > shot.height) return false;
    for (int j = 0; j < bmp.height; ++j)
        for (int i = 0; i < bmp.width; ++i)
            if (shot.at(x + i, y + j) != bmp.at(i, j)) return false;
    return true;
}

// ---- Child processes for the start-up runs ---------------------------------

int demo_startup_child(int argc, char** argv, int report_fd) {
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    xvt_test_process_events();  // the first E_UPDATE draws the slide and it is painted
    report_stage(report_fd, "painted");
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    return task && slide_shown(task, 0) ? 0 : 3;
}

std::string self_path() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "/proc/self/exe";
    buf[n] = '\0';
    return buf;
}

// The current environment with the headless platform forced.
std::vector<std::string> child_environment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (std::string& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Starts a program headless; `report_fd` becomes its descriptor 3 and
// `output_fd` its standard output and error when given.
pid_t spawn(std::vector<std::string> args, int report_fd, int output_fd) {
    std::vector<std::string> env = child_environment();
    std::vector<char*> argv = c_strings(args), envp = c_strings(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (report_fd >= 0) posix_spawn_file_actions_adddup2(&actions, report_fd, 3);
    if (output_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
        posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for a child for up to `limit`; its exit status, or -1 when it had
// to be killed.
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::string describe_status(int status) {
    if (status == -1) return "did not end and was killed";
    if (WIFEXITED(status)) return "exited with code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("died of signal ") + strsignal(WTERMSIG(status));
    return "ended oddly";
}

// Copies what a child wrote to standard output and error, indented.
void show_output(FILE* output) {
    if (!output) return;
    std::fflush(output);
    std::rewind(output);
    char line[512];
    while (std::fgets(line, sizeof line, output)) std::fprintf(stderr, "  | %s", line);
}

struct StartupRun {
    bool ok = false;
    double total_ms = 0;        // spawn to "painted"
    double before_main_ms = 0;  // spawn to the child's main()
};

StartupRun startup_run(const std::string& self, const char* kind) {
    StartupRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail("cannot make a pipe");
        return run;
    }
    // What the child says is shown only when it fails.
    FILE* output = std::tmpfile();
    int64_t start = monotonic_ns();
    pid_t pid = spawn({self, "--child", kind, "--report-fd", "3"}, fds[1], output ? fileno(output) : -1);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        if (output) std::fclose(output);
        fail(std::string("cannot start the ") + kind + " start-up child");
        return run;
    }
    std::string got;
    int64_t main_at = 0, painted_at = 0;
    while (!painted_at) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        int64_t now = monotonic_ns();
        got.append(buf, static_cast<size_t>(n));
        std::istringstream lines(got);
        std::string stage;
        long long at = 0;
        while (lines >> stage >> at) {
            if (stage == "main") main_at = at;
            if (stage == "painted") painted_at = now;
        }
    }
    close(fds[0]);
    int status = wait_for(pid, std::chrono::seconds(30));
    if (!painted_at || status != 0) {
        if (!painted_at)
            fail(std::string("the ") + kind + " start-up child never reported a painted slide; it " +
                 describe_status(status));
        else
            fail(std::string("the ") + kind + " start-up child " + describe_status(status) +
                 (WIFEXITED(status) && WEXITSTATUS(status) == 3 ? " (its first slide was not where it belongs)" : ""));
        show_output(output);
    }
    if (output) std::fclose(output);
    if (!painted_at || status != 0) return run;
    run.ok = true;
    run.total_ms = static_cast<double>(painted_at - start) / 1e6;
    run.before_main_ms = main_at ? static_cast<double>(main_at - start) / 1e6 : 0;
    return run;
}

struct StartupResult {
    double demo_ms = 0, bare_ms = 0;
    double demo_before_main_ms = 0, bare_before_main_ms = 0;
    int runs = 0;
};

StartupResult bench_startup(const Options& opt) {
    std::string self = self_path();
    std::vector<double> demo, bare, demo_main, bare_main;
    // One untimed run each fills the page cache.
    if (!startup_run(self, "demo").ok || !startup_run(self, "bare").ok) return {};
    for (int i = 0; i < opt.runs; ++i) {
        const char* order[2] = {"demo", "bare"};
        if (i % 2) std::swap(order[0], order[1]);
        for (const char* kind : order) {
            StartupRun r = startup_run(self, kind);
            if (!r.ok) return {};
            bool is_demo = std::strcmp(kind, "demo") == 0;
            (is_demo ? demo : bare).push_back(r.total_ms);
            (is_demo ? demo_main : bare_main).push_back(r.before_main_ms);
        }
    }
    return {median(demo), median(bare), median(demo_main), median(bare_main), opt.runs};
}

// ---- Idle CPU of the real program -----------------------------------------

// The fields of /proc/<pid>/stat from the third (the state) on; the
// command name before them may hold blanks.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> f;
    size_t close_paren = all.rfind(')');
    if (close_paren == std::string::npos) return f;
    std::istringstream fields(all.substr(close_paren + 1));
    for (std::string s; fields >> s;) f.push_back(s);
    return f;
}

// The n-th field (counted from 1, as proc(5) does) as a number, -1 when
// unreadable.
long long stat_field(const std::vector<std::string>& f, size_t n) {
    return n >= 3 && n - 3 < f.size() ? std::atoll(f[n - 3].c_str()) : -1;
}

// User plus system time of the whole process, in clock ticks.
long long cpu_ticks(pid_t pid) {
    std::vector<std::string> f = stat_fields(pid);
    long long utime = stat_field(f, 14), stime = stat_field(f, 15);
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// Time on the CPU of all the process's threads, in nanoseconds, as the
// scheduler counts it: finer than clock ticks.
long long sched_ns(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    long long sum = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (!(in >> ns)) {
            sum = -1;  // not offered by this kernel
            break;
        }
        sum += ns;
    }
    closedir(d);
    return sum;
}

struct IdleResult {
    bool measured = false;
    double cpu_ms = 0, sched_ms = -1;
    int threads = 0;
};

IdleResult bench_idle(const Options& opt) {
    IdleResult res;
    if (access(opt.demo_path.c_str(), X_OK) != 0) {
        fail("no program to start at " + opt.demo_path);
        return res;
    }
    FILE* output = std::tmpfile();
    pid_t pid = spawn({opt.demo_path}, -1, output ? fileno(output) : -1);
    if (pid < 0) {
        fail("cannot start " + opt.demo_path);
        return res;
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) {
        fail("the program ended on its own during start-up; it " + describe_status(status));
        show_output(output);
        return res;
    }
    long long ticks0 = cpu_ticks(pid), sched0 = sched_ns(pid);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long long ticks1 = cpu_ticks(pid), sched1 = sched_ns(pid);
    res.threads = static_cast<int>(stat_field(stat_fields(pid), 20));
    if (ticks0 < 0 || ticks1 < 0) {
        fail("cannot read the program's CPU time");
    } else {
        res.measured = true;
        res.cpu_ms = static_cast<double>(ticks1 - ticks0) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        if (sched0 >= 0 && sched1 >= 0) res.sched_ms = static_cast<double>(sched1 - sched0) / 1e6;
    }

    kill(pid, SIGTERM);
    status = wait_for(pid, std::chrono::seconds(10));
    if (status != 0) {
        fail("after SIGTERM the program " + describe_status(status));
        show_output(output);
    }
    if (output) std::fclose(output);
    return res;
}

// ---- Slide advance in this process ----------------------------------------

struct AdvanceResult {
    bool measured = false;
    double demo_ms = 0, bare_ms = 0;
    double demo_p10 = 0, demo_p90 = 0, bare_p10 = 0, bare_p90 = 0;
    int width = 0, height = 0;
};

AdvanceResult bench_advance(int argc, char** argv, const Options& opt) {
    AdvanceResult res;
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) {
        fail("the demonstration did not open its task window");
        return res;
    }
    res.width = c.right;
    res.height = c.bottom;

    std::vector<BareCaption> captions;
    for (int16_t k = 0; k < SLIDE_COUNT; ++k) {
        char first[256], second[256];
        if (!GET_RES_STR(FIRST_CAPTION_STRING + 2 * k, first, sizeof first)) first[0] = '\0';
        if (!GET_RES_STR(FIRST_CAPTION_STRING + 2 * k + 1, second, sizeof second)) second[0] = '\0';
        captions.push_back({first, second});
    }
    BareSlideShow bare(c.right, c.bottom, captions);

    // One timer tick as the event loop would deliver it, then the repaint.
    // The show stops on its last slide; restarting it is not timed.
    auto demo_step = [task]() -> double {
        std::vector<XVT_TEST_TIMER> timers = xvt_test_timers(task);
        if (timers.empty()) {
            start_slide_timer();
            timers = xvt_test_timers(task);
        }
        if (timers.empty()) return -1;
        auto t0 = std::chrono::steady_clock::now();
        xvt_test_fire_timer(timers.front().id);
        xvt_test_process_events();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    auto bare_step = [&bare]() -> double {
        auto t0 = std::chrono::steady_clock::now();
        bare.advance();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };

    std::vector<double> demo, bare_times;
    long bare_advances = 0;
    auto run = [&](bool is_demo, int count, bool keep) {
        for (int i = 0; i < count; ++i) {
            double ms = is_demo ? demo_step() : bare_step();
            if (!is_demo) ++bare_advances;
            if (ms < 0) return false;
            if (keep) (is_demo ? demo : bare_times).push_back(ms);
        }
        return true;
    };
    // A warm-up round of each, then rounds alternating which side goes first.
    bool ok = run(true, 2 * SLIDE_COUNT, false) && run(false, 2 * SLIDE_COUNT, false);
    for (int r = 0; ok && r < opt.rounds; ++r) {
        bool demo_first = r % 2 == 0;
        ok = run(demo_first, opt.iterations, true) && run(!demo_first, opt.iterations, true);
    }
    if (!ok) {
        fail("the slide show has no timer to fire");
        return res;
    }
    if (!slide_shown(task, current_slide))
        fail("after the ticks the demonstration does not show slide " + std::to_string(current_slide));
    if (bare.paints() < bare_advances)
        fail("the bare window was painted " + std::to_string(bare.paints()) + " times for " +
             std::to_string(bare_advances) + " slides");

    res.measured = true;
    res.demo_ms = median(demo);
    res.bare_ms = median(bare_times);
    res.demo_p10 = percentile(demo, 0.1);
    res.demo_p90 = percentile(demo, 0.9);
    res.bare_p10 = percentile(bare_times, 0.1);
    res.bare_p90 = percentile(bare_times, 0.9);
    return res;
}

// ---- Output ---------------------------------------------------------------

std::string fixed(double v, int decimals, const char* unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f %s", decimals, v, unit);
    return buf;
}

void row(const std::string& name, const std::string& demo, const std::string& bare, const std::string& ratio,
         const std::string& goal, const std::string& met) {
    std::printf("%-30s %-11s %-11s %-7s %-8s %s\n", name.c_str(), demo.c_str(), bare.c_str(), ratio.c_str(),
                goal.c_str(), met.c_str());
}

void ratio_row(const std::string& name, bool measured, double demo, double bare, int decimals) {
    if (!measured || bare <= 0) {
        row(name, "-", "-", "-", "<= 1.5", "not measured");
        return;
    }
    // Judged as printed, so that a shown 1.50 is met.
    double ratio = std::round(demo / bare * 100) / 100;
    char ratio_text[32];
    std::snprintf(ratio_text, sizeof ratio_text, "%.2f", ratio);
    row(name, fixed(demo, decimals, "ms"), fixed(bare, decimals, "ms"), ratio_text, "<= 1.5",
        ratio <= 1.5 ? "yes" : "no");
}

bool parse_int(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v <= 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Start-up children: report reaching main() first, then run.
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[3], "--report-fd") == 0) {
        int fd = std::atoi(argv[4]);
        report_stage(fd, "main");
        int code = std::strcmp(argv[2], "demo") == 0   ? demo_startup_child(argc, argv, fd)
                   : std::strcmp(argv[2], "bare") == 0 ? bare_startup_child(argc, argv, fd)
                                                       : 2;
        // What the toolkit leaves for the end of a run is no part of start-up.
        std::fflush(nullptr);
        _exit(code);
    }

    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "--demo" && has_value) {
            opt.demo_path = argv[++i];
        } else if ((a == "--iterations" || a == "--rounds" || a == "--runs") && has_value) {
            int& target = a == "--iterations" ? opt.iterations : a == "--rounds" ? opt.rounds : opt.runs;
            if (!parse_int(argv[++i], target)) {
                std::fprintf(stderr, "tarvex_bench: %s wants a positive number\n", a.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: tarvex_bench [--demo PATH] [--iterations N] [--rounds N] [--runs N]\n");
            return 2;
        }
    }

    // The children first, while this process is still small and has no
    // application of its own.
    StartupResult startup = bench_startup(opt);
    IdleResult idle = bench_idle(opt);
    AdvanceResult advance = bench_advance(argc, argv, opt);

    row("benchmark", "demo", "bare Qt", "ratio", "goal", "met");
    ratio_row("slide advance (per slide)", advance.measured, advance.demo_ms, advance.bare_ms, 2);
    ratio_row("start-up to first slide", startup.runs > 0, startup.demo_ms, startup.bare_ms, 0);
    if (idle.measured)
        row("idle CPU over 3 s", fixed(idle.cpu_ms, 0, "ms"), "-", "-", "~0", idle.cpu_ms <= 10 ? "yes" : "no");
    else
        row("idle CPU over 3 s", "-", "-", "-", "~0", "not measured");

    std::printf("\n");
    if (advance.measured)
        std::printf(
            "slide advance: %d rounds x %d slides per side, window %dx%d; median of single slides; "
            "p10-p90 demo %.2f-%.2f ms, bare %.2f-%.2f ms\n",
            opt.rounds, opt.iterations, advance.width, advance.height, advance.demo_p10, advance.demo_p90,
            advance.bare_p10, advance.bare_p90);
    if (startup.runs > 0)
        std::printf("start-up: %d runs per side, medians; main() reached after %.0f ms (demo), %.0f ms (bare)\n",
                    startup.runs, startup.demo_before_main_ms, startup.bare_before_main_ms);
    if (idle.measured) {
        std::printf("idle: %d thread(s), settled 1 s, measured over 3 s in clock ticks of %ld ms", idle.threads,
                    1000 / sysconf(_SC_CLK_TCK));
        if (idle.sched_ms >= 0) std::printf("; %.3f ms as the scheduler counts it", idle.sched_ms);
        std::printf("\n");
    }

    if (!failures.empty()) {
        std::printf("\nFAILED:\n");
        for (const std::string& f : failures) std::printf("  %s\n", f.c_str());
        return 1;
    }
    return 0;
}

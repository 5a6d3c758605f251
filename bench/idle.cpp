// The real program's CPU time while it waits: started as it is installed,
// left to settle, then read from /proc. In kiosk mode, also how often it
// wakes, beside feh running the same show.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "bare_qt.h"
#include "benchmarks.h"
#include "children.h"
#include "report.h"
#include "xsession.h"

namespace bench {

namespace {

// The fields of /proc/<pid>/stat from the third (the state) on; the
// command name before them may hold blanks.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> f;
    // Searches from the end because the command name sits in parentheses and may itself contain
    // ")". For "7 (a) b) S 1" the cut falls after the second one, so the first field kept is "S".
    // A process that can't be read gives an empty list.
    size_t close_paren = all.rfind(')');
    if (close_paren == std::string::npos) return f;
    std::istringstream fields(all.substr(close_paren + 1));
    for (std::string s; fields >> s;) f.push_back(s);
    return f;
}

// The n-th field (counted from 1, as proc(5) does) as a number, -1 when
// unreadable.
long long stat_field(const std::vector<std::string>& f, size_t n) {
    // The list starts at field 3, so field 14 is f[11] and field 3 is f[0]. Testing n >= 3 first
    // keeps the unsigned n - 3 from wrapping round.
    return n >= 3 && n - 3 < f.size() ? std::atoll(f[n - 3].c_str()) : -1;
}

// User plus system time of the whole process, in clock ticks.
long long cpu_ticks(pid_t pid) {
    std::vector<std::string> f = stat_fields(pid);
    long long utime = stat_field(f, 14), stime = stat_field(f, 15);
    // Either half missing makes the whole reading -1, so callers can tell a failed read from a
    // process that has used no time yet.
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
        // The first number in schedstat is the time spent on the CPU. One thread that can't be
        // read turns the total into -1, since a partial sum would pass for a lower cost. Leaving
        // by break still reaches closedir below.
        if (!(in >> ns)) {
            sum = -1;  // not offered by this kernel
            break;
        }
        sum += ns;
    }
    closedir(d);
    return sum;
}

// A thread's context switches, voluntary and not: each is a time it went
// off the processor, so about each time it woke.
struct ThreadSample {
    std::string name;
    long long switches = 0;
};

// One reading of a process; cost_between needs two. Threads are keyed by thread id so the same
// thread can be paired across readings, and ticks or sched stay at -1 when they could not be read.
struct ProcessSample {
    std::map<pid_t, ThreadSample> threads;
    long long ticks = -1, sched = -1;
    int64_t at_ns = 0;
};

ProcessSample sample(pid_t pid) {
    ProcessSample s;
    s.at_ns = monotonic_ns();
    s.ticks = cpu_ticks(pid);
    s.sched = sched_ns(pid);
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return s;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        ThreadSample t;
        std::ifstream comm(dir + "/" + e->d_name + "/comm");
        std::getline(comm, t.name);
        std::ifstream status(dir + "/" + e->d_name + "/status");
        // The text searched for matches both the voluntary_ctxt_switches and the
        // nonvoluntary_ctxt_switches line, so the two are added: 120 and 5 give 125.
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                t.switches += std::atoll(line.c_str() + line.find(':') + 1);
        s.threads[static_cast<pid_t>(std::atoi(e->d_name))] = t;
    }
    closedir(d);
    return s;
}

// From two samples, per minute. A thread born between them counts from
// zero; one that ended takes its switches along.
IdleCost cost_between(const ProcessSample& a, const ProcessSample& b) {
    IdleCost c;
    double minutes = static_cast<double>(b.at_ns - a.at_ns) / 60e9;
    // No elapsed time or an unreadable tick count returns with measured still false. It also keeps
    // the divisions below from dividing by zero.
    if (minutes <= 0 || a.ticks < 0 || b.ticks < 0) return c;
    c.measured = true;
    // Ticks become milliseconds, then a rate: with 100 ticks a second, 60 ticks over 10 minutes
    // are 600 ms, so 60 ms a minute.
    c.cpu_ms = static_cast<double>(b.ticks - a.ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / minutes;
    if (a.sched >= 0 && b.sched >= 0) c.sched_ms = static_cast<double>(b.sched - a.sched) / 1e6 / minutes;
    std::map<std::string, double> by_name;
    for (const auto& [tid, t] : b.threads) {
        auto before = a.threads.find(tid);
        // A thread at 500 switches before and 800 after, 10 minutes apart, adds 30 a minute.
        // Threads that share a name are merged into one entry of by_name, while wakeups sums them
        // all.
        double n = static_cast<double>(t.switches - (before == a.threads.end() ? 0 : before->second.switches));
        c.wakeups += n / minutes;
        by_name[t.name] += n / minutes;
    }
    // An ended thread's CPU time is also missing from the second sched sum, which is why
    // cpu_to_the_ns() turns down the scheduler's figure once this count is above zero.
    for (const auto& [tid, t] : a.threads)
        if (!b.threads.count(tid)) ++c.threads_gone;
    c.by_thread.assign(by_name.begin(), by_name.end());
    return c;
}

bool running(pid_t pid) {
    int status = 0;
    // With WNOHANG, 0 means the child still lives. The first call after it ends collects its
    // status, and later calls get -1, which also reads as not running. The pid must be above 0,
    // since waitpid takes -1 to mean any child; callers test that first.
    return waitpid(pid, &status, WNOHANG) == 0;
}

// Ends a program of the show; its exit status, -1 when it had to be killed.
int end_program(pid_t pid) {
    kill(pid, SIGTERM);
    return wait_for(pid, std::chrono::seconds(10));
}

// Where a service manager would listen: the program's readiness and its
// watchdog's pings come here as datagrams.
struct NotifySocket {
    int fd = -1;
    std::string path;
    bool ready = false;
    // Counts from the moment the socket opens and is not reset, so the pings of one stretch are
    // the difference between two readings.
    int pings = 0;

    bool open(const std::string& at) {
        path = at;
        // Non-blocking lets read_all drain the queue and return when it is empty; close-on-exec
        // keeps the descriptor out of the programs started later.
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The path must be shorter than sun_path, so that at least one zero byte of the cleared
        // address is left to end it.
        if (fd < 0 || path.size() >= sizeof addr.sun_path) return false;
        std::memcpy(addr.sun_path, path.c_str(), path.size());
        return bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    void read_all() {
        char buf[4096];
        // One recv takes one datagram, which may carry several lines, so it is split before the
        // lines are compared. The loop ends when nothing is waiting.
        for (ssize_t n; fd >= 0 && (n = recv(fd, buf, sizeof buf - 1, 0)) > 0;) {
            std::istringstream lines(std::string(buf, static_cast<size_t>(n)));
            for (std::string l; std::getline(lines, l);) {
                if (l == "READY=1") ready = true;
                if (l == "WATCHDOG=1") ++pings;
            }
        }
    }
    ~NotifySocket() {
        if (fd >= 0) close(fd);
        if (!path.empty()) unlink(path.c_str());
    }
};

// The kiosk's own unit asks for this.
constexpr long long WATCHDOG_USEC = 30000000;
// The failure text for a show that stays blank says "within 5 s", so it has to change along with
// this value.
constexpr int KIOSK_SETTLE_MS = 5000;
constexpr int SLIDE_EVERY_S = 20;  // both shows' pace

}  // namespace

// Lets the program settle for one second, then takes the difference of two readings three seconds
// apart. The times returned cover those three seconds as a whole; they are not per minute as in
// IdleCost.
IdleResult bench_idle(const Options& opt) {
    IdleResult res;
    if (access(opt.demo_path.c_str(), X_OK) != 0) {
        fail("no program to start at " + opt.demo_path);
        return res;
    }
    Child child;
    pid_t pid = child.pid = spawn({opt.demo_path}, -1, child.output_fd());
    if (pid < 0) {
        fail("cannot start " + opt.demo_path);
        return res;
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != 0) {
        fail("the program ended on its own during start-up; it " + describe_status(status));
        show_output(child.output);
        return res;
    }
    long long ticks0 = cpu_ticks(pid), sched0 = sched_ns(pid);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long long ticks1 = cpu_ticks(pid), sched1 = sched_ns(pid);
    res.threads = static_cast<int>(stat_field(stat_fields(pid), 20));
    if (ticks0 < 0 || ticks1 < 0) {
        fail("cannot read the program's CPU time");
    } else {
        // The tick count alone decides whether the run counts as measured. The scheduler's time is
        // an extra, and sched_ms keeps its -1 when either reading failed.
        res.measured = true;
        res.cpu_ms = static_cast<double>(ticks1 - ticks0) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        if (sched0 >= 0 && sched1 >= 0) res.sched_ms = static_cast<double>(sched1 - sched0) / 1e6;
    }

    kill(pid, SIGTERM);
    status = wait_for(pid, std::chrono::seconds(10));
    if (status != 0) {
        fail("after SIGTERM the program " + describe_status(status));
        show_output(child.output);
    }
    return res;
}

namespace {

// Starts both shows, waits for them to settle, samples both processes around one shared stretch,
// then ends them. res.measured becomes true only when both ran through, both screens kept changing
// and the kiosk ended with status 0.
void measure_side_by_side(const Options& opt, const std::string& feh, const std::vector<std::string>& slides,
                          NotifySocket& notify, const XSession& x_demo, const XSession& x_feh, ScreenWatch& s_demo,
                          ScreenWatch& s_feh, KioskIdleResult& res) {
    res.displays[0] = x_demo.display();
    res.displays[1] = x_feh.display();

    std::vector<std::string> env = x_demo.environment();
    // The bench may itself run under a service manager and have inherited these. An old entry
    // would compete with the new one of the same name, and a WATCHDOG_PID naming another process
    // tells a program that the watchdog is not meant for it.
    std::erase_if(env, [](const std::string& e) {
        return e.starts_with("NOTIFY_SOCKET=") || e.starts_with("WATCHDOG_USEC=") || e.starts_with("WATCHDOG_PID=");
    });
    env.push_back("NOTIFY_SOCKET=" + notify.path);
    env.push_back("WATCHDOG_USEC=" + std::to_string(WATCHDOG_USEC));
    Child demo, viewer;
    demo.pid = spawn_in({opt.demo_path, "--kiosk"}, env, -1, demo.output_fd());
    std::vector<std::string> feh_args{
        feh, "-D", std::to_string(SLIDE_EVERY_S), "--fullscreen", "--no-menus", "--image-bg", "#808080"};
    feh_args.insert(feh_args.end(), slides.begin(), slides.end());
    viewer.pid = spawn_in(feh_args, x_feh.environment(), -1, viewer.output_fd());

    // Both shown and settled; then the two are watched for the same
    // stretch, their screens and the watchdog followed throughout.
    bool shown[2] = {false, false};
    double changes[2] = {0, 0};
    ScreenWatch* screens[2] = {&s_demo, &s_feh};
    // Waits on both screens and the socket until the given time, or until either program ends.
    // Damage seen while counting is false still marks a screen as shown, but the first paints stay
    // out of the rate.
    auto follow = [&](int64_t until_ns, bool counting) {
        while (monotonic_ns() < until_ns && running(demo.pid) && running(viewer.pid)) {
            pollfd p[3] = {{s_demo.fd(), POLLIN, 0}, {s_feh.fd(), POLLIN, 0}, {notify.fd, POLLIN, 0}};
            int left = static_cast<int>((until_ns - monotonic_ns()) / 1000000);
            // The wait is held between 1 and 1000 ms. A negative timeout would make poll block
            // without limit, and the upper bound has both programs checked about once a second
            // even when nothing happens.
            poll(p, 3, std::max(1, std::min(left, 1000)));
            for (int i = 0; i < 2; ++i)
                if (screens[i]->take_damage()) {
                    shown[i] = true;
                    if (counting) ++changes[i];
                }
            notify.read_all();
        }
    };
    if (demo.pid > 0 && viewer.pid > 0) follow(monotonic_ns() + int64_t{KIOSK_SETTLE_MS} * 1000000, false);
    int pings_before = notify.pings;
    bool settled = demo.pid > 0 && viewer.pid > 0 && running(demo.pid) && running(viewer.pid) && shown[0] && shown[1] &&
                   notify.ready;
    if (!settled) {
        // The order matters: a pid that failed to start must be ruled out before running() is
        // asked about it, and a program that ended is named before its blank screen is.
        fail(demo.pid <= 0 || viewer.pid <= 0 ? "cannot start the kiosk or feh"
             : !running(demo.pid)             ? "the kiosk ended on its own during start-up"
             : !running(viewer.pid)           ? "feh ended on its own during start-up"
             : !shown[0] || !shown[1]         ? "the kiosk or feh showed nothing within 5 s"
                                              : "the kiosk did not say it was ready");
    } else {
        ProcessSample d0 = sample(demo.pid), f0 = sample(viewer.pid);
        // The braces make the product 64-bit: ten minutes are 600,000,000,000 ns, far beyond a
        // 32-bit int.
        follow(monotonic_ns() + int64_t{opt.kiosk_minutes} * 60 * 1000000000, true);
        ProcessSample d1 = sample(demo.pid), f1 = sample(viewer.pid);
        // Picks up pings that arrived after the last poll, before the difference is taken below.
        notify.read_all();
        if (!running(demo.pid) || !running(viewer.pid)) {
            fail(std::string(running(demo.pid) ? "feh" : "the kiosk") + " ended on its own while watched");
        } else {
            res.minutes = static_cast<double>(d1.at_ns - d0.at_ns) / 60e9;
            res.demo = cost_between(d0, d1);
            res.feh = cost_between(f0, f1);
            res.demo.screen_changes = changes[0] / res.minutes;
            res.feh.screen_changes = changes[1] / res.minutes;
            res.watchdog_pings = (notify.pings - pings_before) / res.minutes;
            // Each show must have gone on: a change at least every slide.
            double least = 60.0 / SLIDE_EVERY_S * 0.9 - 1 / res.minutes;
            // One slide every 20 s is 3 changes a minute. The floor takes 90% of that, less one
            // change over the whole stretch: 2.6 a minute for ten minutes, 1.7 for one.
            if (!res.demo.measured || !res.feh.measured)
                fail("cannot read the kiosk's or feh's counts from /proc");
            else if (res.demo.screen_changes < least || res.feh.screen_changes < least)
                fail("a show stood still: " + std::to_string(res.demo.screen_changes) + " (kiosk) and " +
                     std::to_string(res.feh.screen_changes) + " (feh) screen changes a minute");
            else
                res.measured = true;
        }
    }
    // Reached after a failure as well, so whichever program did start is still ended. The kiosk's
    // exit status can void the result; feh's is ignored.
    if (demo.pid > 0) {
        int status = end_program(demo.pid);
        if (status != 0) {
            fail("after SIGTERM the kiosk " + describe_status(status));
            show_output(demo.output);
            res.measured = false;
        }
    }
    if (viewer.pid > 0) end_program(viewer.pid);
}

}  // namespace

KioskIdleResult bench_kiosk_idle(const Options& opt) {
    KioskIdleResult res;
    std::string feh = find_program("feh");
    if (access(opt.demo_path.c_str(), X_OK) != 0 || feh.empty()) {
        fail(feh.empty() ? "the kiosk's idle cost is measured beside feh, which is not installed"
                         : "no program to start at " + opt.demo_path);
        return res;
    }
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
    char dir_template[] = "/tmp/tarvex-bench-kiosk-XXXXXX";
    if (!mkdtemp(dir_template)) {
        fail("cannot make a folder for feh's slides");
        return res;
    }
    const std::string dir = dir_template;
    std::vector<std::string> slides;
    bool written = true;
    for (int k = 0; k < 10; ++k) {
        // The path is listed before the write is tried, so clean_up also covers a file left half
        // written. After one failure the remaining slides are named but not written.
        slides.push_back(dir + "/" + std::to_string(300 + k) + ".bmp");
        written = written && write_slide(k, slides.back());
    }
    // rmdir removes only an empty folder, so the slides go first, and the call has to come after
    // the block below has destroyed the notify socket and its file.
    auto clean_up = [&] {
        for (const std::string& f : slides) unlink(f.c_str());
        rmdir(dir.c_str());
    };
    {
        NotifySocket notify;
        XSession x_demo, x_feh;
        // Declared after the sessions, so the watches are destroyed before the servers they are
        // opened on.
        ScreenWatch s_demo, s_feh;
        bool ok = written && notify.open(dir + "/notify");
        if (!ok) fail(written ? "cannot listen as a service manager would" : "cannot write the slides for feh");
        // The second search starts one past the display the first server got, which keeps the two
        // apart. Each step runs only if those before it succeeded.
        ok = ok && x_demo.start(opt.first_display, 1280, 1024) && x_feh.start(x_demo.display() + 1, 1280, 1024);
        ok = ok && s_demo.open(x_demo.display()) && s_feh.open(x_feh.display());
        // The socket and both servers go before the folder does.
        if (ok) measure_side_by_side(opt, feh, slides, notify, x_demo, x_feh, s_demo, s_feh, res);
    }
    clean_up();
    return res;
}

}  // namespace bench

// tarvex_bench: the demonstration's own paths timed against a bare Qt
// program doing the same visible work, plus the real program's idle cost.
// Prints one table; exits non-zero only when something did not work, never
// because a goal was missed.
//
//   tarvex_bench [--demo PATH] [--iterations N] [--rounds N] [--runs N]
//                [--doc-iterations N] [--only LINE,...]
//   tarvex_bench --child demo|bare --report-fd FD   (start-up runs, internal)
//   tarvex_bench --child demo-docs --report-fd FD   (memory runs, internal)
//   tarvex_bench --child bare-docs --report-fd FD LAYOUT
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bare_qt.h"
#include "demo.h"
#include "documents.h"
#include "kiosk.h"
#include "report.h"
#include "toolbar.h"
#include "xvt.h"
#include "xvt_test.h"

extern char** environ;

namespace {

struct Options {
    std::string demo_path = TARVEX_DEMO_PATH;
    int iterations = 200;  // slides per round and side
    int rounds = 5;
    int runs = 15;                  // start-up runs per side
    int doc_iterations = 20;        // review openings, font changes and prints per round and side
    std::vector<std::string> only;  // the lines to run; all when empty

    bool wants(const char* line) const {
        return only.empty() || std::find(only.begin(), only.end(), line) != only.end();
    }
};

// The names --only knows, in the table's order.
const char* const LINES[] = {"slide", "start-up", "idle", "review", "memory", "print", "kiosk"};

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

// The table judges the medians; the percentiles say how far to trust them.
struct Spread {
    double median = 0, p10 = 0, p90 = 0;
};

struct Timed {
    Spread demo, bare;
};

Spread spread(const std::vector<double>& v) { return {median(v), percentile(v, 0.1), percentile(v, 0.9)}; }

Timed summarize(const std::vector<double>& demo, const std::vector<double>& bare) {
    return {spread(demo), spread(bare)};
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

// The four documents in the order a user opens them for the memory runs.
struct DocumentKind {
    int16_t command, index, first_id, count;
    const char* title;
};

constexpr DocumentKind DOCUMENTS[DOCUMENT_COUNT] = {
    {CMD_INFO, DOC_INFO, 700, 16, "Information about Tarvex "},
    {CMD_QUESTIONS, DOC_QUESTIONS, 800, 58, "Questions about Tarvex "},
    {CMD_ORDER_FORM, DOC_ORDER_FORM, 900, 62, "Order Form on Tarvex"},
    {CMD_REVIEWS, DOC_REVIEW, 1100, 70, "Review on Tarvex"},
};

// A document window's client area in the task window's client area.
RCT placed(WINDOW doc, WINDOW task) {
    RCT c{};
    GET_CLIENT_RECT(doc, &c);
    PNT p[2] = {{c.top, c.left}, {c.bottom, c.right}};
    TRANSLATE_POINTS(doc, task, p, 2);
    return RCT{p[0].v, p[0].h, p[1].v, p[1].h};
}

// Whether document `index` is open with its text wrapped and drawn: some
// dark pixels on the first lines below its toolbar.
bool document_shown(int16_t index) {
    WINDOW win = doc_table[index].window;
    if (win <= 0 || GET_WINDOW_TYPE(win) != W_DOC) return false;
    auto tx = static_cast<TXEDIT>(GET_APP_DATA(win));
    if (!tx || xvt_test_tx_lines(tx).size() < static_cast<size_t>(::DOCUMENTS[index].line_count())) return false;
    XVT_TEST_IMAGE shot = xvt_test_grab(win);
    int dark = 0;
    for (int y = 45; y < std::min(shot.height, 120); ++y)
        for (int x = 15; x < shot.width - 35; ++x)
            if ((shot.at(x, y) & 0xFF) < 0x40) ++dark;
    return dark > 100;
}

// Opens the four documents as a user would, one after the other, each
// painted before the next; reports where they went, then the memory.
int demo_documents_child(int argc, char** argv, int report_fd) {
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    for (const DocumentKind& d : DOCUMENTS) {
        toolbar_command(d.command);
        xvt_test_process_events();
    }
    // Before the checks below: grabbing costs memory of its own.
    ResidentMemory m = resident_memory();
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) return 3;
    report_values(report_fd, "area", {c.right, c.bottom});
    for (const DocumentKind& d : DOCUMENTS) {
        if (!document_shown(d.index)) return 3;
        RCT r = placed(doc_table[d.index].window, task);
        report_values(report_fd, "doc", {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    report_values(report_fd, "rss", {m.rss, m.anon, m.file});
    return 0;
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
    // The output first: it may itself be on descriptor 3.
    if (output_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
        posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
    }
    if (report_fd >= 0) posix_spawn_file_actions_adddup2(&actions, report_fd, 3);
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

// A program the bench started: what it writes is kept aside, to be shown
// when it fails, and `reports` reads what it says on its descriptor 3.
struct Child {
    pid_t pid = -1;
    int reports = -1;
    FILE* output = std::tmpfile();

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (reports >= 0) close(reports);
        if (output) std::fclose(output);
    }
    int output_fd() const { return output ? fileno(output) : -1; }
};

// Starts `args` with a report pipe; false when it could not be started.
bool start_reporting(Child& child, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    child.pid = spawn(args, fds[1], child.output_fd());
    close(fds[1]);
    child.reports = fds[0];
    return child.pid >= 0;
}

// What the child reports, read until it closes the pipe, stays silent for
// 30 s, or `enough` (shown all read so far) says so.
std::string read_reports(const Child& child, const std::function<bool(const std::string&)>& enough = {}) {
    std::string got;
    for (;;) {
        pollfd p{child.reports, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;
        char buf[256];
        ssize_t n = read(child.reports, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
        if (enough && enough(got)) break;
    }
    return got;
}

struct StartupRun {
    bool ok = false;
    double total_ms = 0;        // spawn to "painted"
    double before_main_ms = 0;  // spawn to the child's main()
};

StartupRun startup_run(const std::string& self, const char* kind) {
    StartupRun run;
    Child child;
    int64_t start = monotonic_ns();
    if (!start_reporting(child, {self, "--child", kind, "--report-fd", "3"})) {
        fail(std::string("cannot start the ") + kind + " start-up child");
        return run;
    }
    int64_t main_at = 0, painted_at = 0;
    read_reports(child, [&](const std::string& got) {
        int64_t now = monotonic_ns();
        std::istringstream lines(got);
        std::string stage;
        long long at = 0;
        while (lines >> stage >> at) {
            if (stage == "main") main_at = at;
            if (stage == "painted") painted_at = now;
        }
        return painted_at != 0;
    });
    int status = wait_for(child.pid, std::chrono::seconds(30));
    if (!painted_at || status != 0) {
        if (!painted_at)
            fail(std::string("the ") + kind + " start-up child never reported a painted slide; it " +
                 describe_status(status));
        else
            fail(std::string("the ") + kind + " start-up child " + describe_status(status) +
                 (WIFEXITED(status) && WEXITSTATUS(status) == 3 ? " (its first slide was not where it belongs)" : ""));
        show_output(child.output);
        return run;
    }
    run.ok = true;
    run.total_ms = static_cast<double>(painted_at - start) / 1e6;
    run.before_main_ms = main_at ? static_cast<double>(main_at - start) / 1e6 : 0;
    return run;
}

struct StartupResult {
    Timed total, before_main;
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
    return {summarize(demo, bare), summarize(demo_main, bare_main), opt.runs};
}

// ---- Memory with the four documents open -------------------------------------

struct MemoryRun {
    bool ok = false;
    ResidentMemory memory;
    std::string layout;  // "W,H;left,top,width,height;..." from the demo child
};

// Runs a child to its end and collects what it reports.
MemoryRun memory_run(const std::string& self, const char* kind, const std::string& layout) {
    MemoryRun run;
    Child child;
    std::vector<std::string> args = {self, "--child", kind, "--report-fd", "3"};
    if (!layout.empty()) args.push_back(layout);
    if (!start_reporting(child, args)) {
        fail(std::string("cannot start the ") + kind + " memory child");
        return run;
    }
    std::string got = read_reports(child);
    int status = wait_for(child.pid, std::chrono::seconds(30));
    std::istringstream lines(got);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string name;
        f >> name;
        long long a = 0, b = 0, c = 0, d = 0;
        if (name == "rss" && f >> a >> b >> c) run.memory = {a, b, c};
        if (name == "area" && f >> a >> b) run.layout = std::to_string(a) + "," + std::to_string(b) + run.layout;
        if (name == "doc" && f >> a >> b >> c >> d)
            run.layout +=
                ";" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
    }
    if (status != 0 || run.memory.rss <= 0) {
        fail(std::string("the ") + kind + " memory child " + describe_status(status) +
             (WIFEXITED(status) && WEXITSTATUS(status) == 3 ? " (its documents were not all shown)" : "") +
             (run.memory.rss <= 0 ? ", no memory reported" : ""));
        show_output(child.output);
    } else {
        run.ok = true;
    }
    return run;
}

struct MemoryResult {
    bool measured = false;
    ResidentMemory demo, bare;  // medians, kB
    int runs = 0;
};

long long median_kb(std::vector<long long> v) {
    std::vector<double> d(v.begin(), v.end());
    return std::llround(median(d));
}

MemoryResult bench_memory() {
    constexpr int RUNS = 3;
    std::string self = self_path();
    // The demo child says where its documents went; the bare child opens
    // its own in the same places.
    MemoryRun first = memory_run(self, "demo-docs", "");
    if (!first.ok) return {};
    std::string layout = first.layout;
    std::vector<long long> rss[2], anon[2], file[2];
    for (int i = 0; i < RUNS; ++i) {
        // The sides alternate; the first demo run is the one made above.
        bool demo_first = i % 2 == 1;
        for (bool is_demo : {demo_first, !demo_first}) {
            MemoryRun r = i == 0 && is_demo
                              ? first
                              : memory_run(self, is_demo ? "demo-docs" : "bare-docs", is_demo ? "" : layout);
            if (!r.ok) return {};
            rss[is_demo].push_back(r.memory.rss);
            anon[is_demo].push_back(r.memory.anon);
            file[is_demo].push_back(r.memory.file);
        }
    }
    MemoryResult res;
    res.measured = true;
    res.runs = RUNS;
    res.demo = {median_kb(rss[1]), median_kb(anon[1]), median_kb(file[1])};
    res.bare = {median_kb(rss[0]), median_kb(anon[0]), median_kb(file[0])};
    return res;
}

// The bare child's documents from the layout the demo child reported.
bool parse_layout(const char* text, int& width, int& height, std::vector<BareDocument>& docs) {
    std::istringstream in(text);
    std::string part;
    char comma = 0;
    if (!std::getline(in, part, ';')) return false;
    std::istringstream area(part);
    if (!(area >> width >> comma >> height)) return false;
    for (const DocumentKind& d : DOCUMENTS) {
        BareDocument doc{d.title, d.first_id, d.count};
        if (!std::getline(in, part, ';')) return false;
        std::istringstream r(part);
        if (!(r >> doc.left >> comma >> doc.top >> comma >> doc.width >> comma >> doc.height)) return false;
        docs.push_back(doc);
    }
    return true;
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

// ---- Slide advance in this process ----------------------------------------

struct AdvanceResult {
    bool measured = false;
    Timed slide;
    int width = 0, height = 0;
};

// The demonstration in this process, for the slide advance, the review
// and printing; false when it did not open its task window.
bool start_demo(int argc, char** argv) {
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    RCT c{};
    if (task && GET_CLIENT_RECT(task, &c)) return true;
    fail("the demonstration did not open its task window");
    return false;
}

AdvanceResult bench_advance(const Options& opt) {
    AdvanceResult res;
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) return res;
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
    if (!slide_shown(task, slide_show.current_slide))
        fail("after the ticks the demonstration does not show slide " + std::to_string(slide_show.current_slide));
    if (bare.paints() < bare_advances)
        fail("the bare window was painted " + std::to_string(bare.paints()) + " times for " +
             std::to_string(bare_advances) + " slides");

    res.measured = true;
    res.slide = summarize(demo, bare_times);
    return res;
}

// ---- The press review in this process ---------------------------------------

struct DocumentsResult {
    bool opened = false, changed = false;
    Timed open, font;
    int width = 0, height = 0;  // the review's client area
};

double elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A warm-up round of each side, then rounds alternating which side goes
// first; a step returns its time, or -1 when nothing was painted.
bool alternate(const Options& opt, const std::function<double(bool is_demo)>& step, std::vector<double>& demo,
               std::vector<double>& bare) {
    for (bool is_demo : {true, false})
        for (int i = 0; i < 3; ++i)
            if (step(is_demo) < 0) return false;
    for (int r = 0; r < opt.rounds; ++r) {
        bool demo_first = r % 2 == 0;
        for (bool is_demo : {demo_first, !demo_first})
            for (int i = 0; i < opt.doc_iterations; ++i) {
                double ms = step(is_demo);
                if (ms < 0) return false;
                (is_demo ? demo : bare).push_back(ms);
            }
    }
    return true;
}

// Runs in the application start_demo made, after the slide advance when
// that runs.
DocumentsResult bench_documents(const Options& opt) {
    DocumentsResult res;
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) return res;
    paint_events();  // counting starts before the first step

    // Where the review opens: the bare sub-window goes to the same place.
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    if (!document_shown(DOC_REVIEW)) {
        fail("the Reviews button did not open the press review");
        return res;
    }
    RCT r = placed(doc_table[DOC_REVIEW].window, task);
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    if (doc_table[DOC_REVIEW].window != 0) {
        fail("the Reviews button did not close the press review");
        return res;
    }
    res.width = r.right - r.left;
    res.height = r.bottom - r.top;
    const DocumentKind& kind = DOCUMENTS[DOC_REVIEW];
    BareDocument review{kind.title, kind.first_id, kind.count, r.left, r.top, res.width, res.height};
    BareDocuments bare(c.right, c.bottom);
    int32_t windows = xvt_test_live_windows(), texts = xvt_test_live_text_edits();

    // Opening, timed to the first paint; closing again is not timed.
    std::vector<double> demo, bare_times;
    bool ok = alternate(
        opt,
        [&](bool is_demo) {
            long paints = paint_events();
            auto t0 = std::chrono::steady_clock::now();
            if (is_demo) {
                toolbar_command(CMD_REVIEWS);
                xvt_test_process_events();
            } else {
                bare.open(review);
            }
            double ms = elapsed_ms(t0);
            // Only cheap checks here: a grab's large image would change
            // what the allocator hands the next window.
            bool painted =
                paint_events() > paints && (is_demo ? doc_table[DOC_REVIEW].window > 0 : bare.painted() == 1);
            if (is_demo) {
                toolbar_command(CMD_REVIEWS);
                xvt_test_process_events();
                if (doc_table[DOC_REVIEW].window != 0) return -1.0;
            } else {
                bare.close_newest();
            }
            return painted ? ms : -1;
        },
        demo, bare_times);
    if (!ok) {
        fail("an opened review was not painted, or it did not close again");
        return res;
    }
    if (xvt_test_live_windows() != windows || xvt_test_live_text_edits() != texts)
        fail("opening and closing the review left windows or text-edits behind");
    res.opened = true;
    res.open = summarize(demo, bare_times);

    // Font changes with the review open on both sides, Times and Helvetica
    // in turn.
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    bare.open(review);
    if (!document_shown(DOC_REVIEW)) {
        fail("after the timed openings the Reviews button does not show the press review");
        return res;
    }
    WINDOW families = toolbar_get_ctl_window(doc_table[DOC_REVIEW].toolbar, DOC_CMD_FAMILY);
    if (!families) {
        fail("the press review has no family list");
        return res;
    }
    demo.clear();
    bare_times.clear();
    bool demo_serif = false, bare_serif = false;
    ok = alternate(
        opt,
        [&](bool is_demo) {
            bool& serif = is_demo ? demo_serif : bare_serif;
            serif = !serif;
            long paints = paint_events();
            auto t0 = std::chrono::steady_clock::now();
            if (is_demo) {
                xvt_test_choose_list_entry(families, serif ? 1 : 0);
                xvt_test_process_events();
            } else {
                bare.set_font(serif);
            }
            double ms = elapsed_ms(t0);
            return paint_events() > paints ? ms : -1;
        },
        demo, bare_times);
    if (!ok) {
        fail("a font change was not painted");
        return res;
    }
    FONT font{};
    TXEDIT tx = static_cast<TXEDIT>(GET_APP_DATA(doc_table[DOC_REVIEW].window));
    XVTWI_TX_GET_FONT(tx, &font);
    if (font.family != (demo_serif ? FF_TIMES : FF_HELVETICA) || !document_shown(DOC_REVIEW))
        fail("after the font changes the press review does not show its text in the font last chosen");
    res.changed = true;
    res.font = summarize(demo, bare_times);
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    return res;
}

// ---- Kiosk mode's return to the show -------------------------------------------

struct KioskResult {
    bool measured = false;
    Timed back;
};

// The demonstration started again in kiosk mode, the last to run in this
// process. Four documents left open, then the idle time passes: timed from
// the kiosk's look at the clock to the first slide painted, against a bare
// area closing four sub-windows and repainting.
KioskResult bench_kiosk(const Options& opt) {
    KioskResult res;
    xvt_test_reset();
    kiosk_settings = KioskSettings{true, KIOSK_IDLE_DEFAULT};
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    WINDOW task = GET_VALUE(0, ATTR_TASK_WINDOW);
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) {
        fail("the demonstration did not open its task window in kiosk mode");
        return res;
    }
    // As a visitor leaves them: opened with the mouse, so that somebody was there.
    auto open_all = [&] {
        for (const DocumentKind& d : DOCUMENTS) {
            WINDOW b = toolbar_get_ctl_window(slide_show.main_toolbar, d.command);
            xvt_test_mouse(b, E_MOUSE_DOWN, PNT{10, 10});
            xvt_test_mouse(b, E_MOUSE_UP, PNT{10, 10});
            xvt_test_process_events();
        }
        return document_windows().size() == DOCUMENT_COUNT;
    };
    int32_t look = 0;
    for (const XVT_TEST_TIMER& t : xvt_test_timers(task))
        if (t.interval_ms == KIOSK_CHECK_MS) look = t.id;
    if (!look || !open_all()) {
        fail("kiosk mode has no timer of its own, or the four documents did not open");
        return res;
    }
    // The bare documents go where the demonstration's opened.
    std::vector<BareDocument> docs;
    for (const DocumentKind& d : DOCUMENTS) {
        RCT r = placed(doc_table[d.index].window, task);
        docs.push_back({d.title, d.first_id, d.count, r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    BareDocuments bare(c.right, c.bottom);
    paint_events();
    bool first = true;
    std::vector<double> demo, bare_times;
    bool ok = alternate(
        opt,
        [&](bool is_demo) {
            if (is_demo && !first && !open_all()) return -1.0;
            if (is_demo) first = false;
            if (!is_demo)
                for (const BareDocument& d : docs) bare.open(d);
            xvt_test_advance_input_clock(KIOSK_IDLE_DEFAULT * 1000);
            long paints = paint_events();
            auto t0 = std::chrono::steady_clock::now();
            if (is_demo) {
                xvt_test_fire_timer(look);
                xvt_test_process_events();
            } else {
                bare.close_all();
            }
            double ms = elapsed_ms(t0);
            bool back = paint_events() > paints &&
                        (is_demo ? document_windows().empty() && slide_show.current_slide == 0 &&
                                       slide_show.slide_timer != 0
                                 : bare.painted() == 0);
            return back ? ms : -1;
        },
        demo, bare_times);
    if (!ok) {
        fail("the show did not come back with every document closed, or nothing was painted");
        return res;
    }
    if (!slide_shown(task, 0)) fail("after the returns the demonstration does not show slide 0");
    res.measured = true;
    res.back = summarize(demo, bare_times);
    return res;
}

// ---- Printing the press review -----------------------------------------------

struct PrintResult {
    bool measured = false;
    Timed job;
    int pages = 0;
    long long demo_bytes = 0, bare_bytes = 0;  // of the file checked first
};

long long file_size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Runs in the application start_demo made. The PDFs go to a folder of
// their own, are checked and deleted after each job, untimed.
PrintResult bench_print(const Options& opt) {
    PrintResult res;
    char folder[] = "/tmp/tarvex-bench-print-XXXXXX";
    if (!mkdtemp(folder)) {
        fail("cannot make a folder for the printed files");
        return res;
    }
    std::string dir = folder;
    xvt_test_print_to_folder(dir);
    toolbar_command(CMD_REVIEWS);
    xvt_test_process_events();
    WINDOW review = doc_table[DOC_REVIEW].window;

    // The Print button's job, through the note that it was saved; -1 when
    // it did not leave a whole file, and `why` says how.
    long long bytes = 0;
    std::string why;
    auto demo_step = [&]() -> double {
        auto t0 = std::chrono::steady_clock::now();
        int16_t started = print_document(review);
        xvt_test_process_events();
        double ms = elapsed_ms(t0);
        XVT_TEST_PRINT job = xvt_test_last_print();
        bytes = job.path.empty() ? -1 : file_size(job.path);
        if (!job.path.empty()) std::remove(job.path.c_str());
        bool whole = started && job.completed && bytes > 0;
        if (!whole) {
            why = std::string("the demonstration's job ") + (started ? "reported success" : "reported failure") + ", " +
                  (job.completed ? "completed" : "did not complete") + " with " + std::to_string(job.pages) +
                  " page(s), file " + (job.path.empty() ? "none" : "\"" + job.path + "\"") + " of " +
                  std::to_string(bytes) + " bytes";
            for (const XVT_TEST_MESSAGE& m : xvt_test_messages()) why += "; said \"" + m.text + "\"";
        }
        xvt_test_clear_messages();
        return whole ? ms : -1;
    };

    XVT_TEST_PRINT first{};
    if (!document_shown(DOC_REVIEW))
        fail("the Reviews button did not open the press review for printing");
    else if (demo_step() < 0)
        fail("printing the press review left no PDF: " + why);
    else
        first = xvt_test_last_print();

    if (first.completed) {
        res.demo_bytes = bytes;
        // What the job draws, read the way it reads it.
        const DocumentKind& kind = DOCUMENTS[DOC_REVIEW];
        std::vector<std::string> lines;
        for (int16_t id = kind.first_id; id < kind.first_id + kind.count; ++id) {
            char line[256];
            if (!GET_RES_STR(id, line, sizeof line)) line[0] = '\0';
            lines.emplace_back(line);
        }
        // Made after the first job: by then the toolkit has registered the
        // face both sides print in.
        BarePrinter bare;
        std::string bare_path = dir + "/bare.pdf";
        int bare_pages = 0;
        auto bare_step = [&]() -> double {
            auto t0 = std::chrono::steady_clock::now();
            bare_pages = bare.print(bare_path, first.title, lines);
            double ms = elapsed_ms(t0);
            bytes = file_size(bare_path);
            std::remove(bare_path.c_str());
            bool whole = bare_pages > 0 && bytes > 0;
            if (!whole)
                why = "the bare program wrote " + std::to_string(bare_pages) + " page(s), " + std::to_string(bytes) +
                      " bytes to " + bare_path;
            return whole ? ms : -1;
        };
        if (bare_step() < 0) {
            fail("printing without the toolkit left no PDF: " + why);
        } else if (bare_pages != first.pages) {
            fail("the bare program printed " + std::to_string(bare_pages) + " page(s), the demonstration " +
                 std::to_string(first.pages));
        } else {
            res.bare_bytes = bytes;
            std::vector<double> demo, bare_times;
            res.measured = alternate(
                opt, [&](bool is_demo) { return is_demo ? demo_step() : bare_step(); }, demo, bare_times);
            if (!res.measured) fail("a print of the review left no whole PDF: " + why);
            res.pages = first.pages;
            res.job = summarize(demo, bare_times);
        }
    }

    if (doc_table[DOC_REVIEW].window > 0) {
        toolbar_command(CMD_REVIEWS);
        xvt_test_process_events();
    }
    xvt_test_print_to_folder("");
    // A job's hidden file is never to be left behind, whole or not.
    if (rmdir(dir.c_str()) != 0) fail("printing left files behind in " + dir);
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
    std::printf("%-30s %-11s %-11s %-9s %-9s %s\n", name.c_str(), demo.c_str(), bare.c_str(), ratio.c_str(),
                goal.c_str(), met.c_str());
}

void ratio_row(const std::string& name, bool measured, const Timed& t, int decimals, double goal = 1.5) {
    char goal_text[32];
    std::snprintf(goal_text, sizeof goal_text, "<= %.1f", goal);
    double demo = t.demo.median, bare = t.bare.median;
    if (!measured || bare <= 0) {
        row(name, "-", "-", "-", goal_text, "not measured");
        return;
    }
    // Judged as printed, so that a shown ratio equal to the goal is met.
    double ratio = std::round(demo / bare * 100) / 100;
    char ratio_text[32];
    std::snprintf(ratio_text, sizeof ratio_text, "%.2f", ratio);
    row(name, fixed(demo, decimals, "ms"), fixed(bare, decimals, "ms"), ratio_text, goal_text,
        ratio <= goal ? "yes" : "no");
}

// The tail of an extra line: both sides' spread around the medians.
std::string spread_text(const Timed& t, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "p10-p90 demo %.*f-%.*f ms, bare %.*f-%.*f ms", decimals, t.demo.p10, decimals,
                  t.demo.p90, decimals, t.bare.p10, decimals, t.bare.p90);
    return buf;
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
    // Start-up and memory children: report reaching main() first, then run.
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[3], "--report-fd") == 0) {
        int fd = std::atoi(argv[4]);
        report_stage(fd, "main");
        std::string kind = argv[2];
        int code = 2;
        if (kind == "demo") code = demo_startup_child(argc, argv, fd);
        if (kind == "bare") code = bare_startup_child(argc, argv, fd);
        if (kind == "demo-docs") code = demo_documents_child(argc, argv, fd);
        int width = 0, height = 0;
        std::vector<BareDocument> docs;
        if (kind == "bare-docs" && argc >= 6 && parse_layout(argv[5], width, height, docs))
            code = bare_documents_child(argc, argv, fd, width, height, docs);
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
        } else if ((a == "--iterations" || a == "--rounds" || a == "--runs" || a == "--doc-iterations") && has_value) {
            int& target = a == "--iterations"       ? opt.iterations
                          : a == "--rounds"         ? opt.rounds
                          : a == "--doc-iterations" ? opt.doc_iterations
                                                    : opt.runs;
            if (!parse_int(argv[++i], target)) {
                std::fprintf(stderr, "tarvex_bench: %s wants a positive number\n", a.c_str());
                return 2;
            }
        } else if (a == "--only" && has_value) {
            std::istringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) {
                if (std::find_if(std::begin(LINES), std::end(LINES), [&](const char* l) { return name == l; }) ==
                    std::end(LINES)) {
                    std::fprintf(stderr, "tarvex_bench: --only knows slide, start-up, idle, review, memory, print, kiosk\n");
                    return 2;
                }
                opt.only.push_back(name);
            }
        } else {
            std::fprintf(stderr,
                         "usage: tarvex_bench [--demo PATH] [--iterations N] [--rounds N] [--runs N] "
                         "[--doc-iterations N] [--only LINE,...]\n");
            return 2;
        }
    }

    // The children first, while this process is still small and has no
    // application of its own.
    StartupResult startup = opt.wants("start-up") ? bench_startup(opt) : StartupResult{};
    MemoryResult memory = opt.wants("memory") ? bench_memory() : MemoryResult{};
    IdleResult idle = opt.wants("idle") ? bench_idle(opt) : IdleResult{};
    bool in_process = opt.wants("slide") || opt.wants("review") || opt.wants("print");
    bool started = in_process && start_demo(argc, argv);
    AdvanceResult advance = started && opt.wants("slide") ? bench_advance(opt) : AdvanceResult{};
    DocumentsResult documents = started && opt.wants("review") ? bench_documents(opt) : DocumentsResult{};
    PrintResult print = started && opt.wants("print") ? bench_print(opt) : PrintResult{};
    // Last: it starts the demonstration again, in kiosk mode.
    bool kiosk_started = opt.wants("kiosk") && (started || (!in_process && start_demo(argc, argv)));
    KioskResult kiosk = kiosk_started ? bench_kiosk(opt) : KioskResult{};

    row("benchmark", "demo", "bare Qt", "ratio", "goal", "met");
    if (opt.wants("slide")) ratio_row("slide advance (per slide)", advance.measured, advance.slide, 2);
    if (opt.wants("start-up")) ratio_row("start-up to first slide", startup.runs > 0, startup.total, 0, 1.3);
    if (opt.wants("idle") && idle.measured)
        row("idle CPU over 3 s", fixed(idle.cpu_ms, 0, "ms"), "-", "-", "~0", idle.cpu_ms <= 10 ? "yes" : "no");
    else if (opt.wants("idle"))
        row("idle CPU over 3 s", "-", "-", "-", "~0", "not measured");
    if (opt.wants("review")) {
        ratio_row("open review to first paint", documents.opened, documents.open, 2);
        ratio_row("font change (re-wrap, repaint)", documents.changed, documents.font, 2);
    }
    if (opt.wants("memory") && memory.measured) {
        // Judged as printed, like the ratios.
        double more = std::round(static_cast<double>(memory.demo.rss - memory.bare.rss) / 1024 * 10) / 10;
        char more_text[32];
        std::snprintf(more_text, sizeof more_text, "%+.1f MB", more);
        row("memory, four documents open", fixed(static_cast<double>(memory.demo.rss) / 1024, 1, "MB"),
            fixed(static_cast<double>(memory.bare.rss) / 1024, 1, "MB"), more_text, "<= +15 MB",
            more <= 15 ? "yes" : "no");
    } else if (opt.wants("memory")) {
        row("memory, four documents open", "-", "-", "-", "<= +15 MB", "not measured");
    }
    if (opt.wants("print")) ratio_row("print review to PDF", print.measured, print.job, 1);
    if (opt.wants("kiosk")) ratio_row("kiosk return, four documents", kiosk.measured, kiosk.back, 2);

    std::printf("\n");
    if (advance.measured)
        std::printf("slide advance: %d rounds x %d slides per side, window %dx%d; median of single slides; %s\n",
                    opt.rounds, opt.iterations, advance.width, advance.height, spread_text(advance.slide, 2).c_str());
    if (startup.runs > 0)
        std::printf("start-up: %d runs per side, medians; main() reached after %.0f ms (demo), %.0f ms (bare)\n",
                    startup.runs, startup.before_main.demo.median, startup.before_main.bare.median);
    if (documents.opened)
        std::printf("open review: %d rounds x %d openings per side, client area %dx%d; %s\n", opt.rounds,
                    opt.doc_iterations, documents.width, documents.height, spread_text(documents.open, 2).c_str());
    if (documents.changed)
        std::printf("font change: %d rounds x %d changes per side; %s\n", opt.rounds, opt.doc_iterations,
                    spread_text(documents.font, 2).c_str());
    if (memory.measured)
        std::printf(
            "memory: VmRSS, median of %d runs per side; anonymous %.1f MB (demo), %.1f MB (bare); "
            "file-backed %.1f MB (demo), %.1f MB (bare)\n",
            memory.runs, static_cast<double>(memory.demo.anon) / 1024, static_cast<double>(memory.bare.anon) / 1024,
            static_cast<double>(memory.demo.file) / 1024, static_cast<double>(memory.bare.file) / 1024);
    if (print.measured)
        std::printf(
            "print review: %d rounds x %d jobs per side, %d page(s), first files %.0f kB (demo), %.0f kB (bare); %s\n",
            opt.rounds, opt.doc_iterations, print.pages, static_cast<double>(print.demo_bytes) / 1024,
            static_cast<double>(print.bare_bytes) / 1024, spread_text(print.job, 1).c_str());
    if (kiosk.measured)
        std::printf("kiosk return: %d rounds x %d returns per side, to the first slide painted; %s\n", opt.rounds,
                    opt.doc_iterations, spread_text(kiosk.back, 2).c_str());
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

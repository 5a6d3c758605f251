// Start-up to the first slide painted: copies of this program started as
// children, the demonstration's own start-up against a plain Qt program
// showing the same first frame, and one showing the slide alone.
#include <sched.h>
#include <sys/wait.h>

#include <cstring>
#include <sstream>

#include "benchmarks.h"
#include "children.h"
#include "demo.h"
#include "driver.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

namespace {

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

// Pins this process, and so every child it starts, to the processor it is
// on, until it goes. A virtual machine's processors may differ in speed (one
// of this machine's two runs a start a quarter slower than the other), and
// children started in turn land on them in turn: which side drew the slow
// one decided the row.
class OneProcessor {
public:
    OneProcessor() {
        const int cpu = sched_getcpu();
        if (cpu < 0 || sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessor() {
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t saved_{};
    bool pinned_ = false;
};

}  // namespace

int demo_startup_child(int argc, char** argv, int report_fd) {
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    xvt_test_process_events();  // the first E_UPDATE draws the slide and it is painted
    report_stage(report_fd, "painted");
    WINDOW task = task_window();
    return task && driver::slide_shown(task, 0) ? 0 : 3;
}

StartupResult bench_startup(const Options& opt) {
    std::string self = self_path();
    const char* const kinds[] = {"demo", "fair", "slide"};
    std::vector<double> total[3], before_main[3];
    OneProcessor pinned;
    // One untimed run each fills the page cache.
    for (const char* kind : kinds)
        if (!startup_run(self, kind).ok) return {};
    // Each round in a different order.
    for (int i = 0; i < opt.runs; ++i)
        for (int k = 0; k < 3; ++k) {
            int kind = (k + i) % 3;
            StartupRun r = startup_run(self, kinds[kind]);
            if (!r.ok) return {};
            total[kind].push_back(r.total_ms);
            before_main[kind].push_back(r.before_main_ms);
        }
    StartupResult res;
    res.total = summarize(total[0], total[1]);
    res.floor = spread(total[2]);
    res.before_main = summarize(before_main[0], before_main[1]);
    res.floor_before_main = median(before_main[2]);
    res.runs = opt.runs;
    return res;
}

}  // namespace bench

// Start-up to the first slide painted: copies of this program started as
// children, the demonstration's own start-up against a minimal Qt program.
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

}  // namespace bench

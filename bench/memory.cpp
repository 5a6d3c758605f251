// Resident memory with the four documents open: children started fresh,
// the demonstration's four documents against a bare MDI area holding the
// same ones in the same places.
#include <sys/wait.h>

#include <cmath>
#include <sstream>

#include "benchmarks.h"
#include "catalogue.h"
#include "children.h"
#include "demo.h"
#include "documents.h"
#include "driver.h"
#include "slideshow.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

namespace {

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

long long median_kb(std::vector<long long> v) {
    std::vector<double> d(v.begin(), v.end());
    return std::llround(median(d));
}

}  // namespace

// Opens the four documents as a user would, one after the other, each
// painted before the next; reports where they went, then the memory.
int demo_documents_child(int argc, char** argv, int report_fd) {
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    xvt_test_process_events();
    for (const DocumentKind& d : DOCUMENTS) {
        toolbar_command(d.button);
        xvt_test_process_events();
    }
    // Before the checks below: grabbing costs memory of its own.
    ResidentMemory m = resident_memory();
    WINDOW task = task_window();
    RCT c{};
    if (!task || !GET_CLIENT_RECT(task, &c)) return 3;
    report_values(report_fd, "area", {c.right, c.bottom});
    for (const DocumentKind& d : DOCUMENTS) {
        if (!document_shown(d.index)) return 3;
        RCT r = driver::placed(doc_table[d.index].window, task);
        report_values(report_fd, "doc", {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    report_values(report_fd, "rss", {m.rss, m.anon, m.file});
    return 0;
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

bool parse_layout(const char* text, int& width, int& height, std::vector<BareDocument>& docs) {
    std::istringstream in(text);
    std::string part;
    char comma = 0;
    if (!std::getline(in, part, ';')) return false;
    std::istringstream area(part);
    if (!(area >> width >> comma >> height)) return false;
    for (const DocumentKind& d : DOCUMENTS) {
        BareDocument doc{d.title, d.first_line_id, d.line_count()};
        if (!std::getline(in, part, ';')) return false;
        std::istringstream r(part);
        if (!(r >> doc.left >> comma >> doc.top >> comma >> doc.width >> comma >> doc.height)) return false;
        docs.push_back(doc);
    }
    return true;
}

}  // namespace bench

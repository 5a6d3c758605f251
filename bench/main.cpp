// tarvex_bench: the demonstration's own paths timed against a bare Qt
// program doing the same visible work, plus the real program's idle cost.
// Prints one table; exits non-zero only when something did not work, never
// because a goal was missed.
//
//   tarvex_bench [--demo PATH] [--bare PATH] [--display N] [--iterations N]
//                [--rounds N] [--runs N] [--doc-iterations N] [--kiosk-minutes N]
//                [--only LINE,...]
//   tarvex_bench --child demo|fair|slide --report-fd FD   (start-up runs, internal)
//   tarvex_bench --child demo-docs --report-fd FD   (memory runs, internal)
//   tarvex_bench --child bare-docs --report-fd FD LAYOUT
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_qt.h"
#include "bare_startup.h"
#include "benchmarks.h"
#include "report.h"
#include "runner.h"
#include "table.h"

using namespace bench;

int main(int argc, char** argv) {
    // Start-up and memory children: report reaching main() first, then run.
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[3], "--report-fd") == 0) {
        int fd = std::atoi(argv[4]);
        report_stage(fd, "main");
        std::string kind = argv[2];
        int code = 2;
        if (kind == "demo") code = demo_startup_child(argc, argv, fd);
        if (kind == "fair") code = fair_startup_child(argc, argv, fd);
        if (kind == "slide") code = slide_startup_child(argc, argv, fd);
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
    if (int code = parse_options(argc, argv, opt)) return code;

    // The children first, while this process is still small and has no
    // application of its own.
    Results r;
    r.startup = opt.wants("start-up") ? bench_startup(opt) : StartupResult{};
    r.x11 = opt.wants("x11") ? bench_startup_x11(opt) : X11Result{};
    r.memory = opt.wants("memory") ? bench_memory() : MemoryResult{};
    r.idle = opt.wants("idle") ? bench_idle(opt) : IdleResult{};
    r.kiosk_idle = opt.wants("idle") ? bench_kiosk_idle(opt) : KioskIdleResult{};
    bool in_process = opt.wants("slide") || opt.wants("review") || opt.wants("print");
    bool started = in_process && start_demo(argc, argv);
    r.advance = started && opt.wants("slide") ? bench_advance(opt) : AdvanceResult{};
    r.documents = started && opt.wants("review") ? bench_documents(opt) : DocumentsResult{};
    r.print = started && opt.wants("print") ? bench_print(opt) : PrintResult{};
    // Last: it starts the demonstration again, in kiosk mode.
    bool kiosk_started = opt.wants("kiosk") && (started || (!in_process && start_demo(argc, argv)));
    r.kiosk = kiosk_started ? bench_kiosk(opt) : KioskResult{};

    return print_report(opt, r);
}

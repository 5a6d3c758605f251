/*
 * Reads the command line into Options, opens the demonstration in this process, times two sides in
 * turn and reduces their times to medians and percentiles. Problems met on the way are collected
 * through fail() in one process-wide list, which print_report reads at the end to choose its exit
 * code. start_demo has to succeed before document_shown can look at a window.
 */
#include "runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "catalogue.h"
#include "documents.h"
#include "driver.h"
#include "xvt.h"
#include "xvt_test.h"

namespace bench {

namespace {

// The names --only knows, in the table's order.
const char* const LINES[] = {"slide", "start-up", "x11", "idle", "review", "memory", "print", "kiosk"};

std::vector<std::string> failed;

// Takes the value at the truncated rank, without interpolating. With 15 values, q 0.1 gives rank
// 1.4 and so the second smallest, and q 0.9 gives 12.6 and so index 12. q must lie in 0 to 1.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

bool parse_int(const char* text, int& out, long least = 1) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The empty text needs its own test: strtol gives 0 for it with nothing left over, which would
    // pass when `least` is 0. A number too big for a long is clamped by strtol and then falls to
    // the upper limit. `out` is untouched on refusal.
    if (!text[0] || *end || v < least || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

void fail(const std::string& why) {
    failed.push_back(why);
    std::fprintf(stderr, "tarvex_bench: %s\n", why.c_str());
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: 1, 2, 4, 9 gives
// 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const std::vector<std::string>& failures() { return failed; }

Spread spread(const std::vector<double>& v) { return {median(v), percentile(v, 0.1), percentile(v, 0.9)}; }

Timed summarize(const std::vector<double>& demo, const std::vector<double>& bare) {
    return {spread(demo), spread(bare)};
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

bool alternate(const Options& opt, const std::function<double(bool is_demo)>& step, std::vector<double>& demo,
               std::vector<double>& bare) {
    // Three untimed steps a side. A negative time ends the whole run at once, here and below.
    for (bool is_demo : {true, false})
        for (int i = 0; i < 3; ++i)
            if (step(is_demo) < 0) return false;
    for (int r = 0; r < opt.rounds; ++r) {
        // Even rounds start with the demonstration, odd ones with the bare side, so that slow
        // drift does not fall on one side. Five rounds of 20 steps append 100 times to each
        // vector.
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

bool start_demo(int argc, char** argv) {
    xvt_test_init(&argc, argv);
    xvt_app_main(0, nullptr);
    // The window's first update is handled here, before anything is looked up or timed.
    xvt_test_process_events();
    WINDOW task = task_window();
    RCT c{};
    if (task && GET_CLIENT_RECT(task, &c)) return true;
    fail("the demonstration did not open its task window");
    return false;
}

bool document_shown(int16_t index) {
    WINDOW win = doc_table[index].window;
    if (win <= 0 || GET_WINDOW_TYPE(win) != W_DOC) return false;
    auto tx = static_cast<TXEDIT>(GET_APP_DATA(win));
    // Fewer lines than the source text has means that it is not fully loaded and wrapped yet.
    if (!tx || xvt_test_tx_lines(tx).size() < static_cast<size_t>(DOCUMENTS[index].line_count())) return false;
    XVT_TEST_IMAGE shot = xvt_test_grab(win);
    int dark = 0;
    // Counts pixels whose lowest byte is dark, leaving out the edges. A window too small for this
    // area gives no dark pixels and so counts as not shown.
    for (int y = 45; y < std::min(shot.height, 120); ++y)
        for (int x = 15; x < shot.width - 35; ++x)
            if ((shot.at(x, y) & 0xFF) < 0x40) ++dark;
    return dark > 100;
}

int parse_options(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option standing last without its value matches no branch below and ends in the usage
        // text.
        bool has_value = i + 1 < argc;
        if (a == "--demo" && has_value) {
            opt.demo_path = argv[++i];
        } else if (a == "--bare" && has_value) {
            opt.bare_path = argv[++i];
        } else if (a == "--display" && has_value) {
            if (!parse_int(argv[++i], opt.first_display, 0)) {
                std::fprintf(stderr, "tarvex_bench: --display wants a display number\n");
                return 2;
            }
        } else if ((a == "--iterations" || a == "--rounds" || a == "--runs" || a == "--doc-iterations" ||
                    a == "--kiosk-minutes") &&
                   has_value) {
            // The condition above lets five names through, so the last arm can stand for --runs.
            int& target = a == "--iterations"       ? opt.iterations
                          : a == "--rounds"         ? opt.rounds
                          : a == "--doc-iterations" ? opt.doc_iterations
                          : a == "--kiosk-minutes"  ? opt.kiosk_minutes
                                                    : opt.runs;
            if (!parse_int(argv[++i], target)) {
                std::fprintf(stderr, "tarvex_bench: %s wants a positive number\n", a.c_str());
                return 2;
            }
        } else if (a == "--only" && has_value) {
            std::istringstream names(argv[++i]);
            // Names add up over repeated --only options. An empty name between two commas matches
            // no line and is refused.
            for (std::string name; std::getline(names, name, ',');) {
                if (std::find_if(std::begin(LINES), std::end(LINES), [&](const char* l) { return name == l; }) ==
                    std::end(LINES)) {
                    std::fprintf(
                        stderr,
                        "tarvex_bench: --only knows slide, start-up, x11, idle, review, memory, print, kiosk\n");
                    return 2;
                }
                opt.only.push_back(name);
            }
        } else {
            std::fprintf(stderr,
                         "usage: tarvex_bench [--demo PATH] [--bare PATH] [--display N] [--iterations N] [--rounds N] "
                         "[--runs N] [--doc-iterations N] [--kiosk-minutes N] [--only LINE,...]\n");
            return 2;
        }
    }
    return 0;
}

}  // namespace bench

// What every benchmark stands on: the options, the failures met on the
// way, the statistics the table judges, and the demonstration started in
// this process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Options {
    std::string demo_path = TARVEX_DEMO_PATH;
    std::string bare_path = TARVEX_BARE_PATH;      // the plain-Qt start-up baselines, for the X server
    std::string launch_path = TARVEX_LAUNCH_PATH;  // starts them, to weigh them
    int first_display = 90;                        // the first X display number tried
    int iterations = 200;                          // slides per round and side
    int rounds = 5;
    int runs = 15;                  // start-up runs per side
    int doc_iterations = 20;        // review openings, font changes and prints per round and side
    int kiosk_minutes = 2;          // the kiosk's idle cost measured over this, beside feh's
    std::vector<std::string> only;  // the lines to run; all when empty

    bool wants(const char* line) const {
        return only.empty() || std::find(only.begin(), only.end(), line) != only.end();
    }
};

// Reads the command line into `opt`; 0 when the bench can run, otherwise
// the exit code, the complaint already written.
int parse_options(int argc, char** argv, Options& opt);

// Something did not work: said at once, and listed again under the table.
void fail(const std::string& why);
const std::vector<std::string>& failures();

double median(std::vector<double> v);

// The table judges the medians; the percentiles say how far to trust them.
struct Spread {
    double median = 0, p10 = 0, p90 = 0;
};

struct Timed {
    Spread demo, bare;
};

Spread spread(const std::vector<double>& v);
Timed summarize(const std::vector<double>& demo, const std::vector<double>& bare);

double elapsed_ms(std::chrono::steady_clock::time_point since);

// A warm-up round of each side, then rounds alternating which side goes
// first; a step returns its time, or -1 when nothing was painted.
bool alternate(const Options& opt, const std::function<double(bool is_demo)>& step, std::vector<double>& demo,
               std::vector<double>& bare);

// The demonstration in this process, for the slide advance, the review
// and printing; false when it did not open its task window.
bool start_demo(int argc, char** argv);

// Whether document `index` is open with its text wrapped and drawn: some
// dark pixels on the first lines below its toolbar.
bool document_shown(int16_t index);

}  // namespace bench

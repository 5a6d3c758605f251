/*
 * Prints the results as a table of fixed columns, then a detail line for what was measured, then
 * the failures. The row helpers turn numbers into text, judge them against a goal and hand six
 * strings to row(). The options decide which rows appear, while the detail lines depend on the
 * measured flags alone. Ratios, memory differences and per-minute costs are rounded before they
 * are judged, so the verdict agrees with the printed figures.
 */
#include "table.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace bench {

namespace {

std::string fixed(double v, int decimals, const char* unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f %s", decimals, v, unit);
    return buf;
}

// The widths are minimums: a longer text is not cut but pushes the rest of its row to the right.
// The heading goes through here too, which keeps it in line with the rows.
void row(const std::string& name, const std::string& demo, const std::string& bare, const std::string& ratio,
         const std::string& goal, const std::string& met) {
    std::printf("%-30s %-11s %-11s %-9s %-9s %s\n", name.c_str(), demo.c_str(), bare.c_str(), ratio.c_str(),
                goal.c_str(), met.c_str());
}

// A time against the baseline's. With no goal (0) the line is there to be
// read, and `reported` stands in the last column.
void times_row(const std::string& name, bool measured, double demo, double bare, int decimals, double goal,
               const char* reported = "") {
    char goal_text[32] = "-";
    if (goal > 0) std::snprintf(goal_text, sizeof goal_text, "<= %.1f", goal);
    // The test on `bare` also keeps the division below from dividing by zero; such a row reads as
    // not measured.
    if (!measured || bare <= 0) {
        row(name, "-", "-", "-", goal_text, "not measured");
        return;
    }
    // Judged as printed, so that a shown ratio equal to the goal is met.
    double ratio = std::round(demo / bare * 100) / 100;
    char ratio_text[32];
    std::snprintf(ratio_text, sizeof ratio_text, "%.2f", ratio);
    row(name, fixed(demo, decimals, "ms"), fixed(bare, decimals, "ms"), ratio_text, goal_text,
        goal <= 0       ? reported
        : ratio <= goal ? "yes"
                        : "no");
}

// Judges the medians alone; the percentiles in `t` appear later, through spread_text. Callers that
// pass no goal are held to 1.5.
void ratio_row(const std::string& name, bool measured, const Timed& t, int decimals, double goal = 1.5) {
    times_row(name, measured, t.demo.median, t.bare.median, decimals, goal);
}

// Memory against the baseline's, the difference judged.
void memory_row(const std::string& name, bool measured, double demo_kb, double bare_kb, double goal_mb) {
    char goal_text[32];
    std::snprintf(goal_text, sizeof goal_text, "<= +%.0f MB", goal_mb);
    if (!measured) {
        row(name, "-", "-", "-", goal_text, "not measured");
        return;
    }
    // Judged as printed, like the ratios.
    double more = std::round((demo_kb - bare_kb) / 1024 * 10) / 10;
    char more_text[32];
    std::snprintf(more_text, sizeof more_text, "%+.1f MB", more);
    row(name, fixed(demo_kb / 1024, 1, "MB"), fixed(bare_kb / 1024, 1, "MB"), more_text, goal_text,
        more <= goal_mb ? "yes" : "no");
}

// A cost per minute against feh's, judged as printed: at most feh's.
void per_minute_row(const std::string& name, bool measured, double demo, double feh, int decimals, const char* unit) {
    if (!measured) {
        row(name, "-", "-", "-", "<= feh", "not measured");
        return;
    }
    // Scaling by the printed decimals compares whole numbers: with two decimals, 1.234 and 1.231
    // both become 123 and the goal is met. The ratio below uses the unrounded costs, so 1.236
    // against 1.231 shows 1.00 and still misses, as 124 is more than 123.
    double shown_demo = std::round(demo * std::pow(10, decimals)), shown_feh = std::round(feh * std::pow(10, decimals));
    char ratio_text[32] = "-";
    // A cost of zero for feh leaves the dash, as there is nothing to divide by; the verdict is
    // still given.
    if (feh > 0) std::snprintf(ratio_text, sizeof ratio_text, "%.2f", demo / feh);
    row(name, fixed(demo, decimals, unit), fixed(feh, decimals, unit), ratio_text, "<= feh",
        shown_demo <= shown_feh ? "yes" : "no");
}

std::string by_thread_text(const IdleCost& c) {
    std::string out;
    for (const auto& [name, n] : c.by_thread) {
        char buf[96];
        // `out` is empty for the first thread alone, so the comma goes between entries. A very
        // long thread name is cut to the buffer.
        std::snprintf(buf, sizeof buf, "%s%s %.1f", out.empty() ? "" : ", ", name.c_str(), n);
        out += buf;
    }
    if (c.threads_gone > 0) out += " (" + std::to_string(c.threads_gone) + " thread(s) ended meanwhile, not counted)";
    return out;
}

// The tail of an extra line: both sides' spread around the medians.
std::string spread_text(const Timed& t, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "p10-p90 demo %.*f-%.*f ms, bare %.*f-%.*f ms", decimals, t.demo.p10, decimals,
                  t.demo.p90, decimals, t.bare.p10, decimals, t.bare.p90);
    return buf;
}

}  // namespace

// Returns the program's verdict: 1 when a failure was recorded, otherwise 0. A goal that is missed
// or a row that was not measured does not change it by itself.
int print_report(const Options& opt, const Results& results) {
    const StartupResult& startup = results.startup;
    const X11Result& x11 = results.x11;
    const MemoryResult& memory = results.memory;
    const IdleResult& idle = results.idle;
    const AdvanceResult& advance = results.advance;
    const DocumentsResult& documents = results.documents;
    const PrintResult& print = results.print;
    const KioskResult& kiosk = results.kiosk;

    row("benchmark", "demo", "bare Qt", "ratio", "goal", "met");
    if (opt.wants("slide")) ratio_row("slide advance (per slide)", advance.measured, advance.slide, 2);
    if (opt.wants("start-up")) {
        // bench_startup sets `runs` after its last round and returns an empty result when a child
        // fails, so a count above zero stands for "measured" here.
        ratio_row("start-up to first slide", startup.runs > 0, startup.total, 0, 1.1);
        // The floor against the fair baseline: what the first frame's
        // menu, toolbar and text cost plain Qt.
        times_row("start-up, slide only (floor)", startup.runs > 0, startup.floor.median, startup.total.bare.median, 0,
                  0, "floor");
    }
    if (opt.wants("x11")) {
        times_row("start-up on X, first frame", x11.measured, x11.demo.ms.median, x11.fair.ms.median, 0, 1.1);
        memory_row("peak memory on X, one slide", x11.measured, x11.demo.rss_kb, x11.fair.rss_kb, 3);
        // The slide-only program and feh are set against the same fair child as the demonstration,
        // which makes their ratios comparable. Neither has a goal, so the last column takes a word
        // instead of a verdict.
        times_row("start-up on X, slide only", x11.measured, x11.slide.ms.median, x11.fair.ms.median, 0, 0, "floor");
        // bench_startup_x11 can give up before it looks for feh, and feh_found then says nothing
        // about whether feh is installed. Testing `measured` as well makes such a run read "not
        // measured" instead of "not installed".
        if (x11.feh_found || !x11.measured)
            times_row("start-up on X, feh", x11.measured, x11.feh.ms.median, x11.fair.ms.median, 0, 0, "reported");
        else
            row("start-up on X, feh", "-", "-", "-", "-", "feh not installed");
    }
    if (opt.wants("idle") && idle.measured)
        row("idle CPU over 3 s", fixed(idle.cpu_ms, 0, "ms"), "-", "-", "~0", idle.cpu_ms <= 10 ? "yes" : "no");
    else if (opt.wants("idle"))
        row("idle CPU over 3 s", "-", "-", "-", "~0", "not measured");
    if (opt.wants("idle")) {
        // The kiosk comparison comes under the same --only name but has its own measured flag, so
        // it can be missing while the plain idle row is filled, or the reverse.
        const KioskIdleResult& k = results.kiosk_idle;
        per_minute_row("kiosk wake-ups a minute (feh)", k.measured, k.demo.wakeups, k.feh.wakeups, 0, "");
        per_minute_row("kiosk CPU a minute (feh)", k.measured, k.demo.cpu_judged(), k.feh.cpu_judged(), 2, "ms");
    }
    if (opt.wants("review")) {
        // Opening and font change carry separate flags, so one can be reported without the other.
        ratio_row("open review to first paint", documents.opened, documents.open, 2);
        ratio_row("font change (re-wrap, repaint)", documents.changed, documents.font, 2);
    }
    if (opt.wants("memory"))
        memory_row("memory, four documents open", memory.measured, static_cast<double>(memory.demo.rss),
                   static_cast<double>(memory.bare.rss), 15);
    if (opt.wants("print")) ratio_row("print review to PDF", print.measured, print.job, 1, 1.3);
    if (opt.wants("kiosk")) ratio_row("kiosk return, four documents", kiosk.measured, kiosk.back, 2, 1.3);

    std::printf("\n");
    if (advance.measured)
        std::printf("slide advance: %d rounds x %d slides per side, window %dx%d; median of single slides; %s\n",
                    opt.rounds, opt.iterations, advance.width, advance.height, spread_text(advance.slide, 2).c_str());
    if (startup.runs > 0)
        std::printf(
            "start-up: %d runs each, medians; main() reached after %.0f ms (demo), %.0f ms (fair), %.0f ms (slide "
            "only); %s, slide only %.0f-%.0f ms\n",
            startup.runs, startup.before_main.demo.median, startup.before_main.bare.median, startup.floor_before_main,
            spread_text(startup.total, 0).c_str(), startup.floor.p10, startup.floor.p90);
    if (x11.measured) {
        std::printf("start-up on X: Xvfb :%d with a session bus, %d rounds, medians from exec to the slide on screen\n",
                    x11.display, x11.rounds);
        const std::pair<const char*, const X11Line*> lines[] = {
            {"tarvex_demo", &x11.demo}, {"fair Qt", &x11.fair}, {"slide only", &x11.slide}, {"feh", &x11.feh}};
        // A program without timed starts is left out: line_of marks it measured when it has times.
        // The fair child's own line shows 1.00x, being the divisor.
        for (const auto& [name, l] : lines)
            if (l->measured)
                std::printf("  %-12s %6.1f ms (p10-p90 %.1f-%.1f), %.2fx the fair child, max RSS %.1f MB\n", name,
                            l->ms.median, l->ms.p10, l->ms.p90, l->ms.median / x11.fair.ms.median, l->rss_kb / 1024);
    }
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
        // sysconf gives ticks per second, so 100 ticks print as 10 ms each. That is the finest
        // step the tick-based figure can show.
        std::printf("idle: %d thread(s), settled 1 s, measured over 3 s in clock ticks of %ld ms", idle.threads,
                    1000 / sysconf(_SC_CLK_TCK));
        // A negative value means no scheduler figure, so that part of the line is dropped.
        if (idle.sched_ms >= 0) std::printf("; %.3f ms as the scheduler counts it", idle.sched_ms);
        std::printf("\n");
    }

    if (const KioskIdleResult& k = results.kiosk_idle; k.measured) {
        std::printf(
            "kiosk idle: %.1f min, tarvex_demo --kiosk on Xvfb :%d (watchdog at 30 s, %.1f pings a minute) and "
            "feh -D 20 on :%d at the same time; per minute:\n",
            k.minutes, k.displays[0], k.watchdog_pings, k.displays[1]);
        // Pointers avoid copying the costs with their thread lists. The first pair spells out its
        // type so that the second can be written in plain braces. The note on ticks tells the
        // reader which of the two CPU figures the row above was judged on.
        for (const auto& [name, c] : {std::pair<const char*, const IdleCost*>{"tarvex_demo", &k.demo}, {"feh", &k.feh}})
            std::printf(
                "  %-12s wake-ups by thread: %s; CPU %.2f ms as the scheduler counts it, %.1f ms in clock ticks%s; "
                "%.1f screen changes\n",
                name, by_thread_text(*c).c_str(), c->sched_ms, c->cpu_ms,
                c->cpu_to_the_ns() ? "" : " (judged on the ticks)", c->screen_changes);
    }

    // The failures were already written to stderr as they happened; they are repeated on stdout so
    // that a saved report holds them too.
    if (!failures().empty()) {
        std::printf("\nFAILED:\n");
        for (const std::string& f : failures()) std::printf("  %s\n", f.c_str());
        return 1;
    }
    return 0;
}

}  // namespace bench

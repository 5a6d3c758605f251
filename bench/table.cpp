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

}  // namespace

int print_report(const Options& opt, const Results& results) {
    const StartupResult& startup = results.startup;
    const MemoryResult& memory = results.memory;
    const IdleResult& idle = results.idle;
    const AdvanceResult& advance = results.advance;
    const DocumentsResult& documents = results.documents;
    const PrintResult& print = results.print;
    const KioskResult& kiosk = results.kiosk;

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

    if (!failures().empty()) {
        std::printf("\nFAILED:\n");
        for (const std::string& f : failures()) std::printf("  %s\n", f.c_str());
        return 1;
    }
    return 0;
}

}  // namespace bench

// What resgen makes: the slides with their captions, the toolbar buttons and
// the program icon. The slides' count, sizes, caption line counts and
// resource ids are the program's own (app/slides.h).
#pragma once

#include <QPainter>
#include <QRect>
#include <QSize>
#include <iterator>

#include "slides.h"

using DrawFn = void (*)(QPainter&, const QRect&);

// Slides (slides_screens.cpp, slides_windows.cpp, slides_results.cpp).
void draw_console_slide(QPainter& p, const QRect& r);
// The order of these declarations is free. The order that counts is that of SLIDES below, where
// the position of an entry decides which slide it becomes.
void draw_title_slide(QPainter& p, const QRect& r);
void draw_catalogue_slide(QPainter& p, const QRect& r);
void draw_editor_slide(QPainter& p, const QRect& r);
void draw_throughput_slide(QPainter& p, const QRect& r);
void draw_scheduler_slide(QPainter& p, const QRect& r);
void draw_utilisation_slide(QPainter& p, const QRect& r);
void draw_report_slide(QPainter& p, const QRect& r);
void draw_comparison_slide(QPainter& p, const QRect& r);
void draw_closing_slide(QPainter& p, const QRect& r);

// Toolbar buttons and the program icon (icons.cpp).
void draw_previous_icon(QPainter& p, const QRect& r);
void draw_next_icon(QPainter& p, const QRect& r);
void draw_exit_icon(QPainter& p, const QRect& r);
void draw_info_icon(QPainter& p, const QRect& r);
void draw_order_form_icon(QPainter& p, const QRect& r);
void draw_questions_icon(QPainter& p, const QRect& r);
void draw_reviews_icon(QPainter& p, const QRect& r);
void draw_print_icon(QPainter& p, const QRect& r);
void draw_close_icon(QPainter& p, const QRect& r);
void draw_program_icon(QPainter& p, const QRect& r);

// Slide k of the program: its picture is drawn at SLIDE_SHAPES[k]'s size.
struct Slide {
    // A plain function pointer, which can stand in a constexpr table, so the checks below can read
    // SLIDES at compile time. The picture's size comes in through the QRect argument.
    DrawFn draw;
    // An unused line is an empty string and not a null pointer: captions_match_shapes() reads the
    // first character of both lines.
    const char* caption[2];   // the two caption lines shown under the slide
    // Long texts are written as adjacent string literals, which the compiler joins without adding
    // anything. Each piece but the last therefore has to end with its own space.
    const char* alternative;  // what the picture shows, in words, for those who cannot see it
};

// An entry belongs to SLIDE_SHAPES[k] by position alone, so a change of order here needs the same
// change there. The checks below notice a different number of slides or caption lines, but not a
// swap of two slides with equally many lines: the catalogue and the editor, with one line each,
// could change places and still compile.
inline constexpr Slide SLIDES[] = {
    {draw_console_slide,
     {"Tarvex simulates the workload of many users on a file server from one console.",
      "Workload scripts drive real client PCs, so the server sees genuine network traffic."},
     "The Tarvex Console: eight workload scripts on the left, and a test network in which file server FS1 is "
     "wired to four workstations, WS01 to WS04, each running a script."},
    {draw_title_slide,
     {"", ""},
     "Title screen: TARVEX, File Server Workload Simulation, Version 1.0, "
     "Copyright (c) 1996 Brightwater Load Systems Ltd."},
    {draw_catalogue_slide,
     {"The catalogue holds 87 ready-made tests for reading, writing, locking and mixed work.", ""},
     "The Test Catalogue: a list of the 87 tests by number, name and type, from 001 Sequential read 4 KB on; "
     "test 004, Random read 64 KB, is selected."},
    {draw_editor_slide,
     {"The script editor models any application's file access, command by command.", ""},
     "The Script Editor with MAILHVY.SCR, a heavy mail user: a loop of 200 that opens a shared mailbox, seeks, "
     "locks, reads, writes and unlocks, beside the READ command's settings."},
    {draw_throughput_slide,
     {"Charts show how throughput changes as more clients load the server.",
      "You see exactly where adding users stops adding performance."},
     "A bar chart of throughput by number of clients on server FS1: 310 KB/s with 1 client, rising to a peak "
     "of 1940 KB/s at 24 clients, then 1870 at 32."},
    {draw_scheduler_slide,
     {"Schedule test runs overnight and find the graphs ready in the morning.", ""},
     "The Scheduler: a calendar of March 1996 beside a timetable of six overnight runs in the week of 11 March, "
     "and the graphs to make when a run finishes."},
    {draw_utilisation_slide,
     {"Tarvex plots server utilisation against performance to show where the bottleneck is.",
      "Watch CPU and disk load rise while checking response times against your limits."},
     "A line chart of server FS1 under MAILHVY.SCR: CPU and disk use climb steadily with clients, while "
     "response time stays low until 30 clients and passes the 200 ms limit at 37."},
    {draw_report_slide,
     {"Detailed reports give throughput and response times for every test in a run.", ""},
     "A test report, Nightly baseline, for server FS1 with 16 clients: operations, throughput and response "
     "times of nine tests, 7 passed and 2 failed."},
    {draw_comparison_slide,
     {"Compare two file servers under identical workloads before you buy.",
      "Every test runs the same way each time, so the results are fair and repeatable."},
     "A bar chart of throughput of file servers FS-ALPHA and FS-BRAVO under the same five workloads, Office, "
     "Mail, Database, CAD and Copy: FS-BRAVO is faster in all five."},
    {draw_closing_slide,
     {"", ""},
     "Closing screen: Tarvex, Thank you for watching, Brightwater Load Systems Ltd., 17 Kestrel Row, "
     "Fernhollow FH4 9QZ, Westmarch, Telephone +00 555 0142 300, Fax +00 555 0142 301."},
};

namespace slide_check {
// Counts the caption lines in use and compares the count with the program's table: the title
// slide's two empty strings give 0, the catalogue slide 1 and the console slide 2. As this runs
// during compilation, an index past the end of SLIDES or a null caption stops the build too.
constexpr bool captions_match_shapes() {
    for (int k = 0; k < SLIDE_COUNT; ++k) {
        int lines = 0;
        // The comparison yields a bool, which adds 0 or 1.
        for (const char* line : SLIDES[k].caption) lines += line[0] != '\0';
        // The lines in use come first: an empty first line with a second
        // one would show as a caption starting with a blank line.
        if (lines != SLIDE_SHAPES[k].caption_lines || (lines == 1 && SLIDES[k].caption[0][0] == '\0')) return false;
    }
    return true;
}
// A picture without words is nothing to a reader who cannot see it.
constexpr bool every_slide_has_words() {
    // An entry that leaves out its last member gets a null pointer there, so null is tested first;
    // reading through it would not be a constant expression.
    for (const Slide& slide : SLIDES)
        if (!slide.alternative || slide.alternative[0] == '\0') return false;
    return true;
}
}  // namespace slide_check
// With too many entries only this check fails, because captions_match_shapes() stops at
// SLIDE_COUNT and never sees the extra ones.
static_assert(std::size(SLIDES) == SLIDE_COUNT, "one drawing for each of the program's slides");
static_assert(slide_check::captions_match_shapes(), "each slide's caption lines as many as SLIDE_SHAPES says");
static_assert(slide_check::every_slide_has_words(), "a text alternative for every slide");

// Carries its own size, whereas a Slide takes its size from SLIDE_SHAPES.
struct Picture {
    const char* file;  // under the resources directory
    QSize size;
    DrawFn draw;
};

// Each row names its file, so unlike in SLIDES the position does not decide the number. Mind the
// numbers when editing: 202 is the exit button and stands between previous (201) and next (203).
inline constexpr Picture ICONS[] = {
    {"bitmaps/201.bmp", {24, 24}, draw_previous_icon},   {"bitmaps/202.bmp", {24, 24}, draw_exit_icon},
    {"bitmaps/203.bmp", {24, 24}, draw_next_icon},       {"bitmaps/204.bmp", {24, 24}, draw_info_icon},
    {"bitmaps/205.bmp", {24, 24}, draw_order_form_icon}, {"bitmaps/206.bmp", {24, 24}, draw_questions_icon},
    {"bitmaps/207.bmp", {24, 24}, draw_reviews_icon},    {"bitmaps/211.bmp", {16, 16}, draw_print_icon},
    {"bitmaps/212.bmp", {16, 16}, draw_close_icon},      {"icons/9012.bmp", {32, 32}, draw_program_icon},
};

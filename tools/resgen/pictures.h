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
    DrawFn draw;
    const char* caption[2];  // the two caption lines shown under the slide
};

inline constexpr Slide SLIDES[] = {
    {draw_console_slide,
     {"Tarvex simulates the workload of many users on a file server from one console.",
      "Workload scripts drive real client PCs, so the server sees genuine network traffic."}},
    {draw_title_slide, {"", ""}},
    {draw_catalogue_slide,
     {"The catalogue holds 87 ready-made tests for reading, writing, locking and mixed work.", ""}},
    {draw_editor_slide, {"The script editor models any application's file access, command by command.", ""}},
    {draw_throughput_slide,
     {"Charts show how throughput changes as more clients load the server.",
      "You see exactly where adding users stops adding performance."}},
    {draw_scheduler_slide, {"Schedule test runs overnight and find the graphs ready in the morning.", ""}},
    {draw_utilisation_slide,
     {"Tarvex plots server utilisation against performance to show where the bottleneck is.",
      "Watch CPU and disk load rise while checking response times against your limits."}},
    {draw_report_slide, {"Detailed reports give throughput and response times for every test in a run.", ""}},
    {draw_comparison_slide,
     {"Compare two file servers under identical workloads before you buy.",
      "Every test runs the same way each time, so the results are fair and repeatable."}},
    {draw_closing_slide, {"", ""}},
};

namespace slide_check {
constexpr bool captions_match_shapes() {
    for (int k = 0; k < SLIDE_COUNT; ++k) {
        int lines = 0;
        for (const char* line : SLIDES[k].caption) lines += line[0] != '\0';
        // The lines in use come first: an empty first line with a second
        // one would show as a caption starting with a blank line.
        if (lines != SLIDE_SHAPES[k].caption_lines || (lines == 1 && SLIDES[k].caption[0][0] == '\0')) return false;
    }
    return true;
}
}  // namespace slide_check
static_assert(std::size(SLIDES) == SLIDE_COUNT, "one drawing for each of the program's slides");
static_assert(slide_check::captions_match_shapes(), "each slide's caption lines as many as SLIDE_SHAPES says");

struct Picture {
    const char* file;  // under the resources directory
    QSize size;
    DrawFn draw;
};

inline constexpr Picture ICONS[] = {
    {"bitmaps/201.bmp", {24, 24}, draw_previous_icon},   {"bitmaps/202.bmp", {24, 24}, draw_exit_icon},
    {"bitmaps/203.bmp", {24, 24}, draw_next_icon},       {"bitmaps/204.bmp", {24, 24}, draw_info_icon},
    {"bitmaps/205.bmp", {24, 24}, draw_order_form_icon}, {"bitmaps/206.bmp", {24, 24}, draw_questions_icon},
    {"bitmaps/207.bmp", {24, 24}, draw_reviews_icon},    {"bitmaps/211.bmp", {16, 16}, draw_print_icon},
    {"bitmaps/212.bmp", {16, 16}, draw_close_icon},      {"icons/9012.bmp", {32, 32}, draw_program_icon},
};

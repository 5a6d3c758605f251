// The slides: how many, their sizes and caption lines, where their pictures
// and captions are in the resources, and the band of the task window they
// are centred in. Plain C++: resgen draws the pictures from the same table.
#pragma once

#include <cstdint>

constexpr int16_t SLIDE_COUNT = 10;
// Each band of resource numbers below has room for this many slides, so a
// slide added or taken away moves no other slide's numbers.
constexpr int16_t MOST_SLIDES = 50;
static_assert(SLIDE_COUNT >= 1 && SLIDE_COUNT <= MOST_SLIDES, "the resource bands hold 1 to 50 slides");
constexpr int16_t FIRST_SLIDE_BITMAP = 300;    // slide k is bitmap 300 + k
constexpr int16_t FIRST_CAPTION_STRING = 500;  // its two lines are strings 500 + 2k and 501 + 2k
// What slide k shows, in words, is string 1000 + k: read to those who cannot
// see the picture.
constexpr int16_t FIRST_ALTERNATIVE_STRING = 1000;
constexpr int32_t SLIDE_INTERVAL_MS = 20000;

// A slide is centred between these two margins of the client area.
constexpr int16_t SLIDE_BAND_TOP = 40;     // below the toolbar
constexpr int16_t SLIDE_BAND_BOTTOM = 43;  // above the caption band
constexpr int16_t CAPTION_BAND_HEIGHT = 45;

struct SlideShape {
    int16_t width, height;  // of its bitmap
    int16_t caption_lines;  // 0 to 2; the rest of its two strings are empty
};

inline constexpr SlideShape SLIDE_SHAPES[SLIDE_COUNT] = {
    {548, 304, 2}, {491, 291, 0}, {437, 345, 1}, {634, 336, 1}, {474, 293, 2},
    {560, 337, 1}, {618, 369, 2}, {479, 345, 1}, {560, 347, 2}, {543, 368, 0},
};

namespace slide_shape_check {
constexpr bool all_given() {
    for (const SlideShape& s : SLIDE_SHAPES)
        if (s.width <= 0 || s.height <= 0 || s.caption_lines < 0 || s.caption_lines > 2) return false;
    return true;
}
}  // namespace slide_shape_check
// A slide added to the count without its row would be 0 by 0.
static_assert(slide_shape_check::all_given(), "a size and 0 to 2 caption lines for every slide");

// A slide without a caption shows no caption box at all.
constexpr bool has_caption(int16_t slide) { return SLIDE_SHAPES[slide].caption_lines > 0; }

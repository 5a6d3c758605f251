// The slides: how many, where their pictures and captions are in the
// resources, and the band of the task window they are centred in.
#pragma once

#include <cstdint>

constexpr int16_t SLIDE_COUNT = 10;
constexpr int16_t FIRST_SLIDE_BITMAP = 300;    // slide k is bitmap 300 + k
constexpr int16_t FIRST_CAPTION_STRING = 500;  // its two lines are strings 500 + 2k and 501 + 2k
constexpr int32_t SLIDE_INTERVAL_MS = 20000;

// A slide is centred between these two margins of the client area.
constexpr int16_t SLIDE_BAND_TOP = 40;     // below the toolbar
constexpr int16_t SLIDE_BAND_BOTTOM = 43;  // above the caption band
constexpr int16_t CAPTION_BAND_HEIGHT = 45;

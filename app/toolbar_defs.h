// The definitions of the program's two toolbars. The strings are writable:
// property lookup may shorten them in place.
#pragma once

#include <cstdint>

constexpr int16_t MAIN_TOOLBAR_ID = 400;
constexpr int16_t DOC_TOOLBAR_ID = 410;

constexpr int16_t MAIN_TOOLBAR_COUNT = 17;
constexpr int16_t DOC_TOOLBAR_COUNT = 9;

// Each array is followed by a null pointer that the count leaves out.
extern char* main_toolbar_def[MAIN_TOOLBAR_COUNT + 1];
extern char* doc_toolbar_def[DOC_TOOLBAR_COUNT + 1];

// Reading a toolbar's definition strings: which strings are items, and the
// fields of each item string.
#pragma once

#include "xvt.h"

// One parsed item. `title` only for BUTTON and TOGLTEXT, `res_id` only for
// PICBUTN and TOGLBUTN, `desc` (possibly empty) only for the three toggle
// kinds, `selection` and `list` only for the two list kinds (`list` null
// when the entries text is empty). Everything is valid only during the call.
struct TOOLBAR_ITEM_DEF {
    int16_t id;
    int16_t kind;
    const char* title;
    int16_t res_id;
    int16_t width;
    int16_t selection;
    const char* desc;
    XVT_SLIST list;
};

using TOOLBAR_ITEM_SINK = void (*)(const TOOLBAR_ITEM_DEF& item, void* context);

constexpr int TOOLBAR_FIELD_MAX = 512;  // the parser's text buffers, terminator included
constexpr int TOOLBAR_ENTRY_MAX = 79;   // characters kept of a list entry

// Hands every item of the definition, in order, to `sink`, reporting what
// cannot be read.
void toolbar_parse_items(int16_t count, char** strings, TOOLBAR_ITEM_SINK sink, void* context);

// Reads a text field at the cursor into `dest` (TOOLBAR_FIELD_MAX bytes):
// a quoted text up to its closing quote, else up to a comma or blank. Returns
// the cursor after the field, its closing quote and the commas and blanks
// that follow, so that the next field may be quoted too; null when either
// argument is null.
const char* parse_string(const char* cursor, char* dest);
// The cursor just after the next comma, or at the end; null for null.
const char* skip_arg(const char* cursor);

// The four documents: their windows, toolbar commands, fonts, scrolling,
// layout and arrangement.
#pragma once

#include <vector>

#include "catalogue.h"
#include "demo.h"

struct doc_entry {
    WINDOW window;      // 0 when not open, -1 while being created
    WINDOW toolbar;     // the window's document toolbar
    int16_t button_id;  // the main toolbar's toggle button, -1 until first opened
    int16_t closed;     // 1 while not open
    int16_t first_line_id;
    int16_t extra_lines;  // lines after the first
    int16_t tiled;        // 1 after Tile, 0 after Cascade
};

// Document toolbar commands and the document window's controls.
enum : int16_t {
    DOC_CMD_PRINT = 111,
    DOC_CMD_CLOSE = 112,
    DOC_CMD_SIZE = 113,
    DOC_CMD_FAMILY = 114,
    DOC_VSCROLL_ID = 30,
    DOC_HSCROLL_ID = 40,
};

constexpr int FONT_SIZE_COUNT = 8;
constexpr int FONT_FAMILY_COUNT = 3;

extern doc_entry doc_table[DOCUMENT_COUNT];
extern int16_t last_document;
extern int16_t size_seen;
extern const int16_t font_sizes[FONT_SIZE_COUNT];
extern const int16_t font_families[FONT_FAMILY_COUNT];

// Puts the table back as at start; the task window does it when it is made.
void init_documents();

// Opens or closes the document of a main toolbar button and brings the
// button and the Reviews item into line; false for any other button.
bool document_command(int16_t button);
void open_or_close_document(int16_t button, const char* title, int16_t index);
void sync_document_button(int16_t button, int16_t index);
int16_t find_document(WINDOW win);  // -1 when none
int32_t doc_eh(WINDOW win, EVENT* ep);
void doc_toolbar_command(WINDOW win, int16_t item);
void change_document_font(WINDOW win, int16_t list);
void scroll_document(TXEDIT tx, const CONTROL_INFO* info);
void update_scroll_bars(TXEDIT tx, int32_t first, int32_t lines, int32_t offset);

// Where the text and the vertical scroll bar sit in a document window's
// client rectangle, with or without the horizontal bar under the text.
RCT document_text_rect(const RCT& client, bool has_bar);
RCT document_vbar_rect(const RCT& client, bool has_bar);
// The open document windows, in the order the toolkit lists them.
std::vector<WINDOW> document_windows();
void layout_document(WINDOW win);
void tile_documents();
void cascade_documents();

// Printing: one job at a time, its print window 0 when none runs.
extern WINDOW print_window;
struct PrintGeometry {
    int32_t line_height;  // leading + ascent + descent of the print font
    int32_t descent;
    int32_t page_height;
};
struct PrintPlace {
    int32_t page;  // from 0
    int32_t baseline;
};
// 1 when the document went to the printer (or its file).
int16_t print_document(WINDOW win);
// Draws the lines of `page` into the band.
void print_band(const RCT* band, int16_t first, int32_t page, int16_t extra, const PrintGeometry& g);

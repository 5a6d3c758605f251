// Fitting a document window's text and scroll bars to its size, and tiling
// or cascading all document windows in the task window.
#pragma once

#include <vector>

#include "xvt.h"

// Where the text and the vertical scroll bar sit in a document window's
// client rectangle, with or without the horizontal bar under the text.
RCT document_text_rect(const RCT& client, bool has_bar);
RCT document_vbar_rect(const RCT& client, bool has_bar);
// Where document windows open: in the task window's client area below the
// main toolbar, 10 pixels in from the sides and `bottom` above the foot;
// against an empty rectangle when there is no task window.
RCT opening_rect(int16_t bottom);
// The open document windows, in the order the toolkit lists them.
std::vector<WINDOW> document_windows();
// Fits `win`'s text and scroll bars to its size; a window that is no
// document's gets its errors from the toolkit and nothing else.
void layout_document(WINDOW win);
// Tile and Cascade of the Window menu; nothing when no document is open.
void tile_documents();
void cascade_documents();

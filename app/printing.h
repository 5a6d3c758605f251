// Printing a document: its lines read again from the string table, in bold
// fixed-pitch type, page by page on the printer chosen with Print setup.
#pragma once

#include "xvt.h"

// The printer every job prints on, edited by Print setup: got and freed
// with the task window; 0 when the toolkit gave none.
extern PRINT_RCD* print_record;
// Gets a fresh record; the one before is not freed.
void open_print_record();
// Frees it; nothing when there is none.
void free_print_record();

// One job at a time, its print window 0 when none runs.
extern WINDOW print_window;
// 1 when `win`'s document went to the printer (or its file); 0 with a note
// for window 0, no print record, or a job already running, and 0 for a
// window that is no document's or a job that failed or was cancelled.
int16_t print_document(WINDOW win);

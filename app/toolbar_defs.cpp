/*
 * Holds the option strings of the two toolbars in writable arrays and hands them out as
 * null-terminated lists of pointers into those arrays. The lists are filled while the program's
 * globals are initialised, so another file's initialiser may still find them null. The two counts
 * are checked against the strings at compile time, so adding an option means raising its count
 * too.
 */
#include "toolbar_defs.h"

#include <cstddef>
#include <iterator>

namespace {

char main_strings[][32] = {
    "AUTOSIZED",  // the title: it is never read as an option
    "HEIGHT=37",    "TASK_WIN",
    "SEPARATOR=12", "PICBUTN=101,201,\"Previous\"",
    "SEPARATOR=12", "PICBUTN=102,202,\"Exit\"",
    "SEPARATOR=12", "PICBUTN=103,203,\"Next\"",
    "SEPARATOR=12", "TOGLBUTN=104,204,\"Info\"",
    "SEPARATOR=12", "TOGLBUTN=105,205,\"OrderForm\"",
    "SEPARATOR=12", "TOGLBUTN=106,206,\"Questions\"",
    "SEPARATOR=12", "TOGLBUTN=107,207,\"Reviews\"",
};

char doc_strings[][48] = {
    "AUTOSIZED",
    "SEPARATOR=12",
    "PICBUTN=112,212,\"Close\"",
    "SEPARATOR=12",
    "PICBUTN=111,211,\"Print\"",
    "SEPARATOR=12",
    "LISTBUTTON=113,\"10;12;14;16;18;20;22;24\"",
    "SEPARATOR=12",
    "LISTBUTTON=114,\"Helvetica;Times;Courier\"",
};

static_assert(std::size(main_strings) == MAIN_TOOLBAR_COUNT, "MAIN_TOOLBAR_COUNT counts main_strings");
static_assert(std::size(doc_strings) == DOC_TOOLBAR_COUNT, "DOC_TOOLBAR_COUNT counts doc_strings");

// Each string in order, then the null pointer that ends the list.
template <std::size_t N, std::size_t W>
bool point_at(char (&strings)[N][W], char* (&def)[N + 1]) {
    for (std::size_t i = 0; i < N; ++i) def[i] = strings[i];
    def[N] = nullptr;
    return true;
}

}  // namespace

char* main_toolbar_def[MAIN_TOOLBAR_COUNT + 1];
char* doc_toolbar_def[DOC_TOOLBAR_COUNT + 1];

namespace {
// The flag is there to run both calls at start-up; point_at returns true, so && goes on to the
// second list.
const bool lists_pointed = point_at(main_strings, main_toolbar_def) && point_at(doc_strings, doc_toolbar_def);
}  // namespace

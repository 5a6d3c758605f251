// Printing a document: its lines read again from the string table, in bold
// fixed-pitch type, page by page on the printer chosen with Print setup.
#include "printing.h"

#include <cstdio>

#include "catalogue.h"
#include "demo.h"
#include "documents.h"
#include "narrow.h"

WINDOW print_window;
PRINT_RCD* print_record;

namespace {

constexpr int16_t LEFT_MARGIN = 50;
constexpr int16_t FIRST_BASELINE = 75;  // below the top of every page

struct PrintGeometry {
    int32_t line_height;  // leading + ascent + descent of the print font
    int32_t descent;
    int32_t page_height;
};
struct PrintPlace {
    int32_t page;  // from 0
    int32_t baseline;
};

// The next line's page and baseline. Every line prints whole: one whose
// descent would pass the foot of the page starts the next one.
PrintPlace next_line(PrintPlace at, const PrintGeometry& g) {
    at.baseline += g.line_height;
    if (at.baseline + g.descent > g.page_height) at = PrintPlace{at.page + 1, FIRST_BASELINE};
    return at;
}

// Print setup is greyed while a job runs: the job prints on the printer it
// started with.
void enable_print_setup(bool enable) {
    if (WINDOW task = task_window()) WIN_MENU_ENABLE(task, MENU_PRINT_SETUP, enable);
}

void end_job() {
    CLOSE_PRINT_WINDOW(print_window, print_record);
    print_window = 0;
    enable_print_setup(true);
}

// Draws the lines of `page` into the band.
void print_band(const RCT*, int16_t first, int32_t page, int16_t extra, const PrintGeometry& g) {
    // The band is the whole page: every line of the page goes into it.
    PrintPlace at{0, FIRST_BASELINE};
    for (int32_t j = 0; j <= extra && at.page <= page; ++j, at = next_line(at, g)) {
        if (at.page < page) continue;
        char line[256];
        if (!GET_RES_STR(first + j, line, sizeof line)) line[0] = '\0';
        WIN_DRAW_TEXT(print_window, LEFT_MARGIN, i16(at.baseline), line, -1);
    }
}

bool print_job(int32_t data) {
    auto window = static_cast<WINDOW>(data);
    if (print_window != 0) {
        // "an other" is the program's wording and stays so on purpose;
        // PrintingTest.ASecondJobWaitsItsTurn holds it.
        XVT_NOTE("The printing function is already used by an other window");
        return false;
    }
    int16_t i = find_document(window);
    if (i < 0 || i >= DOCUMENT_COUNT) return false;
    const DocumentKind& d = DOCUMENTS[i];
    char title[64];
    std::snprintf(title, sizeof title, "%s", d.job_title);
    // Saved as a PDF, the job is named after the document.
    print_window = NEW_PRINT_WINDOW(print_record, title, d.title);
    if (!print_window) return false;
    enable_print_setup(false);

    RCT page{};
    GET_CLIENT_RECT(print_window, &page);
    int32_t height = page.bottom - page.top;
    int16_t first = d.first_line_id, extra = d.extra_lines;
    WIN_SET_FONT_REQUEST(print_window, FF_FIXED, FS_BOLD, 10);
    int16_t leading = 0, ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(print_window, &leading, &ascent, &descent);
    PrintGeometry g{leading + ascent + descent, descent, height};
    PrintPlace last{0, FIRST_BASELINE};
    for (int16_t j = 0; j < extra; ++j) last = next_line(last, g);
    int32_t pages = last.page + 1;

    for (int32_t p = 0; p < pages; ++p) {
        if (!START_PAGE(print_record)) {
            end_job();
            return false;
        }
        while (const RCT* band = NEXT_BAND()) print_band(band, first, p, extra, g);
        FINISH_PAGE(print_record);
    }
    end_job();
    return true;
}

}  // namespace

void open_print_record() { print_record = GET_PRINT_RCD(nullptr); }

void free_print_record() {
    if (print_record) {
        FREE_PRINT_RCD(print_record);
        print_record = nullptr;
    }
}

int16_t print_document(WINDOW win) {
    if (win == 0) {
        // "invalide" is kept on purpose: PrintingTest.NothingPrintsWithoutARecordOrAWindow holds it.
        XVT_NOTE("Print function called with invalide window");
        return 0;
    }
    if (!print_record) {
        XVT_NOTE("Print function called with a NULL PRINT_RCD structure");
        return 0;
    }
    return START_PRINT_THREAD(print_job, win) ? 1 : 0;
}

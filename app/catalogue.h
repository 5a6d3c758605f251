// The documents the program offers: what each one is, fixed for the whole
// run. What changes while it runs is in doc_table (documents.h).
#pragma once

#include <iterator>

#include "demo.h"

enum : int16_t {
    DOC_INFO = 0,
    DOC_QUESTIONS = 1,
    DOC_ORDER_FORM = 2,
    DOC_REVIEW = 3,
};

struct DocumentKind {
    int16_t button;         // its toggle button on the main toolbar
    int16_t index;          // its place in this catalogue and in doc_table
    const char* title;      // the window's title
    const char* job_title;  // the print job's title
    int16_t first_line_id;  // its first line in the string table; the rest follow
    int16_t extra_lines;    // lines after the first

    // Every field is given: an entry cannot leave its job title, first line
    // or count to a default.
    constexpr DocumentKind(int16_t button_, int16_t index_, const char* title_, const char* job_title_,
                           int16_t first_line_id_, int16_t extra_lines_)
        : button(button_),
          index(index_),
          title(title_),
          job_title(job_title_),
          first_line_id(first_line_id_),
          extra_lines(extra_lines_) {}

    constexpr int16_t line_count() const { return static_cast<int16_t>(extra_lines + 1); }
};

// The titles end as the program has always shown them: a trailing space on
// some, and the job title's "informations", are kept on purpose;
// PrintingTest.EachDocumentHasItsJobTitleAndFileName holds them.
inline constexpr DocumentKind DOCUMENTS[] = {
    {CMD_INFO, DOC_INFO, "Information about Tarvex ", "Printing informations on Tarvex ", 700, 15},
    {CMD_QUESTIONS, DOC_QUESTIONS, "Questions about Tarvex ", "Printing Questions on Tarvex ", 800, 57},
    {CMD_ORDER_FORM, DOC_ORDER_FORM, "Order Form on Tarvex", "Printing Order form on Tarvex", 900, 61},
    {CMD_REVIEWS, DOC_REVIEW, "Review on Tarvex", "Printing review on Tarvex", 1100, 69},
};

namespace catalogue_check {
constexpr bool filled(const char* s) { return s && s[0] != '\0'; }

constexpr bool entries_complete() {
    constexpr auto n = static_cast<int16_t>(std::size(DOCUMENTS));
    for (int16_t i = 0; i < n; ++i) {
        const DocumentKind& d = DOCUMENTS[i];
        if (d.index != i || !filled(d.title) || !filled(d.job_title) || d.first_line_id <= 0 || d.extra_lines < 0)
            return false;
        for (int16_t j = 0; j < i; ++j)
            if (DOCUMENTS[j].button == d.button) return false;
    }
    return true;
}
}  // namespace catalogue_check

// As many documents as the catalogue has rows.
inline constexpr auto DOCUMENT_COUNT = static_cast<int16_t>(std::size(DOCUMENTS));
static_assert(catalogue_check::entries_complete(),
              "each entry at its index, with both titles, its lines, and a button of its own");

// The document of a main toolbar button; nullptr for any other button.
constexpr const DocumentKind* document_of_button(int16_t button) {
    for (const DocumentKind& d : DOCUMENTS)
        if (d.button == button) return &d;
    return nullptr;
}

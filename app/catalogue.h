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

    constexpr int16_t line_count() const { return static_cast<int16_t>(extra_lines + 1); }
};

// The titles end as the program has always shown them: a trailing space on
// some, and the job title's "informations", are kept on purpose and tests
// hold them.
inline constexpr DocumentKind DOCUMENTS[] = {
    {CMD_INFO, DOC_INFO, "Information about Tarvex ", "Printing informations on Tarvex ", 700, 15},
    {CMD_QUESTIONS, DOC_QUESTIONS, "Questions about Tarvex ", "Printing Questions on Tarvex ", 800, 57},
    {CMD_ORDER_FORM, DOC_ORDER_FORM, "Order Form on Tarvex", "Printing Order form on Tarvex", 900, 61},
    {CMD_REVIEWS, DOC_REVIEW, "Review on Tarvex", "Printing review on Tarvex", 1100, 69},
};

namespace catalogue_check {
constexpr bool indexes_in_order() {
    for (int16_t i = 0; i < static_cast<int16_t>(std::size(DOCUMENTS)); ++i)
        if (DOCUMENTS[i].index != i || !DOCUMENTS[i].title || !DOCUMENTS[i].job_title) return false;
    return true;
}
}  // namespace catalogue_check

static_assert(std::size(DOCUMENTS) == DOCUMENT_COUNT, "one catalogue entry for each document");
static_assert(catalogue_check::indexes_in_order(), "each entry at its index, with both titles");

// The document of a main toolbar button; nullptr for any other button.
constexpr const DocumentKind* document_of_button(int16_t button) {
    for (const DocumentKind& d : DOCUMENTS)
        if (d.button == button) return &d;
    return nullptr;
}

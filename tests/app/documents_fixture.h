// The demonstration with its document windows, driven by mouse and menu.
#pragma once

#include <string>
#include <vector>

#include "demo_fixture.h"
#include "documents.h"
#include "toglbutn.h"
#include "toolbar.h"

struct DocumentCase {
    int16_t button;
    int16_t index;
    const char* title;
    int16_t first_id;
    int16_t lines;
};

inline const DocumentCase kDocuments[] = {
    {CMD_INFO, DOC_INFO, "Information about Tarvex ", 700, 16},
    {CMD_QUESTIONS, DOC_QUESTIONS, "Questions about Tarvex ", 800, 58},
    {CMD_ORDER_FORM, DOC_ORDER_FORM, "Order Form on Tarvex", 900, 62},
    {CMD_REVIEWS, DOC_REVIEW, "Review on Tarvex", 1100, 70},
};

class DocumentTest : public DemoTest {
protected:
    // Clicks a button of the main toolbar with the mouse.
    static void press(int16_t button) { driver::press(button); }
    static void click(WINDOW w) { driver::click(w); }

    int16_t button_state(int16_t button) {
        return toglbutn_get_state(toolbar_get_ctl_window(slide_show.main_toolbar, button));
    }

    static WINDOW doc(int16_t index) { return doc_table[index].window; }
    static TXEDIT text(WINDOW w) { return static_cast<TXEDIT>(GET_APP_DATA(w)); }
    static WINDOW item(int16_t index, int16_t id) { return toolbar_get_ctl_window(doc_table[index].toolbar, id); }
    static WINDOW vbar(WINDOW w) { return GET_CTL_WINDOW(w, DOC_VSCROLL_ID); }
    static WINDOW hbar(WINDOW w) {
        WINDOW bar = GET_CTL_WINDOW(w, DOC_HSCROLL_ID);
        SET_XVTERRNO(0);
        return bar;
    }

    // The document window's client rectangle in the task window's client area.
    RCT placed(WINDOW w) { return driver::placed(w, task); }

    static RCT size_of(WINDOW w) {
        RCT c{};
        GET_CLIENT_RECT(w, &c);
        return c;
    }

    static int32_t first_line(WINDOW w) {
        int32_t line = -1;
        TX_GET_ORIGIN(text(w), nullptr, nullptr, &line, nullptr);
        return line;
    }

    static int32_t visible_lines(WINDOW w) {
        TXEDIT tx = text(w);
        FONT f{};
        XVTWI_TX_GET_FONT(tx, &f);
        WIN_SET_FONT(w, &f, false);
        int16_t leading = 0, ascent = 0, descent = 0;
        WIN_GET_FONT_METRICS(w, &leading, &ascent, &descent);
        RCT view{};
        XVTWI_TX_GET_VIEW(tx, &view);
        return (view.bottom - view.top) / (leading + ascent + descent);
    }

    RCT default_place() {
        RCT t = client();
        return RCT{static_cast<int16_t>(t.top + 70), static_cast<int16_t>(t.left + 10),
                   static_cast<int16_t>(t.bottom - 50), static_cast<int16_t>(t.right - 10)};
    }
};

// The demonstration with its document windows, driven by mouse and menu.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "demo_fixture.h"
#include "documents.h"
#include "slideshow.h"
#include "toglbutn.h"
#include "toolbar.h"

// The documents, their buttons and lines are the program's catalogue
// (DOCUMENTS). What a user reads on the window each button opens is stated
// here, trailing blanks and all, since that is what the tests check.
inline const char* window_title(int16_t button) {
    static const std::pair<int16_t, const char*> titles[] = {
        {CMD_INFO, "Information about Tarvex "},
        {CMD_QUESTIONS, "Questions about Tarvex "},
        {CMD_ORDER_FORM, "Order Form on Tarvex"},
        {CMD_REVIEWS, "Review on Tarvex"},
    };
    for (const auto& [b, title] : titles)
        if (b == button) return title;
    return "(no title stated for this button)";
}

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

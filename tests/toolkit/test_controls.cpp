// Native controls: what they show and what they tell their parent.
#include "support.h"

namespace {

using ControlsTest = ToolkitTest;

// One E_CONTROL event as it arrived. what and pos are read from the scroll part for every kind of
// control, so they mean something only when kind is a scroll bar.
struct Heard {
    int16_t id, kind, what, pos;
    WINDOW win;
};
// At file scope because listen is a plain function with no context of its own to write to. SetUp
// empties it, and tests clear it again before an action whose events they count.
std::vector<Heard> heard;

// Only records; it never moves a thumb or changes a control in answer, which
// TheThumbGoesOnlyWhereTheProgramPutsIt depends on.
int32_t listen(WINDOW, EVENT* ep) {
    if (ep->type == E_CONTROL)
        heard.push_back(
            {ep->v.ctl.id, ep->v.ctl.ci.type, ep->v.ctl.ci.v.scroll.what, ep->v.ctl.ci.v.scroll.pos, ep->v.ctl.ci.win});
    return 0;
}

// Gives each test a fresh parent window whose events go to heard. The base SetUp has to run before
// a window is made.
class ControlsFixture : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        heard.clear();
        parent = make_window(400, 300, listen);
    }
    // The rectangle is taken by value so that its address can be passed on even when the caller
    // writes a temporary. Its order is top, left, bottom, right: RCT{3, 10, 25, 80} is 70 wide and
    // 22 high.
    WINDOW control(int16_t kind, RCT r, const char* title, int16_t id) {
        return CREATE_CONTROL(kind, &r, title, parent, 0, 0, id);
    }
    WINDOW parent = 0;
};

TEST_F(ControlsFixture, APushButtonReportsItsClicksWithItsId) {
    WINDOW b = control(WC_PUSHBUTTON, RCT{3, 10, 25, 80}, "Save", 7);
    ASSERT_NE(b, 0);
    EXPECT_EQ(GET_WINDOW_TYPE(b), WC_PUSHBUTTON);
    EXPECT_EQ(GET_PARENT(b), parent);
    EXPECT_EQ(GET_CTL_WINDOW(parent, 7), b);
    EXPECT_EQ(GET_CONTROL_ID(b), 7);
    // An id that no child carries gives 0, not some other control.
    EXPECT_EQ(GET_CTL_WINDOW(parent, 8), 0);
    EXPECT_EQ(xvt_test_control_text(b), "Save");
    // Press and release both fall inside the button, and the pair must make a single event.
    xvt_test_mouse(b, E_MOUSE_DOWN, PNT{5, 5});
    xvt_test_mouse(b, E_MOUSE_UP, PNT{5, 5});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, 7);
    EXPECT_EQ(heard[0].kind, WC_PUSHBUTTON);
    EXPECT_EQ(heard[0].win, b);
    SET_TITLE(b, "Save As");
    EXPECT_EQ(xvt_test_control_text(b), "Save As");
    RCT outer{};
    GET_OUTER_RECT(b, &outer);
    EXPECT_TRUE(same_rect(outer, RCT{3, 10, 25, 80})) << to_string(outer);
}

TEST_F(ControlsFixture, ScrollBarsReportActionsAndKeepWhatTheProgramSets) {
    WINDOW v = control(WC_VSCROLL, RCT{40, 370, 298, 390}, "", 30);
    SET_SCROLL_RANGE(v, HVSCROLL, 0, 58);
    SET_SCROLL_PROPORTION(v, HVSCROLL, 10);
    SET_SCROLL_POS(v, HVSCROLL, 20);
    // Starting at -1, a value the range cannot give, shows that both were really written.
    int32_t min = -1, max = -1;
    GET_SCROLL_RANGE(v, HVSCROLL, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 58);
    EXPECT_EQ(GET_SCROLL_PROPORTION(v, HVSCROLL), 10);
    EXPECT_EQ(GET_SCROLL_POS(v, HVSCROLL), 20);
    EXPECT_TRUE(heard.empty()) << "setting the thumb tells nobody";

    struct Case {
        int16_t action;
        int16_t what;
    };
    // Every action must arrive as itself and exactly once, so the record is emptied before each.
    for (Case c : {Case{SC_LINE_UP, SC_LINE_UP}, Case{SC_LINE_DOWN, SC_LINE_DOWN}, Case{SC_PAGE_UP, SC_PAGE_UP},
                   Case{SC_PAGE_DOWN, SC_PAGE_DOWN}}) {
        heard.clear();
        xvt_test_scroll(v, c.action);
        ASSERT_EQ(heard.size(), 1u) << c.action;
        EXPECT_EQ(heard[0].id, 30);
        EXPECT_EQ(heard[0].kind, WC_VSCROLL);
        EXPECT_EQ(heard[0].what, c.what);
    }
    heard.clear();
    xvt_test_drag_thumb(v, 33);
    // A drag may report more than one step, so only the first event is looked at and the count is
    // just a minimum.
    ASSERT_GE(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, SC_THUMBTRACK);
    EXPECT_EQ(heard[0].pos, 33);

    // The thumb is the proportion long and stops where it meets the end.
    heard.clear();
    xvt_test_drag_thumb(v, 1000);
    ASSERT_GE(heard.size(), 1u);
    // The last position is the range less the proportion: 58 - 10 = 48. A drag to 1000 stops
    // there, and so does a position of 58 set by the program just below.
    EXPECT_EQ(heard[0].pos, 48);
    SET_SCROLL_POS(v, HVSCROLL, 58);
    XVT_TEST_SCROLL s = xvt_test_scroll_bar(v);
    EXPECT_EQ(s.pos, 48);
    EXPECT_EQ(s.last, 48);
    EXPECT_EQ(s.page, 10);
    SET_SCROLL_RANGE(v, HVSCROLL, 0, 0);
    SET_SCROLL_PROPORTION(v, HVSCROLL, 0);
    EXPECT_EQ(xvt_test_scroll_bar(v).page, 0) << "nothing to scroll, no thumb";
}

// A user's action is only a request: the event goes out, but both the bar on screen and the stored
// position stay at 20 until the program calls SET_SCROLL_POS.
TEST_F(ControlsFixture, TheThumbGoesOnlyWhereTheProgramPutsIt) {
    WINDOW v = control(WC_VSCROLL, RCT{40, 370, 298, 390}, "", 30);
    SET_SCROLL_RANGE(v, HVSCROLL, 0, 58);
    SET_SCROLL_PROPORTION(v, HVSCROLL, 10);
    SET_SCROLL_POS(v, HVSCROLL, 20);
    // The listener scrolls nothing, so the thumb has nowhere to go.
    for (int16_t action : {SC_LINE_DOWN, SC_PAGE_DOWN, SC_LINE_UP, SC_PAGE_UP, SC_THUMBTRACK}) {
        SCOPED_TRACE(action);
        heard.clear();
        // Dragging has its own helper because it needs a target; 33 lies within 0 to 48, so a
        // thumb that followed the drag would be seen.
        if (action == SC_THUMBTRACK)
            xvt_test_drag_thumb(v, 33);
        else
            xvt_test_scroll(v, action);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(xvt_test_scroll_bar(v).pos, 20);
        EXPECT_EQ(GET_SCROLL_POS(v, HVSCROLL), 20);
    }
}

// Brightness of a pixel, 0 to 255.
int luma(uint32_t rgb) { return (((rgb >> 16) & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000; }

TEST_F(ControlsFixture, TheThumbStandsOutFromItsTrackAndIsGoneWhenNothingScrolls) {
    struct Case {
        int16_t kind;
        RCT rect;
    };
    for (Case c : {Case{WC_VSCROLL, RCT{20, 370, 290, 390}}, Case{WC_HSCROLL, RCT{270, 10, 290, 300}}}) {
        SCOPED_TRACE(c.kind);
        WINDOW bar = control(c.kind, c.rect, "", 30);
        SET_SCROLL_RANGE(bar, HVSCROLL, 0, 58);
        SET_SCROLL_PROPORTION(bar, HVSCROLL, 10);
        SET_SCROLL_POS(bar, HVSCROLL, 0);
        bool vertical = c.kind == WC_VSCROLL;
        // Along the middle of the bar: the thumb at the start of the track,
        // the track empty towards its end.
        auto along = [&](const XVT_TEST_IMAGE& img, double at) {
            // Samples at a fraction of the bar's length, halfway across its width, so one set of
            // fractions serves both directions.
            return vertical ? img.at(img.width / 2, static_cast<int>(img.height * at))
                            : img.at(static_cast<int>(img.width * at), img.height / 2);
        };
        XVT_TEST_IMAGE img = xvt_test_grab(bar);
        ASSERT_GT(img.width, 0);
        // With 10 of 58 in view and the position at 0, the thumb covers about the first 17
        // hundredths of the track: 0.12 falls on it and 0.8 well beyond it.
        int thumb = luma(along(img, 0.12)), track = luma(along(img, 0.8));
        // The difference is signed on purpose: a thumb lighter than its track fails, however
        // strong the contrast.
        EXPECT_GE(track - thumb, 50) << "a thumb darker than its track: " << thumb << " on " << track;

        // The track's brightness from the first grab is the measure for the bare bar, which may
        // stray from it by 12 at most. The samples leave out both ends of the bar.
        SET_SCROLL_RANGE(bar, HVSCROLL, 0, 0);
        SET_SCROLL_PROPORTION(bar, HVSCROLL, 0);
        img = xvt_test_grab(bar);
        for (double at = 0.12; at < 0.88; at += 0.02)
            EXPECT_LE(std::abs(luma(along(img, at)) - track), 12) << "a bare track, no thumb, at " << at;
        // The next bar is made in the same parent with the same id, so this one has to go first.
        CLOSE_WINDOW(bar);
    }
}

TEST_F(ControlsFixture, ListsKeepTheirOwnEntriesAndReportAChoice) {
    WINDOW list = control(WC_LISTBUTTON, RCT{3, 84, 158, 150}, "", 113);
    XVT_SLIST entries = SLIST_NEW(false);
    // The empty string is an entry like the others and must keep its place, or the indexes after
    // it would shift.
    for (const char* e : {"10", "12", "", "14"}) SLIST_ADD(entries, nullptr, e, 0);
    ASSERT_TRUE(WIN_LIST_ADD(list, -1, entries));
    // The source list is disposed of before the control is read, so the entries checked next can
    // only be the control's own.
    SLIST_DISPOSE(entries);
    EXPECT_EQ(xvt_test_list_entries(list), (std::vector<std::string>{"10", "12", "", "14"}));
    EXPECT_EQ(WIN_LIST_COUNT_ALL(list), 4);
    RCT outer{};
    GET_OUTER_RECT(list, &outer);
    // The rectangle asked for is 155 high, from 3 to 158, yet the control must come out under 40.
    EXPECT_LT(outer.bottom - outer.top, 40) << "the control is as high as its field, not its dropped list";

    WIN_LIST_SET_SEL(list, 1, true);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), 1);
    EXPECT_EQ(xvt_test_control_text(list), "12");
    // Four entries have indexes 0 to 3, so 9 is out of range and the earlier choice of 1 must
    // stand.
    WIN_LIST_SET_SEL(list, 9, true);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), 1) << "an entry that does not exist changes nothing";
    // Selections made by the program send no event; only the user's choice below does.
    EXPECT_TRUE(heard.empty());

    xvt_test_choose_list_entry(list, 3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, 113);
    EXPECT_EQ(heard[0].kind, WC_LISTBUTTON);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), 3);

    WINDOW edit = control(WC_LISTEDIT, RCT{3, 200, 100, 300}, "", 115);
    SET_TITLE(edit, "typed");
    EXPECT_EQ(xvt_test_control_text(edit), "typed");
}

TEST_F(ControlsFixture, ListFontsAreMadeBoldAndReleased) {
    WINDOW list = control(WC_LISTBUTTON, RCT{3, 84, 158, 150}, "", 113);
    int32_t font = PLATFORM_CREATE_BOLD_UI_FONT();
    ASSERT_NE(font, 0);
    // The platform calls take the native window, not the WINDOW handle, so it is fetched through
    // ATTR_NATIVE_WINDOW.
    PLATFORM_SET_CONTROL_FONT(GET_VALUE(list, ATTR_NATIVE_WINDOW), font, true);
    PLATFORM_SET_SELECTION_HEIGHT(GET_VALUE(list, ATTR_NATIVE_WINDOW), 22);
    EXPECT_NE(xvt_test_control_font(list).find(",bold"), std::string::npos);
    RCT outer{};
    GET_OUTER_RECT(list, &outer);
    EXPECT_EQ(outer.bottom - outer.top, 22);
    // The count goes from 1 back to 0, so a font left alive by anything else in the process would
    // fail this test too.
    EXPECT_EQ(xvt_test_live_fonts(), 1);
    PLATFORM_DELETE_FONT(font);
    EXPECT_EQ(xvt_test_live_fonts(), 0);
}

TEST_F(ControlsFixture, ControlsGoWithTheirParentAndBadHandlesFail) {
    WINDOW b = control(WC_PUSHBUTTON, RCT{0, 0, 20, 20}, "x", 1);
    EXPECT_EQ(control(99, RCT{0, 0, 20, 20}, "x", 2), 0) << "not a control kind";
    CLOSE_WINDOW(parent);
    EXPECT_EQ(GET_WINDOW_TYPE(b), 0);
    // The error is cleared first, so that the one read below can only come from the call on the
    // dead handle.
    SET_XVTERRNO(0);
    EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(b), -1);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    XVT_SLIST entries = SLIST_NEW(false);
    EXPECT_FALSE(WIN_LIST_ADD(b, -1, entries));
    // A failed add leaves the list with the caller, who still has to dispose of it.
    SLIST_DISPOSE(entries);
}

}  // namespace

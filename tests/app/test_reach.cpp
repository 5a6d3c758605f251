// Every document window stays within reach: the task window's client area
// scrolls while one lies beyond its right or bottom edge, and only then.
#include <algorithm>

#include "catalogue.h"
#include "documents_fixture.h"
#include "kiosk.h"
#include "layout.h"

namespace {

class ReachTest : public DocumentTest {
protected:
    XVT_TEST_AREA area() {
        xvt_test_process_events();
        return xvt_test_area(task);
    }
    bool any_bar() {
        XVT_TEST_AREA a = area();
        return a.horizontal.shown || a.vertical.shown;
    }

    // The part of the client area that the bars leave in view.
    RCT view() {
        XVT_TEST_AREA a = area();
        RCT c = client();
        if (a.vertical.shown) c.right = a.vertical.rect.left;
        if (a.horizontal.shown) c.bottom = a.horizontal.rect.top;
        return c;
    }

    void open_all() {
        for (const DocumentKind& d : DOCUMENTS) press(d.button);
    }
    void choose(int16_t tag) {
        ASSERT_TRUE(xvt_test_choose_menu(task, tag));
        xvt_test_process_events();
    }

    std::vector<WINDOW> open_windows() {
        std::vector<WINDOW> out;
        for (const doc_entry& e : doc_table)
            if (e.window != 0) out.push_back(e.window);
        return out;
    }

    // How far the open windows reach, right and down.
    std::pair<int, int> reach() {
        int right = 0, bottom = 0;
        for (WINDOW w : open_windows()) {
            right = std::max<int>(right, outer(w).right);
            bottom = std::max<int>(bottom, outer(w).bottom);
        }
        return {right, bottom};
    }

    void pointer(int16_t type, PNT at) {
        xvt_test_pointer(task, type, at);
        xvt_test_process_events();
    }
    void click_at(PNT at) {
        pointer(E_MOUSE_DOWN, at);
        pointer(E_MOUSE_UP, at);
    }
    static PNT centre(const RCT& r) { return PNT{i16((r.top + r.bottom) / 2), i16((r.left + r.right) / 2)}; }

    // A click in a bar's trough just before its far arrow: a page on.
    void page_on(bool vertical) {
        XVT_TEST_AREA::Bar b = vertical ? area().vertical : area().horizontal;
        ASSERT_TRUE(b.shown);
        PNT mid = centre(b.rect);
        if (vertical) {
            mid.v = i16(b.rect.bottom - (b.rect.right - b.rect.left) - 2);
        } else {
            mid.h = i16(b.rect.right - (b.rect.bottom - b.rect.top) - 2);
        }
        click_at(mid);
    }

    // Pages on with the bars, as a user would, until the window's close
    // box is in view; false when the bars give out first.
    bool scroll_to_close_box(WINDOW w) {
        for (int round = 0; round < 40; ++round) {
            RCT box = xvt_test_close_box_rect(w), v = view();
            const bool right = box.right > v.right, below = box.bottom > v.bottom;
            if (!right && !below) return box.left >= v.left && box.top >= v.top;
            XVT_TEST_AREA before = area();
            if (right) page_on(false);
            if (below) page_on(true);
            XVT_TEST_AREA after = area();
            if (after.horizontal.pos == before.horizontal.pos && after.vertical.pos == before.vertical.pos) return false;
        }
        return false;
    }
};

// The bars are there exactly while a window reaches past the client area,
// each as long as it needs to be to bring the farthest edge in view.
TEST_F(ReachTest, BarsShowWhileAWindowLiesBeyondAndReachItsFarEdge) {
    enum Step { INFO, ALL, CASCADE, TILE, CLOSE_REVIEW, CLOSE_ALL };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool beyond;
    };
    const Case cases[] = {
        {"nothing open", {}, false},
        {"one document", {INFO}, false},
        {"four opened", {ALL}, true},
        {"after Cascade", {ALL, CASCADE}, true},
        {"after Cascade and Tile", {ALL, CASCADE, TILE}, false},
        {"the last closed after Tile", {ALL, TILE, CLOSE_REVIEW}, false},
        {"all closed after Cascade", {ALL, CASCADE, CLOSE_ALL}, false},
    };
    for (const auto& [w, h] : {std::pair<int16_t, int16_t>{1024, 720}, {800, 552}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            xvt_test_reset();
            SetUp();
            xvt_test_resize_client(task, w, h);
            for (Step step : c.steps) {
                switch (step) {
                    case INFO: press(CMD_INFO); break;
                    case ALL: open_all(); break;
                    case CASCADE: choose(MENU_CASCADE); break;
                    case TILE: choose(MENU_TILE); break;
                    case CLOSE_REVIEW: press(CMD_REVIEWS); break;
                    case CLOSE_ALL:
                        for (const DocumentKind& d : DOCUMENTS) press(d.button);
                        break;
                }
            }
            const auto [right, bottom] = reach();
            EXPECT_EQ(right > w || bottom > h, c.beyond) << "reach " << right << "," << bottom;
            XVT_TEST_AREA a = area();
            EXPECT_EQ(a.horizontal.shown || a.vertical.shown, c.beyond);
            if (!c.beyond) continue;
            RCT v = view();
            EXPECT_EQ(a.horizontal.shown, right > v.right);
            EXPECT_EQ(a.vertical.shown, bottom > v.bottom);
            if (a.horizontal.shown) {
                EXPECT_EQ(a.horizontal.pos, 0);
                EXPECT_EQ(a.horizontal.max, right - v.right) << "scrolled to the end, the far edge shows";
                EXPECT_TRUE(same_rect(a.horizontal.rect, RCT{v.bottom, 0, h, v.right})) << to_string(a.horizontal.rect);
            }
            if (a.vertical.shown) {
                EXPECT_EQ(a.vertical.pos, 0);
                EXPECT_EQ(a.vertical.max, bottom - v.bottom);
                EXPECT_TRUE(same_rect(a.vertical.rect, RCT{0, v.right, v.bottom, w})) << to_string(a.vertical.rect);
            }
            // They are drawn over the area's edge, over the windows too.
            XVT_TEST_IMAGE shot = xvt_test_grab(task);
            XVT_TEST_AREA::Bar bar = a.horizontal.shown ? a.horizontal : a.vertical;
            PNT mid = centre(bar.rect);
            EXPECT_NE(shot.at(mid.h, mid.v), 0xFFFFFFu) << "not a document's white";
            EXPECT_NE(shot.at(mid.h, mid.v), 0x808080u) << "not the show's grey";
        }
    }
}

// After Cascade, every window's close box can be scrolled into view and
// clicked, at the sizes of the screens a stand has.
TEST_F(ReachTest, AfterCascadeEveryCloseBoxIsScrolledToAndClicked) {
    for (const auto& [w, h] : {std::pair<int16_t, int16_t>{1024, 720}, {800, 552}}) {
        for (const DocumentKind& d : DOCUMENTS) {
            SCOPED_TRACE(std::string(d.title) + " at " + std::to_string(w) + "x" + std::to_string(h));
            xvt_test_reset();
            SetUp();
            xvt_test_resize_client(task, w, h);
            open_all();
            choose(MENU_CASCADE);
            if (d.index == DOC_REVIEW) {
                EXPECT_GT(xvt_test_close_box_rect(doc(d.index)).right, w) << "the last one's lies beyond the area";
            }
            ASSERT_TRUE(scroll_to_close_box(doc(d.index)));
            std::vector<std::pair<WINDOW, RCT>> others;
            for (WINDOW w : open_windows())
                if (w != doc(d.index)) others.emplace_back(w, outer(w));
            click_at(centre(xvt_test_close_box_rect(doc(d.index))));
            EXPECT_EQ(doc(d.index), 0) << "closed by its close box";
            for (const auto& [w, was] : others)
                EXPECT_TRUE(same_rect(outer(w), was)) << "the view stays as the keyboard moves on: " << to_string(outer(w));
            EXPECT_EQ(open_windows().size(), 3u);
            EXPECT_EQ(button_state(d.button), TOGLBUTN_UP);
        }
    }
}

// Scrolling moves the windows, as the program then finds them, and nothing
// else: the toolbar and the caption stay put.
TEST_F(ReachTest, ScrollingMovesTheDocumentsOnly) {
    xvt_test_resize_client(task, 800, 552);
    open_all();
    choose(MENU_CASCADE);
    std::vector<RCT> before;
    for (WINDOW w : open_windows()) before.push_back(outer(w));
    const RCT bar = outer(slide_show.main_toolbar), caption_border = xvt_test_tx_border(caption());
    page_on(true);
    page_on(false);
    XVT_TEST_AREA a = area();
    ASSERT_GT(a.vertical.pos, 0);
    ASSERT_GT(a.horizontal.pos, 0);
    std::vector<WINDOW> wins = open_windows();
    for (size_t k = 0; k < wins.size(); ++k) {
        RCT want{i16(before[k].top - a.vertical.pos), i16(before[k].left - a.horizontal.pos),
                 i16(before[k].bottom - a.vertical.pos), i16(before[k].right - a.horizontal.pos)};
        EXPECT_TRUE(same_rect(outer(wins[k]), want)) << k << ": " << to_string(outer(wins[k]));
    }
    EXPECT_TRUE(same_rect(outer(slide_show.main_toolbar), bar));
    EXPECT_TRUE(same_rect(xvt_test_tx_border(caption()), caption_border));

    // A window opened now is placed from the last one as it is seen.
    RCT last = placed(doc(DOC_REVIEW));
    press(CMD_INFO);
    press(CMD_INFO);
    const auto sx = i16(GET_VALUE(0, ATTR_DOC_STAGGER_HORZ)), sy = i16(GET_VALUE(0, ATTR_DOC_STAGGER_VERT));
    RCT again = placed(doc(DOC_INFO));
    EXPECT_TRUE(same_rect(again, RCT{i16(last.top + sy), i16(last.left + sx), i16(last.bottom + sy),
                                     i16(last.right + sx)}))
        << to_string(again);

    // Scrolled back to the start, Cascade's places are as it gave them.
    choose(MENU_CASCADE);
    const RCT base{70, 10, i16(552 - 10), i16(800 - 10)};
    xvt_test_scroll_area(task, true, SC_THUMBTRACK, 0);
    xvt_test_scroll_area(task, false, SC_THUMBTRACK, 0);
    int k = 1;
    for (WINDOW w : document_windows()) {
        RCT want{i16(base.top + k * sy), i16(base.left + k * sx), i16(base.bottom + k * sy), i16(base.right + k * sx)};
        ++k;
        EXPECT_TRUE(same_rect(placed(w), want)) << to_string(placed(w)) << " want " << to_string(want);
    }
}

// Dragged or sized out past the edge, a window brings the bars once let go
// (not while the mouse holds it: the view must not slide under the
// pointer); brought back inside, it takes them away.
TEST_F(ReachTest, AWindowTakenOutAndBroughtBackBringsAndTakesTheBars) {
    enum Grip { TITLE, CORNER };
    for (Grip grip : {TITLE, CORNER}) {
        SCOPED_TRACE(grip == TITLE ? "moved by its title bar" : "sized by its corner");
        xvt_test_reset();
        SetUp();
        xvt_test_resize_client(task, 800, 552);
        press(CMD_INFO);
        WINDOW w = doc(DOC_INFO);
        ASSERT_FALSE(any_bar());
        const RCT was = outer(w);
        const PNT from = grip == TITLE ? PNT{i16(was.top + 8), i16(was.left + 60)}
                                       : PNT{i16(was.bottom - 2), i16(was.right - 2)};
        const PNT out{i16(from.v + 150), i16(from.h + (grip == TITLE ? 0 : 100))};
        pointer(E_MOUSE_DOWN, from);
        pointer(E_MOUSE_MOVE, out);
        EXPECT_FALSE(any_bar()) << "not while it is held";
        pointer(E_MOUSE_UP, out);
        XVT_TEST_AREA a = area();
        ASSERT_TRUE(a.vertical.shown);
        EXPECT_EQ(a.vertical.max, outer(w).bottom - view().bottom);
        EXPECT_EQ(a.horizontal.shown, outer(w).right > view().right) << "as far as it reaches under the other bar";

        // Back by the same way. The grown corner lies beyond: scrolled to
        // first, and then the window's top left lies above the view until
        // the user scrolls back to it.
        PNT grip_at = out;
        if (grip == CORNER) {
            xvt_test_scroll_area(task, false, SC_THUMBTRACK, a.horizontal.max);
            xvt_test_scroll_area(task, true, SC_THUMBTRACK, a.vertical.max);
            grip_at = PNT{i16(outer(w).bottom - 2), i16(outer(w).right - 2)};
            ASSERT_LT(grip_at.v, view().bottom);
            ASSERT_LT(grip_at.h, view().right);
        }
        const PNT back{i16(grip_at.v - (out.v - from.v)), i16(grip_at.h - (out.h - from.h))};
        pointer(E_MOUSE_DOWN, grip_at);
        pointer(E_MOUSE_MOVE, back);
        EXPECT_TRUE(any_bar()) << "not while it is held";
        pointer(E_MOUSE_UP, back);
        if (grip == CORNER) {
            EXPECT_TRUE(any_bar()) << "its top left lies above the view";
            xvt_test_scroll_area(task, false, SC_THUMBTRACK, 0);
            xvt_test_scroll_area(task, true, SC_THUMBTRACK, 0);
        }
        EXPECT_TRUE(same_rect(outer(w), was)) << to_string(outer(w));
        EXPECT_FALSE(any_bar()) << "nothing lies beyond";
    }
}

// The keyboard goes to a window out of view with Ctrl+F6, and the area
// scrolls to show it.
TEST_F(ReachTest, CtrlF6ToAWindowOutOfViewScrollsItIntoView) {
    xvt_test_resize_client(task, 800, 552);
    open_all();
    choose(MENU_CASCADE);
    XVT_TEST_AREA a = area();
    xvt_test_scroll_area(task, false, SC_THUMBTRACK, a.horizontal.max);
    xvt_test_scroll_area(task, true, SC_THUMBTRACK, a.vertical.max);
    WINDOW first = doc(DOC_INFO);
    RCT o = outer(first);
    ASSERT_TRUE(o.left < 0 || o.top < 0) << "out of view: " << to_string(o);
    // From the front window, round by the task window to the first.
    xvt_test_press(K_F6, KM_CONTROL);
    xvt_test_press(K_F6, KM_CONTROL);
    xvt_test_process_events();
    ASSERT_EQ(xvt_test_focus(), first);
    o = outer(first);
    RCT v = view();
    EXPECT_GE(o.left, 0) << to_string(o);
    EXPECT_GE(o.top, 0) << to_string(o);
    EXPECT_LE(xvt_test_close_box_rect(first).right, v.right) << "its close box shows";
    // The bars say where the view now is: scrolled back to the start, the
    // window is where Cascade put it.
    XVT_TEST_AREA after = area();
    xvt_test_scroll_area(task, false, SC_THUMBTRACK, 0);
    xvt_test_scroll_area(task, true, SC_THUMBTRACK, 0);
    RCT back = outer(first);
    EXPECT_EQ(back.left - o.left, after.horizontal.shown ? after.horizontal.pos : 0);
    EXPECT_EQ(back.top - o.top, after.vertical.shown ? after.vertical.pos : 0);
}

// Tab to a part of a document that lies out of view scrolls it in, as far
// as shows it.
TEST_F(ReachTest, TabToAPartOutOfViewScrollsItIntoView) {
    xvt_test_resize_client(task, 800, 552);
    open_all();
    choose(MENU_CASCADE);
    xvt_test_resize_client(task, 400, 300);  // the windows stay as they were
    XVT_TEST_AREA a = area();
    xvt_test_scroll_area(task, false, SC_THUMBTRACK, a.horizontal.max);
    xvt_test_scroll_area(task, true, SC_THUMBTRACK, a.vertical.max);
    WINDOW close = item(DOC_REVIEW, DOC_CMD_CLOSE);
    ASSERT_LT(placed(close).right, 0) << "the front window's Close button lies left of the view";
    for (int k = 0; k < 5 && xvt_test_focus() != close; ++k) xvt_test_press('\t');
    ASSERT_EQ(xvt_test_focus(), close);
    RCT at = placed(close), v = view();
    EXPECT_GE(at.left, 0) << to_string(at);
    EXPECT_LE(at.right, v.right);
    EXPECT_GE(at.top, 0);
    EXPECT_LE(at.bottom, v.bottom);
    XVT_TEST_AREA after = area();
    EXPECT_LT(after.horizontal.pos, a.horizontal.max) << "the bar shows the view moved";
}

// A minimized window keeps its strip along the bottom and counts for
// nothing; it opens again where it would be had it scrolled with the rest.
TEST_F(ReachTest, AMinimizedWindowCountsForNothingAndOpensWhereTheViewMovedIt) {
    xvt_test_resize_client(task, 800, 552);
    press(CMD_INFO);
    WINDOW first = doc(DOC_INFO);
    RCT o = outer(first);
    const PNT from{i16(o.top + 8), i16(o.left + 60)}, out{i16(o.top + 158), i16(o.left + 60)};
    pointer(E_MOUSE_DOWN, from);
    pointer(E_MOUSE_MOVE, out);
    pointer(E_MOUSE_UP, out);
    ASSERT_TRUE(any_bar());
    ASSERT_TRUE(xvt_test_minimize(first));
    EXPECT_FALSE(any_bar()) << "minimized, it lies beyond no more";
    ASSERT_FALSE(xvt_test_minimize(first));
    ASSERT_TRUE(any_bar()) << "and opened again it does";

    // Scrolled while minimized, it opens where the view has taken it.
    press(CMD_QUESTIONS);
    const RCT was = outer(first);
    ASSERT_TRUE(xvt_test_minimize(first));
    ASSERT_TRUE(area().vertical.shown) << "the second reaches beyond";
    const RCT strip = outer(first);
    page_on(true);
    const int32_t by = area().vertical.pos;
    ASSERT_GT(by, 0);
    EXPECT_TRUE(same_rect(outer(first), strip)) << "the strip stays at the bottom";
    RESTORE_WINDOW(first);
    xvt_test_process_events();
    EXPECT_TRUE(same_rect(outer(first), RCT{i16(was.top - by), was.left, i16(was.bottom - by), was.right}))
        << to_string(outer(first));
}

// The kiosk's full screen scrolls the same way, and its return to the show
// takes the bars with the documents.
using KioskReachTest = InKiosk<ReachTest>;

TEST_F(KioskReachTest, FullScreenNeedsBarsOnlyForWhatLiesBeyond) {
    press(CMD_INFO);
    EXPECT_FALSE(any_bar());
    open_all();
    choose(MENU_CASCADE);
    RCT c = client();
    const auto [right, bottom] = reach();
    EXPECT_EQ(any_bar(), right > c.right || bottom > c.bottom);
    choose(MENU_TILE);
    EXPECT_FALSE(any_bar()) << "tiled, all lie inside";
    choose(MENU_CASCADE);
    kiosk_return_to_show();
    xvt_test_process_events();
    EXPECT_TRUE(open_windows().empty());
    EXPECT_FALSE(any_bar()) << "back at the show";
}

}  // namespace

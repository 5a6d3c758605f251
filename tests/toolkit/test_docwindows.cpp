// Document windows: frames inside the task window's client area, placed by
// their client rectangle.
#include "support.h"

namespace {

// The task window needs a handler, but nothing here depends on its events.
int32_t quiet_task(WINDOW, EVENT*) { return 0; }

class DocWindowTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // This starts the system and so brings the task window into being; the attribute read
        // below has no value to give before that.
        XVTWI_XVT_SYSTEM(0, quiet_task, &config);
        xvt_test_process_events();
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        ASSERT_NE(task, 0);
    }
    WINDOW open(RCT r, const char* title = "Information about Tarvex ", EVENT_HANDLER handler = Recorder::handler) {
        // Emptied before the window is made, so that E_CREATE becomes events[0]. A test that
        // passes its own handler gets no recorded events.
        Recorder::events.clear();
        WINDOW w = CREATE_WINDOW(W_DOC, &r, title, 0, task, WSF_SIZE | WSF_CLOSE | WSF_ICONIZABLE | WSF_NO_MENUBAR, -1,
                                 handler, 0);
        xvt_test_process_events();
        return w;
    }
    // The client's top-left corner in the task window's client area.
    PNT origin(WINDOW doc) {
        // The document's own corner is 0,0 in its coordinates; translated to the task window it
        // shows where the client really lies, without the frame.
        PNT p{0, 0};
        TRANSLATE_POINTS(doc, task, &p, 1);
        return p;
    }
    XVT_CONFIG config{1, 100, "t", "t", "Task"};
    WINDOW task = 0;
};

TEST_F(DocWindowTest, OpensWithItsClientExactlyWhereAsked) {
    WINDOW doc = open(RCT{70, 10, 383, 630});
    ASSERT_NE(doc, 0);
    EXPECT_EQ(GET_WINDOW_TYPE(doc), W_DOC);
    EXPECT_EQ(GET_PARENT(doc), task);
    ASSERT_GE(Recorder::events.size(), 2u);
    EXPECT_EQ(Recorder::events[0].type, E_CREATE);
    EXPECT_EQ(Recorder::events[1].type, E_SIZE);
    // The size is the client's, without the frame: 630 - 10 = 620 wide and 383 - 70 = 313 high.
    EXPECT_EQ(Recorder::events[1].v.size.width, 620);
    EXPECT_EQ(Recorder::events[1].v.size.height, 313);
    RCT client{};
    GET_CLIENT_RECT(doc, &client);
    EXPECT_TRUE(same_rect(client, RCT{0, 0, 313, 620}));
    PNT p = origin(doc);
    EXPECT_EQ(p.h, 10);
    EXPECT_EQ(p.v, 70);

    // The frame lies around the client: a caption above, borders around.
    RCT outer{};
    GET_OUTER_RECT(doc, &outer);
    // How far the frame sticks out on the right of the client. If it does not stick out at all
    // this gives 0, and the next line fails.
    int16_t border = i16(630 - outer.right < 0 ? outer.right - 630 : 0);
    EXPECT_GT(border, 0);
    EXPECT_EQ(10 - outer.left, border);
    EXPECT_EQ(outer.bottom - 383, border);
    // The vertical stagger equals the height above the client, so a document shifted down by it
    // leaves the caption of the one behind in view.
    EXPECT_EQ(70 - outer.top, GET_VALUE(0, ATTR_DOC_STAGGER_VERT)) << "caption and frame height";
    EXPECT_GT(GET_VALUE(0, ATTR_DOC_STAGGER_HORZ), border) << "scroll-arrow width and frame width";

    std::vector<WINDOW> listed;
    // The caller gets a list to dispose of, with each window handle stored as an item's data. The
    // task window comes before its document.
    XVT_SLIST list = LIST_WINDOWS();
    for (SLIST_ITEM e = SLIST_FIRST(list); e; e = SLIST_NEXT(list, e)) {
        long data = 0;
        SLIST_GET(list, e, &data);
        listed.push_back(static_cast<WINDOW>(data));
    }
    SLIST_DISPOSE(list);
    EXPECT_EQ(listed, (std::vector<WINDOW>{task, doc}));
}

TEST_F(DocWindowTest, MovingPlacesTheClientAndReportsANewSize) {
    WINDOW doc = open(RCT{70, 10, 383, 630});
    Recorder::events.clear();
    RCT r{100, 40, 300, 340};
    MOVE_WINDOW(doc, &r);
    xvt_test_process_events();
    PNT p = origin(doc);
    EXPECT_EQ(p.h, 40);
    EXPECT_EQ(p.v, 100);
    ASSERT_EQ(Recorder::count(E_SIZE), 1);
    // 340 - 40 = 300 wide and 300 - 100 = 200 high.
    EXPECT_EQ(Recorder::events[0].v.size.width, 300);
    EXPECT_EQ(Recorder::events[0].v.size.height, 200);
    RCT same = r;
    Recorder::events.clear();
    MOVE_WINDOW(doc, &same);
    EXPECT_EQ(Recorder::count(E_SIZE), 0) << "no change, no E_SIZE";
}

TEST_F(DocWindowTest, WhatADocumentDrawsShowsInTheTaskWindowInStackingOrder) {
    // Each document paints itself in one colour, so a single pixel tells which of them is in
    // front.
    WINDOW a = open(RCT{70, 10, 300, 300}, "A", [](WINDOW w, EVENT* ep) {
        if (ep->type == E_UPDATE) CLEAR_WINDOW(w, COLOR_RED);
        return int32_t{0};
    });
    WINDOW b = open(RCT{100, 40, 330, 330}, "B", [](WINDOW w, EVENT* ep) {
        if (ep->type == E_UPDATE) CLEAR_WINDOW(w, COLOR_BLUE);
        return int32_t{0};
    });
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // Column 20 lies left of B, which starts at 40, so A shows there. The point 150,150 lies in
    // both and goes to the one in front.
    EXPECT_EQ(xvt_test_grab(task).at(20, 80), RGB_RED);
    EXPECT_EQ(xvt_test_grab(task).at(150, 150), RGB_BLUE) << "the newer one is in front";
    SET_FRONT_WINDOW(a);
    EXPECT_EQ(xvt_test_grab(task).at(150, 150), RGB_RED);
}

TEST_F(DocWindowTest, CloseBoxAsksTheProgramAndMinimizeFolds) {
    static bool asked = false;
    // The static is initialised once per program run, so this line resets it if the test is
    // repeated.
    asked = false;
    WINDOW doc = open(RCT{70, 10, 383, 630}, "Review on Tarvex", [](WINDOW w, EVENT* ep) {
        // The close box does not close the window. It sends E_CLOSE, and the window goes because
        // this handler calls CLOSE_WINDOW.
        if (ep->type == E_CLOSE) {
            asked = true;
            CLOSE_WINDOW(w);
        }
        return int32_t{0};
    });
    // The minimize box works as a switch: the call returns true when the document ends up
    // minimized and false when it has been opened again.
    EXPECT_TRUE(xvt_test_minimize(doc));
    RCT outer{};
    GET_OUTER_RECT(doc, &outer);
    EXPECT_LT(outer.bottom - outer.top, 60) << "only the caption shows";
    EXPECT_FALSE(xvt_test_minimize(doc));
    GET_OUTER_RECT(doc, &outer);
    // More than 313, since the caption and frame come on top of the client's height.
    EXPECT_GT(outer.bottom - outer.top, 313);

    xvt_test_close_box(doc);
    EXPECT_TRUE(asked);
    EXPECT_EQ(GET_WINDOW_TYPE(doc), 0);
    xvt_test_process_events();
    EXPECT_EQ(xvt_test_windows().size(), 1u) << "only the task window is left";
}

TEST_F(DocWindowTest, MinimizedDocumentsParkAlongTheBottomAboveTheMarginGiven) {
    WINDOW a = open(RCT{70, 10, 383, 630}, "A");
    WINDOW b = open(RCT{100, 40, 330, 330}, "B");
    RCT task_client{};
    GET_CLIENT_RECT(task, &task_client);
    ASSERT_TRUE(xvt_test_minimize(a));
    ASSERT_TRUE(xvt_test_minimize(b));
    RCT ra{}, rb{};
    GET_OUTER_RECT(a, &ra);
    GET_OUTER_RECT(b, &rb);
    // A stands in the corner, from 0 on the left and with its bottom on the task window's. Its top
    // is worked out from B's height, so this also checks that both are folded to the same height.
    EXPECT_TRUE(same_rect(ra, RCT{i16(task_client.bottom - (rb.bottom - rb.top)), 0, task_client.bottom, ra.right}))
        << to_string(ra);
    EXPECT_EQ(rb.left, ra.right) << "side by side, from the left";
    EXPECT_EQ(rb.bottom, ra.bottom);

    // A margin given later moves those already down there.
    SET_MINIMIZED_MARGIN(task, 45);
    GET_OUTER_RECT(a, &ra);
    GET_OUTER_RECT(b, &rb);
    // The margin keeps 45 free at the bottom and lifts the parked documents by that much; they
    // stay where they were from left to right.
    EXPECT_EQ(ra.bottom, task_client.bottom - 45);
    EXPECT_EQ(rb.bottom, task_client.bottom - 45);
    EXPECT_EQ(ra.left, 0);
}

TEST_F(DocWindowTest, RestoringOrMovingAMinimizedDocumentOpensItUp) {
    WINDOW doc = open(RCT{70, 10, 383, 630});
    ASSERT_TRUE(xvt_test_minimize(doc));
    Recorder::events.clear();
    RESTORE_WINDOW(doc);
    xvt_test_process_events();
    PNT p = origin(doc);
    // Restoring brings the client back to the place it was opened at.
    EXPECT_EQ(p.h, 10);
    EXPECT_EQ(p.v, 70);
    RCT outer{};
    GET_OUTER_RECT(doc, &outer);
    EXPECT_GT(outer.bottom - outer.top, 313) << "back to its size";
    RESTORE_WINDOW(doc);  // an open window stays as it is
    RCT same{};
    GET_OUTER_RECT(doc, &same);
    EXPECT_TRUE(same_rect(same, outer));

    ASSERT_TRUE(xvt_test_minimize(doc));
    RCT r{100, 40, 300, 340};
    // Moving a minimized document both opens it and places its client, so no RESTORE_WINDOW is
    // needed first.
    MOVE_WINDOW(doc, &r);
    xvt_test_process_events();
    p = origin(doc);
    EXPECT_EQ(p.h, 40);
    EXPECT_EQ(p.v, 100);
    RCT client{};
    GET_CLIENT_RECT(doc, &client);
    EXPECT_TRUE(same_rect(client, RCT{0, 0, 200, 300}));
    // A document left marked as minimized after the move would be opened by its box, and the call
    // would return false.
    EXPECT_TRUE(xvt_test_minimize(doc)) << "it was open: its box minimizes it";
    EXPECT_FALSE(xvt_test_minimize(doc));
    p = origin(doc);
    EXPECT_EQ(p.h, 40) << "and restores it where it was moved";
}

TEST_F(DocWindowTest, DocumentsNeedAParentWindow) {
    RCT r{0, 0, 100, 100};
    // The screen window does not count as a parent for a document, so creation gives 0 and sets
    // the error.
    EXPECT_EQ(CREATE_WINDOW(W_DOC, &r, "x", 0, GET_VALUE(0, ATTR_SCREEN_WINDOW), 0, -1, Recorder::handler, 0), 0);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
}

}  // namespace

// Windows, handles, events and timers.
#include "support.h"

namespace {

using WindowsTest = ToolkitTest;

// Whatever one test leaves set up, the next starts from a toolkit as new,
// except that handles are still never reused.
TEST_F(WindowsTest, AResetLeavesNothingOfTheLastTestBehind) {
    Said said({"left behind"});
    // From here to the reset the test builds up one piece of state after another, and asserts that
    // each is really there so that the checks afterwards mean something.
    WINDOW w = make_window();
    RCT r{0, 0, 50, 50};
    FONT f = SELECT_FONT(FF_HELVETICA, FS_NORMAL, 10);
    ASSERT_NE(TX_CREATE(w, &r, TX_WRAP, &f, 0, 0), BAD_TXEDIT);
    ASSERT_NE(SET_TIMER(w, 1000), 0);
    ASSERT_NE(PLATFORM_CREATE_BOLD_UI_FONT(), 0);
    // Both attributes get values other than their defaults, so the reset has something to put
    // back.
    SET_VALUE(0, ATTR_DRAWABLE_TASK_WIN, 0);
    SET_VALUE(0, ATTR_TASK_WIN_FLAGS, WSF_NO_MENUBAR);
    XVT_DBG("left behind");
    // The pointer hides after 1000 ms without input. The key press starts that wait, and moving
    // the clock on by 5000 passes it without real waiting; the same key is the one input counted
    // below.
    HIDE_STILL_POINTER(1000);
    xvt_test_key(w, 'a');
    xvt_test_advance_input_clock(5000);
    ASSERT_TRUE(xvt_test_pointer_hidden());
    ASSERT_EQ(GET_INPUT_COUNT(), 1u);
    // Installed last, because from here on it would refuse the window that the earlier steps need.
    xvt_test_refuse_windows([](int16_t, WINDOW) { return true; });
    // Asks for an attribute that does not exist, to leave an error number behind for the reset to
    // clear.
    GET_VALUE(0, -1);
    ASSERT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);

    xvt_test_reset();
    EXPECT_EQ(xvt_test_live_windows(), 0);
    EXPECT_EQ(xvt_test_live_text_edits(), 0);
    EXPECT_EQ(xvt_test_live_fonts(), 0);
    EXPECT_TRUE(xvt_test_timers(0).empty());
    EXPECT_TRUE(xvt_test_messages().empty());
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_NONE);
    EXPECT_EQ(GET_VALUE(0, ATTR_DRAWABLE_TASK_WIN), 1);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WIN_FLAGS), WSF_SIZE | WSF_CLOSE | WSF_ICONIZABLE);
    EXPECT_FALSE(xvt_test_pointer_hidden());
    EXPECT_EQ(GET_INPUT_COUNT(), 0u) << "the input clock starts again";
    EXPECT_EQ(GET_IDLE_TIME(), 0);
    // Serves two checks: creation works again, and the handle counter went on instead of starting
    // over.
    WINDOW next = make_window();
    EXPECT_NE(next, 0) << "no longer refused";
    EXPECT_GT(next, w) << "handles are not reused";
}

TEST_F(WindowsTest, AWindowOpenedWhileTheResetClosesTheOthersGoesToo) {
    // Opens a window while its own is being destroyed, so a reset that walks only the windows it
    // found at the start would miss the new one. The new window has a different handler, which
    // keeps this from going on for ever.
    EVENT_HANDLER opens_another = [](WINDOW, EVENT* ep) -> int32_t {
        if (ep->type == E_DESTROY) {
            RCT r{0, 0, 50, 50};
            CREATE_WINDOW(W_PLAIN, &r, "opened while closing", 0, GET_VALUE(0, ATTR_SCREEN_WINDOW), 0, -1, passive, 0);
        }
        return 0;
    };
    ASSERT_NE(make_window(200, 120, opens_another), 0);
    xvt_test_reset();
    // Compares with an empty list instead of testing for emptiness, so a failure prints what was
    // left.
    EXPECT_EQ(xvt_test_leftovers(), std::vector<std::string>{});
}

TEST_F(WindowsTest, ClosedAndUnknownHandlesFailWithBadArgument) {
    WINDOW closed = make_window();
    CLOSE_WINDOW(closed);
    // These are declared outside the table because several cases capture them by reference and use
    // them when the loops call them.
    RCT r{};
    DRAW_CTOOLS tools{};
    EVENT ev{};
    ev.type = E_USER;
    struct Case {
        const char* what;
        // Gives true when the call returned its failure value. Calls without a result just give
        // true, so for them the error number alone is the test.
        std::function<bool(WINDOW)> fails;
    };
    const std::vector<Case> cases = {
        {"GET_APP_DATA", [](WINDOW w) { return GET_APP_DATA(w) == 0; }},
        {"GET_PARENT", [](WINDOW w) { return GET_PARENT(w) == 0; }},
        {"GET_WINDOW_TYPE", [](WINDOW w) { return GET_WINDOW_TYPE(w) == 0; }},
        {"GET_CLIENT_RECT", [&](WINDOW w) { return GET_CLIENT_RECT(w, &r) == nullptr; }},
        {"GET_OUTER_RECT", [&](WINDOW w) { return GET_OUTER_RECT(w, &r) == nullptr; }},
        {"DISPATCH_EVENT", [&](WINDOW w) { return DISPATCH_EVENT(w, &ev) == -1; }},
        {"SET_TIMER", [](WINDOW w) { return SET_TIMER(w, 100) == 0; }},
        {"WIN_GET_DRAW_CTOOLS", [&](WINDOW w) { return WIN_GET_DRAW_CTOOLS(w, &tools) == nullptr; }},
        {"WIN_GET_TEXT_WIDTH", [](WINDOW w) { return WIN_GET_TEXT_WIDTH(w, "abc", -1) == 0; }},
        {"TX_CREATE", [&](WINDOW w) { return TX_CREATE(w, &r, TX_WRAP, nullptr, 0, 0) == BAD_TXEDIT; }},
        {"CLEAR_WINDOW",
         [](WINDOW w) {
             CLEAR_WINDOW(w, COLOR_RED);
             return true;
         }},
        {"CLOSE_WINDOW",
         [](WINDOW w) {
             CLOSE_WINDOW(w);
             return true;
         }},
        {"INVALIDATE_RECT",
         [](WINDOW w) {
             INVALIDATE_RECT(w, nullptr);
             return true;
         }},
    };
    // One handle that was valid once, and three that never were: zero, a negative one and one far
    // too large.
    for (WINDOW bad : {closed, WINDOW{0}, WINDOW{-7}, WINDOW{99999}}) {
        for (const Case& c : cases) {
            // Cleared before each call, so the error read afterwards comes from this function and
            // not the one before.
            SET_XVTERRNO(0);
            EXPECT_TRUE(c.fails(bad)) << c.what << " on " << bad;
            EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG) << c.what << " on " << bad;
        }
    }
}

TEST_F(WindowsTest, CreationSendsCreateThenSizeThenUpdate) {
    WINDOW w = make_window(150, 90);
    ASSERT_NE(w, 0);
    // The checks below index the first three events, so the test stops here if fewer arrived.
    ASSERT_GE(Recorder::events.size(), 3u);
    EXPECT_EQ(Recorder::events[0].type, E_CREATE);
    EXPECT_EQ(Recorder::events[1].type, E_SIZE);
    EXPECT_EQ(Recorder::events[1].v.size.width, 150);
    EXPECT_EQ(Recorder::events[1].v.size.height, 90);
    EXPECT_EQ(Recorder::count(E_SIZE), 1);
    EXPECT_EQ(Recorder::count(E_UPDATE), 1);
    EXPECT_EQ(Recorder::events[2].type, E_UPDATE) << "the first update comes after the size";
    // Rectangles put bottom before right, so a window 150 wide and 90 high appears as 0, 0, 90,
    // 150.
    EXPECT_TRUE(same_rect(Recorder::events[2].v.update.rct, RCT{0, 0, 90, 150})) << "and covers the whole window";
    RCT client{};
    ASSERT_TRUE(GET_CLIENT_RECT(w, &client));
    EXPECT_TRUE(same_rect(client, RCT{0, 0, 90, 150})) << to_string(client);
}

TEST_F(WindowsTest, AWindowGrowsIntoItsClearingColour) {
    WINDOW w = make_window(100, 80);
    CLEAR_WINDOW(w, COLOR_BLUE);
    // Drops the events of creation, so that the first one recorded is the size event of the
    // resize.
    Recorder::events.clear();
    xvt_test_resize_client(w, 160, 120);
    ASSERT_EQ(Recorder::count(E_SIZE), 1);
    EXPECT_EQ(Recorder::events[0].v.size.width, 160);
    EXPECT_EQ(Recorder::events[0].v.size.height, 120);
    RCT client{};
    ASSERT_TRUE(GET_CLIENT_RECT(w, &client));
    EXPECT_TRUE(same_rect(client, RCT{0, 0, 120, 160})) << to_string(client);
    XVT_TEST_IMAGE shot = xvt_test_grab(w);
    ASSERT_EQ(shot.width, 160);
    // This point was inside the old 100 by 80 area, while (150, 110) lies in the part gained by
    // growing to 160 by 120.
    EXPECT_EQ(shot.at(50, 40), RGB_BLUE);
    EXPECT_EQ(shot.at(150, 110), RGB_BLUE) << "the new area shows no white before the window draws it";
}

TEST_F(WindowsTest, InvalidateOwesOneUpdateCoveringTheAreas) {
    WINDOW w = make_window();
    Recorder::events.clear();
    // The update gets the smallest rectangle around both: the lesser top and left, 10 and 10, and
    // the greater bottom and right, 50 and 60. It also takes in ground that neither call named.
    RCT a{10, 10, 20, 20}, b{30, 40, 50, 60};
    INVALIDATE_RECT(w, &a);
    INVALIDATE_RECT(w, &b);
    EXPECT_EQ(Recorder::count(E_UPDATE), 0) << "updates come from the event loop";
    xvt_test_process_events();
    ASSERT_EQ(Recorder::count(E_UPDATE), 1);
    EXPECT_TRUE(same_rect(Recorder::events.back().v.update.rct, RCT{10, 10, 50, 60}));
}

TEST_F(WindowsTest, EventMaskFiltersDispatch) {
    RCT r{0, 0, 50, 50};
    Recorder::events.clear();
    // The mask has one bit for each event type, and only that of E_USER is set. Other tests pass
    // -1, which sets all bits and so lets each type through.
    WINDOW w =
        CREATE_WINDOW(W_PLAIN, &r, "", 0, GET_VALUE(0, ATTR_SCREEN_WINDOW), 0, 1 << E_USER, Recorder::handler, 0);
    ASSERT_NE(w, 0);
    EXPECT_TRUE(Recorder::events.empty()) << "E_CREATE is masked out";
    EVENT ev{};
    ev.type = E_USER;
    // A delivered event returns the handler's own 0, while a filtered one returns -1 without
    // reaching the handler. That is why one event is recorded for two dispatches.
    EXPECT_EQ(DISPATCH_EVENT(w, &ev), 0);
    ev.type = E_CHAR;
    EXPECT_EQ(DISPATCH_EVENT(w, &ev), -1);
    EXPECT_EQ(Recorder::events.size(), 1u);
}

// A handler that closes its own window and then keeps using it.
int32_t self_closing(WINDOW win, EVENT* ep) {
    if (ep->type == E_MOUSE_DOWN || ep->type == E_USER) {
        // The handler is still running when its window goes, so the calls after this use a dead
        // handle. They must do nothing: the data reads back as 0, not 5, and the second close has
        // no effect.
        CLOSE_WINDOW(win);
        SET_APP_DATA(win, 5);
        CLEAR_WINDOW(win, COLOR_RED);
        EXPECT_EQ(GET_APP_DATA(win), 0);
        CLOSE_WINDOW(win);
    }
    return 0;
}

TEST_F(WindowsTest, HandlerMayCloseItsOwnWindow) {
    // Once the event is dispatched directly and once it comes in as mouse input, since the caller
    // that must survive the closing is a different one each time.
    for (bool by_mouse : {false, true}) {
        WINDOW w = make_window(100, 100, self_closing);
        ASSERT_NE(w, 0);
        if (by_mouse) {
            xvt_test_mouse(w, E_MOUSE_DOWN, PNT{10, 10});
            // The press has already closed the window, so this release is sent to a handle that is
            // gone.
            xvt_test_mouse(w, E_MOUSE_UP, PNT{10, 10});
        } else {
            EVENT ev{};
            ev.type = E_USER;
            DISPATCH_EVENT(w, &ev);
        }
        // Lets anything still queued for the closed window come up before the handle is checked.
        xvt_test_process_events();
        EXPECT_EQ(GET_WINDOW_TYPE(w), 0);
        EXPECT_GT(make_window(), w) << "handles are not reused";
    }
}

TEST_F(WindowsTest, ChildrenAreDestroyedBeforeTheirParent) {
    // Static, because the member functions of a local struct cannot use the test's ordinary
    // locals. It outlives the test, so it is emptied first in case the test is repeated in one
    // process.
    static std::vector<std::string> order;
    order.clear();
    struct Named {
        static int32_t parent(WINDOW, EVENT* ep) {
            if (ep->type == E_DESTROY) order.push_back("parent");
            return 0;
        }
        static int32_t child(WINDOW, EVENT* ep) {
            if (ep->type == E_DESTROY) order.push_back("child");
            return 0;
        }
    };
    WINDOW parent = make_window(200, 200, Named::parent);
    RCT r{5, 5, 30, 30};
    WINDOW child = CREATE_WINDOW(W_NO_BORDER, &r, "", 0, parent, 0, -1, Named::child, 0);
    ASSERT_NE(child, 0);
    EXPECT_EQ(GET_PARENT(child), parent);
    // Only the parent is closed; the child's destroy event has to come from that call.
    CLOSE_WINDOW(parent);
    EXPECT_EQ(order, (std::vector<std::string>{"child", "parent"}));
    EXPECT_EQ(GET_WINDOW_TYPE(child), 0);
}

// A recording child at (30, 20) of a 300 x 200 parent, its events not yet heard.
std::pair<WINDOW, WINDOW> parent_and_child() {
    WINDOW parent = make_window(300, 200);
    // Top 20, left 30, bottom 60 and right 90 make a child 60 wide and 40 high. The offsets 20 and
    // 30 are what the coordinate checks of the mouse tests subtract.
    RCT r{20, 30, 60, 90};
    WINDOW child = CREATE_WINDOW(W_NO_BORDER, &r, "", 0, parent, 0, -1, Recorder::handler, 0);
    // Updates come from the event loop, so it runs before the list is cleared; a later one would
    // mix with the input being tested.
    xvt_test_process_events();
    Recorder::events.clear();
    return {parent, child};
}

TEST_F(WindowsTest, MouseInputArrivesInClientCoordinates) {
    auto [parent, child] = parent_and_child();
    xvt_test_mouse(child, E_MOUSE_DOWN, PNT{5, 7}, 1);
    ASSERT_EQ(Recorder::count(E_MOUSE_DOWN), 1);
    // Refers into the recorded list, so it is read only before the next input adds to that list.
    const EVENT& down = Recorder::events.back();
    EXPECT_EQ(down.v.mouse.where.v, 5);
    EXPECT_EQ(down.v.mouse.where.h, 7);
    EXPECT_EQ(down.v.mouse.button, 1);

    // While trapped, moves off the window still reach it, in its coordinates.
    TRAP_MOUSE(child);
    // The point is given in the parent's coordinates. Less the child's offset of 20 down and 30
    // across, v 100 and h 200 become 80 and 170, far outside the child's own area.
    xvt_test_mouse(parent, E_MOUSE_MOVE, PNT{100, 200});
    ASSERT_EQ(Recorder::events.back().type, E_MOUSE_MOVE);
    EXPECT_EQ(Recorder::events.back().v.mouse.where.v, 80);
    EXPECT_EQ(Recorder::events.back().v.mouse.where.h, 170);
    RELEASE_MOUSE();

    xvt_test_key(child, ' ');
    ASSERT_EQ(Recorder::events.back().type, E_CHAR);
    EXPECT_EQ(Recorder::events.back().v.chr.ch, ' ');
}

// Pressed on a window, dragged off it and released elsewhere: the window
// hears the moves and the release, whether or not the platform grants the
// trap a pointer grab.
TEST_F(WindowsTest, ATrappedPressFollowsTheMouseOffTheWindow) {
    auto [parent, child] = parent_and_child();
    xvt_test_pointer(child, E_MOUSE_DOWN, PNT{5, 7});
    // The recording handler does not trap the mouse itself, so the test does it right after the
    // press, before the pointer leaves the child.
    TRAP_MOUSE(child);
    xvt_test_pointer(parent, E_MOUSE_MOVE, PNT{150, 250});
    xvt_test_pointer(parent, E_MOUSE_UP, PNT{150, 250});
    RELEASE_MOUSE();
    std::vector<int16_t> types;
    for (const EVENT& e : Recorder::events)
        if (e.type >= E_MOUSE_DOWN && e.type <= E_MOUSE_MOVE) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<int16_t>{E_MOUSE_DOWN, E_MOUSE_MOVE, E_MOUSE_UP}));
    ASSERT_FALSE(Recorder::events.empty());
    // The release must be the last thing recorded. Its point is 150 less 20 down and 250 less 30
    // across.
    EXPECT_EQ(Recorder::events.back().v.mouse.where.v, 130) << "in the child's coordinates";
    EXPECT_EQ(Recorder::events.back().v.mouse.where.h, 220);
}

TEST_F(WindowsTest, TimersTickUntilKilledOrTheirWindowCloses) {
    WINDOW w = make_window();
    // Twenty seconds is long enough for no tick to come by itself, so the two counted below are
    // those fired by hand.
    int32_t id = SET_TIMER(w, 20000);
    ASSERT_NE(id, 0);
    auto timers = xvt_test_timers(w);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].interval_ms, 20000);

    Recorder::events.clear();
    EXPECT_TRUE(xvt_test_fire_timer(id));
    EXPECT_TRUE(xvt_test_fire_timer(id)) << "timers repeat";
    ASSERT_EQ(Recorder::count(E_TIMER), 2);
    EXPECT_EQ(Recorder::events.back().v.timer.id, id);

    KILL_TIMER(id);
    KILL_TIMER(id);  // a second kill does nothing
    KILL_TIMER(12345);
    EXPECT_FALSE(xvt_test_fire_timer(id));
    EXPECT_TRUE(xvt_test_timers(w).empty());

    // This timer is left running on purpose, so that closing the window has one to remove. The
    // closed window cannot get a new one either.
    SET_TIMER(w, 100);
    CLOSE_WINDOW(w);
    EXPECT_TRUE(xvt_test_timers().empty());
    EXPECT_EQ(SET_TIMER(w, 100), 0);
}

TEST_F(WindowsTest, ScreenAndTaskAttributes) {
    WINDOW screen = GET_VALUE(0, ATTR_SCREEN_WINDOW);
    EXPECT_NE(screen, 0);
    EXPECT_EQ(GET_WINDOW_TYPE(screen), W_SCREEN);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0) << "no task window before start";
    EXPECT_NE(GET_VALUE(0, ATTR_HAVE_COLOR), 0);
    EXPECT_NE(GET_VALUE(0, ATTR_INSTANCE), 0);
    // The flags must read back exactly as they were set.
    SET_VALUE(0, ATTR_TASK_WIN_FLAGS, 0x1082);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WIN_FLAGS), 0x1082);
}

}  // namespace

namespace {

int32_t quits_while_starting(WINDOW win, EVENT* ep) {
    // Records first, so the quit is in the list even though handling it closes the window.
    Recorder::handler(win, ep);
    // Asks for the quit from inside the creation event, when start-up has not finished and the
    // request has to be held until the window can hear it.
    if (ep->type == E_CREATE) xvt_test_session_quit();
    // A quit with its query flag set leaves the window open; only one with the flag clear closes
    // it.
    if (ep->type == E_QUIT && !ep->v.query.query) CLOSE_WINDOW(win);
    return 0;
}

TEST_F(WindowsTest, AQuitAskedWhileStartingIsHeardOnceTheTaskWindowIsMade) {
    XVT_CONFIG config{1, 100, "t", "t", "Starting"};
    Recorder::events.clear();
    // Nothing in the test ends this call from outside. The quit asked during creation reaches the
    // handler, the handler closes the task window, and once the call is back there is no task
    // window any more.
    XVTWI_XVT_SYSTEM(0, quits_while_starting, &config);
    EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
    // The window was made and heard the quit, after its creation.
    std::vector<int16_t> heard;
    // Other events also arrive on the way, so only these two types are kept. The comparison then
    // checks that the quit came once and after the creation.
    for (const EVENT& e : Recorder::events)
        if (e.type == E_CREATE || e.type == E_QUIT) heard.push_back(e.type);
    EXPECT_EQ(heard, (std::vector<int16_t>{E_CREATE, E_QUIT}));
}

}  // namespace

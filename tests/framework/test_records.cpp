// Control records and models, creation and notification of the parent.
#include <cstdio>
#include <cstdlib>

#include "props_fixture.h"

namespace {

using FrameworkTest = ToolkitTest;

// A control handler that only runs the framework's steps, and remembers
// what the record held at E_CREATE.
struct Seen {
    // Static, since a handler is a plain function with no access to the test's locals. The -1
    // start differs from the values expected later, which proves that E_CREATE arrived.
    static inline int16_t props_at_create = -1;
    static inline int32_t app_data_after = -1;
};

// Calls XVTCM_eh_enter first and XVTCM_eh_leave last for each event, the frame that the framework
// needs around a control's own work.
int32_t bare_control(WINDOW win, EVENT* ep) {
    XVTCM_eh_enter(win, ep);
    if (ep->type == E_CREATE) {
        // Works only after XVTCM_eh_enter: by then the record exists and the application data has
        // been cleared.
        XVTCM_get_props(win, &Seen::props_at_create);
        Seen::app_data_after = GET_APP_DATA(win);
    }
    XVTCM_eh_leave(win, ep);
    return 0;
}

WINDOW make_control(WINDOW parent, int16_t id, Props& props, EVENT_HANDLER handler = bare_control,
                    XVTCM_CREATION_STEP step = nullptr) {
    // The edges are passed as left, top, right, bottom, while an RCT lists top, left, bottom,
    // right. So 5, 5, 45, 25 here is RCT{5, 5, 25, 45} when read back.
    return XVTCM_create(id, 5, 5, 45, 25, props.count(), props.list(), parent, 0, 0, "", handler, step);
}

TEST_F(FrameworkTest, CreationFilesIdAndPropsAndClearsTheApplicationData) {
    WINDOW parent = make_window();
    Props props({"My title", "HEIGHT=37"});
    WINDOW c = make_control(parent, 104, props);
    ASSERT_NE(c, 0);
    EXPECT_EQ(GET_PARENT(c), parent);
    EXPECT_EQ(GET_WINDOW_TYPE(c), W_NO_BORDER);
    EXPECT_EQ(Seen::props_at_create, 2);
    EXPECT_EQ(Seen::app_data_after, 0);
    EXPECT_STREQ(XVTCM_get_title(c), "My title");
    EXPECT_EQ(XVTCM_find_ctl_window(parent, 104), c);
    RCT r{};
    GET_OUTER_RECT(c, &r);
    EXPECT_TRUE(same_rect(r, RCT{5, 5, 25, 45})) << to_string(r);

    // A window made without the framework still gets a record, with id 0.
    RCT rect{0, 0, 10, 10};
    // The handler's entry step makes the record here. It has no props and no title, yet a model
    // can still be had from it.
    WINDOW plain = CREATE_WINDOW(W_NO_BORDER, &rect, "", 0, parent, 0, -1, bare_control, 0);
    int16_t count = -1;
    EXPECT_EQ(XVTCM_get_props(plain, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_NE(XVTCM_get_model(plain, 8), nullptr);
    EXPECT_EQ(XVTCM_get_title(plain), nullptr);
}

TEST_F(FrameworkTest, TitleNeedsANonEmptyFirstString) {
    WINDOW parent = make_window();
    Props empty_title({"", "X"});
    EXPECT_EQ(XVTCM_get_title(make_control(parent, 1, empty_title)), nullptr);
    Props no_props({});
    WINDOW c = make_control(parent, 2, no_props);
    ASSERT_NE(c, 0) << "a control with an empty prop_list is still made";
    EXPECT_EQ(XVTCM_get_title(c), nullptr);
}

// A lookup takes lists of up to 1000 strings, the title only up to 999.
TEST_F(FrameworkTest, TitleIsReadFromListsOfAtMost999Strings) {
    WINDOW parent = make_window();
    struct Case {
        size_t strings;
        const char* title;
    };
    const Case cases[] = {{999, "Long"}, {1000, nullptr}};
    int16_t id = 1;
    for (const Case& c : cases) {
        std::vector<std::string> strings{"Long", "KEY=1"};
        // KEY stays at index 1 and the fillers go behind it, so both sizes hold the same title and
        // property and differ only in length.
        strings.resize(c.strings, "FILLER");
        Props props(strings);
        WINDOW w = make_control(parent, id++, props);
        ASSERT_NE(w, 0) << c.strings;
        int16_t count = 0;
        char** list = XVTCM_get_props(w, &count);
        ASSERT_EQ(count, static_cast<int16_t>(c.strings));
        // Found at 1000 strings too, so the missing title in that case comes from the title's own
        // limit and not from a lost list.
        EXPECT_STREQ(XVTCM_find_prop(count, list, "KEY"), "1") << c.strings;
        if (c.title)
            EXPECT_STREQ(XVTCM_get_title(w), c.title) << c.strings;
        else
            EXPECT_EQ(XVTCM_get_title(w), nullptr) << c.strings;
    }
}

TEST_F(FrameworkTest, ModelsAreZeroFilledOnRequestAndFreedWithTheWindow) {
    WINDOW parent = make_window();
    Props props({"t"});
    WINDOW a = make_control(parent, 1, props), b = make_control(parent, 2, props);
    SET_XVTERRNO(0);
    EXPECT_EQ(XVTCM_get_model(a, 0), nullptr) << "no size, no model yet";
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    // The first request with a size allocates the model and fixes its size and address; later
    // requests return the same block.
    auto* model = static_cast<unsigned char*>(XVTCM_get_model(a, 64));
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(model[i], 0);
    // Writes to the block only after the zero check, as a control would keep its state there.
    model[3] = 7;
    EXPECT_EQ(XVTCM_get_model(a, 0), model);
    EXPECT_EQ(XVTCM_get_model(a, 128), model) << "a later size does not remake it";
    // Both models are alive at this point, so different addresses do mean separate blocks.
    EXPECT_NE(XVTCM_get_model(b, 64), model) << "each control has its own";
    CLOSE_WINDOW(a);
    // The window's record went with it, so even a request with a size makes no new model, and the
    // old pointer must not be used any more.
    EXPECT_EQ(XVTCM_get_model(a, 64), nullptr);
    EXPECT_EQ(XVTCM_get_model(0, 64), nullptr);
}

TEST_F(FrameworkTest, FindPrefersTheMostRecentControlWithTheId) {
    WINDOW parent = make_window();
    Props props({"t"});
    WINDOW older = make_control(parent, 7, props), newer = make_control(parent, 7, props);
    EXPECT_EQ(XVTCM_find_ctl_window(parent, 7), newer);
    // Closing the newer control takes it out of the search and uncovers the older one, which was
    // hidden but still registered.
    CLOSE_WINDOW(newer);
    EXPECT_EQ(XVTCM_find_ctl_window(parent, 7), older);
    EXPECT_EQ(XVTCM_find_ctl_window(parent, 8), 0);
    // The search covers only the given parent's controls, so the same id under another window is
    // not found.
    EXPECT_EQ(XVTCM_find_ctl_window(make_window(), 7), 0);
}

TEST_F(FrameworkTest, CreationStepRewritesTheArgumentsOrRefuses) {
    WINDOW parent = make_window();
    Props props({"t"});
    // The step runs before the window is made, and a parent of 0 makes XVTCM_create return 0.
    auto refuse = [](XVTCM_CREATE_ARGS* args) { args->parent = 0; };
    EXPECT_EQ(make_control(parent, 1, props, bare_control, refuse), 0);
    // Replaces the rectangle that make_control passed, here in RCT order: top 1, left 2, bottom
    // 11, right 32.
    auto move = [](XVTCM_CREATE_ARGS* args) { args->rect = RCT{1, 2, 11, 32}; };
    WINDOW c = make_control(parent, 1, props, bare_control, move);
    RCT r{};
    GET_OUTER_RECT(c, &r);
    EXPECT_TRUE(same_rect(r, RCT{1, 2, 11, 32})) << to_string(r);
}

TEST_F(FrameworkTest, EntryStepClearsToWhiteBeforeTheControlDraws) {
    WINDOW parent = make_window();
    Props props({"t"});
    WINDOW c = make_control(parent, 1, props);
    // Red first, so that white at the sampled point can only come from a later clear. The handler
    // draws nothing itself, which leaves the framework's entry step to do it.
    CLEAR_WINDOW(c, COLOR_RED);
    INVALIDATE_RECT(c, nullptr);
    EXPECT_EQ(xvt_test_grab(c).at(3, 3), RGB_WHITE);
}

TEST_F(FrameworkTest, AControlWithoutHandlerSaysSoInWhiteOnBlack) {
    WINDOW parent = make_window(300, 200);
    Props props({"t"});
    WINDOW c = XVTCM_create(1, 0, 0, 160, 50, props.count(), props.list(), parent, 0, 0, "", nullptr, nullptr);
    ASSERT_NE(c, 0);
    XVT_TEST_IMAGE img = xvt_test_grab(c);
    int light = 0;
    // Counts a pixel when each of its three channels is at least 128, so softened edges of the
    // letters count as well: 0xC0C0C0 does, 0x7F7F7F does not.
    for (uint32_t px : img.pixels) light += (px & 0x808080) == 0x808080;
    // Near the bottom right corner of the 160 by 50 control, clear of the text, so it shows the
    // background.
    EXPECT_EQ(img.at(150, 45), RGB_BLACK);
    EXPECT_GT(light, 60) << "two lines of white text";
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    EXPECT_EQ(DISPATCH_EVENT(c, &ev), 0);
}

// Keeps a copy of each E_USER event with the window that got it. The list is static and outlives a
// test, so a test that uses it clears it first. Only the event is copied; a notice it points to
// still belongs to the sender.
struct Heard {
    static inline std::vector<std::pair<WINDOW, EVENT>> events;
    static int32_t record(WINDOW win, EVENT* ep) {
        if (ep->type == E_USER) events.push_back({win, *ep});
        return 0;
    }
};

TEST_F(FrameworkTest, NotifySendsTheParentEUserWithTheIdAndNotice) {
    Heard::events.clear();
    WINDOW parent = make_window(200, 100, Heard::record);
    Props props({"t"});
    WINDOW button = make_control(parent, 104, props);
    XVTCM_NOTICE notice{};
    notice.code = 102;
    std::strcpy(notice.kind_name, "toglbutn");
    EXPECT_EQ(XVTCM_notify(button, &notice), 1);
    ASSERT_EQ(Heard::events.size(), 1u);
    // Copies the pair, so the later notification, which can make the vector reallocate, does not
    // disturb it.
    auto [to, ev] = Heard::events[0];
    EXPECT_EQ(to, parent);
    EXPECT_EQ(ev.v.user.id, 104);
    // The parent gets the caller's own notice and not a copy, so the notice has to live until the
    // call returns.
    EXPECT_EQ(ev.v.user.ptr, &notice);
    // The notice was zeroed and only code and kind_name were set, so XVTCM_notify itself filled in
    // the type and the window.
    EXPECT_EQ(notice.type, 7);
    EXPECT_EQ(notice.window, button);

    Props neg({"t"});
    WINDOW negative = make_control(parent, -2, neg);
    XVTCM_notify(negative, &notice);
    // Without sign extension the 16-bit -2 would arrive as 65534 and match no id the parent knows.
    EXPECT_EQ(Heard::events.back().second.v.user.id, -2) << "the id is widened with its sign";

    SET_XVTERRNO(0);
    EXPECT_EQ(XVTCM_notify(0, &notice), 0);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    EXPECT_EQ(XVTCM_notify(parent, &notice), 0) << "a window without a control record";
}

// A control inside a control: its notice reaches the outer one, which tells
// its own parent before either returns.
int32_t forwarding_control(WINDOW win, EVENT* ep) {
    XVTCM_eh_enter(win, ep);
    if (ep->type == E_USER) {
        // A local is enough, because the parent has finished with the notice when XVTCM_notify
        // returns.
        XVTCM_NOTICE outer{};
        outer.code = 101;
        std::strcpy(outer.kind_name, "toolbar");
        XVTCM_notify(win, &outer);
    }
    XVTCM_eh_leave(win, ep);
    return 0;
}

TEST_F(FrameworkTest, NotifyIsSynchronousAndReentrant) {
    Heard::events.clear();
    WINDOW top = make_window(300, 100, Heard::record);
    Props props({"t"});
    WINDOW bar =
        XVTCM_create(400, 0, 0, 300, 40, props.count(), props.list(), top, 0, 0, "", forwarding_control, nullptr);
    WINDOW item = make_control(bar, 103, props);
    XVTCM_NOTICE notice{};
    // The item notifies bar, whose handler calls XVTCM_notify again for top, so the second call
    // runs inside the first.
    XVTCM_notify(item, &notice);
    // Only top records events, and its event is already there when the outer call returns, which
    // shows that nothing was queued.
    ASSERT_EQ(Heard::events.size(), 1u);
    EXPECT_EQ(Heard::events[0].first, top);
    EXPECT_EQ(Heard::events[0].second.v.user.id, 400);
}

TEST_F(FrameworkTest, NotifyWithoutNoticeIsAFatalProgrammingError) {
    // The block runs in a child process, which must exit with code 1 and name the function on
    // stderr; the test program itself goes on.
    EXPECT_EXIT(
        {
            WINDOW parent = make_window();
            Props props({"t"});
            XVTCM_notify(make_control(parent, 1, props), nullptr);
        },
        ::testing::ExitedWithCode(1), "XVTCM_notify");
}

TEST_F(FrameworkTest, LosingTheFocusIsRemembered) {
    WINDOW parent = make_window();
    Props props({"t"});
    WINDOW c = make_control(parent, 1, props);
    EVENT ev{};
    ev.type = E_FOCUS;
    // An E_FOCUS with active false means the window is losing the focus, and that is the moment at
    // which the control is remembered.
    ev.v.active.active = false;
    DISPATCH_EVENT(c, &ev);
    EXPECT_EQ(XVTCM_get_last_focus(), c);
    ev.v.active.active = true;
    DISPATCH_EVENT(parent, &ev);
    // The parent gaining the focus does not replace the remembered control.
    EXPECT_EQ(XVTCM_get_last_focus(), c);
}

TEST_F(FrameworkTest, DesignUnitsFollowTheScreenFont) {
    XVTCM_METRICS screen = XVTCM_get_font_metrics();
    ASSERT_GT(screen.line_height, 10);
    ASSERT_GT(screen.char_width, 4);
    XVTCM_METRICS design = XVTCM_get_design_metrics();
    EXPECT_EQ(design.line_height, 16);
    EXPECT_EQ(design.char_width, 8);
    EXPECT_EQ(XVTCM_to_pixels_h(0), 0);
    // Eight design units are one design character, so they come out as exactly one character of
    // the screen font; 16 units downwards match one line in the same way.
    EXPECT_EQ(XVTCM_to_pixels_h(8), screen.char_width);
    EXPECT_EQ(XVTCM_to_pixels_v(16), screen.line_height);
    EXPECT_EQ(XVTCM_to_pixels_h(-8), -screen.char_width) << "truncation towards zero";
    // With a character width of 9, -9 / 8 gives -1, where rounding down would give -2.
    EXPECT_EQ(XVTCM_to_pixels_h(-1), -(screen.char_width / 8));
    auto windows_before = xvt_test_windows().size();
    XVTCM_get_font_metrics();
    // Measuring needs a window for a moment; the count would grow by one with each call if it
    // stayed open.
    EXPECT_EQ(xvt_test_windows().size(), windows_before) << "the measuring window is gone";
}

// Conversions keep the design pair they first met, so the check runs in a
// process of its own where none has been made yet.
TEST_F(FrameworkTest, DesignMetricsReachOnlyConversionsNotYetMade) {
    // With a design pair of 32 and 16, 16 units across make one character. After the change to 16
    // and 8 they would make two, but the conversions have already met the first pair and still
    // give one. The getter does report the new pair. The child exits with 0 only if all three
    // checks hold, and its message shows which one failed.
    EXPECT_EXIT(
        {
            XVTCM_METRICS screen = XVTCM_get_font_metrics();
            XVTCM_set_design_metrics(XVTCM_METRICS{32, 16});
            bool set_before = XVTCM_to_pixels_h(16) == screen.char_width && XVTCM_to_pixels_v(32) == screen.line_height;
            XVTCM_set_design_metrics(XVTCM_METRICS{16, 8});
            bool set_after = XVTCM_to_pixels_h(16) == screen.char_width && XVTCM_to_pixels_v(32) == screen.line_height;
            XVTCM_METRICS now = XVTCM_get_design_metrics();
            bool read_back = now.line_height == 16 && now.char_width == 8;
            std::fprintf(stderr, "before %d after %d read %d", set_before, set_after, read_back);
            std::exit(set_before && set_after && read_back ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "before 1 after 1 read 1");
}

}  // namespace

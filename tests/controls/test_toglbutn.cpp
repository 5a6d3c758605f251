// The toggle button as a user meets it: its six looks, the mouse and the
// space bar, the notices its parent hears, pictures and text titles.
#include <cstring>
#include <string>
#include <vector>

#include "framework/props_fixture.h"
#include "statbar.h"
#include "toglbutn.h"

namespace {

// Pixels in grabbed images are compared as 0xRRGGBB numbers. The bevel checks depend on these
// greys being different: light grey is the face and the hatch, dark grey the top-left bevel of a
// button that is down.
constexpr uint32_t RGB_LT_GRAY = 0xC0C0C0, RGB_DK_GRAY = 0x404040, RGB_YELLOW = 0xFFFF00, RGB_MAGENTA = 0xFF00FF;

// A parent that keeps what its buttons tell it.
struct Heard {
    // Both lists are static because the window handler is a plain function with no object behind
    // it. They outlive a test, so whoever counts notices must clear them first. Entry i of one
    // belongs to entry i of the other.
    static inline std::vector<int32_t> ids;
    static inline std::vector<XVTCM_NOTICE> notices;
    static int32_t handler(WINDOW, EVENT* ep) {
        if (ep->type == E_USER) {
            ids.push_back(ep->v.user.id);
            // The record is copied, not its address, so a test can still read it after the
            // sender's own record is gone. The cast takes it for granted that an E_USER event sent
            // to this parent carries an XVTCM_NOTICE.
            notices.push_back(*static_cast<const XVTCM_NOTICE*>(ep->v.user.ptr));
        }
        return 0;
    }
    // Reduces the notices to their codes in order of arrival, so one comparison checks number,
    // order and kind together.
    static std::vector<int16_t> codes() {
        std::vector<int16_t> out;
        for (const XVTCM_NOTICE& n : notices) out.push_back(n.code);
        return out;
    }
};

// Gives each test a fresh 200 x 120 parent that records notices, and a one-line way to put buttons
// on it. Further buttons share that parent, so their notices land in the same lists and are told
// apart by id.
class ToglbutnTest : public ToolkitTest {
protected:
    // The base class is set up before any window is made, and the lists are emptied before the new
    // parent can hear anything.
    void SetUp() override {
        ToolkitTest::SetUp();
        Heard::ids.clear();
        Heard::notices.clear();
        parent = make_window(200, 120, Heard::handler);
    }

    // The first string is the title and the others are options. The design rectangle is all zero,
    // so the place and size have to come from POS and SIZE or from autosizing. The property list
    // ends with this call, yet tests go on reading titles and descriptions afterwards. Pending
    // events are handled before the handle is returned.
    WINDOW button(std::vector<std::string> strings, int16_t id = 103) {
        Props props(strings);
        WINDOW b = toglbutn_create(id, 0, 0, 0, 0, props.count(), props.list(), parent, 0, 0, "test");
        xvt_test_process_events();
        return b;
    }

    WINDOW parent = 0;
};

// A PNT holds the vertical value first, and mouse points count from the button's own top-left
// corner. Negative values lie outside a button of any size, so kOff needs no change when a test
// uses another SIZE.
const PNT kOver{5, 5}, kOff{-5, -5};

int32_t ignore(WINDOW, EVENT*) { return 0; }

// ---- Notices ------------------------------------------------------------------

TEST_F(ToglbutnTest, ACompletedClickReachesTheParentAsANotice) {
    WINDOW b = button({"Info", "POS=10,10", "SIZE=60x24"}, 104);
    ASSERT_NE(b, 0);
    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    EXPECT_TRUE(Heard::notices.empty()) << "a press alone says nothing";
    xvt_test_mouse(b, E_MOUSE_UP, kOver);

    ASSERT_EQ(Heard::notices.size(), 1u);
    EXPECT_EQ(Heard::ids[0], 104);
    const XVTCM_NOTICE& n = Heard::notices[0];
    EXPECT_EQ(n.type, 7);
    EXPECT_EQ(n.window, b);
    EXPECT_EQ(n.code, TOGLBUTN_NOW_DOWN);
    EXPECT_STREQ(n.kind_name, "toglbutn");
    // The name has eight letters and its terminator is at index 8. Index 9 is past the string, so
    // this checks that the rest of the field is zero too.
    EXPECT_EQ(n.kind_name[9], '\0');

    // A caller's record is cleared before use: nothing stale reaches the parent.
    XVTCM_NOTICE mine;
    std::memset(&mine, 0x5A, sizeof mine);
    // The button is down after the click, but the code passed here is NOW_UP: the notice carries
    // the code it is given, not one worked out from the state. Had the 0x5A filling survived,
    // index 9 below would show it.
    toglbutn_notify(b, TOGLBUTN_NOW_UP, &mine);
    ASSERT_EQ(Heard::notices.size(), 2u);
    EXPECT_EQ(Heard::notices[1].code, TOGLBUTN_NOW_UP);
    EXPECT_STREQ(Heard::notices[1].kind_name, "toglbutn");
    EXPECT_EQ(Heard::notices[1].kind_name[9], '\0');
}

// ---- Looks --------------------------------------------------------------------

// A 36 x 36 button showing the 32 x 32 test bitmap (red, blue rim) centred,
// on a parent whose back colour is yellow. The picture's rim shows where the
// content has moved to; the checked pixels sit on the bevel rows and columns.
TEST_F(ToglbutnTest, EachStateHasItsBevelsHatchAndRoundedCorners) {
    struct Case {
        int16_t state;
        // Positions are x, y. On a 36-pixel button the outline is at 0 and 35, the first bevel
        // line at 1 and 34, and the second at 2 and 33.
        uint32_t top1, top2, left1, bottom1, bottom2, right1;  // (10,1) (10,2) (1,10) (10,34) (10,33) (34,10)
        bool hatched;
    };
    // The picture fills pixels 1 to 32 at rest, 2 to 33 when down and 3 to 34 when pressed. So for
    // DOWN the blue rim shows at row 2 and row 33, while for MOUSE_DOWN it shows at row 34 with
    // red at 33. In UP the white bevel covers the rim at row 1; INDETERMINATE has no bevel, so the
    // rim is visible there.
    const Case cases[] = {
        {TOGLBUTN_UP, RGB_WHITE, RGB_RED, RGB_WHITE, RGB_GRAY, RGB_GRAY, RGB_GRAY, false},
        {TOGLBUTN_MOUSE_DOWN, RGB_GRAY, RGB_GRAY, RGB_GRAY, RGB_BLUE, RGB_RED, RGB_BLUE, false},
        {TOGLBUTN_DOWN, RGB_DK_GRAY, RGB_BLUE, RGB_DK_GRAY, RGB_WHITE, RGB_BLUE, RGB_WHITE, false},
        {TOGLBUTN_INDETERMINATE, RGB_BLUE, RGB_RED, RGB_BLUE, RGB_LT_GRAY, RGB_LT_GRAY, RGB_LT_GRAY, false},
        {TOGLBUTN_DISABLED, RGB_WHITE, RGB_RED, RGB_WHITE, RGB_GRAY, RGB_GRAY, RGB_GRAY, true},
        {TOGLBUTN_DOWN_DISABLED, RGB_GRAY, RGB_BLUE, RGB_GRAY, RGB_WHITE, RGB_LT_GRAY, RGB_WHITE, true},
    };
    WIN_SET_BACK_COLOR(parent, COLOR_YELLOW);
    WINDOW b = button({"#9032", "POS=10,10", "SIZE=36x36"});
    ASSERT_NE(b, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        // The button is created UP, and setting a state it already has draws nothing, so the first
        // case checks the look it was born with. The later cases each change the state and check
        // the redraw.
        toglbutn_set_state(b, c.state);
        XVT_TEST_IMAGE img = xvt_test_grab(b);
        ASSERT_EQ(img.width, 36);
        ASSERT_EQ(img.height, 36);
        EXPECT_EQ(img.at(10, 1), c.top1);
        EXPECT_EQ(img.at(10, 2), c.top2);
        EXPECT_EQ(img.at(1, 10), c.left1);
        EXPECT_EQ(img.at(10, 34), c.bottom1);
        EXPECT_EQ(img.at(10, 33), c.bottom2);
        EXPECT_EQ(img.at(34, 10), c.right1);
        // Every second diagonal greys the content when disabled.
        EXPECT_EQ(img.at(12, 13), c.hatched ? RGB_LT_GRAY : RGB_RED);
        // The hatch covers pixels whose x + y is odd: 12 + 13 = 25 is greyed, 12 + 12 = 24 is not.
        // The same rule explains the light grey at (10,33) in the DOWN_DISABLED row, where 43 is
        // odd and the blue rim is hidden.
        EXPECT_EQ(img.at(12, 12), RGB_RED);
        // The last two points are direct neighbours of corners, so the outline must give up just
        // the one corner pixel.
        for (auto [x, y] : {std::pair{0, 10}, {10, 0}, {35, 10}, {10, 35}, {1, 0}, {34, 35}})
            EXPECT_EQ(img.at(x, y), RGB_BLACK) << "outline at " << x << "," << y;
        // No BACK_COLOR was given, so the corner pixels take the parent's yellow.
        for (auto [x, y] : {std::pair{0, 0}, {35, 0}, {35, 35}, {0, 35}})
            EXPECT_EQ(img.at(x, y), RGB_YELLOW) << "corner at " << x << "," << y;
    }
}

TEST_F(ToglbutnTest, OwnColoursOverrideTheParents) {
    WIN_SET_BACK_COLOR(parent, COLOR_YELLOW);
    // BACK_COLOR fills the cut-off corners and FILL_COLOR the face. One is given by name and the
    // other as red,green,blue, so both spellings are read. The title is a single dot, which keeps
    // (5,5) clear of text.
    WINDOW b = button({".", "POS=10,10", "SIZE=36x36", "BACK_COLOR=magenta", "FILL_COLOR=0,255,255"});
    XVT_TEST_IMAGE img = xvt_test_grab(b);
    EXPECT_EQ(img.at(0, 0), RGB_MAGENTA);
    EXPECT_EQ(img.at(35, 35), RGB_MAGENTA);
    EXPECT_EQ(img.at(5, 5), 0x00FFFFu) << "face";
}

TEST_F(ToglbutnTest, PicturesAreStretchedOnlyWhenTheyDoNotFit) {
    // Autosized: 22 x 22, too small for a 20 x 20 picture with its border.
    WINDOW small = button({"#9020", "AUTOSIZED"});
    ASSERT_NE(small, 0);
    RCT r{};
    GET_OUTER_RECT(small, &r);
    EXPECT_EQ(r.right - r.left, 22);
    EXPECT_EQ(r.bottom - r.top, 22);
    XVT_TEST_IMAGE img = xvt_test_grab(small);
    // The picture shrinks from 20 to 15 pixels each way: it fills 3 to 17, and both 2 and 18 are
    // face.
    EXPECT_EQ(img.at(3, 3), RGB_GREEN);
    EXPECT_EQ(img.at(17, 17), RGB_GREEN);
    for (auto [x, y] : {std::pair{18, 10}, {10, 18}, {2, 10}, {10, 2}})
        EXPECT_EQ(img.at(x, y), RGB_LT_GRAY) << "face left around the stretched picture at " << x << "," << y;

    // 36 x 36 holds 32 x 32 at its own size, centred one pixel up and left.
    WINDOW big = button({"#9032", "POS=60,10", "SIZE=36x36"});
    img = xvt_test_grab(big);
    // The spare room is 36 - 32 = 4, half of it is 2, and one less puts the picture's first pixel
    // at 1 and its last at 32. The blue rim at 32 with red at 31 proves it was not scaled.
    EXPECT_EQ(img.at(32, 32), RGB_BLUE) << "the picture's own bottom-right rim";
    EXPECT_EQ(img.at(31, 31), RGB_RED);
    EXPECT_EQ(img.at(2, 2), RGB_RED);
    EXPECT_EQ(img.at(32, 10), RGB_BLUE);

    // Placed by POS alone, a button big enough shows its picture at its own
    // size: only one that does not fit is stretched.
    Props placed({"#9020", "POS=100,50"});
    // Created directly because button() passes a zero design rectangle. POS alone keeps the
    // design's right and bottom edges, so 200 and 96 decide the size here. They are design units,
    // which is why the pixel size is only checked to be large enough.
    WINDOW roomy = toglbutn_create(105, 0, 0, 200, 96, placed.count(), placed.list(), parent, 0, 0, "");
    xvt_test_process_events();
    img = xvt_test_grab(roomy);
    ASSERT_GT(img.width, 30);
    ASSERT_GT(img.height, 30);
    EXPECT_EQ(img.at(img.width / 2, img.height / 2), RGB_GREEN);
    EXPECT_EQ(img.at(4, 4), RGB_LT_GRAY) << "face around the picture";

    // The same picture on a button too small for it is stretched after all.
    WINDOW squeezed = button({"#9032", "POS=110,10", "SIZE=20x20"});
    img = xvt_test_grab(squeezed);
    // Here 20 pixels leave the picture 3 to 15, thirteen each way. The corners are only required
    // not to be face colour, since a shrunken corner may come out as red or as the blue rim.
    EXPECT_EQ(img.at(9, 9), RGB_RED);
    for (auto [x, y] : {std::pair{3, 3}, {15, 15}}) EXPECT_NE(img.at(x, y), RGB_LT_GRAY) << x << "," << y;
    for (auto [x, y] : {std::pair{16, 10}, {10, 16}, {2, 10}, {10, 2}})
        EXPECT_EQ(img.at(x, y), RGB_LT_GRAY) << x << "," << y;
}

// The title drawn where a user reads it: compared with the same text drawn
// by hand at the expected baseline point on a plain face.
TEST_F(ToglbutnTest, TextTitlesSitByAlignmentAndState) {
    constexpr const char* kTitle = "Toggle me";
    RCT ref_rect{0, 0, 24, 80};
    WINDOW ref = CREATE_WINDOW(W_PLAIN, &ref_rect, "ref", 0, GET_VALUE(0, ATTR_SCREEN_WINDOW), 0, -1, ignore, 0);
    FONT font = SELECT_FONT(FF_SYSTEM, FS_NORMAL, 10);
    // The comparison is pixel by pixel, so the reference must use the same font as a button
    // without font options. The measured width is asserted first because every x in the table is
    // worked out from 60.
    WIN_SET_FONT(ref, &font, false);
    ASSERT_EQ(WIN_GET_TEXT_WIDTH(ref, kTitle, -1), 60) << "the cases below assume a 60-pixel title";
    int16_t ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(ref, nullptr, &ascent, &descent);
    // 12 is the middle of the 24-pixel height. Half of ascent minus descent, (13 - 3) / 2 = 5,
    // centres the letters around it, and the last pixel is the same one-up shift that pictures
    // get.
    const int baseline = 12 + (ascent - descent) / 2 - 1;  // 16 with ascent 13 and descent 3

    struct Case {
        uint32_t alignment;
        int16_t state;
        int x, dy;
    };
    // Side-aligned titles keep five pixels from the bevel, and the shift of the state is added
    // afterwards. Left and up gives 1 + 5 = 6; left and pressed gives 2 + 5 + 2 = 9.
    const Case cases[] = {
        {CTL_CENTER, TOGLBUTN_UP, 9, 0},           // 40 - 30 - 1
        {CTL_CENTER, TOGLBUTN_MOUSE_DOWN, 11, 2},  // pressed: two pixels right and down
        {CTL_CENTER, TOGLBUTN_DOWN, 10, 1},
        {CTL_LEFT, TOGLBUTN_UP, 6, 0},          // past the one-line top-left bevel
        {CTL_LEFT, TOGLBUTN_MOUSE_DOWN, 9, 2},  // past the two-line one, then moved
        {CTL_RIGHT, TOGLBUTN_UP, 13, 0},        // 80 - 60 - (2 + 5)
        {CTL_RIGHT, TOGLBUTN_DOWN, 15, 1},      // 80 - 60 - (1 + 5), moved 1
        {0x1234, TOGLBUTN_UP, 9, 0},            // not an alignment: stays centred
    };
    WINDOW b = button({kTitle, "POS=10,10", "SIZE=80x24"});
    for (const Case& c : cases) {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment) + " state " + std::to_string(c.state));
        // Back to centred first, because a refused alignment leaves the old one in place. Without
        // this the 0x1234 case would still be right-aligned from the case before it.
        toglbutn_set_alignment(b, CTL_CENTER);
        toglbutn_set_alignment(b, c.alignment);
        toglbutn_set_state(b, c.state);
        CLEAR_WINDOW(ref, COLOR_LT_GRAY);
        WIN_DRAW_TEXT(ref, i16(c.x), i16(baseline + c.dy), kTitle, -1);
        XVT_TEST_IMAGE want = xvt_test_grab(ref), got = xvt_test_grab(b);
        int differ = 0;
        // Only x 3 to 76 and y 3 to 20 are compared, because the reference window has no outline
        // or bevels. Differences are counted, so a misplaced title gives one failure and not
        // hundreds.
        for (int y = 3; y < 21; ++y)
            for (int x = 3; x < 77; ++x) differ += got.at(x, y) != want.at(x, y);
        EXPECT_EQ(differ, 0) << "pixels unlike the title drawn at " << c.x << "," << baseline + c.dy;
    }
}

// ---- Input ----------------------------------------------------------------------

// Steps: d press over the button, r press with the right button, u release
// over it, U release off it, o drag off, n drag (back) on, b double click,
// s space bar. After each step the button's state is the matching digit.
TEST_F(ToglbutnTest, MouseAndSpaceBarDriveTheStates) {
    struct Case {
        const char* name;
        const char* state_prop;
        int16_t then_set;  // a starting state no keyword gives, -1 for none
        const char* steps;
        const char* states;
        std::vector<int16_t> codes;
    };
    // In the digits 0 is up, 1 held by the mouse, 2 down, 4 disabled and 5 down disabled. Take
    // "donu" from DOWN: the press gives 1, dragging off shows the old 2 again, coming back gives
    // 1, and the release over the button finishes the click at 0 with one NOW_UP. A release off
    // the button restores the old state and sends nothing.
    const Case cases[] = {
        {"toggle from up", "STATE=UP", -1, "du", "12", {TOGLBUTN_NOW_DOWN}},
        {"toggle from down", "STATE=DOWN", -1, "du", "10", {TOGLBUTN_NOW_UP}},
        {"toggle twice", "STATE=UP", -1, "dudu", "1210", {TOGLBUTN_NOW_DOWN, TOGLBUTN_NOW_UP}},
        {"toggle from indeterminate", "STATE=INDETERMINATE", -1, "du", "12", {TOGLBUTN_NOW_DOWN}},
        {"toggle from held", "STATE=MOUSE_DOWN", -1, "du", "10", {TOGLBUTN_NOW_UP}},
        {"any mouse button", "STATE=UP", -1, "ru", "12", {TOGLBUTN_NOW_DOWN}},
        {"push springs back", "STATE=PUSH", -1, "dudu", "1010", {TOGLBUTN_NOW_UP, TOGLBUTN_NOW_UP}},
        {"push from indeterminate", "STATE=PUSH", TOGLBUTN_INDETERMINATE, "du", "10", {TOGLBUTN_NOW_UP}},
        {"drag off, release off", "STATE=UP", -1, "doU", "100", {}},
        {"drag off and back on", "STATE=DOWN", -1, "donu", "1210", {TOGLBUTN_NOW_UP}},
        {"moves without a press", "STATE=UP", -1, "nou", "000", {}},
        {"double click ends a press", "STATE=UP", -1, "db", "12", {TOGLBUTN_NOW_DOWN}},
        {"double click alone", "STATE=DOWN", -1, "b", "2", {}},
        {"space clicks", "STATE=UP", -1, "ss", "20", {TOGLBUTN_NOW_DOWN, TOGLBUTN_NOW_UP}},
        {"space on a push button", "STATE=PUSH", -1, "s", "0", {TOGLBUTN_NOW_UP}},
        {"space during a press", "STATE=UP", -1, "dsu", "112", {TOGLBUTN_NOW_DOWN}},
        {"space while dragged off", "STATE=UP", -1, "dosU", "1000", {}},
        {"disabled", "STATE=DISABLED", -1, "durUonbs", "44444444", {}},
        {"down disabled", "STATE=DOWN_DISABLED", -1, "durUonbs", "55555555", {}},
        {"push disabled", "STATE=PUSH_DISABLED", -1, "dus", "444", {}},
    };
    int16_t x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard::notices.clear();
        Heard::ids.clear();
        std::string pos = "POS=" + std::to_string(x) + ",80";
        // The left edge runs from 0 to 140 and then starts again, so a 40-pixel button always ends
        // by 180 inside the 200-pixel parent.
        x = i16((x + 10) % 150);
        WINDOW b = button({"Text", pos, "SIZE=40x24", c.state_prop}, 111);
        ASSERT_NE(b, 0);
        if (c.then_set >= 0) toglbutn_set_state(b, c.then_set);
        // The loop runs over the steps and reads a digit for each, so strings of unequal length
        // would read past the digits or leave some unchecked.
        ASSERT_EQ(std::strlen(c.steps), std::strlen(c.states));
        for (size_t i = 0; c.steps[i]; ++i) {
            switch (c.steps[i]) {
                case 'd': xvt_test_mouse(b, E_MOUSE_DOWN, kOver); break;
                case 'r': xvt_test_mouse(b, E_MOUSE_DOWN, kOver, 1); break;
                case 'u': xvt_test_mouse(b, E_MOUSE_UP, kOver); break;
                case 'U': xvt_test_mouse(b, E_MOUSE_UP, kOff); break;
                case 'o': xvt_test_mouse(b, E_MOUSE_MOVE, kOff); break;
                case 'n': xvt_test_mouse(b, E_MOUSE_MOVE, kOver); break;
                case 'b': xvt_test_mouse(b, E_MOUSE_DBL, kOver); break;
                case 's': xvt_test_key(b, ' '); break;
            }
            EXPECT_EQ(toglbutn_get_state(b), c.states[i] - '0') << "after step " << i << " '" << c.steps[i] << "'";
        }
        EXPECT_EQ(Heard::codes(), c.codes);
        for (int32_t id : Heard::ids) EXPECT_EQ(id, 111);
        // The mouse is free again: a click elsewhere does not reach the button.
        int16_t final_state = toglbutn_get_state(b);
        // The point is 110 down and 190 across, beyond the lowest and rightmost button edges of
        // 104 and 180. Only a button still holding the mouse could react to it.
        xvt_test_mouse(parent, E_MOUSE_DOWN, PNT{110, 190});
        xvt_test_mouse(parent, E_MOUSE_UP, PNT{110, 190});
        EXPECT_EQ(toglbutn_get_state(b), final_state);
        EXPECT_EQ(Heard::codes(), c.codes);
        CLOSE_WINDOW(b);
    }
}

// The parent's status bar shows the description only while the button is
// held, however the press ends.
TEST_F(ToglbutnTest, TheDescriptionIsInTheStatusBarWhileHeld) {
    Props bar_props({"", "DEFAULT_TEXT=Ready"});
    ASSERT_NE(statbar_create(1, 0, 0, 0, 0, bar_props.count(), bar_props.list(), parent, 0, 0, ""), 0);
    // The text is asked for through the parent, not through the bar's own handle, just as the
    // button has to find it.
    auto status = [this] {
        char buf[STATBAR_TEXT_MAX + 1] = "";
        statbar_get_title(parent, buf, sizeof buf);
        return std::string(buf);
    };
    // A null title makes the bar show its DEFAULT_TEXT, which gives the test a known text to see
    // restored.
    statbar_set_title(parent, nullptr);
    // The quotes keep the comma inside the description and are not part of the text shown.
    WINDOW b = button({"Order", "POS=10,10", "SIZE=60x24", "DESC=\"Opens the order form, then prints it\""});
    ASSERT_EQ(status(), "Ready");

    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    EXPECT_EQ(status(), "Opens the order form, then prints it");
    xvt_test_mouse(b, E_MOUSE_MOVE, kOff);
    EXPECT_EQ(status(), "Opens the order form, then prints it") << "still held, only dragged off";
    xvt_test_mouse(b, E_MOUSE_UP, kOff);
    EXPECT_EQ(status(), "Ready");

    // A press cut short by the program or by closing leaves nothing behind,
    // even when the button is disabled and ignores the release.
    using Cut = void (*)(WINDOW);
    // The three ways to cut a press short are setting a state, disabling, and closing the window.
    // Naming the type Cut on each gives the list a single type, since every lambda otherwise has
    // its own.
    for (Cut cut : {Cut{[](WINDOW w) { toglbutn_set_state(w, TOGLBUTN_DOWN); }}, Cut{toglbutn_toggle_disabled},
                    Cut{[](WINDOW w) { CLOSE_WINDOW(w); }}}) {
        WINDOW held = button({"Held", "POS=10,40", "SIZE=60x24", "DESC=held"});
        xvt_test_mouse(held, E_MOUSE_DOWN, kOver);
        ASSERT_EQ(status(), "held");
        cut(held);
        EXPECT_EQ(status(), "Ready");
        xvt_test_mouse(held, E_MOUSE_UP, kOver);
        CLOSE_WINDOW(held);
    }
    // Checked at this point because none of the presses so far was finished over the button. The
    // release of the wordy button below completes a click and does send a notice.
    EXPECT_TRUE(Heard::notices.empty());

    // A disabled button shows nothing; an over-long description is cut.
    WINDOW off = button({"Off", "POS=80,10", "SIZE=60x24", "STATE=DISABLED", "DESC=nothing to see"});
    xvt_test_mouse(off, E_MOUSE_DOWN, kOver);
    EXPECT_EQ(status(), "Ready");
    WINDOW wordy = button({"Wordy", "POS=140,10", "SIZE=40x24", "DESC=" + std::string(150, 'd')});
    xvt_test_mouse(wordy, E_MOUSE_DOWN, kOver);
    EXPECT_EQ(status(), std::string(TOGLBUTN_TEXT_MAX, 'd'));
    xvt_test_mouse(wordy, E_MOUSE_UP, kOver);
}

// With DEBUG a double click moves to the next look even from a disabled one, and sends no notice.
// MOUSE_DOWN is not among the looks visited. The fifth step is back at UP, so the press that
// follows starts from an ordinary button.
TEST_F(ToglbutnTest, DebugDoubleClicksStepThroughEveryLookSilently) {
    WINDOW b = button({"Dbg", "POS=10,10", "SIZE=40x24", "DEBUG"});
    std::vector<int16_t> seen;
    for (int i = 0; i < 5; ++i) {
        xvt_test_mouse(b, E_MOUSE_DBL, kOver);
        seen.push_back(toglbutn_get_state(b));
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{TOGLBUTN_DOWN, TOGLBUTN_DISABLED, TOGLBUTN_DOWN_DISABLED,
                                          TOGLBUTN_INDETERMINATE, TOGLBUTN_UP}));
    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    xvt_test_mouse(b, E_MOUSE_DBL, kOver);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_MOUSE_DOWN) << "a held button stays held";
    EXPECT_TRUE(Heard::notices.empty());
}

TEST_F(ToglbutnTest, SettingTheStateCancelsAPress) {
    WINDOW b = button({"#9032", "POS=10,10", "SIZE=36x36"});
    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    toglbutn_set_state(b, TOGLBUTN_DOWN);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_DOWN);
    // Dragging off and on again would bring back the pressed look if the press were still alive.
    xvt_test_mouse(b, E_MOUSE_MOVE, kOff);
    xvt_test_mouse(b, E_MOUSE_MOVE, kOver);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_DOWN) << "no longer following the mouse";
    xvt_test_mouse(b, E_MOUSE_UP, kOver);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_DOWN);
    EXPECT_TRUE(Heard::notices.empty()) << "a cancelled press is no click";

    // Cancelled back to the state it already had: the face still springs back.
    toglbutn_set_state(b, TOGLBUTN_UP);
    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    EXPECT_EQ(xvt_test_grab(b).at(10, 1), RGB_GRAY) << "pressed look";
    // UP is also the state from before the press, so comparing old and new state is not enough to
    // decide on a redraw: a cancelled press has to repaint the face as well.
    toglbutn_set_state(b, TOGLBUTN_UP);
    EXPECT_EQ(xvt_test_grab(b).at(10, 1), RGB_WHITE) << "raised look again";

    // Out-of-range states are not stored; the state it has draws nothing.
    toglbutn_set_state(b, 6);
    toglbutn_set_state(b, -1);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_UP);
    // Magenta is painted straight over the button as a marker. Setting the state it already has
    // must leave the marker alone, and a real change must paint over it.
    CLEAR_WINDOW(b, COLOR_MAGENTA);
    toglbutn_set_state(b, TOGLBUTN_UP);
    EXPECT_EQ(xvt_test_grab(b).at(10, 1), RGB_MAGENTA);
    toglbutn_set_state(b, TOGLBUTN_DOWN);
    EXPECT_EQ(xvt_test_grab(b).at(10, 1), RGB_DK_GRAY);
}

TEST_F(ToglbutnTest, ToggleDisabledComesBackToTheStateBefore) {
    struct Case {
        int16_t before, disabled;
    };
    // UP and INDETERMINATE both become DISABLED, so the way back cannot be worked out from the
    // disabled state. The button has to remember where it came from.
    for (Case c : {Case{TOGLBUTN_UP, TOGLBUTN_DISABLED}, Case{TOGLBUTN_DOWN, TOGLBUTN_DOWN_DISABLED},
                   Case{TOGLBUTN_INDETERMINATE, TOGLBUTN_DISABLED}}) {
        SCOPED_TRACE(c.before);
        WINDOW b = button({"Text", "POS=10,10", "SIZE=40x24"});
        toglbutn_set_state(b, c.before);
        toglbutn_toggle_disabled(b);
        EXPECT_EQ(toglbutn_get_state(b), c.disabled);
        xvt_test_process_events();
        EXPECT_FALSE(xvt_test_accessible(b).available) << "readers are told it is unavailable";
        xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
        xvt_test_mouse(b, E_MOUSE_UP, kOver);
        xvt_test_key(b, ' ');
        EXPECT_EQ(toglbutn_get_state(b), c.disabled);
        toglbutn_toggle_disabled(b);
        EXPECT_EQ(toglbutn_get_state(b), c.before);
        xvt_test_process_events();
        EXPECT_TRUE(xvt_test_accessible(b).available) << "and available again";
        CLOSE_WINDOW(b);
    }
    EXPECT_TRUE(Heard::notices.empty());

    // Disabled in the middle of a press: the press is dropped, not finished.
    WINDOW b = button({"Text", "POS=10,10", "SIZE=40x24"});
    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    // The button was UP before the press, so it becomes DISABLED and not DOWN_DISABLED. Enabling
    // it again returns to UP, not to the held look, which would leave it pressed with no mouse
    // behind it.
    toglbutn_toggle_disabled(b);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_DISABLED);
    xvt_test_mouse(b, E_MOUSE_UP, kOver);
    toglbutn_toggle_disabled(b);
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_UP);
    EXPECT_TRUE(Heard::notices.empty());
}

TEST_F(ToglbutnTest, AClickEndingInNeitherUpNorDownIsReportedNotNotified) {
    Said said({"Error: "});
    WINDOW b = button({"Text", "POS=10,10", "SIZE=40x24"});
    toglbutn_toggle_disabled(b);
    toglbutn_toggle_disabled(b);  // back to UP, remembering DISABLED
    // Setting MOUSE_DOWN by call holds the button without a press, so the release counts as a
    // finished click. That click goes to the remembered state, which the two toggles left at
    // DISABLED, the 4 in the message. Earlier messages are cleared so that only the release's own
    // report is counted.
    toglbutn_set_state(b, TOGLBUTN_MOUSE_DOWN);
    xvt_test_clear_messages();
    xvt_test_mouse(b, E_MOUSE_UP, kOver);
    EXPECT_TRUE(Heard::notices.empty());
    std::vector<XVT_TEST_MESSAGE> msgs = xvt_test_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].kind, MSG_ERROR);
    EXPECT_EQ(msgs[0].text, "Toggle button toggled to illegal value: 4");
}

// ---- Creation --------------------------------------------------------------------

TEST_F(ToglbutnTest, StateKeywordsIgnoreCaseButPushIsExact) {
    struct Case {
        const char* prop;
        int16_t state, toggles;
    };
    // The state keyword must match as a whole, in any case, and anything else gives UP. Whether
    // the button springs back is decided separately, by a value that begins with capital PUSH. So
    // "push_disabled" is disabled but still toggles (1), while "PUSHED" has no known state but is
    // a push button (0).
    const Case cases[] = {
        {"STATE=down", TOGLBUTN_DOWN, 1},
        {"STATE=Indeterminate", TOGLBUTN_INDETERMINATE, 1},
        {"STATE=DOWN_DISABLED", TOGLBUTN_DOWN_DISABLED, 1},
        {"STATE=mouse_down", TOGLBUTN_MOUSE_DOWN, 1},
        {"STATE=PUSH", TOGLBUTN_UP, 0},
        {"STATE=PUSH_DISABLED", TOGLBUTN_DISABLED, 0},
        {"STATE=push", TOGLBUTN_UP, 1},
        {"STATE=push_disabled", TOGLBUTN_DISABLED, 1},
        {"STATE=PUSHED", TOGLBUTN_UP, 0},  // unknown, but it begins with PUSH
        {"STATE=DOWNWARDS", TOGLBUTN_UP, 1},
        {"STATE=*", TOGLBUTN_UP, 1},
        {"STATE=", TOGLBUTN_UP, 1},
        {"STATE", TOGLBUTN_UP, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        WINDOW b = button({"Text", "POS=10,10", "SIZE=40x24", c.prop});
        EXPECT_EQ(toglbutn_get_state(b), c.state);
        EXPECT_EQ(toglbutn_get_toggle(b), c.toggles);
        CLOSE_WINDOW(b);
    }
}

TEST_F(ToglbutnTest, MissingBitmapEndsTheProgram) {
    // The statement runs in a child process, so the exit does not end the test run; the exit code
    // and the error output are checked from outside. A well-formed number with no bitmap is fatal,
    // unlike the malformed ones that are shown as text.
    EXPECT_EXIT(button({"#999", "POS=10,10", "SIZE=36x36"}), ::testing::ExitedWithCode(1),
                "Could not find bitmap #999");
}

TEST_F(ToglbutnTest, PicturesAreReleasedWhenReplacedAndWhenTheButtonGoes) {
    WINDOW b = button({"#9032", "POS=10,10", "SIZE=36x36"});
    EXPECT_EQ(xvt_test_live_pictures(), 1);
    EXPECT_NE(toglbutn_set_title(b, "#9020"), nullptr);
    // Still one and not two: the old picture was released when the new one took its place.
    EXPECT_EQ(xvt_test_live_pictures(), 1);
    EXPECT_EQ(xvt_test_grab(b).at(10, 10), RGB_GREEN);

    // A text title after a picture shows the text.
    EXPECT_NE(toglbutn_set_title(b, "Plain"), nullptr);
    EXPECT_EQ(xvt_test_live_pictures(), 0);
    XVT_TEST_IMAGE img = xvt_test_grab(b);
    // Every pixel is checked, because a face that was not repainted would leave green from the old
    // picture around the text.
    for (uint32_t px : img.pixels) ASSERT_NE(px, RGB_GREEN);

    toglbutn_set_title(b, "#9032");
    CLOSE_WINDOW(b);
    EXPECT_EQ(xvt_test_live_pictures(), 0);

    // Closing the parent takes its buttons and their pictures with it.
    button({"#9032", "POS=10,10", "SIZE=36x36"});
    button({"#9020", "POS=50,10", "AUTOSIZED"});
    EXPECT_EQ(xvt_test_live_pictures(), 2);
    CLOSE_WINDOW(parent);
    EXPECT_EQ(xvt_test_live_pictures(), 0);
}

TEST_F(ToglbutnTest, TitlesThatNameNoBitmapAreShownAsText) {
    for (const char* title : {"#0", "#-5", "#abc", "#", "#99999999999"}) {
        SCOPED_TRACE(title);
        WINDOW b = button({title, "POS=10,10", "SIZE=60x24"});
        ASSERT_NE(b, 0);
        EXPECT_EQ(xvt_test_live_pictures(), 0);
        char buf[32];
        EXPECT_STREQ(toglbutn_get_title(b, buf, sizeof buf), title);
        CLOSE_WINDOW(b);
    }
}

// Nothing a prop_list holds may crash the button or run past its texts.
TEST_F(ToglbutnTest, BadPropListsNeverCrash) {
    Said said({"Error: "});
    // Longer than TOGLBUTN_TEXT_MAX, so titles, descriptions and keywords all have to be cut or
    // refused.
    const std::string long_text(300, 'x');
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"Only a title"},
        {""},
        {long_text},
        {"t", "DESC=" + long_text},
        {"t", "DESC=\"unterminated, with a comma"},
        {"t", "DESC=\"" + long_text},
        {"t", "POS=junk", "SIZE=1x"},
        {"t", "POS=,", "SIZE=x"},
        {"t", "POS=32767,32767", "SIZE=32767x32767"},
        {"t", "POS=-40,-40", "SIZE=-50x-50"},
        {"t", "SIZE=0x0"},
        {"t", "FONTSIZE=junk", "BACK_COLOR=999,999,999", "FILL_COLOR=1,2"},
        {"t", "FONTSIZE=-12", "BACK_COLOR=", "FILL_COLOR=NOPE"},
        {"t", "FONTSIZE=32767"},
        {"t", "STATE=" + long_text},
        {"t", "STATE=\"DOWN"},
        {"t", "=", "==", "\"", "AUTOSIZED=1"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.empty() ? std::string("(none)") : list.back().substr(0, 40));
        WINDOW b = button(list);
        ASSERT_NE(b, 0);
        xvt_test_grab(parent);
        xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
        xvt_test_mouse(b, E_MOUSE_UP, kOver);
        // Ten bytes more than the longest title allowed, so a title that was not cut would show up
        // as too long and not be hidden by the buffer's own limit.
        char title[TOGLBUTN_TEXT_MAX + 10];
        ASSERT_NE(toglbutn_get_title(b, title, sizeof title), nullptr);
        EXPECT_LE(std::strlen(title), size_t{TOGLBUTN_TEXT_MAX});
        CLOSE_WINDOW(b);
    }

    // Without properties the button says so and keeps its defaults.
    xvt_test_clear_messages();
    WINDOW b = button({});
    std::vector<XVT_TEST_MESSAGE> msgs = xvt_test_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Could not get properties for toglbutn!");
    char title[20];
    EXPECT_STREQ(toglbutn_get_title(b, title, sizeof title), "no title");
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_UP);
    EXPECT_EQ(toglbutn_get_toggle(b), 1);

    // A long title is cut; a small buffer gets a terminated prefix.
    ASSERT_NE(toglbutn_set_title(b, long_text.c_str()), nullptr);
    char full[200];
    EXPECT_EQ(std::string(toglbutn_get_title(b, full, sizeof full)), std::string(TOGLBUTN_TEXT_MAX, 'x'));
    char small[5];
    // Five bytes hold four letters and the terminator. With size 0 there is no room even for the
    // terminator, so the answer is null.
    EXPECT_STREQ(toglbutn_get_title(b, small, sizeof small), "xxxx");
    EXPECT_EQ(toglbutn_get_title(b, small, 0), nullptr);
}

TEST_F(ToglbutnTest, OperationsWithoutAButtonDoNothing) {
    // No window at all, a real window that is not a button, and a handle that belongs to no
    // window.
    for (WINDOW w : {WINDOW{0}, parent, WINDOW{9999}}) {
        SCOPED_TRACE(w);
        char buf[8] = "keep";
        FONT f{1, 2, 3};
        // The failure value is -1 because 0 is a real state, UP. The other getters answer 0 or
        // null, and a caller's buffer keeps what it had.
        EXPECT_EQ(toglbutn_get_state(w), -1);
        EXPECT_EQ(toglbutn_get_toggle(w), 0);
        EXPECT_EQ(toglbutn_get_alignment(w), 0u);
        EXPECT_EQ(toglbutn_set_title(w, "x"), nullptr);
        EXPECT_EQ(toglbutn_get_title(w, buf, sizeof buf), nullptr);
        EXPECT_STREQ(buf, "keep");
        EXPECT_EQ(toglbutn_set_font(w, &f), nullptr);
        EXPECT_EQ(toglbutn_get_font(w, &f), nullptr);
        toglbutn_set_state(w, TOGLBUTN_DOWN);
        toglbutn_toggle_disabled(w);
        toglbutn_click(w);
        toglbutn_set_alignment(w, CTL_LEFT);
        toglbutn_notify(w, TOGLBUTN_NOW_UP, nullptr);
        toglbutn_draw(w);
    }
    EXPECT_TRUE(Heard::notices.empty());
}

TEST_F(ToglbutnTest, AResizedButtonDrawsAndTracksItsNewArea) {
    WINDOW b = button({"Text", "POS=10,10", "SIZE=40x24"});
    // An RCT is top, left, bottom, right, so the button keeps its corner and height and grows from
    // 40 to 60 pixels wide.
    RCT r{10, 10, 34, 70};
    MOVE_WINDOW(b, &r);
    XVT_TEST_IMAGE img = xvt_test_grab(b);
    ASSERT_EQ(img.width, 60);
    EXPECT_EQ(img.at(58, 10), RGB_GRAY) << "bottom-right bevel at the new right edge";
    EXPECT_EQ(img.at(59, 10), RGB_BLACK);
    xvt_test_mouse(b, E_MOUSE_DOWN, kOver);
    // Column 50 is outside the old width of 40 but inside the new 60, so tracking must use the
    // present size. Columns run from 0 to 59, which makes 60 the first one outside.
    xvt_test_mouse(b, E_MOUSE_MOVE, PNT{5, 50});
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_MOUSE_DOWN) << "still over the wider button";
    xvt_test_mouse(b, E_MOUSE_MOVE, PNT{5, 60});
    EXPECT_EQ(toglbutn_get_state(b), TOGLBUTN_UP) << "its right edge is outside";
    xvt_test_mouse(b, E_MOUSE_UP, kOff);
}

}  // namespace

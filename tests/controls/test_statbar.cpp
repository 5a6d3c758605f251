// The status bar as its users meet it: where it sits, what it shows, how
// other windows find it, and what it survives.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <tuple>

#include "framework/props_fixture.h"
#include "statbar.h"
#include "statbar_helpers.h"
#include "support.h"
#include "xvtcm.h"

namespace {

// Grabbed pixels are 24-bit RGB numbers, so the greys are given in that form; the drawing calls
// take COLOR_ values instead.
constexpr uint32_t RGB_LT_GRAY = 0xC0C0C0, RGB_DK_GRAY = 0x404040;

std::vector<WINDOW> children_of(WINDOW parent) {
    std::vector<WINDOW> out;
    for (const XVT_TEST_WINDOW& t : xvt_test_windows())
        if (t.parent == parent) out.push_back(t.win);
    return out;
}

std::string title_of(WINDOW w) {
    // Fifty characters more than a title may have, so a title stored too long would show up in the
    // comparison instead of being cut by this buffer. A window with no bar gives a marker text,
    // which sets it apart from an empty title.
    char buf[STATBAR_TEXT_MAX + 50];
    return statbar_get_title(w, buf, sizeof buf) ? buf : "<none>";
}

// Bottom and right are exclusive, and an area with no pixels counts as equal, so the callers pass
// areas inside both images.
bool same_pixels(const XVT_TEST_IMAGE& a, const XVT_TEST_IMAGE& b, const RCT& area) {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// Pixels of the area that are not the background: where text went.
RCT ink(const XVT_TEST_IMAGE& img, const RCT& area, uint32_t background) {
    // The box starts inside out, so the first inked pixel sets all four sides. A lone pixel at x
    // 10, y 5 gives {5, 10, 6, 11}, as bottom and right are exclusive.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (img.at(x, y) != background) {
                top = std::min(top, y);
                left = std::min(left, x);
                bottom = std::max(bottom, y + 1);
                right = std::max(right, x + 1);
            }
    // right is still -1 only when nothing was inked; any find makes it at least 1, so callers can
    // test right against 0.
    if (right < 0) return RCT{0, 0, 0, 0};
    return RCT{i16(top), i16(left), i16(bottom), i16(right)};
}

// How text looks in a font when drawn at a place: a window of the bar's size
// cleared to the fill colour, the texts drawn into it.
struct Reference {
    WINDOW win;
    int16_t ascent = 0, descent = 0;
    Reference(int16_t width, int16_t height, FONT font) {
        // The font goes in before the metrics are read, because ascent and descent are those of
        // the window's current font.
        win = make_window(width, height, passive);
        WIN_SET_FONT(win, &font, false);
        WIN_GET_FONT_METRICS(win, nullptr, &ascent, &descent);
    }
    int16_t width(const char* text) { return WIN_GET_TEXT_WIDTH(win, text, -1); }
    // Centres the text's height on the row: with height 28, ascent 10 and descent 3 it is 14 + 7 /
    // 2 = 17. Both halves truncate on their own.
    int16_t baseline(int16_t height) { return i16(height / 2 + (ascent - descent) / 2); }
    // Each entry is x, baseline y and text. Clearing comes first, as it would wipe text drawn
    // before it, so one Reference can draw several pictures in turn.
    XVT_TEST_IMAGE draw(COLOR fill, COLOR text_color, std::vector<std::tuple<int16_t, int16_t, std::string>> texts) {
        CLEAR_WINDOW(win, fill);
        WIN_SET_FORE_COLOR(win, text_color);
        for (auto& [x, y, s] : texts) WIN_DRAW_TEXT(win, x, y, s.c_str(), -1);
        return xvt_test_grab(win);
    }
};

// The font a bar has when no FONTSIZE is given or the value cannot be read.
const FONT SYSTEM_10 = {FF_SYSTEM, FS_NORMAL, 10};

class StatbarTest : public ToolkitTest {
protected:
    // The base set-up runs first, since the host window is made in the toolkit it prepares. A bar
    // 28 high at the foot of this 640 x 480 host covers rows 452 to 479.
    void SetUp() override {
        ToolkitTest::SetUp();
        host = make_window(640, 480, passive);
        ASSERT_NE(host, 0);
    }
    WINDOW host = 0;
};

TEST_F(StatbarTest, AutosizeMovesItToTheBottomOfTheResizedParent) {
    Said said(control_debug_lines);
    WINDOW bar = make_bar(host, {"Ready", "DEBUG"});
    ASSERT_NE(bar, 0);
    // Two levels below the host, the furthest from which a bar is found, as a button on a toolbar
    // would be.
    WINDOW button = make_child(make_child(host));
    xvt_test_resize_client(host, 500, 300);
    // Called on the button; statbar_autosize finds the bar itself and fits it to the bar's parent,
    // so 300 - 28 = 272 becomes its top.
    statbar_autosize(button);
    xvt_test_process_events();
    EXPECT_TRUE(same_rect(shown(bar).client, RCT{272, 0, 300, 500})) << to_string(shown(bar).client);
    XVT_TEST_IMAGE img = xvt_test_grab(bar);
    ASSERT_EQ(img.width, 500);
    EXPECT_EQ(img.at(499, 14), RGB_DK_GRAY) << "the frame follows the new width";
    EXPECT_EQ(img.at(497, 14), RGB_WHITE);
    auto dbg = messages(MSG_DBG);
    EXPECT_NE(std::find(dbg.begin(), dbg.end(), "statbar_autosize autosized statbar to parent: 500x28"), dbg.end());
}

TEST_F(StatbarTest, TwoFieldsShowOverTheChiselledFrame) {
    struct Case {
        std::vector<std::string> strings;
        uint32_t fill;
    };
    // A fill unlike the frame's greys shows every frame line.
    const std::vector<Case> cases = {{{""}, RGB_LT_GRAY}, {{"", "FILL_COLOR=YELLOW"}, 0xFFFF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings.back());
        WINDOW bar = make_bar(host, c.strings);
        ASSERT_NE(bar, 0);
        ASSERT_STREQ(statbar_set_title(host, "Ready\tPage 3"), "Ready\tPage 3");
        XVT_TEST_IMAGE img = xvt_test_grab(bar);
        ASSERT_EQ(img.width, 640);
        ASSERT_EQ(img.height, 28);

        Reference ref(640, 28, SYSTEM_10);
        // Eight pixels stand on each side of the right text: were it 40 wide, the separator would
        // be at 584, the text from 592 to 631 and eight more to the edge.
        const int sep = 640 - (ref.width("Page 3") + 16);
        const int16_t y = ref.baseline(28);
        // Light from the top left: white, light grey, dark grey inwards on
        // top and left, the same outwards on the bottom and right.
        const std::pair<int, uint32_t> rows[] = {{0, RGB_WHITE},  {1, RGB_LT_GRAY},  {2, RGB_DK_GRAY},
                                                 {25, RGB_WHITE}, {26, RGB_LT_GRAY}, {27, RGB_DK_GRAY}};
        for (auto [row, rgb] : rows)
            for (int x = 3; x < 637; ++x) {
                // The separator's two lines run through some of the frame rows, so their columns
                // are checked on their own below.
                if (x == sep || x == sep + 3) continue;
                ASSERT_EQ(img.at(x, row), rgb) << x << "," << row;
            }
        const std::pair<int, uint32_t> columns[] = {{0, RGB_WHITE},   {1, RGB_LT_GRAY},   {2, RGB_DK_GRAY},
                                                    {637, RGB_WHITE}, {638, RGB_LT_GRAY}, {639, RGB_DK_GRAY}};
        for (auto [column, rgb] : columns)
            for (int row = 3; row < 25; ++row) ASSERT_EQ(img.at(column, row), rgb) << column << "," << row;
        // The separator: a white line down to the bottom frame, its shadow
        // three pixels right running through it.
        for (int row = 0; row < 25; ++row) ASSERT_EQ(img.at(sep, row), RGB_WHITE) << row;
        for (int row = 3; row < 28; ++row) ASSERT_EQ(img.at(sep + 3, row), RGB_DK_GRAY) << row;
        struct Pixel {
            int x, y;
            uint32_t rgb;
        };
        // Where lines cross, one must win: the left columns keep their white at 0,27 and the right
        // ones their dark grey at 639,0. The white separator line stops before the bottom frame,
        // so sep,26 is light grey, and between the separator's two lines the fill shows.
        const Pixel pixels[] = {{0, 0, RGB_WHITE},      {0, 27, RGB_WHITE},        {639, 0, RGB_DK_GRAY},
                                {639, 27, RGB_DK_GRAY}, {2, 2, RGB_DK_GRAY},       {637, 2, RGB_WHITE},
                                {sep, 26, RGB_LT_GRAY}, {sep + 3, 2, RGB_DK_GRAY}, {sep + 1, 14, c.fill},
                                {sep + 2, 14, c.fill},  {sep - 1, 14, c.fill},     {300, 14, c.fill}};
        for (const Pixel& p : pixels) EXPECT_EQ(img.at(p.x, p.y), p.rgb) << p.x << "," << p.y;

        // Ready at 8, Page 3 eight pixels after the separator, both on the
        // middle baseline, pixel for pixel.
        XVT_TEST_IMAGE want = ref.draw(c.fill, COLOR_BLACK, {{8, y, "Ready"}, {sep + 8, y, "Page 3"}});
        // The fields leave out the frame's three lines on every side and the separator from sep to
        // sep + 3, which the reference picture does not have.
        const RCT left_field{3, 3, 25, i16(sep)};
        const RCT right_field{3, i16(sep + 4), 25, 637};
        // Without ink in each field, two blank pictures would agree and the comparison would prove
        // nothing.
        EXPECT_NE(ink(img, left_field, c.fill).right, 0);
        EXPECT_NE(ink(img, right_field, c.fill).right, 0);
        EXPECT_TRUE(same_pixels(img, want, left_field));
        EXPECT_TRUE(same_pixels(img, want, right_field));

        INVALIDATE_RECT(bar, nullptr);
        XVT_TEST_IMAGE again = xvt_test_grab(bar);
        EXPECT_TRUE(same_pixels(img, again, RCT{0, 0, 28, 640})) << "every redraw shows both fields";
        EXPECT_EQ(title_of(bar), "Ready\tPage 3");
        // Both rows use the same host, and the first bar registered answers for it, so this one
        // must go before the next is made.
        CLOSE_WINDOW(bar);
    }
    EXPECT_TRUE(xvt_test_messages().empty());
}

TEST_F(StatbarTest, ASecondTabStaysInTheRightFieldAndIsReportedAtEveryDrawing) {
    Said said({"Error: "});
    WINDOW bar = make_bar(host, {"A\tB\tC"});
    // make_bar has already drawn the bar once, so this redraw brings the second report; the grab
    // lets it happen before the messages are read.
    INVALIDATE_RECT(bar, nullptr);
    XVT_TEST_IMAGE img = xvt_test_grab(bar);
    const std::string sorry = "Sorry, statbar only supports two fields right now.";
    EXPECT_EQ(messages(MSG_ERROR), (std::vector<std::string>{sorry, sorry}));

    Reference ref(640, 28, SYSTEM_10);
    // Only the first tab divides: the right field is measured and drawn as B, tab, C in one piece.
    const int16_t sep = i16(640 - (ref.width("B\tC") + 16));
    EXPECT_EQ(img.at(sep, 14), RGB_WHITE);
    EXPECT_EQ(img.at(sep + 3, 14), RGB_DK_GRAY);
    XVT_TEST_IMAGE want =
        ref.draw(COLOR_LT_GRAY, COLOR_BLACK, {{8, ref.baseline(28), "A"}, {sep + 8, ref.baseline(28), "B\tC"}});
    EXPECT_TRUE(same_pixels(img, want, RCT{3, i16(sep + 4), 25, 637}));
    EXPECT_TRUE(same_pixels(img, want, RCT{3, 3, 25, i16(sep)}));
}

TEST_F(StatbarTest, PlainLookIsFlatWithOneBlackLineAndExplicitColoursWin) {
    struct Case {
        std::vector<std::string> strings;
        uint32_t fill;
        COLOR text;
    };
    // A colour can be given by name or as three numbers, and either replaces what PLAIN would
    // choose.
    const std::vector<Case> cases = {
        {{"Ready\tPage 3", "PLAIN"}, RGB_WHITE, COLOR_BLACK},
        {{"Ready\tPage 3", "PLAIN", "FILL_COLOR=red", "TEXT_COLOR=0,0,255"}, RGB_RED, COLOR_BLUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings.back());
        WINDOW bar = make_bar(host, c.strings);
        XVT_TEST_IMAGE img = xvt_test_grab(bar);
        for (int x : {0, 1, 2, 300, 637, 638, 639}) EXPECT_EQ(img.at(x, 0), RGB_BLACK) << x;
        Reference ref(640, 28, SYSTEM_10);
        const int16_t sep = i16(640 - (ref.width("Page 3") + 16));
        const int16_t y = ref.baseline(28);
        XVT_TEST_IMAGE want = ref.draw(c.fill, c.text, {{8, y, "Ready"}, {sep + 8, y, "Page 3"}});
        // Below the top line nothing but the fill and the two texts: no
        // frame, no separator.
        EXPECT_TRUE(same_pixels(img, want, RCT{1, 0, 28, 640}));
        // On the white fill only the dark shadow column could betray a separator; the red fill
        // would show the white line too.
        EXPECT_EQ(img.at(sep, 14), c.fill);
        EXPECT_EQ(img.at(sep + 3, 14), c.fill);
        EXPECT_EQ(img.at(0, 27), c.fill);
        CLOSE_WINDOW(bar);
    }
}

TEST_F(StatbarTest, NullOrEmptyTextShowsTheDefaultText) {
    struct Case {
        std::vector<std::string> strings;
        const char* set_default;  // through statbar_set_default_text, when not null
        std::string expected;
    };
    // A quoted default ends at its closing quote, so it may hold a comma and what follows is
    // dropped. A text set later replaces the option's, and setting an empty one leaves nothing to
    // fall back on.
    const std::vector<Case> cases = {
        {{"Ready"}, nullptr, ""},
        {{"Ready", "DEFAULT_TEXT=\"Waiting, please\" later"}, nullptr, "Waiting, please"},
        {{"Ready", "DEFAULT_TEXT=Idle"}, nullptr, "Idle"},
        {{"Ready", "DEFAULT_TEXT=Idle"}, "Busy\tnow", "Busy\tnow"},
        {{"Ready", "DEFAULT_TEXT=Idle"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings.back());
        WINDOW bar = make_bar(host, c.strings);
        if (c.set_default) {
            // Two char pointers compare by address here: the call hands back the pointer it was
            // given.
            EXPECT_EQ(statbar_set_default_text(host, c.set_default), c.set_default);
        }
        for (const char* text : {static_cast<const char*>(nullptr), ""}) {
            statbar_set_title(bar, "something else");
            const char* now = statbar_set_title(bar, text);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(std::string(now), c.expected);
            EXPECT_EQ(title_of(bar), c.expected);
        }
        CLOSE_WINDOW(bar);
    }

    // What shows is the default text, not the old one.
    WINDOW bar = make_bar(host, {"Ready", "DEFAULT_TEXT=Idle"});
    statbar_set_title(bar, nullptr);
    XVT_TEST_IMAGE img = xvt_test_grab(bar);
    Reference ref(640, 28, SYSTEM_10);
    XVT_TEST_IMAGE want = ref.draw(COLOR_LT_GRAY, COLOR_BLACK, {{8, ref.baseline(28), "Idle"}});
    EXPECT_TRUE(same_pixels(img, want, RCT{3, 3, 25, 637}));

    // The null argument comes back as the result, which looks the same as a refusal; the next line
    // shows that the default was emptied all the same.
    EXPECT_EQ(statbar_set_default_text(bar, nullptr), nullptr);
    EXPECT_EQ(std::string(statbar_set_title(bar, "")), "") << "null empties the default text";
}

TEST_F(StatbarTest, RedrawsOnlyWhenWhatItShowsChanges) {
    Said trail(control_debug_lines);
    WINDOW bar = make_bar(host, {"Ready", "DEBUG"});
    WINDOW toolbar = make_child(host);
    WINDOW button = make_child(toolbar);
    xvt_test_clear_messages();
    auto paint_over = [&] {
        // A redraw still owed would cover the red later and look like one caused by the call under
        // test.
        xvt_test_process_events();  // owed redraws first
        CLEAR_WINDOW(bar, COLOR_RED);
    };
    // The grab lets an owed redraw run, and any redraw replaces the red at this pixel, whichever
    // text is shown.
    auto redrawn = [&] { return xvt_test_grab(bar).at(300, 14) != RGB_RED; };

    paint_over();
    EXPECT_STREQ(statbar_set_title(button, "Ready"), "Ready");
    EXPECT_FALSE(redrawn()) << "the same text";
    statbar_set_title(button, "Printing");
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(title_of(bar), "Printing");

    paint_over();
    const FONT same_font = SYSTEM_10;
    // The null title resolves to the default before it is compared with the shown text, so equal
    // texts owe no redraw.
    statbar_set_default_text(button, "Printing");
    statbar_set_title(button, nullptr);
    EXPECT_FALSE(redrawn()) << "a default text equal to the shown one";
    EXPECT_EQ(statbar_set_font(button, &same_font), &same_font);
    EXPECT_TRUE(redrawn()) << "setting the font always redraws";

    // Over-long texts are kept to their first 100 characters; repeating one
    // changes nothing.
    const std::string longer(150, 'x');
    statbar_set_title(button, longer.c_str());
    EXPECT_EQ(title_of(bar), std::string(100, 'x'));
    paint_over();
    // The 150 characters are longer than the stored 100, so the comparison has to be with the cut
    // text, or each repeat would redraw.
    statbar_set_title(button, longer.c_str());
    EXPECT_FALSE(redrawn());

    auto dbg = messages(MSG_DBG);
    // The second 'Printing' line comes from the null title, logged as the default text it turned
    // into.
    const std::vector<std::string> said = {"statbar_set_title called with: 'Ready'",
                                           "statbar_set_title called with: 'Printing'",
                                           "statbar_set_title called with: 'Printing'"};
    for (const std::string& s : said) EXPECT_NE(std::find(dbg.begin(), dbg.end(), s), dbg.end()) << s;
    EXPECT_EQ(std::count(dbg.begin(), dbg.end(), "statbar_set_title called with: 'Printing'"), 2)
        << "a line whether or not the text changed";
}

TEST_F(StatbarTest, FoundFromItselfItsParentAChildAndAGrandchild) {
    WINDOW bar = make_bar(host, {"Ready"});
    WINDOW toolbar = make_child(host);
    WINDOW button = make_child(toolbar);
    WINDOW deeper = make_child(button);
    WINDOW elsewhere = make_window(100, 100, passive);
    ASSERT_NE(bar, 0);
    struct Case {
        const char* what;
        WINDOW from;
        WINDOW found;
    };
    // The search reaches the window itself and bars on it, on its parent and on its grandparent;
    // deeper is one step too far.
    const Case cases[] = {
        {"itself", bar, bar},        {"its parent", host, bar},
        {"a child", toolbar, bar},   {"a grandchild", button, bar},
        {"further down", deeper, 0}, {"another window", elsewhere, 0},
        {"no window", 0, 0},         {"the screen", GET_VALUE(0, ATTR_SCREEN_WINDOW), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(statbar_find(c.from), c.found) << c.what;

    statbar_set_title(button, "From the button");
    EXPECT_EQ(title_of(host), "From the button");

    // Two bars on one window: the first registered answers. A bar on the
    // toolbar answers for the toolbar and its buttons.
    WINDOW second = make_bar(host, {"Second"});
    ASSERT_NE(second, 0);
    EXPECT_EQ(statbar_find(host), bar);
    EXPECT_EQ(statbar_find(second), second) << "a bar is always found from itself";
    // The button now has a bar on its parent and two on its grandparent; the nearer one answers,
    // whatever the order of registration.
    WINDOW inner = make_bar(toolbar, {"Inner"});
    EXPECT_EQ(statbar_find(button), inner);
    EXPECT_EQ(statbar_find(toolbar), inner);
}

TEST_F(StatbarTest, WithoutAStatusBarEveryOperationDoesNothing) {
    WINDOW lonely = make_window(100, 100, passive);
    char buf[20] = "untouched";
    FONT font = SYSTEM_10;
    // A window without a bar, the null handle and a number that is no window must all be treated
    // alike.
    for (WINDOW w : {lonely, WINDOW{0}, WINDOW{99999}}) {
        EXPECT_EQ(statbar_set_title(w, "x"), nullptr);
        EXPECT_EQ(statbar_get_title(w, buf, sizeof buf), nullptr);
        EXPECT_STREQ(buf, "untouched");
        EXPECT_EQ(statbar_set_default_text(w, "x"), nullptr);
        EXPECT_EQ(statbar_set_font(w, &font), nullptr);
        EXPECT_EQ(statbar_get_font(w, &font), nullptr);
        statbar_autosize(w);
    }
    EXPECT_TRUE(xvt_test_messages().empty());
}

TEST_F(StatbarTest, ADestroyedBarIsNeverFoundAgain) {
    WINDOW first = make_bar(host, {"First"});
    WINDOW second = make_bar(host, {"Second"});
    WINDOW third = make_bar(host, {"Third"});
    WINDOW toolbar = make_child(host);
    // Closing the first of three shows that the gap closes without changing the order: the second
    // answers next, then the third.
    CLOSE_WINDOW(first);
    EXPECT_EQ(statbar_find(first), 0);
    EXPECT_EQ(statbar_find(host), second) << "the others keep their order";
    EXPECT_EQ(statbar_find(toolbar), second);
    CLOSE_WINDOW(second);
    EXPECT_EQ(statbar_find(toolbar), third);
    CLOSE_WINDOW(third);
    EXPECT_EQ(statbar_find(host), 0);
    EXPECT_EQ(statbar_set_title(toolbar, "x"), nullptr);

    // Closing the parent takes its bar's registration with it.
    WINDOW other = make_window(200, 100, passive);
    WINDOW bar = make_bar(other, {"Ready"});
    ASSERT_NE(bar, 0);
    // Only the parent is closed; the bar goes with it, and its old handle must not find a table
    // entry.
    CLOSE_WINDOW(other);
    EXPECT_EQ(statbar_find(bar), 0);
    EXPECT_EQ(statbar_find(other), 0);
}

TEST_F(StatbarTest, TheTableRefusesBarsBeyondItsRoomWithoutHarm) {
    std::vector<WINDOW> parents, bars;
    // One parent more than the table has room for, so the last one is still without a bar when the
    // table is full.
    for (int i = 0; i <= STATBAR_REGISTRY_SIZE; ++i) parents.push_back(make_child(host));
    for (int i = 0; i < STATBAR_REGISTRY_SIZE; ++i) {
        bars.push_back(make_bar(parents[i], {"Bar " + std::to_string(i)}));
        ASSERT_NE(bars.back(), 0) << i;
    }
    const WINDOW last_parent = parents.back();
    const size_t windows_before = xvt_test_windows().size();
    EXPECT_EQ(make_bar(last_parent, {"One too many"}), 0);
    EXPECT_EQ(xvt_test_windows().size(), windows_before) << "no window is left behind";
    EXPECT_TRUE(children_of(last_parent).empty());
    EXPECT_EQ(statbar_find(last_parent), 0);
    EXPECT_TRUE(xvt_test_messages().empty());
    for (int i = 0; i < STATBAR_REGISTRY_SIZE; ++i) {
        EXPECT_EQ(statbar_find(parents[i]), bars[i]) << i;
        EXPECT_EQ(title_of(parents[i]), "Bar " + std::to_string(i));
    }

    // A closed bar makes room.
    CLOSE_WINDOW(bars[7]);
    WINDOW late = make_bar(last_parent, {"Late"});
    ASSERT_NE(late, 0);
    EXPECT_EQ(statbar_find(last_parent), late);
    EXPECT_EQ(statbar_find(parents[7]), 0);
    EXPECT_EQ(make_bar(parents[7], {"Full again"}), 0);
}

TEST_F(StatbarTest, OddPropListsNeverCrashOrOverrun) {
    Said said({"Error: "});
    const std::string t300(300, 'T'), d150(150, 'd'), q200(200, 'q');
    const std::string no_props = "Could not get properties for statbar!";
    struct Case {
        const char* what;
        std::vector<std::string> strings;
        int16_t count;  // -100: the strings' own count
        std::string title, default_text;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"no strings, no list", {}, -100, "", "", true},
        {"no strings", {"Ready"}, 0, "", "", true},
        {"a negative count", {"Ready", "DEBUG"}, -3, "", "", true},
        {"title only", {"Ready"}, -100, "Ready", "", false},
        {"an empty title", {""}, -100, "", "", false},
        {"a long title", {t300}, -100, t300.substr(0, 100), "", false},
        {"a long default text", {"t", "DEFAULT_TEXT=" + d150}, -100, "t", d150.substr(0, 100), false},
        {"an unterminated quote", {"t", "DEFAULT_TEXT=\"open quote"}, -100, "t", "open quote", false},
        {"a long unterminated quote", {"t", "DEFAULT_TEXT=\"" + q200}, -100, "t", q200.substr(0, 100), false},
        {"a bare default text", {"t", "DEFAULT_TEXT"}, -100, "t", "", false},
        {"unreadable values",
         {"t", "HEIGHT=", "POS=", "SIZE=x", "FONTSIZE=big", "FILL_COLOR=nope", "TEXT_COLOR=1,2", "LEFT_OFFSET"},
         -100,
         "t",
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xvt_test_clear_messages();
        Props props(c.strings);
        // A count of 0 or -3 is passed on beside a list that does hold strings, to show that the
        // count alone decides: the title Ready is not read.
        int16_t count = c.count == -100 ? props.count() : c.count;
        // Made directly, since make_bar takes the count and list from the strings and could not
        // pass a wrong count or a null list.
        WINDOW bar =
            statbar_create(1, 0, 0, 0, 0, count, c.strings.empty() ? nullptr : props.list(), host, 0, 0, nullptr);
        xvt_test_process_events();
        ASSERT_NE(bar, 0);
        // POS= and SIZE=x cannot be read and place nothing, so even that bar sits at the foot of
        // the host like one without options.
        EXPECT_TRUE(same_rect(shown(bar).client, RCT{452, 0, 480, 640})) << to_string(shown(bar).client);
        EXPECT_EQ(title_of(bar), c.title);
        EXPECT_EQ(messages(MSG_ERROR), c.reported ? std::vector<std::string>{no_props} : std::vector<std::string>{});
        FONT f{};
        ASSERT_TRUE(statbar_get_font(bar, &f));
        EXPECT_EQ(f.family, FF_SYSTEM);
        EXPECT_EQ(f.size, 10);
        XVT_TEST_IMAGE img = xvt_test_grab(bar);
        EXPECT_EQ(img.at(100, 1), RGB_LT_GRAY) << "the usual look";
        EXPECT_EQ(img.at(100, 2), RGB_DK_GRAY);
        EXPECT_EQ(img.at(639, 14), RGB_DK_GRAY);
        statbar_set_title(bar, nullptr);
        EXPECT_EQ(title_of(bar), c.default_text);
        CLOSE_WINDOW(bar);
    }
}

TEST_F(StatbarTest, CopiesOutAreBoundedByTheCallersBuffer) {
    WINDOW bar = make_bar(host, {"Ready\tPage 3"});
    struct Case {
        int16_t size;
        const char* expected;  // null: refused
    };
    // Ready, tab, Page 3 is 12 characters: 13 bytes hold it with its terminator, 4 hold three
    // characters and 1 only the terminator.
    const Case cases[] = {{-1, nullptr}, {0, nullptr},          {1, ""},
                          {4, "Rea"},    {13, "Ready\tPage 3"}, {40, "Ready\tPage 3"}};
    for (const Case& c : cases) {
        char buf[48];
        // The fill shows both a refused call that wrote and a copy that ran past its size.
        std::memset(buf, '#', sizeof buf);
        char* got = statbar_get_title(host, buf, c.size);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr) << c.size;
            EXPECT_EQ(buf[0], '#') << c.size;
            continue;
        }
        ASSERT_EQ(got, buf) << c.size;
        EXPECT_STREQ(buf, c.expected) << c.size;
        for (size_t i = static_cast<size_t>(c.size); i < sizeof buf; ++i)
            ASSERT_EQ(buf[i], '#') << "written past " << c.size << " bytes";
    }
    EXPECT_EQ(statbar_get_title(bar, nullptr, 10), nullptr);
    EXPECT_EQ(statbar_get_font(bar, nullptr), nullptr);
    EXPECT_EQ(statbar_set_font(bar, nullptr), nullptr);
}

TEST_F(StatbarTest, FontComesFromFontsizeAndCanBeChanged) {
    struct Case {
        std::vector<std::string> strings;
        FONT expected;
    };
    // FONTSIZE changes the family too: 14 gives Helvetica, while no option leaves the system font.
    const std::vector<Case> cases = {
        {{"Ready"}, {FF_SYSTEM, FS_NORMAL, 10}},
        {{"Ready", "FONTSIZE=14"}, {FF_HELVETICA, FS_NORMAL, 14}},
    };
    for (const Case& c : cases) {
        WINDOW bar = make_bar(host, c.strings);
        FONT f{};
        ASSERT_EQ(statbar_get_font(host, &f), &f);
        EXPECT_EQ(f.family, c.expected.family);
        EXPECT_EQ(f.style, c.expected.style);
        EXPECT_EQ(f.size, c.expected.size);
        Reference ref(640, 28, c.expected);
        XVT_TEST_IMAGE want = ref.draw(COLOR_LT_GRAY, COLOR_BLACK, {{8, ref.baseline(28), "Ready"}});
        EXPECT_TRUE(same_pixels(xvt_test_grab(bar), want, RCT{3, 3, 25, 637})) << c.strings.back();
        CLOSE_WINDOW(bar);
    }

    WINDOW bar = make_bar(host, {"Ready"});
    const FONT big = {FF_TIMES, FS_BOLD, 16};
    EXPECT_EQ(statbar_set_font(bar, &big), &big);
    FONT f{};
    statbar_get_font(bar, &f);
    EXPECT_EQ(f.family, FF_TIMES);
    EXPECT_EQ(f.style, FS_BOLD);
    EXPECT_EQ(f.size, 16);
    Reference ref(640, 28, big);
    XVT_TEST_IMAGE want = ref.draw(COLOR_LT_GRAY, COLOR_BLACK, {{8, ref.baseline(28), "Ready"}});
    EXPECT_TRUE(same_pixels(xvt_test_grab(bar), want, RCT{3, 3, 25, 637}));
}

TEST_F(StatbarTest, DebugLinesTellHowItWasMadeAndDrawn) {
    Said said(control_debug_lines);
    WINDOW bar = make_bar(host, {"Ready\tPage 3", "DEBUG"});
    // POS and SIZE make this the design-sized kind, though the design rectangle passed by make_bar
    // is all zeros.
    WINDOW designed = make_bar(host, {"Fixed", "DEBUG", "POS=0,0", "SIZE=200x20", "FONTSIZE=12"});
    Reference ref(640, 28, SYSTEM_10);
    const int w = ref.width("Page 3") + 16;
    const std::vector<std::string> expected = {
        "Autosized statbar " + std::to_string(bar) + " created using 10-point font:\n\t'Ready\tPage 3'",
        "Design-sized statbar " + std::to_string(designed) + " created using 12-point font:\n\t'Fixed'",
        "statbar_draw found right field 'Page 3' to be " + std::to_string(w) + " pixels wide.",
        "statbar_draw placed text 'Ready' at 8," + std::to_string(ref.baseline(28)) + ".",
    };
    auto dbg = messages(MSG_DBG);
    for (const std::string& s : expected) EXPECT_NE(std::find(dbg.begin(), dbg.end(), s), dbg.end()) << s;

    xvt_test_clear_messages();
    make_bar(host, {"Quiet"});
    EXPECT_TRUE(messages(MSG_DBG).empty()) << "no debug lines without DEBUG";
}

TEST_F(StatbarTest, AHandlerWithoutAControlRecordReportsAndDrawsNothing) {
    Said said({"Error: "});
    WINDOW plain = make_window(100, 40, passive);
    CLEAR_WINDOW(plain, COLOR_RED);
    EVENT ev{};
    ev.type = E_SIZE;
    // Called directly, since this window was made with another handler and never got a control
    // record. The error is reported and the event dropped with 0, leaving the red untouched.
    EXPECT_EQ(statbar_eh(plain, &ev), 0);
    EXPECT_EQ(messages(MSG_ERROR), std::vector<std::string>{"Unable to get model for statbar"});
    EXPECT_EQ(xvt_test_grab(plain).at(50, 20), RGB_RED);
}

// A control of another kind for the test below: it has a record, but one whose model does not fit
// a status bar. Enter and leave pair up around the use of the model.
int32_t other_control_eh(WINDOW win, EVENT* ep) {
    XVTCM_eh_enter(win, ep);
    XVTCM_get_model(win, 4);  // a much smaller model than a status bar's
    XVTCM_eh_leave(win, ep);
    return 0;
}

TEST_F(StatbarTest, DrawingAWindowThatIsNoStatusBarEndsTheProgram) {
    // The window has no control record at all here; in the second call it has one whose model
    // belongs to another control. Both must end with the same message, each in a child process of
    // its own.
    EXPECT_EXIT(
        {
            WINDOW plain = make_window(100, 40, passive);
            statbar_draw(plain);
        },
        ::testing::ExitedWithCode(1), "Could not get model for statbar!");
    EXPECT_EXIT(
        {
            WINDOW other = XVTCM_create(5, 0, 0, 50, 20, 0, nullptr, host, 0, 0, nullptr, other_control_eh, nullptr);
            statbar_draw(other);
        },
        ::testing::ExitedWithCode(1), "Could not get model for statbar!");
}

}  // namespace

// The toolbar control: placement, item layout, notices and operations.
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "framework/props_fixture.h"
#include "pinned_toolbars.h"
#include "toglbutn.h"
#include "toolbar.h"

namespace {

// What a toolbar's parent heard, copied out of the notices.
struct Heard {
    int32_t id;
    TOOLBAR_NOTICE notice;
};
// This outlives a single test, so SetUp empties it. A loop that expects one notice per step clears
// it again before each step and can then read heard[0].
std::vector<Heard> heard;

// Stands in for the program that owns the toolbar, whose notices arrive here as E_USER events with
// the notice behind the pointer. Other events, and an E_USER without a pointer, leave no record,
// so creating or sizing windows does not disturb the counts.
int32_t parent_eh(WINDOW, EVENT* ep) {
    if (ep->type == E_USER && ep->v.user.ptr)
        heard.push_back({ep->v.user.id, *static_cast<const TOOLBAR_NOTICE*>(ep->v.user.ptr)});
    return 0;
}

class ToolbarTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        heard.clear();
        parent = make_window(640, 200, parent_eh);
    }
    WINDOW build(const std::vector<std::string>& strings, int16_t id = 410) {
        // The new Props must be in place before its count and list are read on the next line.
        // Assigning it frees the strings of an earlier build in the same test; the member keeps
        // the latest ones alive until the next build or the end of the fixture.
        defs = std::make_unique<Props>(strings);
        // The four zeros ask for no particular rectangle, so place and size come from the strings
        // or, failing those, from the defaults.
        return toolbar_create(id, 0, 0, 0, 0, defs->count(), defs->list(), parent, 0, 0, "");
    }
    // A click takes both a press and a release. The point is counted from the item's own corner,
    // so the same one serves wherever the item stands in the toolbar.
    static void click(WINDOW w) {
        xvt_test_mouse(w, E_MOUSE_DOWN, PNT{5, 5});
        xvt_test_mouse(w, E_MOUSE_UP, PNT{5, 5});
    }
    WINDOW parent = 0;
    std::unique_ptr<Props> defs;
};

TEST_F(ToolbarTest, DocumentToolbarLaysOutItsWorkedExample) {
    WINDOW bar = build(kDocumentToolbar);
    ASSERT_NE(bar, 0);
    EXPECT_EQ(GET_WINDOW_TYPE(bar), W_NO_BORDER) << "a borderless child of its window";
    // An RCT lists top, left, bottom, right: this one is 28 high and 2000 wide.
    EXPECT_TRUE(same_rect(outer(bar), RCT{0, 0, 28, 2000})) << to_string(outer(bar));
    // The positions add up along the bar. Items start at 4, and a gap of 12 puts the first picture
    // at 16; it is 22 wide and ends at 38. Another 12 puts the second at 50, ending at 72, and 12
    // more gives the 84 where the sizes list begins. Across the bar, 3 above and 3 below leave 22
    // of the 28.
    EXPECT_TRUE(same_rect(outer(toolbar_get_ctl_window(bar, 112)), RCT{3, 16, 25, 38}));
    EXPECT_TRUE(same_rect(outer(toolbar_get_ctl_window(bar, 111)), RCT{3, 50, 25, 72}));
    for (int16_t id : {111, 112}) {
        // 16 x 16 pictures sit unstretched in the middle of a 22 x 22 face.
        XVT_TEST_IMAGE face = xvt_test_grab(toolbar_get_ctl_window(bar, id));
        // An item's id plus 100 is its picture's id here, so item 112 is compared with bitmap 212.
        XVT_TEST_IMAGE bmp = xvt_test_bitmap(i16(id + 100));
        ASSERT_EQ(bmp.width, 16);
        // Counting the differing pixels gives one failure message for a button instead of up to
        // 256.
        int mismatches = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) mismatches += face.at(2 + x, 2 + y) != bmp.at(x, y);
        EXPECT_EQ(mismatches, 0) << id;
    }
    // Text lengths are worked out from the current font's character width, so the expectations
    // hold whatever font is in use.
    int16_t cw = XVTCM_get_font_metrics().char_width;
    WINDOW sizes = toolbar_get_ctl_window(bar, 113), families = toolbar_get_ctl_window(bar, 114);
    RCT s = outer(sizes), f = outer(families);
    EXPECT_EQ(s.left, 84);
    // The longest size has two characters; the 30 is what a list button adds to its longest entry.
    EXPECT_EQ(s.right - s.left, 2 * cw + 30);
    EXPECT_EQ(f.left, s.right + 12);
    EXPECT_EQ(f.right - f.left, 9 * cw + 30) << "as long as Helvetica";
    // Both lists are created with their first entry selected and in a bold font, and their outer
    // rectangle covers the field alone, not the list that drops from it.
    for (WINDOW list : {sizes, families}) {
        EXPECT_EQ(outer(list).top, 3);
        EXPECT_EQ(outer(list).bottom - outer(list).top, 22) << "the selection field's height";
        EXPECT_EQ(WIN_LIST_GET_SEL_INDEX(list), 0);
        EXPECT_NE(xvt_test_control_font(list).find(",bold"), std::string::npos);
    }
    EXPECT_EQ(xvt_test_list_entries(sizes), (std::vector<std::string>{"10", "12", "14", "16", "18", "20", "22", "24"}));
    EXPECT_EQ(xvt_test_list_entries(families), (std::vector<std::string>{"Helvetica", "Times", "Courier"}));
    EXPECT_TRUE(errors().empty());
}

// Each of the two lists in this toolbar holds one font. The font must be released on both ways
// out: deleting the items while the toolbar stays, and closing the parent with everything in it.
TEST_F(ToolbarTest, ListFontsGoWithTheirLists) {
    WINDOW bar = build(kDocumentToolbar);
    EXPECT_EQ(xvt_test_live_fonts(), 2);
    toolbar_del_controls(bar);
    EXPECT_EQ(xvt_test_live_fonts(), 0);
    // The first toolbar still exists, though empty, so the second gets an id of its own. Its
    // handle is not needed because closing the parent takes it down.
    build(kDocumentToolbar, 411);
    EXPECT_EQ(xvt_test_live_fonts(), 2);
    CLOSE_WINDOW(parent);
    EXPECT_EQ(xvt_test_live_fonts(), 0);
}

TEST_F(ToolbarTest, ItemsReportToTheParentThroughTheToolbar) {
    // The first string is the title and HEIGHT is an option, so neither counts as an item: the
    // PICBUTN, third in the list, has index 0.
    WINDOW bar = build({"t", "HEIGHT=37", "PICBUTN=101,9032,\"Go\"", "TOGLBUTN=104,9032,\"Info\"", "BUTTON=7,Save",
                        "LISTBUTTON=114,\"Helvetica;Times;Courier\""});
    ASSERT_NE(bar, 0);
    struct Case {
        int16_t item;
        int16_t type;
        int16_t index;
        int16_t item_code;
    };
    // The order matters, because the cases share one toolbar. The first click on toggle 104 puts
    // it down and the second brings it up again. The item_code of the last two rows is not
    // compared.
    const Case cases[] = {
        {101, TOOLBAR_PICBUTN, 0, TOGLBUTN_NOW_UP},
        {104, TOOLBAR_TOGLBUTN, 1, TOGLBUTN_NOW_DOWN},
        {104, TOOLBAR_TOGLBUTN, 1, TOGLBUTN_NOW_UP},
        {7, TOOLBAR_BUTTON, 2, 0},
        {114, TOOLBAR_LISTBUTTON, 3, 0},
    };
    for (const Case& c : cases) {
        heard.clear();
        WINDOW item = toolbar_get_ctl_window(bar, c.item);
        // A list reports when an entry is chosen, not when it is clicked, so it needs its own
        // trigger.
        if (c.type == TOOLBAR_LISTBUTTON)
            xvt_test_choose_list_entry(item, 2);
        else
            click(item);
        // Stops the test if nothing was heard, since heard[0] would then not exist.
        ASSERT_EQ(heard.size(), 1u) << c.item;
        const TOOLBAR_NOTICE& n = heard[0].notice;
        // The event carries the toolbar's id, 410; which item it was is told inside the notice.
        EXPECT_EQ(heard[0].id, 410);
        EXPECT_EQ(n.header.type, 7);
        EXPECT_EQ(n.header.window, bar);
        EXPECT_EQ(n.header.code, 101);
        EXPECT_STREQ(n.header.kind_name, "toolbar");
        EXPECT_EQ(n.item_id, c.item);
        EXPECT_EQ(n.item_type, c.type);
        EXPECT_EQ(n.item_index, c.index);
        EXPECT_EQ(n.item_window, item);
        // The kinds fall in two groups by number. From TOOLBAR_PICBUTN upwards the notice carries
        // an item_code; below it are the native controls, whose details come in control_info
        // instead.
        if (c.type >= TOOLBAR_PICBUTN) {
            EXPECT_EQ(n.item_code, c.item_code) << c.item;
        } else {
            EXPECT_EQ(n.control_info.win, item);
            EXPECT_EQ(n.control_info.type, c.type == TOOLBAR_BUTTON ? WC_PUSHBUTTON : WC_LISTBUTTON);
        }
    }
}

TEST_F(ToolbarTest, ActivityFromWindowsThatAreNotItemsSendsNothing) {
    WINDOW bar = build({"t", "BUTTON=7,Save"});
    RCT r{0, 300, 20, 360};
    // A real button inside the toolbar, but made behind its back, so the toolbar has no item for
    // it. It starts at 300, well to the right of the Save button.
    WINDOW stranger = CREATE_CONTROL(WC_PUSHBUTTON, &r, "x", bar, 0, 0, 99);
    // The picture before the press is compared with the one during it. Without that check, an
    // empty heard could simply mean that the mouse never reached the button.
    XVT_TEST_IMAGE up = xvt_test_grab(stranger);
    xvt_test_mouse(stranger, E_MOUSE_DOWN, PNT{5, 5});
    EXPECT_FALSE(xvt_test_grab(stranger).pixels == up.pixels) << "the stranger went down under the mouse";
    xvt_test_mouse(stranger, E_MOUSE_UP, PNT{5, 5});
    // Zeroed throughout, so the notice pointer stays null when the event is sent.
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = 7;  // an item's id but no notice
    EXPECT_EQ(DISPATCH_EVENT(bar, &ev), 0) << "the toolbar's handler took the event";
    EXPECT_TRUE(heard.empty());
}

TEST_F(ToolbarTest, OptionsShapeTheWindowAndItsLook) {
    struct Case {
        std::vector<std::string> strings;
        RCT rect;
        uint32_t fill;
    };
    // Options are applied in the order given and a later one wins: HORIZONTAL undoes VERTICAL, and
    // PLAIN turns the red fill white. A vertical bar without WIDTH is just 2 wide. The colour
    // 0,0,128 comes out as 0x000080, since 128 is 0x80.
    const std::vector<Case> cases = {
        {{"t"}, RCT{0, 0, 28, 2000}, 0xC0C0C0},
        {{"VERTICAL"}, RCT{0, 0, 28, 2000}, 0xC0C0C0},  // the title is never an option
        {{"t", "VERTICAL"}, RCT{0, 0, 2000, 2}, 0xC0C0C0},
        {{"t", "VERTICAL", "WIDTH=40"}, RCT{0, 0, 2000, 40}, 0xC0C0C0},
        {{"t", "VERTICAL", "HORIZONTAL"}, RCT{0, 0, 28, 2000}, 0xC0C0C0},
        {{"t", "FILL_COLOR=RED"}, RCT{0, 0, 28, 2000}, 0xFF0000},
        {{"t", "FILL_COLOR=RED", "PLAIN"}, RCT{0, 0, 28, 2000}, 0xFFFFFF},
        {{"t", "FILL_COLOR=0,0,128"}, RCT{0, 0, 28, 2000}, 0x000080},
    };
    for (const Case& c : cases) {
        WINDOW bar = build(c.strings);
        ASSERT_NE(bar, 0) << c.strings.back();
        EXPECT_TRUE(same_rect(outer(bar), c.rect)) << c.strings.back() << " " << to_string(outer(bar));
        // Pixel 1,1 lies inside even the narrowest case, where the columns are 0 and 1.
        EXPECT_EQ(xvt_test_grab(bar).at(1, 1), c.fill) << c.strings.back();
        // Closed before the next round, which builds another toolbar with the same id.
        CLOSE_WINDOW(bar);
    }
}

TEST_F(ToolbarTest, DefaultLengthsByKindAndOrientation) {
    int16_t cw = XVTCM_get_font_metrics().char_width;
    WINDOW bar = build({"t"});
    auto length = [&](WINDOW item) { return outer(item).right - outer(item).left; };
    // The test makes both lists and disposes of them itself after the loop; handing one to
    // toolbar_add_control does not give it away.
    XVT_SLIST empty = SLIST_NEW(false);
    XVT_SLIST three = SLIST_NEW(false);
    // The longest entry decides the width, not the first or the last: "abcd" makes it 4
    // characters. The empty entry still counts as an entry.
    for (const char* e : {"a", "abcd", ""}) SLIST_ADD(three, nullptr, e, 0);
    struct Case {
        int16_t kind;
        const char* title;
        int16_t width;
        XVT_SLIST list;
        int expected;
        int height;  // of the item's rectangle; the lists' reach down to their dropped list
    };
    // A width given by the caller is taken as it is, so "Print" gets 80; with 0 it gets 5
    // characters plus 16. No list and an empty list differ: a null list makes room for 16
    // characters, an empty one for none, which leaves the bare 30. An edit list adds 45 where a
    // list button adds 30, and its three entries make it reach 48 further down.
    const Case cases[] = {
        {TOOLBAR_BUTTON, "Print", 0, nullptr, 5 * cw + 16, 22},      {TOOLBAR_BUTTON, "Print", 80, nullptr, 80, 22},
        {TOOLBAR_TOGLTEXT, "Bold", 0, nullptr, 4 * cw + 16, 22},     {TOOLBAR_PICBUTN, nullptr, 0, nullptr, 22, 22},
        {TOOLBAR_LISTBUTTON, nullptr, 0, nullptr, 16 * cw + 30, 27}, {TOOLBAR_LISTBUTTON, nullptr, 0, empty, 30, 27},
        {TOOLBAR_LISTEDIT, nullptr, 0, three, 4 * cw + 45, 27 + 48},
    };
    int16_t id = 1;
    for (const Case& c : cases) {
        WINDOW item = toolbar_add_control(bar, id++, c.kind, c.title, c.kind == TOOLBAR_PICBUTN ? 9020 : 0, c.width, 0,
                                          c.kind == TOOLBAR_PICBUTN ? "" : nullptr, c.list);
        ASSERT_NE(item, 0) << c.kind;
        EXPECT_EQ(length(item), c.expected) << c.kind << " " << (c.title ? c.title : "");
        // A list's outer rectangle stops at its field, so the full reach has to be asked for
        // separately.
        bool list = c.kind == TOOLBAR_LISTBUTTON || c.kind == TOOLBAR_LISTEDIT;
        int height = list ? xvt_test_list_reach(item) : outer(item).bottom - outer(item).top;
        EXPECT_EQ(height, c.height) << c.kind;
    }
    SLIST_DISPOSE(empty);
    SLIST_DISPOSE(three);

    // A separator only moves the next item along.
    WINDOW before = toolbar_add_control(bar, 50, TOOLBAR_BUTTON, "A", 0, 10, 0, nullptr, nullptr);
    // The 0 is no failure here: a separator has no window and needs no id, and the check for
    // errors at the end confirms that nothing was reported. A button with id 0 is refused.
    EXPECT_EQ(toolbar_add_control(bar, 0, TOOLBAR_SEPARATOR, nullptr, 0, 0, 0, nullptr, nullptr), 0);
    WINDOW after = toolbar_add_control(bar, 51, TOOLBAR_BUTTON, "B", 0, 10, 0, nullptr, nullptr);
    // Without the separator the second button would start exactly where the first one ends.
    EXPECT_EQ(outer(after).left, outer(before).right + 6);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ToolbarTest, VerticalToolbarStacksItemsDown) {
    WINDOW bar = build({"t", "VERTICAL", "WIDTH=40", "LEFT_OFFSET=2"});
    WINDOW pic = toolbar_add_control(bar, 1, TOOLBAR_PICBUTN, nullptr, 9032, 0, 0, "", nullptr);
    WINDOW button = toolbar_add_control(bar, 2, TOOLBAR_BUTTON, "Save", 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(toolbar_add_control(bar, 0, TOOLBAR_SEPARATOR, nullptr, 0, 0, 0, nullptr, nullptr), 0);
    WINDOW after = toolbar_add_control(bar, 3, TOOLBAR_BUTTON, "X", 0, 0, 0, nullptr, nullptr);
    // Now the offsets apply across the bar: 40 less 2 on either side leaves 36, from 2 to 38. The
    // picture button is square, so it is also 36 high, and the text button follows directly at 36.
    // Unlike in a horizontal bar, the first item starts at 0.
    EXPECT_TRUE(same_rect(outer(pic), RCT{0, 2, 36, 38})) << to_string(outer(pic));
    EXPECT_TRUE(same_rect(outer(button), RCT{36, 2, 76, 38})) << to_string(outer(button));
    // The button ends at 76, so a separator takes 4 here, not the 6 of a horizontal bar.
    EXPECT_EQ(outer(after).top, 80);
}

TEST_F(ToolbarTest, RefusedItemsLeaveTheToolbarAsItWas) {
    Said said({"Error: "});
    WINDOW bar = build({"t"});
    // A good item goes in first, so that the place of the next good one shows whether the refused
    // ones in between took any room.
    toolbar_add_control(bar, 1, TOOLBAR_BUTTON, "A", 0, 10, 0, nullptr, nullptr);
    struct Case {
        int16_t id, kind, width;
        const char* message;
    };
    // Id and kind are checked for zero before the kind is looked up, so a 0 in either gets the
    // first message whatever the other holds. A width does not help an unknown kind, as the row
    // with 7 and 20 shows.
    const Case cases[] = {
        {5, 7, 20, "Toolbar given an illegal control type=7"},
        {5, 0, 0, "Need a legal control id and type in toolbar_add_control!"},
        {0, TOOLBAR_BUTTON, 0, "Need a legal control id and type in toolbar_add_control!"},
        {5, 42, 0, "Toolbar given an illegal control type=42"},
    };
    for (const Case& c : cases) {
        xvt_test_clear_messages();
        EXPECT_EQ(toolbar_add_control(bar, c.id, c.kind, "B", 0, c.width, 0, nullptr, nullptr), 0);
        EXPECT_EQ(errors(), std::vector<std::string>{c.message});
    }
    // A creator that fails, as one does by returning window 0. The toolbar has to pass that on as
    // its own 0 and name the item's id in the message.
    auto refuse = [](int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, char**, WINDOW, int16_t, int32_t,
                     const char*) { return WINDOW{0}; };
    Props custom({"custom"});
    xvt_test_clear_messages();
    EXPECT_EQ(toolbar_add_custom(bar, 9, 0, custom.count(), custom.list(), refuse), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{"Could not create custom control #9 in toolbar"});
    WINDOW next = toolbar_add_control(bar, 2, TOOLBAR_BUTTON, "C", 0, 10, 0, nullptr, nullptr);
    // The start at 4 plus the 10 of button "A" gives 14.
    EXPECT_EQ(outer(next).left, 14) << "the failed items took no room";
    EXPECT_EQ(toolbar_get_ctl_window(bar, 5), 0);
}

TEST_F(ToolbarTest, ATwentyFirstItemIsRefused) {
    Said said({"Error: "});
    WINDOW bar = build({"t"});
    // Twenty is the limit for one toolbar, and the refusal of the next item must leave the first
    // twenty untouched.
    for (int16_t i = 1; i <= 20; ++i)
        ASSERT_NE(toolbar_add_control(bar, i, TOOLBAR_BUTTON, "x", 0, 10, 0, nullptr, nullptr), 0) << i;
    EXPECT_EQ(toolbar_add_control(bar, 21, TOOLBAR_BUTTON, "x", 0, 10, 0, nullptr, nullptr), 0);
    EXPECT_EQ(errors().size(), 1u);
    // All twenty are there, each its own window, one after the other.
    std::set<WINDOW> seen;
    for (int16_t i = 1; i <= 20; ++i) seen.insert(toolbar_get_ctl_window(bar, i));
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(outer(toolbar_get_ctl_window(bar, 20)).left, outer(toolbar_get_ctl_window(bar, 19)).right);
    EXPECT_EQ(toolbar_get_ctl_window(bar, 21), 0);
}

TEST_F(ToolbarTest, CustomItemsGetSizeAndPosAndReportLikeTheOthers) {
    WINDOW bar = build({"t"});
    // Static, so the lambda below can fill it without a capture.
    static std::vector<std::string> seen_props;
    auto create = [](int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t count, char** props,
                     WINDOW parent, int16_t a, int32_t b, const char* c) {
        // Copied during the call, which is when the toolbar's array is known to be valid.
        seen_props.assign(props, props + count);
        return toglbutn_create(id, left, top, right, bottom, count, props, parent, a, b, c);
    };
    Props custom({"Bold", "STATE=UP"});
    WINDOW item = toolbar_add_custom(bar, 30, 0, custom.count(), custom.list(), create);
    ASSERT_NE(item, 0);
    // The toolbar passes the caller's strings through in their order and appends the size and
    // position it worked out: 2 wide and 22 high, 4 from the left and 3 from the top.
    EXPECT_EQ(seen_props, (std::vector<std::string>{"Bold", "STATE=UP", "SIZE=2x22", "POS=4,3"}));
    EXPECT_EQ(outer(item).right - outer(item).left, 2) << "WIDTH less twice LEFT_OFFSET";
    // The space key works the toggle just as a click does, and it does not depend on hitting an
    // item that is 2 wide.
    xvt_test_key(item, ' ');
    ASSERT_EQ(heard.size(), 1u);
    // Although the window is a toggle button, the notice names the way it was added; its code is
    // still the toggle's own.
    EXPECT_EQ(heard[0].notice.item_type, TOOLBAR_CUSTOM);
    EXPECT_EQ(heard[0].notice.item_code, TOGLBUTN_NOW_DOWN);
}

TEST_F(ToolbarTest, DeletingItemsStartsAgainAtTheStartOffset) {
    WINDOW bar = build({"t", "LEFT_START=50", "BUTTON=1,A"});
    EXPECT_EQ(outer(toolbar_get_ctl_window(bar, 1)).left, 4) << "creation starts at 4";
    // The handle is kept from before the deletion, because afterwards the toolbar can no longer
    // find it by id.
    WINDOW old = toolbar_get_ctl_window(bar, 1);
    toolbar_del_controls(bar);
    EXPECT_EQ(GET_WINDOW_TYPE(old), 0);
    EXPECT_EQ(toolbar_get_ctl_window(bar, 1), 0);
    WINDOW again = toolbar_add_control(bar, 2, TOOLBAR_BUTTON, "B", 0, 10, 0, nullptr, nullptr);
    // LEFT_START does not touch the items made from the creation strings; it takes effect once the
    // items have been deleted.
    EXPECT_EQ(outer(again).left, 50);
    EXPECT_TRUE(errors().empty()) << "an unknown id is no error";
}

TEST_F(ToolbarTest, ResizingMovesNoItemAndAutosizeSpansTheParent) {
    WINDOW bar = build({"t", "POS=0,0", "SIZE=200x28", "BUTTON=1,A"});
    RCT before = outer(toolbar_get_ctl_window(bar, 1));
    // 400 wide and 40 high, so both measures change from the 200x28 the toolbar was created with.
    RCT wider{0, 0, 40, 400};
    MOVE_WINDOW(bar, &wider);
    xvt_test_process_events();
    EXPECT_TRUE(same_rect(outer(toolbar_get_ctl_window(bar, 1)), before));
    // Autosize sets the width to the parent's 640 and also brings the height back from 40 to 28.
    toolbar_autosize(bar);
    EXPECT_TRUE(same_rect(outer(bar), RCT{0, 0, 28, 640})) << to_string(outer(bar));
}

TEST_F(ToolbarTest, MissingToolbarsAreReportedByTheOperations) {
    Said said({"Error: "});
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Window 0 has no toolbar behind it. Each operation must name itself in its message, so a
    // copied message would fail its row.
    const Case cases[] = {
        {[] { toolbar_draw(0); }, "Could not get model in toolbar_draw!"},
        {[] { toolbar_force_update(0); }, "Could not get model in toolbar_force_update!"},
        {[] { toolbar_del_controls(0); }, "Could not get model in toolbar_del_controls!"},
        {[] { toolbar_get_ctl_window(0, 1); }, "Could not get model in toolbar_get_ctl_window!"},
        {[] { toolbar_add_control(0, 1, 1, "x", 0, 0, 0, nullptr, nullptr); },
         "Could not get model in toolbar_add_control!"},
    };
    for (const Case& c : cases) {
        // Cleared each time, because the comparison expects exactly one message.
        xvt_test_clear_messages();
        c.call();
        EXPECT_EQ(errors(), std::vector<std::string>{c.message});
    }
    xvt_test_clear_messages();
    toolbar_autosize(0);
    EXPECT_TRUE(errors().empty()) << "autosize fails silently";
}

}  // namespace

// The task window's frame, its menu, and the ways the program ends.
#include "demo_fixture.h"
#include "printing.h"
#include "slideshow.h"

namespace {

using MenuTest = DemoTest;

// Closes every dialog with its default button, keeping what it showed.
void keep_dialogs(std::vector<XVT_TEST_DIALOG>& seen) {
    xvt_test_on_dialog([&seen](XVT_TEST_DIALOG& d) {
        seen.push_back(d);
        d.close(true);
    });
}

TEST_F(MenuTest, TaskWindowFillsTheScreenWithTitleIconAndMenus) {
    EXPECT_EQ(GET_WINDOW_TYPE(task), W_TASK);
    char title[64];
    ASSERT_TRUE(GET_TITLE(task, title, sizeof title));
    EXPECT_STREQ(title, "Tarvex Demonstration ");
    EXPECT_EQ(xvt_test_window_icon_id(task), 9012);
    EXPECT_EQ(xvt_test_window_flags(task), WSF_CLOSE | WSF_ICONIZABLE | WSF_MAXIMIZED) << "no sizing, no maximize box";
    RCT frame = outer(task);
    EXPECT_TRUE(same_rect(frame, xvt_test_screen_available())) << to_string(frame);
    EXPECT_EQ(xvt_test_menu_items(task),
              (std::vector<std::string>{"&File/Reviews=601", "&File/About...=602", "&File/Exit=603",
                                        "&File/Print setup=604", "&Window/Tile=606", "&Window/Cascade=607"}));
    for (int16_t tag : {601, 602, 603, 604, 606, 607}) EXPECT_TRUE(xvt_test_menu_enabled(task, tag)) << tag;
}

TEST_F(MenuTest, AboutBoxIsLaidOutInDialogUnits) {
    std::vector<XVT_TEST_DIALOG> seen;
    keep_dialogs(seen);
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_ABOUT));
    ASSERT_EQ(seen.size(), 1u);
    const XVT_TEST_DIALOG& about = seen[0];
    EXPECT_EQ(about.kind, "about");
    EXPECT_EQ(about.title, "About ...");

    std::vector<XVT_TEST_DIALOG::Item> texts, buttons;
    for (const auto& item : about.items) (item.type == "text" ? texts : buttons).push_back(item);
    ASSERT_EQ(texts.size(), 7u);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(texts[0].text, "Tarvex Demo Ver 1.0");
    EXPECT_NE(texts[6].text.find(" (fax)"), std::string::npos);
    EXPECT_EQ(texts[6].text.rfind(" (fax)"), texts[6].text.size() - 6);

    // Every text spans the 120-unit width and is centred; they stand at
    // y = 16, 54, 70, 80, 90, 100 and 110 units, the button at 130 of 146.
    int width = texts[0].rect.right - texts[0].rect.left;
    const int units_y[] = {16, 54, 70, 80, 90, 100, 110};
    const auto& ok = buttons[0];
    double unit_y = ok.rect.top / 130.0;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].centred) << i;
        EXPECT_EQ(texts[i].rect.left, 0) << i;
        EXPECT_EQ(texts[i].rect.right - texts[i].rect.left, width) << i;
        EXPECT_NEAR(texts[i].rect.top, units_y[i] * unit_y, 1.0) << i;
        EXPECT_NEAR(texts[i].rect.bottom - texts[i].rect.top, 8 * unit_y, 1.0) << i;
    }
    EXPECT_EQ(ok.text, "OK");
    EXPECT_TRUE(ok.is_default);
    double unit_x = width / 120.0;
    EXPECT_NEAR(ok.rect.left, 40 * unit_x, 1.0);
    EXPECT_NEAR(ok.rect.right - ok.rect.left, 34 * unit_x, 1.0);
    EXPECT_NEAR(ok.rect.bottom - ok.rect.top, 12 * unit_y, 1.0);
    EXPECT_GE(unit_y * 8, 11) << "a text line holds the dialog font";
}

// The desktop keeps a dialog over the program only when it knows whose it
// is; a dialog is neither minimized nor maximized.
TEST_F(MenuTest, TheAboutBoxAndTheMessageBoxesBelongToTheTaskWindow) {
    Said said({"Error: "});
    std::vector<XVT_TEST_DIALOG> seen;
    keep_dialogs(seen);
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_ABOUT));
    XVT_NOTE("A note");
    XVT_ERROR("An error");
    ASSERT_EQ(seen.size(), 3u);
    for (const XVT_TEST_DIALOG& d : seen) {
        SCOPED_TRACE(d.kind + " " + d.title);
        EXPECT_EQ(d.owner, task);
        EXPECT_EQ(d.frame, WSF_CLOSE);
    }
}

// Where the platform places windows (not under a Wayland compositor), the
// About box stands where its resource puts it, 6 and 16 dialog units into
// the client area.
TEST_F(MenuTest, TheAboutBoxStandsWhereItsResourcePutsIt) {
    std::vector<XVT_TEST_DIALOG> seen;
    keep_dialogs(seen);
    ASSERT_TRUE(xvt_test_choose_menu(task, MENU_ABOUT));
    ASSERT_EQ(seen.size(), 1u);
    const XVT_TEST_DIALOG& about = seen[0];
    const XVT_TEST_DIALOG::Item& ok = about.items.back();
    ASSERT_EQ(ok.type, "button");
    double unit_x = (ok.rect.right - ok.rect.left) / 34.0, unit_y = (ok.rect.bottom - ok.rect.top) / 12.0;
    PNT origin{0, 0};
    TRANSLATE_POINTS(task, GET_VALUE(0, ATTR_SCREEN_WINDOW), &origin, 1);
    EXPECT_NEAR(about.rect.left, origin.h + 6 * unit_x, 1.0);
    EXPECT_NEAR(about.rect.top, origin.v + 16 * unit_y, 1.0);
}

// One box serves message after message; a message given while one shows
// (a timer's error under a note, say) comes in a box of its own over it.
TEST_F(MenuTest, EachMessageShowsItsOwnTextAlsoWhenOneComesWhileAnotherShows) {
    Said said({"Error: "});
    std::vector<std::string> shown;
    bool nested = false;
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        shown.push_back(d.title + ": " + d.items.at(0).text);
        if (d.items.at(0).text == "Second" && !nested) {
            nested = true;
            EXPECT_EQ(xvt_test_open_dialogs(), 1);
            XVT_ERROR("Under it");
        }
        d.close(true);
    });
    XVT_NOTE("First");
    XVT_NOTE("Second");
    XVT_NOTE("Third");
    EXPECT_EQ(shown, (std::vector<std::string>{"Note: First", "Note: Second", "Error: Under it", "Note: Third"}));
    EXPECT_EQ(xvt_test_open_dialogs(), 0);
}

TEST_F(MenuTest, AboutAndPrintSetupRestartTheShowEvenOnTheLastSlide) {
    for (int16_t tag : {MENU_ABOUT, MENU_PRINT_SETUP}) {
        SCOPED_TRACE(tag);
        xvt_test_reset();
        xvt_app_main(0, nullptr);
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        for (int i = 0; i < SLIDE_COUNT - 1; ++i) tick();
        ASSERT_TRUE(timers().empty());
        std::vector<std::string> kinds;
        xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
            kinds.push_back(d.kind);
            EXPECT_TRUE(xvt_test_timers().empty()) << "no tick while the dialog is open";
            d.close(false);
        });
        ASSERT_TRUE(xvt_test_choose_menu(task, tag));
        EXPECT_EQ(kinds, std::vector<std::string>{tag == MENU_ABOUT ? "about" : "print-setup"});
        tick();
        EXPECT_EQ(slide_show.current_slide, 0) << "the restarted show wraps to the first slide";
        EXPECT_EQ(caption_lines(), (std::vector<std::string>{res_str(500), res_str(501)}));
    }
}

TEST_F(MenuTest, TileCascadeWithoutDocumentsAndUnknownTagsOnlyStopTheShow) {
    for (int16_t tag : std::vector<int16_t>{MENU_TILE, MENU_CASCADE, 999}) {
        SCOPED_TRACE(tag);
        start_slide_timer();
        tick();
        int16_t slide = slide_show.current_slide;
        auto before = xvt_test_windows();
        EVENT ev{};
        ev.type = E_COMMAND;
        ev.v.cmd.tag = tag;
        if (tag == 999)
            DISPATCH_EVENT(task, &ev);  // as a stray accelerator would
        else
            ASSERT_TRUE(xvt_test_choose_menu(task, tag));
        xvt_test_process_events();
        EXPECT_TRUE(timers().empty());
        EXPECT_EQ(slide_show.current_slide, slide);
        EXPECT_EQ(xvt_test_windows().size(), before.size());
        EXPECT_GE(find_slide(slide).first, 0);
    }
}

TEST_F(MenuTest, ExitCloseBoxAndSessionQuitEndTheTaskWindow) {
    const char* ways[] = {"menu", "close box", "own title strip's close box", "session", "signal-style quit"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        xvt_test_reset();
        std::string w = way;
        if (w == "own title strip's close box") xvt_test_own_frames();
        xvt_app_main(0, nullptr);
        task = GET_VALUE(0, ATTR_TASK_WINDOW);
        ASSERT_EQ(xvt_test_live_text_edits(), 1);
        if (w == "menu") {
            ASSERT_TRUE(xvt_test_choose_menu(task, MENU_EXIT));
        } else if (w == "close box") {
            xvt_test_close_box(task);
        } else if (w == "own title strip's close box") {
            ASSERT_TRUE(xvt_test_press_strip_box(task, "Close"));
        } else if (w == "session") {
            xvt_test_session_quit();
        } else {
            EVENT ev{};
            ev.type = E_QUIT;
            ev.v.query.query = false;
            DISPATCH_EVENT(task, &ev);
        }
        xvt_test_process_events();
        EXPECT_EQ(GET_VALUE(0, ATTR_TASK_WINDOW), 0);
        // The task window let go of its own things; the toolkit's clean-up
        // would not have reset the program's records.
        EXPECT_EQ(print_record, nullptr);
        EXPECT_EQ(slide_show.slide_timer, 0);
        EXPECT_EQ(slide_show.caption_tx, BAD_TXEDIT);
        EXPECT_EQ(xvt_test_live_text_edits(), 0);
        EXPECT_TRUE(xvt_test_timers().empty());
    }
}

// Where Qt draws the frames itself (a Wayland compositor that draws none),
// its frame shows minimize and maximize on every window, boxes that do
// nothing on ours. The windows show a title strip of their own instead.
class OwnFramesTest : public DemoTest {
protected:
    void before_start() override { xvt_test_own_frames(); }

    // Opens About, a note and Print setup, each closed by `close`.
    std::vector<XVT_TEST_DIALOG> open_dialogs(std::function<void(XVT_TEST_DIALOG&)> close) {
        std::vector<XVT_TEST_DIALOG> seen;
        xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
            seen.push_back(d);
            close(d);
        });
        EXPECT_TRUE(xvt_test_choose_menu(task, MENU_ABOUT));
        XVT_NOTE("A note");
        EXPECT_TRUE(xvt_test_choose_menu(task, MENU_PRINT_SETUP));
        xvt_test_on_dialog(nullptr);
        return seen;
    }
};

TEST_F(OwnFramesTest, EachStripShowsTheTitleToReadersAndOnlyTheBoxesItsWindowOffers) {
    XVT_TEST_STRIP strip = xvt_test_title_strip(task);
    EXPECT_EQ(strip.role, "title bar");
    EXPECT_EQ(strip.name, "Tarvex Demonstration ");
    EXPECT_EQ(strip.boxes, (std::vector<std::string>{"Minimize", "Close"})) << "no maximize: it stays maximized";

    auto seen = open_dialogs([](XVT_TEST_DIALOG& d) { d.close(false); });
    ASSERT_EQ(seen.size(), 3u);
    for (const XVT_TEST_DIALOG& d : seen) {
        SCOPED_TRACE(d.kind);
        EXPECT_EQ(d.strip.role, "title bar");
        EXPECT_EQ(d.strip.name, d.title);
        EXPECT_EQ(d.strip.boxes, std::vector<std::string>{"Close"});
        EXPECT_EQ(d.frame, static_cast<uint32_t>(WSF_CLOSE));
    }
}

// The strip takes room of its own: what the window shows lies below it,
// as it lies in a window that the desktop frames. (The frame the offscreen
// platform gives a window is as thick on every side.)
TEST_F(OwnFramesTest, WhatAWindowShowsLiesBelowItsStrip) {
    struct Seen {
        int strip = 0, menu_and_frame = 0, frame_side = 0;
        RCT about{}, note{};
        int about_strip = 0, note_strip = 0, ok_top = 0;
    };
    auto measure = [this] {
        Seen s;
        s.strip = xvt_test_title_strip(task).height;
        for (const XVT_TEST_WINDOW& w : xvt_test_windows())
            if (w.win == task) {
                s.menu_and_frame = w.client.top - w.outer.top;
                s.frame_side = w.client.left - w.outer.left;
            }
        auto seen = open_dialogs([](XVT_TEST_DIALOG& d) { d.close(false); });
        EXPECT_EQ(seen.size(), 3u);
        if (seen.size() < 2) return s;
        s.about = seen[0].rect;
        s.about_strip = seen[0].strip.height;
        s.ok_top = seen[0].items.back().rect.top;
        s.note = seen[1].rect;
        s.note_strip = seen[1].strip.height;
        return s;
    };
    auto width = [](const RCT& r) { return r.right - r.left; };
    auto height = [](const RCT& r) { return r.bottom - r.top; };
    Seen own = measure();
    xvt_test_reset();
    xvt_app_main(0, nullptr);
    task = GET_VALUE(0, ATTR_TASK_WINDOW);
    Seen framed = measure();

    EXPECT_GT(own.strip, 0);
    EXPECT_EQ(framed.strip, 0);
    EXPECT_EQ(own.menu_and_frame - own.frame_side, framed.menu_and_frame - framed.frame_side + own.strip)
        << "the menu bar and the client lie below the strip";
    EXPECT_EQ(own.ok_top, framed.ok_top) << "the About box's items count from below the strip";
    for (auto [own_box, own_strip, framed_box] :
         {std::tuple{own.about, own.about_strip, framed.about}, std::tuple{own.note, own.note_strip, framed.note}}) {
        const int frame = width(framed_box) - width(own_box);
        EXPECT_GT(own_strip, 0);
        EXPECT_EQ(height(own_box) - own_strip, height(framed_box) - frame) << "it grows by the strip";
    }
}

// The strip's close box closes a dialog.
TEST_F(OwnFramesTest, TheStripsCloseBoxClosesEachDialog) {
    std::vector<std::string> closed;
    open_dialogs([&closed](XVT_TEST_DIALOG& d) {
        EXPECT_TRUE(d.press_strip_box("Close"));
        if (xvt_test_open_dialogs() == 0) closed.push_back(d.kind);
    });
    EXPECT_EQ(closed, (std::vector<std::string>{"about", "message", "print-setup"}));
}

}  // namespace

// The demonstration without a mouse: arrows for the slides, Tab through the
// toolbar's buttons, Space and Enter to press them.
#include "documents_fixture.h"

namespace {

using KeyboardTest = DocumentTest;

TEST_F(KeyboardTest, ArrowsStepThroughTheSlidesLikeTheButtons) {
    struct Case {
        int16_t from;
        int16_t key;
        int16_t to;
        bool running;
    };
    const Case cases[] = {
        {0, K_LEFT, 9, false},
        {9, K_RIGHT, 0, true},
        {5, K_LEFT, 4, true},
        {8, K_RIGHT, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slide " + std::to_string(c.from) + " key " + std::to_string(c.key));
        xvt_test_reset();
        SetUp();
        for (int16_t k = 0; k < c.from; ++k) tick();
        int32_t old_timer = timers().empty() ? 0 : timers()[0].id;
        xvt_test_key(task, c.key);
        xvt_test_process_events();
        EXPECT_EQ(slide_show.current_slide, c.to);
        EXPECT_GE(find_slide(c.to).first, 0);
        ASSERT_EQ(timers().size(), c.running ? 1u : 0u);
        if (c.running) {
            EXPECT_NE(timers()[0].id, old_timer) << "a full 20 seconds from the key";
        }
    }
}

TEST_F(KeyboardTest, TabVisitsTheButtonsAndSpaceOrEnterPressesThem) {
    std::vector<WINDOW> visited;
    for (int i = 0; i < 8; ++i) {
        WINDOW at = xvt_test_focus() ? xvt_test_focus() : task;
        xvt_test_key(at, '\t');
        visited.push_back(xvt_test_focus());
    }
    std::vector<WINDOW> buttons;
    for (int16_t id = CMD_PREVIOUS; id <= CMD_REVIEWS; ++id)
        buttons.push_back(toolbar_get_ctl_window(slide_show.main_toolbar, id));
    auto first = std::find(visited.begin(), visited.end(), buttons[0]);
    ASSERT_NE(first, visited.end()) << "Tab reaches the first button";
    std::vector<WINDOW> in_order(first, first + std::min<ptrdiff_t>(7, visited.end() - first));
    EXPECT_EQ(in_order, buttons) << "then each button in the toolbar's order";

    // Next by Enter, Info by Space, from the keyboard's place.
    WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT);
    xvt_test_key(next, '\r');
    EXPECT_EQ(slide_show.current_slide, 1);
    WINDOW info = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO);
    xvt_test_key(info, ' ');
    EXPECT_GT(doc(DOC_INFO), 0);
    EXPECT_EQ(button_state(CMD_INFO), TOGLBUTN_DOWN);
}

TEST_F(KeyboardTest, TheButtonWithTheKeyboardShowsAFocusMark) {
    WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT);
    XVT_TEST_IMAGE plain = xvt_test_grab(next);
    while (xvt_test_focus() != next) {
        WINDOW at = xvt_test_focus() ? xvt_test_focus() : task;
        xvt_test_key(at, '\t');
        ASSERT_NE(xvt_test_focus(), at) << "Tab moves on";
    }
    XVT_TEST_IMAGE focused = xvt_test_grab(next);
    int changed_ring = 0, changed_elsewhere = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            bool ring = (x == 4 || y == 4 || x == plain.width - 5 || y == plain.height - 5) && x >= 4 && y >= 4 &&
                        x <= plain.width - 5 && y <= plain.height - 5;
            if (plain.at(x, y) != focused.at(x, y)) ++(ring ? changed_ring : changed_elsewhere);
        }
    EXPECT_GT(changed_ring, 20) << "a dotted ring inside the bevel";
    EXPECT_EQ(changed_elsewhere, 0);
}

}  // namespace

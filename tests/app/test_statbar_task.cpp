// The status bar on the demonstration's task window.
#include "controls/statbar_helpers.h"
#include "demo_fixture.h"

namespace {

using StatbarTaskTest = DemoTest;

TEST_F(StatbarTaskTest, TheTaskWindowCarriesAtMostOne) {
    WINDOW elsewhere = make_window(100, 100, passive);
    // TASK_WIN overrides the parent given in the call: the bar lands on the task window although
    // elsewhere is passed.
    WINDOW bar = make_bar(elsewhere, {"Ready", "TASK_WIN"});
    ASSERT_NE(bar, 0);
    XVT_TEST_WINDOW t = shown(bar);
    ASSERT_EQ(t.win, bar);
    EXPECT_EQ(t.parent, task);
    EXPECT_EQ(t.kind, W_PLAIN);
    RCT c = client();
    EXPECT_TRUE(same_rect(t.client, RCT{i16(c.bottom - 28), 0, c.bottom, c.right})) << to_string(t.client);
    EXPECT_EQ(statbar_find(task), bar);
    EXPECT_EQ(statbar_find(make_child(task)), bar);

    // A refused bar must leave no window behind, whether it names the task window by TASK_WIN or
    // is given it as parent, so the count has to stand still.
    const size_t windows_before = xvt_test_windows().size();
    EXPECT_EQ(make_bar(elsewhere, {"Again", "TASK_WIN"}), 0);
    EXPECT_EQ(make_bar(task, {"Directly"}), 0);
    EXPECT_EQ(xvt_test_windows().size(), windows_before);
    EXPECT_NE(make_bar(elsewhere, {"Not on the task window"}), 0);

    // Closing gives up the one place, which the next bar can then take.
    CLOSE_WINDOW(bar);
    WINDOW next = make_bar(elsewhere, {"Next", "TASK_WIN"});
    EXPECT_NE(next, 0) << "the place is free again";
    EXPECT_EQ(statbar_find(task), next);
}

}  // namespace

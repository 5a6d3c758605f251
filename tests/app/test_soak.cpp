// A short round of tarvex_soak's loop: every window, text edit, font,
// picture and control record the work made is given back.
#include "demo_fixture.h"
#include "documents.h"
#include "soak_loop.h"

class SoakTest : public DemoTest {};

TEST_F(SoakTest, ShortRoundGivesBackEveryHandle) {
    SoakHandles start = soak_handles();
    SoakHandles warm;
    SoakResult r = soak_run({300, 40, 20}, [&] { warm = soak_handles(); });
    xvt_test_process_events();

    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.ticks, 300);
    EXPECT_EQ(r.cycles, 40);
    EXPECT_EQ(r.arrange, 20);
    EXPECT_EQ(describe(soak_handles()), describe(start));
    // Between steps nothing is open: the warm-up sample is taken there too.
    EXPECT_EQ(describe(warm), describe(start));
    for (const doc_entry& e : doc_table) EXPECT_EQ(e.window, 0);
}

// A short round of the kiosk's: documents left open, the show coming back.
TEST_F(SoakTest, KioskReturnsGiveBackEveryHandle) {
    ASSERT_NE(soak_kiosk_start(), 0);
    SoakHandles start = soak_handles();
    SoakKioskResult r = soak_kiosk_run(30);
    xvt_test_process_events();
    SoakHandles end = soak_handles();
    soak_kiosk_end();
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.returns, 30);
    EXPECT_EQ(describe(end), describe(start));
}

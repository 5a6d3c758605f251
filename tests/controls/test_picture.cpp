// Bitmap resources as pictures: loading, frames, drawing at a point, and the
// fatal load reports.
#include "picture.h"
#include "support.h"

namespace {

using PictureTest = ToolkitTest;

// Test bitmaps: 9032 is 32 x 32, red with a one-pixel blue border; 9020 is
// 20 x 20 green.
constexpr int16_t BMP_32 = 9032, BMP_20 = 9020, BMP_NONE = 9999;

TEST_F(PictureTest, LoadFailuresSetTheReason) {
    struct Case {
        int16_t id;
        int16_t err;
    };
    // Ids of zero and below are refused as bad arguments; a positive id without a resource is
    // reported missing.
    for (Case c : {Case{0, XVT_ERR_BAD_ARG}, Case{-5, XVT_ERR_BAD_ARG}, Case{BMP_NONE, XVT_ERR_MISSING}}) {
        // Cleared first, so a code left by the row before cannot pass for this one's.
        SET_XVTERRNO(0);
        EXPECT_EQ(picture_load_resource(c.id), 0) << c.id;
        EXPECT_EQ(GET_XVTERRNO(), c.err) << c.id;
    }
    EXPECT_EQ(xvt_test_live_pictures(), 0);
}

TEST_F(PictureTest, FrameIsZeroOriginWithTheBitmapsSize) {
    for (auto [id, size] : {std::pair{BMP_32, 32}, std::pair{BMP_20, 20}}) {
        PICTURE pic = picture_load_resource(id);
        ASSERT_NE(pic, 0);
        // Filled with nines so that a side left unwritten shows up.
        RCT frame{9, 9, 9, 9};
        ASSERT_EQ(picture_get_frame(pic, &frame), &frame);
        EXPECT_TRUE(same_rect(frame, RCT{0, 0, i16(size), i16(size)}));
        PICTURE_FREE(pic);
    }
    RCT frame{};
    SET_XVTERRNO(0);
    EXPECT_EQ(picture_get_frame(0, &frame), nullptr);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    PICTURE pic = picture_load_resource(BMP_32);
    EXPECT_EQ(picture_get_frame(pic, nullptr), nullptr);
    PICTURE_FREE(pic);
    // A freed handle reads as missing, while the null handle above was a bad argument.
    SET_XVTERRNO(0);
    EXPECT_EQ(picture_get_frame(pic, &frame), nullptr) << "a freed picture has no frame";
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_MISSING);
    EXPECT_EQ(xvt_test_live_pictures(), 0);
}

// The bitmap covers columns 5 to 36 and rows 7 to 38, since 5 + 32 = 37 and 7 + 32 = 39 are
// exclusive. Its border is one pixel, so each corner is blue with red one step inside and white
// one step outside.
TEST_F(PictureTest, DrawsUnstretchedAtThePoint) {
    // The handler does nothing, so only the calls below put pixels in the window.
    WINDOW w = make_window(60, 60, [](WINDOW, EVENT*) { return int32_t{0}; });
    CLEAR_WINDOW(w, COLOR_WHITE);
    PICTURE pic = picture_load_resource(BMP_32);
    EXPECT_EQ(picture_draw_at(w, pic, 5, 7), 1);
    XVT_TEST_IMAGE img = xvt_test_grab(w);
    // Exactly top 7, left 5, bottom 39, right 37.
    EXPECT_EQ(img.at(5, 7), RGB_BLUE);
    EXPECT_EQ(img.at(36, 38), RGB_BLUE);
    EXPECT_EQ(img.at(6, 8), RGB_RED);
    EXPECT_EQ(img.at(35, 37), RGB_RED);
    EXPECT_EQ(img.at(4, 7), RGB_WHITE);
    EXPECT_EQ(img.at(5, 6), RGB_WHITE);
    EXPECT_EQ(img.at(37, 38), RGB_WHITE);
    EXPECT_EQ(img.at(36, 39), RGB_WHITE);

    SET_XVTERRNO(0);
    EXPECT_EQ(picture_draw_at(0, pic, 5, 7), 0);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_BAD_ARG);
    EXPECT_EQ(picture_draw_at(w, 0, 5, 7), 0);
    PICTURE_FREE(pic);
}

TEST_F(PictureTest, ReportingAKnownLoadFailureEndsTheProgram) {
    struct Case {
        int16_t err;
        const char* message;
    };
    const Case cases[] = {
        {XVT_ERR_MISSING,
         "Could not find bitmap #9999 in resource\\.  Make sure you have included this bitmap and defined the "
         "resource_id in your resource properly!"},
        {XVT_ERR_BAD_ARG, "Could not load resource bitmap #9999, bad argument"},
        {XVT_ERR_NO_MEMORY, "Could not load resource bitmap #9999, out of memory"},
        {XVT_ERR_INVALID_OP, "Could not load resource bitmap #9999, invalid operation"},
    };
    // The report ends the process, so each row runs in a child process; the message is a regular
    // expression, hence the escaped full stop in the first.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                SET_XVTERRNO(c.err);
                picture_report_load_error(BMP_NONE);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
    // With no error code set the function returns, so this call can run in the test process
    // itself.
    SET_XVTERRNO(0);
    picture_report_load_error(BMP_NONE);  // nothing known: it returns
    EXPECT_TRUE(xvt_test_messages().empty());
}

}  // namespace

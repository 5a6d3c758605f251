// Where the placement options put each kind of control. The three kinds
// share one reading of the options, so one table holds them all.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/props_fixture.h"
#include "statbar.h"
#include "toglbutn.h"
#include "toolbar.h"

namespace {

using CreateFn = WINDOW (*)(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, char**, WINDOW, int16_t, int32_t,
                            const char*);

struct Kind {
    const char* name;
    CreateFn create;
    // The debug line that tells how the model took the placement; empty
    // for a control that reports none.
    const char* autosized_line;
    const char* placed_line;
};

const Kind kinds[] = {
    {"toolbar", toolbar_create, "", "Toolbar is NOT autosized"},
    {"toggle button", toglbutn_create, "", ""},
    {"status bar", statbar_create, "Autosized statbar", "Design-sized statbar"},
};

struct Row {
    const char* name;
    std::vector<std::string> options;
    RCT want[std::size(kinds)];  // by kind, in the order of `kinds`
};

bool any_starts_with(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

class PlacementTest : public ToolkitTest {};

TEST_F(PlacementTest, OptionsPlaceEveryKindOfControlAlike) {
    const RCT design{16, 8, 48, 80};  // top, left, bottom, right in design units
    auto h = [](int x) { return XVTCM_to_pixels_h(i16(x)); };
    auto v = [](int y) { return XVTCM_to_pixels_v(i16(y)); };
    const int16_t top = v(design.top), left = h(design.left), bottom = v(design.bottom), right = h(design.right);

    // Autosized, each kind has its own shape on a 640 x 480 parent.
    const RCT top_strip{0, 0, 28, 2000};
    const RCT small_button{top, left, i16(top + 22), i16(left + 22)};
    const RCT bottom_strip{452, 0, 480, 640};
    const RCT scaled{top, left, bottom, right};
    const RCT at_pos_sized{20, 10, 50, 110};
    const RCT at_pos{20, 10, bottom, right};
    const RCT sized{top, left, i16(top + 30), i16(left + 100)};

    const Row rows[] = {
        {"no options", {}, {top_strip, small_button, bottom_strip}},
        {"AUTOSIZED", {"AUTOSIZED"}, {top_strip, small_button, bottom_strip}},
        {"SCALED", {"SCALED"}, {scaled, scaled, scaled}},
        {"TRANSLATED", {"TRANSLATED"}, {scaled, scaled, scaled}},
        {"POS and SIZE", {"POS=10,20", "SIZE=100x30"}, {at_pos_sized, at_pos_sized, at_pos_sized}},
        {"POS alone keeps the design size", {"POS=10,20"}, {at_pos, at_pos, at_pos}},
        {"SIZE alone keeps the design corner", {"SIZE=100x30"}, {sized, sized, sized}},
        {"SIZE wins over AUTOSIZED wherever it stands", {"SIZE=100x30", "AUTOSIZED"}, {sized, sized, sized}},
        {"a pair that cannot be read places nothing", {"POS=10 ,20"}, {top_strip, small_button, bottom_strip}},
        {"a bare POS places nothing", {"POS"}, {top_strip, small_button, bottom_strip}},
        // Only a button has a size of its own to fall back on.
        {"AUTOSIZED then POS: no size given", {"AUTOSIZED", "POS=5,5"}, {{5, 5, 5, 5}, {5, 5, 27, 27}, {5, 5, 5, 5}}},
    };
    for (const Row& row : rows) {
        for (size_t k = 0; k < std::size(kinds); ++k) {
            const Kind& kind = kinds[k];
            const RCT& want = row.want[k];
            SCOPED_TRACE(std::string(row.name) + ", " + kind.name);
            xvt_test_reset();
            Said said(control_debug_lines);
            WINDOW parent = make_window(640, 480, passive);
            std::vector<std::string> strings{"t", "DEBUG"};
            strings.insert(strings.end(), row.options.begin(), row.options.end());
            Props props(strings);
            WINDOW w = kind.create(1, design.left, design.top, design.right, design.bottom, props.count(), props.list(),
                                   parent, 0, 0, "");
            xvt_test_process_events();
            ASSERT_NE(w, 0);
            RCT got = outer(w);
            EXPECT_TRUE(same_rect(got, want)) << to_string(got) << " want " << to_string(want);
            XVT_TEST_WINDOW t = shown(w);
            EXPECT_EQ(t.parent, parent);
            EXPECT_EQ(t.kind, W_NO_BORDER);
            EXPECT_TRUE(t.visible);

            // The model reads the same placement as the window was made by.
            bool autosized =
                same_rect(want, top_strip) || same_rect(want, small_button) || same_rect(want, bottom_strip);
            const char* line = autosized ? kind.autosized_line : kind.placed_line;
            const char* other = autosized ? kind.placed_line : kind.autosized_line;
            auto lines = messages(MSG_DBG);
            if (*line) {
                EXPECT_TRUE(any_starts_with(lines, line)) << line;
            }
            if (*other) {
                EXPECT_FALSE(any_starts_with(lines, other)) << other;
            }
            EXPECT_EQ(all_but_debug(), std::vector<std::string>{});
        }
    }
}

}  // namespace

// What a screen reader finds: the buttons by their descriptions, the lists
// by their names and choices, the slide by its caption, the texts.
#include "documents_fixture.h"

namespace {

using AccessibilityTest = DocumentTest;

TEST_F(AccessibilityTest, ToolbarButtonsAreNamedAndToggleButtonsSayWhetherTheyAreDown) {
    struct Case {
        int16_t id;
        const char* name;
        const char* role;
    };
    const Case cases[] = {
        {CMD_PREVIOUS, "Previous", "push button"},
        {CMD_EXIT, "Exit", "push button"},
        {CMD_NEXT, "Next", "push button"},
        {CMD_INFO, "Info", "toggle button"},
        {CMD_ORDER_FORM, "Order form", "toggle button"},
        {CMD_QUESTIONS, "Questions", "toggle button"},
        {CMD_REVIEWS, "Reviews", "toggle button"},
    };
    EXPECT_EQ(xvt_test_accessible(slide_show.main_toolbar).role, "tool bar");
    for (const Case& c : cases) {
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, c.id));
        EXPECT_EQ(a.name, c.name) << c.id;
        EXPECT_EQ(a.role, c.role) << c.id;
        EXPECT_FALSE(a.checked) << c.id;
    }
    xvt_test_clear_accessibility_events();
    press(CMD_INFO);
    EXPECT_TRUE(xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO)).checked);
    auto events = xvt_test_accessibility_events();
    EXPECT_NE(std::find(events.begin(), events.end(), "checked Info"), events.end());
    press(CMD_INFO);
    EXPECT_FALSE(xvt_test_accessible(toolbar_get_ctl_window(slide_show.main_toolbar, CMD_INFO)).checked);
    // The document's own toolbar speaks the same way.
    press(CMD_REVIEWS);
    EXPECT_EQ(xvt_test_accessible(item(DOC_REVIEW, DOC_CMD_CLOSE)).name, "Close");
    EXPECT_EQ(xvt_test_accessible(item(DOC_REVIEW, DOC_CMD_PRINT)).name, "Print");
}

TEST_F(AccessibilityTest, ListsCarryTheirNamesAndChoices) {
    press(CMD_REVIEWS);
    struct Case {
        int16_t list;
        const char* name;
        int32_t choose;
        const char* before;
        const char* after;
    };
    for (Case c : {Case{DOC_CMD_SIZE, "Font size", 2, "10", "14"},
                   Case{DOC_CMD_FAMILY, "Font family", 1, "Helvetica", "Times"}}) {
        WINDOW list = item(DOC_REVIEW, c.list);
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(list);
        EXPECT_EQ(a.role, "list");
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.value, c.before);
        xvt_test_choose_list_entry(list, c.choose);
        EXPECT_EQ(xvt_test_accessible(list).value, c.after);
    }
}

TEST_F(AccessibilityTest, TheSlideIsDescribedByItsCaptionAndEachChangeIsAnnounced) {
    XVT_TEST_ACCESSIBLE slide = xvt_test_accessible(task);
    EXPECT_EQ(slide.role, "graphic");
    EXPECT_EQ(slide.name, "Slide 1 of 10");
    EXPECT_EQ(slide.description, res_str(500));
    EXPECT_EQ(slide.value, res_str(500) + "\n" + res_str(501)) << "the caption can be read";
    xvt_test_clear_accessibility_events();
    tick();
    tick();
    slide = xvt_test_accessible(task);
    EXPECT_EQ(slide.name, "Slide 3 of 10");
    EXPECT_EQ(slide.description, res_str(504));
    auto events = xvt_test_accessibility_events();
    EXPECT_EQ(events, (std::vector<std::string>{"name Slide 2 of 10", "description ", "name Slide 3 of 10",
                                                "description " + res_str(504)}));
}

TEST_F(AccessibilityTest, EachDocumentsTextCanBeRead) {
    for (const DocumentKind& d : DOCUMENTS) {
        press(d.button);
        std::string text;
        for (int16_t id = d.first_line_id; id < d.first_line_id + d.line_count(); ++id)
            text += (id == d.first_line_id ? "" : "\n") + res_str(id);
        XVT_TEST_ACCESSIBLE a = xvt_test_accessible(doc(d.index));
        EXPECT_EQ(a.role, "document") << d.title;
        EXPECT_EQ(a.name, window_title(d.button));
        EXPECT_EQ(a.value, text) << d.title;
        press(d.button);
    }
}

}  // namespace

// Resources, string lists, matching and messages.
#include <cstdio>
#include <cstring>

#include "support.h"

namespace {

using ResourcesTest = ToolkitTest;

// GET_RES_STR gives a pointer that is null on failure, so each check reads the result as found or
// not found, and the buffer is looked at separately.
TEST_F(ResourcesTest, StringsAreCopiedBoundedAndMissingOnesFail) {
    char buf[256];
    ASSERT_TRUE(GET_RES_STR(500, buf, sizeof buf));
    EXPECT_GT(std::strlen(buf), 10u);
    // Finding and being empty are different answers: text 502 has no characters, yet the result is
    // not null.
    ASSERT_TRUE(GET_RES_STR(502, buf, sizeof buf)) << "an empty string exists";
    EXPECT_STREQ(buf, "");

    char small[6];
    // Filled with x and no terminator, so a copy that forgot to end the string would show as a
    // wrong length. Six bytes hold five characters and the terminator.
    std::memset(small, 'x', sizeof small);
    ASSERT_TRUE(GET_RES_STR(500, small, sizeof small));
    EXPECT_EQ(std::strlen(small), 5u);

    SET_XVTERRNO(0);
    // The old contents must go when the lookup fails, so that a caller who ignores the result
    // shows nothing instead of the text before.
    std::strcpy(buf, "stale");
    EXPECT_EQ(GET_RES_STR(4242, buf, sizeof buf), nullptr);
    EXPECT_EQ(GET_XVTERRNO(), XVT_ERR_MISSING);
    EXPECT_STREQ(buf, "");
    // With no room or no buffer there is nowhere to put even a terminator, so an existing text
    // fails too.
    EXPECT_EQ(GET_RES_STR(500, buf, 0), nullptr);
    EXPECT_EQ(GET_RES_STR(500, nullptr, 10), nullptr);
}

TEST_F(ResourcesTest, MatchTable) {
    struct Case {
        const char* pattern;
        const char* text;
        bool case_sensitive;
        bool matches;
    };
    // A star takes any run of characters, also none, so HEIGHT* matches HEIGHT; a question mark
    // takes exactly one, so a?c refuses ac. Without a star the whole text must match: UP refuses
    // UPX. The doubled backslash is one in the pattern and makes the star after it an ordinary
    // character.
    const Case cases[] = {
        {"HEIGHT*", "height=37", false, true},
        {"HEIGHT*", "height=37", true, false},
        {"HEIGHT*", "HEIGHT", false, true},
        {"SIZE*", "SIZED", false, true},
        {"SIZE*", "SIZ", false, false},
        {"up", "UP", false, true},
        {"UP", "UPX", false, false},
        {"a?c", "abc", true, true},
        {"a?c", "ac", true, false},
        {"*b*", "aaabccc", true, true},
        {"a*c*e", "abcde", true, true},
        {"a*c*e", "abcdf", true, false},
        {"a\\*", "a*", true, true},
        {"a\\*", "ab", true, false},
        {"", "", true, true},
        {"*", "", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XVT_MATCH(c.pattern, c.text, c.case_sensitive), c.matches) << c.pattern << " ~ " << c.text;
    EXPECT_FALSE(XVT_MATCH(nullptr, "x", true));
}

TEST_F(ResourcesTest, StringListsKeepOrderAndData) {
    XVT_SLIST list = SLIST_NEW(false);
    SLIST_ITEM b = SLIST_ADD(list, nullptr, "b", 2);
    SLIST_ADD(list, nullptr, "c", 3);
    SLIST_ADD(list, nullptr, "", 4);  // an empty entry is kept
    // A null position appends, so a comes last although it sorts first: the list does not sort.
    SLIST_ITEM a = SLIST_ADD(list, nullptr, "a", 1);
    ASSERT_EQ(SLIST_COUNT(list), 4);
    // Given an entry, the new one goes right behind it, which moves c, the empty entry and a one
    // place on.
    SLIST_ADD(list, b, "b2", 5);  // after b
    std::vector<std::string> texts;
    for (SLIST_ITEM e = SLIST_FIRST(list); e; e = SLIST_NEXT(list, e)) texts.push_back(SLIST_GET(list, e, nullptr));
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "b2", "c", "", "a"}));
    long data = 0;
    // The handle taken before the insertion still leads to its own entry and number.
    SLIST_GET(list, a, &data);
    EXPECT_EQ(data, 1);
    EXPECT_STREQ(SLIST_ELT(list, 1), "b2");
    // Five entries have the indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(SLIST_ELT(list, 5), nullptr);
    EXPECT_EQ(SLIST_ELT(list, -1), nullptr);
    SLIST_DISPOSE(list);
}

TEST_F(ResourcesTest, ErrorsAndNotesShowAModalBoxAndGoOn) {
    Said said({"Error: ", "debug"});
    std::vector<std::string> seen;
    // The handler stands in for the user: it notes the box and closes it, so that the call which
    // opened it can return and the test go on.
    xvt_test_on_dialog([&](XVT_TEST_DIALOG& d) {
        seen.push_back(d.kind + ":" + d.title + ":" + d.items.at(0).text);
        d.close(true);
    });
    XVT_ERROR("Could not get model in %s!", "toolbar_draw");
    XVT_NOTE("Cannot draw this picture");
    XVT_DBG("debug lines show no box");
    EXPECT_EQ(seen, (std::vector<std::string>{"message:Error:Could not get model in toolbar_draw!",
                                              "message:Note:Cannot draw this picture"}));
    // The debug line is recorded as the third message although it opened no box.
    auto messages = xvt_test_messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].kind, MSG_ERROR);
    EXPECT_EQ(messages[2].kind, MSG_DBG);
    EXPECT_EQ(said.lines(), (std::vector<std::string>{"Error: Could not get model in toolbar_draw!",
                                                      "debug lines show no box"}))
        << "a note has a box only";

    // A long one comes whole, with the reason at its end; only one past
    // any sense is cut, and never overruns.
    std::string huge(5000, 'x');
    XVT_ERROR("%s: the reason.", huge.c_str());
    EXPECT_EQ(xvt_test_messages().back().text, huge + ": the reason.");
    // 200000 characters are cut to 64 * 1024 = 65536.
    std::string senseless(200000, 'x');
    XVT_ERROR("%s", senseless.c_str());
    EXPECT_EQ(xvt_test_messages().back().text, std::string(64 * 1024, 'x'));
}

// Runs in the child process of the exit test, where the parent sees only stderr; the handler
// therefore prints the box's title there.
void fatal_with_box_title() {
    xvt_test_on_dialog([](XVT_TEST_DIALOG& d) { std::fprintf(stderr, "[box:%s]\n", d.title.c_str()); });
    XVT_FATAL("unable to create toolbar window");
}

TEST_F(ResourcesTest, FatalShowsSystemErrorAndEndsWithCodeOne) {
    // The pattern wants the message on stderr ahead of the box's title, so it also checks their
    // order.
    EXPECT_EXIT(fatal_with_box_title(), ::testing::ExitedWithCode(1),
                "unable to create toolbar window.*\\[box:System Error\\]");
}

}  // namespace

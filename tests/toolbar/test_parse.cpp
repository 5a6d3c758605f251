// The toolbar's definition strings as the parser reads them: which strings
// become items, with which fields, and what it reports on the way.
#include <cstring>
#include <string>
#include <vector>

#include "framework/props_fixture.h"
#include "parsed_items.h"
#include "toolbar.h"
#include "toolbar_parse.h"

namespace {

// Feeds definition strings to the toolbar parser and its two field readers and compares what comes
// back, as text, with expected lists. A table case goes through check, which empties the message
// log, parses the strings with record as the sink and then compares both the items and the errors
// that parse left in the log. That order matters, since items and messages are judged per case.
// Tests that provoke errors keep a Said alive meanwhile, so the expected lines stay out of the log
// unless the test fails.
class ToolbarParse : public ToolkitTest {};

// The vector travels as the sink's context, and record appends one line to it per item, so the
// result keeps the order in which the parser delivered the items.
std::vector<std::string> parse(Props& p) {
    std::vector<std::string> items;
    toolbar_parse_items(p.count(), p.list(), record, &items);
    return items;
}

// Compared for equality with the logged text, so the wording here must match the parser's to the
// character. It quotes the whole string, such as "BUTTON=0,Save", while type_message quotes just
// the part before the "=", such as "HEIGHT" from "HEIGHT=37".
std::string id_message(const std::string& s) {
    return "Toolbar could not parse control type or id from '" + s + "' in toolbar";
}
std::string type_message(const std::string& k) { return "'" + k + "' is not a legal control type for toolbar."; }
std::string title_message(const std::string& s) { return "Toolbar could not parse title from '" + s + "'"; }
std::string res_message(const std::string& s) { return "Toolbar could not parse resource_id from '" + s + "'"; }

// The items are written in record's format, where a zero number or a null text leaves no trace.
// The messages are those of kind MSG_ERROR, in the order they came.
struct Case {
    std::vector<std::string> strings;  // string 0 is the title
    std::vector<std::string> items;
    std::vector<std::string> messages;
};

// Every case needs at least one string, because the label falls back to string 0.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Messages pile up across parses; without this a case would also be compared with the
        // errors of the cases before it.
        xvt_test_clear_messages();
        Props p(c.strings);
        // Names the case in a failure by its first string after the title, as most titles are just
        // "t". The cut to 60 keeps strings of thousands of characters out of the report.
        std::string where = (c.strings.size() > 1 ? c.strings[1] : c.strings[0]).substr(0, 60);
        // The parse happens inside this comparison, so it has to stay ahead of the one that reads
        // errors().
        EXPECT_EQ(parse(p), c.items) << where;
        EXPECT_EQ(errors(), c.messages) << where;
    }
}

TEST_F(ToolbarParse, ItemStringsBecomeItemsOrMessages) {
    Said said({"Error: "});
    // Two kinds of failure are told apart. A bad title or resource id drops one item and parsing
    // goes on: "BUTTON=5" is reported, yet "BUTTON=7,Ok" still arrives. A bad id or keyword stops
    // everything after it. Position counts too: "HEIGHT=37" is passed over silently before the
    // first item but is an error after it. Numbers are clamped to 16 bits, not wrapped: 65537
    // becomes 32767 rather than 1, and -70000 stays negative and is refused as an id.
    check({
        // Where the items begin.
        {{"BUTTON=9,Title", "SEPARATOR"}, {"SEPARATOR"}, {}},  // the title is never an item
        {{"t", "HEIGHT=37", "TASK_WIN", "SEPARATOR=4"}, {"SEPARATOR width=4"}, {}},
        {{"t", "HEIGHT=37", "FILL_COLOR=RED", "button=1,x"}, {}, {}},
        {{"t"}, {}, {}},
        {{"t", "SEPARATORS=4", "BUTTON=1,Ok"}, {}, {type_message("SEPARATORS")}},  // opens the list, names no kind

        // Separators: the number is the gap.
        {{"t", "SEPARATOR", "SEPARATOR=0", "SEPARATOR=12", "SEPARATOR=x", "SEPARATOR= -3"},
         {"SEPARATOR", "SEPARATOR", "SEPARATOR width=12", "SEPARATOR", "SEPARATOR width=-3"},
         {}},

        // Buttons and their titles.
        {{"t", "BUTTON=5,Save As"}, {"BUTTON id=5 title=\"Save\""}, {}},
        {{"t", "BUTTON=6,\"Save, As now\" 80"}, {"BUTTON id=6 title=\"Save, As now\" width=80"}, {}},
        {{"t", "BUTTON=7,\"Quit\" , ,  44"}, {"BUTTON id=7 title=\"Quit\" width=44"}, {}},
        {{"t", "BUTTON= +8,Ok,+12"}, {"BUTTON id=8 title=\"Ok\" width=12"}, {}},
        {{"t", "BUTTON=5", "BUTTON=6,", "BUTTON=7,Ok"},
         {"BUTTON id=7 title=\"Ok\""},
         {title_message("BUTTON=5"), title_message("BUTTON=6,")}},

        // Ids: a bad one ends the item list, earlier items stay.
        {{"t", "SEPARATOR", "BUTTON=0,Save", "BUTTON=5,Ok", "SEPARATOR"}, {"SEPARATOR"}, {id_message("BUTTON=0,Save")}},
        {{"t", "SEPARATOR", "=5,x", "BUTTON=5,Ok"}, {"SEPARATOR"}, {id_message("=5,x")}},
        {{"t", "BUTTON", "BUTTON=5,Ok"}, {}, {id_message("BUTTON")}},
        {{"t", "BUTTON=x,Ok"}, {}, {id_message("BUTTON=x,Ok")}},
        {{"t", "BUTTON=-3,Ok"}, {}, {id_message("BUTTON=-3,Ok")}},
        {{"t", "BUTTON=65537,Ok"}, {"BUTTON id=32767 title=\"Ok\""}, {}},
        {{"t", "BUTTON=-70000,Ok"}, {}, {id_message("BUTTON=-70000,Ok")}},
        {{"t", "BUTTON=5,Ok,99999", "SEPARATOR=-99999"},
         {"BUTTON id=5 title=\"Ok\" width=32767", "SEPARATOR width=-32768"},
         {}},

        // Keywords: anything else ends the list with the keyword named.
        {{"t", "BUTTON=1,A", "HEIGHT=37", "BUTTON=2,B"}, {"BUTTON id=1 title=\"A\""}, {type_message("HEIGHT")}},
        {{"t", "BUTTON=1,A", "TASK_WIN", "BUTTON=2,B"}, {"BUTTON id=1 title=\"A\""}, {id_message("TASK_WIN")}},
        {{"t", "BUTTON=1,A", "button=2,b"}, {"BUTTON id=1 title=\"A\""}, {type_message("button")}},
        {{"t", "BUTTON=1,A", " BUTTON=2,B"}, {"BUTTON id=1 title=\"A\""}, {type_message(" BUTTON")}},

        // Picture and toggle buttons.
        {{"t", "PICBUTN=101,abc,\"X\"", "PICBUTN=102,202,\"Y\""},
         {"PICBUTN id=102 res=202 desc=\"Y\""},
         {res_message("PICBUTN=101,abc,\"X\"")}},
        {{"t", "TOGLBUTN=104", "TOGLBUTN=105,205"},
         {"TOGLBUTN id=105 res=205 desc=\"\""},
         {res_message("TOGLBUTN=104")}},
        {{"t", "PICBUTN=101,201"}, {"PICBUTN id=101 res=201 desc=\"\""}, {}},
        {{"t", "PICBUTN=101,201,\"Prev\" 40"}, {"PICBUTN id=101 res=201 width=40 desc=\"Prev\""}, {}},
        {{"t", "PICBUTN=101,201,,40"}, {"PICBUTN id=101 res=201 desc=\"\""}, {}},  // no width without a description
        {{"t", "TOGLBUTN=104,204,Info,33"}, {"TOGLBUTN id=104 res=204 width=33 desc=\"Info\""}, {}},
        // A quoted number after an unquoted field keeps its value.
        {{"t", "TOGLBUTN=104,204,Info,\"33\""}, {"TOGLBUTN id=104 res=204 width=33 desc=\"Info\""}, {}},
        {{"t", "BUTTON=5,Save \"80\""}, {"BUTTON id=5 title=\"Save\" width=80"}, {}},
        {{"t", "LISTBUTTON=117,\"10;12\",\"1\",80"}, {"LISTBUTTON id=117 width=80 sel=1 list[\"10\",\"12\"]"}, {}},
        {{"t", "TOGLTEXT=7,Bold"}, {"TOGLTEXT id=7 title=\"Bold\" desc=\"\""}, {}},
        // A quoted field does not swallow the quote that opens the next one.
        {{"t", "TOGLTEXT=8,\"Big Bold\",\"Makes it bold\",60"},
         {"TOGLTEXT id=8 title=\"Big Bold\" width=60 desc=\"Makes it bold\""},
         {}},
        {{"t", "TOGLTEXT=8,Bold, \"Makes it bold\""}, {"TOGLTEXT id=8 title=\"Bold\" desc=\"Makes it bold\""}, {}},
        {{"t", "TOGLTEXT=9", "TOGLTEXT=10,\"\",x", "SEPARATOR"},
         {"SEPARATOR"},
         {title_message("TOGLTEXT=9"), title_message("TOGLTEXT=10,\"\",x")}},

        // Lists.
        {{"t", "LISTBUTTON=113"}, {"LISTBUTTON id=113"}, {}},
        {{"t", "LISTEDIT=113,\"\",2,80"}, {"LISTEDIT id=113"}, {}},
        {{"t", "LISTEDIT=115,\"a;;b\""}, {"LISTEDIT id=115 list[\"a\",\"\",\"b\"]"}, {}},
        {{"t", "LISTBUTTON=116,\"z;a;\""}, {"LISTBUTTON id=116 list[\"z\",\"a\"]"}, {}},
        {{"t", "LISTBUTTON=116,\";\""}, {"LISTBUTTON id=116 list[\"\"]"}, {}},
        {{"t", "LISTBUTTON=117,\"10;12;14\",1,80"},
         {"LISTBUTTON id=117 width=80 sel=1 list[\"10\",\"12\",\"14\"]"},
         {}},
        {{"t", "LISTEDIT=118,a;b,2"}, {"LISTEDIT id=118 sel=2 list[\"a\",\"b\"]"}, {}},
        // The width only right after "selection,".
        {{"t", "LISTEDIT=119,\"a;b\" 1 ,80"}, {"LISTEDIT id=119 sel=1 list[\"a\",\"b\"]"}, {}},
        {{"t", "LISTEDIT=119,a 1 80"}, {"LISTEDIT id=119 sel=1 list[\"a\"]"}, {}},
        {{"t", "LISTEDIT=119,a,1, 80"}, {"LISTEDIT id=119 width=80 sel=1 list[\"a\"]"}, {}},
        {{"t", "LISTEDIT=120,\"a b\",x,80"}, {"LISTEDIT id=120 list[\"a b\"]"}, {}},
    });
}

TEST_F(ToolbarParse, FieldReadersStopWhereTheFieldEnds) {
    // The rest is the text at the returned pointer, where the next read would begin.
    struct ReadCase {
        std::string text;
        std::string field;
        std::string rest;
    };
    // Longer than TOOLBAR_FIELD_MAX, so the reader must cut what it stores and still move past the
    // whole field to find the "9".
    const std::string long_text(600, 'w');
    // In "x , ,y z" the field ends at the first space, and the whole run " , ," is passed over,
    // leaving "y z". A quote counts only at the start of a field: in a"b,c it is ordinary text.
    const std::vector<ReadCase> strings = {
        {"Save As", "Save", "As"},
        {"\"Save, As\" 80", "Save, As", "80"},
        {"\"open, to the end", "open, to the end", ""},
        {"\"\",7", "", "7"},
        {",x", "", "x"},
        {" x", "", "x"},
        {"a\"b,c", "a\"b", "c"},
        {"x , ,y z", "x", "y z"},
        {"\"a b\", \"c d\"", "a b", "\"c d\""},  // the next field keeps its opening quote
        {"\"a\"\"b", "a", "\"b"},
        {"a;b;c,1,80", "a;b;c", "1,80"},
        {"", "", ""},
        {long_text + ",9", long_text.substr(0, TOOLBAR_FIELD_MAX - 1), "9"},
        {"\"" + long_text + "\" 9", long_text.substr(0, TOOLBAR_FIELD_MAX - 1), "9"},
    };
    for (const ReadCase& c : strings) {
        char dest[TOOLBAR_FIELD_MAX];
        // Filled with a letter so that an empty result has to be written by the reader and cannot
        // come from zeros already in the buffer.
        std::memset(dest, 'J', sizeof dest);
        const char* rest = parse_string(c.text.c_str(), dest);
        // Stops here on null, since the string built from rest below needs a real pointer.
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(std::string(dest), c.field) << c.text;
        EXPECT_EQ(std::string(rest), c.rest) << c.text;
    }

    // The middle column stays empty because skip_arg stores no field. Unlike parse_string it pays
    // no heed to quotes, so it stops at the comma inside "a,b", and it passes a single comma:
    // ",,x" leaves ",x".
    const std::vector<ReadCase> args = {
        {"5,Save", "", "Save"}, {"5", "", ""}, {"\"a,b\",c", "", "b\",c"}, {"", "", ""}, {",,x", "", ",x"},
    };
    for (const ReadCase& c : args) {
        const char* rest = skip_arg(c.text.c_str());
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(std::string(rest), c.rest) << c.text;
    }
    // An empty string or an unclosed quote is ordinary input for both readers and reports nothing.
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ToolbarParse, NullArgumentsAreReportedAndGiveNoText) {
    Said said({"Error: "});
    // Starts with text in it, so the empty result shows that dest is cleared even when there is no
    // source.
    char dest[TOOLBAR_FIELD_MAX] = "left over";
    EXPECT_EQ(parse_string(nullptr, dest), nullptr);
    EXPECT_STREQ(dest, "");
    EXPECT_EQ(parse_string("x", nullptr), nullptr);
    EXPECT_EQ(skip_arg(nullptr), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{"toolbar:parse_string not passed legal strings!",
                                                  "toolbar:parse_string not passed legal strings!",
                                                  "toolbar:skip_arg not passed a legal string!"}));

    // A missing string reads as an empty one; no list or sink is no harm.
    xvt_test_clear_messages();
    // The count of 4 leaves out the closing null. The hole at index 2 comes after the list has
    // opened, so it fails as an empty id and the button behind it is not reached.
    char title[] = "t", sep[] = "SEPARATOR", button[] = "BUTTON=1,Ok";
    char* with_hole[] = {title, sep, nullptr, button, nullptr};
    std::vector<std::string> items;
    toolbar_parse_items(4, with_hole, record, &items);
    EXPECT_EQ(items, std::vector<std::string>{"SEPARATOR"});
    EXPECT_EQ(errors(), std::vector<std::string>{id_message("")});

    xvt_test_clear_messages();
    // Here the nulls stand in the title's place and ahead of the first item, where strings that
    // open no list are skipped without a message.
    char* holes[] = {nullptr, nullptr, sep};
    // The sink only appends, so the earlier result has to go first.
    items.clear();
    toolbar_parse_items(3, holes, record, &items);
    EXPECT_EQ(items, std::vector<std::string>{"SEPARATOR"});
    toolbar_parse_items(3, nullptr, record, &items);
    toolbar_parse_items(-1, holes, record, &items);
    toolbar_parse_items(3, holes, nullptr, nullptr);
    // Still the one separator from the call before: the null list and the negative count added
    // nothing.
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ToolbarParse, OversizedInputIsCutWithoutHarm) {
    Said said({"Error: "});
    // A field holds one character less than TOOLBAR_FIELD_MAX, leaving room for the terminator.
    const std::string cut_keyword(TOOLBAR_FIELD_MAX - 1, 'K');
    const std::string keyword = std::string(2000, 'K');
    const std::string field_max(TOOLBAR_FIELD_MAX - 1, 't');
    const std::string title(5000, 't');
    const std::string entry(300, 'e');
    // An entry, unlike a field, may hold the full TOOLBAR_ENTRY_MAX characters.
    const std::string entry_cut(TOOLBAR_ENTRY_MAX, 'e');

    // A cut loses only the excess, not what follows: the 5000-letter title is shortened, yet its
    // width of 40 is still read. "SEPARATOR" uses nine characters of the keyword's room, hence
    // substr(9) for the remaining letters. An unclosed quote runs to the end of the string, so
    // ",80" becomes title text and no width is set.
    check({
        {{"t", "SEPARATOR", keyword + "=5,x"}, {"SEPARATOR"}, {type_message(cut_keyword)}},
        {{"t", "SEPARATOR", "SEPARATOR" + keyword + "=5"},
         {"SEPARATOR"},
         {type_message("SEPARATOR" + cut_keyword.substr(9))}},
        {{"t", "BUTTON=5," + title + ",40", "BUTTON=6,\"" + title + "\" 41"},
         {"BUTTON id=5 title=\"" + field_max + "\" width=40", "BUTTON id=6 title=\"" + field_max + "\" width=41"},
         {}},
        {{"t", "TOGLTEXT=5,x," + title + ",40"}, {"TOGLTEXT id=5 title=\"x\" width=40 desc=\"" + field_max + "\""}, {}},
        {{"t", "LISTBUTTON=9,\"" + entry + ";b\",1,70"},
         {"LISTBUTTON id=9 width=70 sel=1 list[\"" + entry_cut + "\",\"b\"]"},
         {}},
        {{"t", "BUTTON=5,\"Save As,80", "PICBUTN=1,2,\"open"},
         {"BUTTON id=5 title=\"Save As,80\"", "PICBUTN id=1 res=2 desc=\"open\""},
         {}},
        {{"t", "BUTTON=5,Ok,123456789012345678901234567890"}, {"BUTTON id=5 title=\"Ok\" width=32767"}, {}},
    });

    // A keyword with no "=" is reported whole, as far as a message holds.
    xvt_test_clear_messages();
    Props bare({"t", "SEPARATOR", keyword});
    EXPECT_EQ(parse(bare), std::vector<std::string>{"SEPARATOR"});
    // Guards the index below, which needs one message to exist.
    ASSERT_EQ(errors().size(), 1u);
    // Searching backwards from position 0 makes this a test of how the message begins; its end
    // depends on how much a message holds.
    EXPECT_EQ(errors()[0].rfind("Toolbar could not parse control type or id from 'KKKK", 0), 0u);

    // Entries beyond the field are cut with it: 127 whole "abc;", then "abc".
    std::string many, listed;
    // Makes 1000 characters, of which the field keeps 511: 127 times 4 is 508, and the last three
    // are "abc", giving 128 entries.
    for (int i = 0; i < 250; ++i) many += "abc;";
    for (int i = 0; i < 128; ++i) listed += i ? ",\"abc\"" : "\"abc\"";
    Props lists({"t", "LISTEDIT=3," + many});
    EXPECT_EQ(parse(lists), std::vector<std::string>{"LISTEDIT id=3 list[" + listed + "]"});

    // The parser itself sets no limit on the number of items.
    std::vector<std::string> forty = {"t"};
    std::vector<std::string> expected;
    // Counts from 1 because an id of 0 would end the list.
    for (int i = 1; i <= 40; ++i) {
        forty.push_back("BUTTON=" + std::to_string(i) + ",b" + std::to_string(i));
        expected.push_back("BUTTON id=" + std::to_string(i) + " title=\"b" + std::to_string(i) + "\"");
    }
    Props p(forty);
    EXPECT_EQ(parse(p), expected);
}

}  // namespace

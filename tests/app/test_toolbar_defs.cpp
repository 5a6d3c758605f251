// The program's own toolbar definitions, read by the parser: they stand as
// pinned, and every document window reads the same stored strings again.
#include "support.h"
#include "toolbar/parsed_items.h"
#include "toolbar/pinned_toolbars.h"
#include "toolbar_defs.h"

namespace {

class ToolbarDefinitions : public ToolkitTest {};

TEST_F(ToolbarDefinitions, ProgramDefinitionsGiveTheirItemsEveryTime) {
    const std::vector<std::string> main_items = {
        "SEPARATOR width=12", "PICBUTN id=101 res=201 desc=\"Previous\"",
        "SEPARATOR width=12", "PICBUTN id=102 res=202 desc=\"Exit\"",
        "SEPARATOR width=12", "PICBUTN id=103 res=203 desc=\"Next\"",
        "SEPARATOR width=12", "TOGLBUTN id=104 res=204 desc=\"Info\"",
        "SEPARATOR width=12", "TOGLBUTN id=105 res=205 desc=\"OrderForm\"",
        "SEPARATOR width=12", "TOGLBUTN id=106 res=206 desc=\"Questions\"",
        "SEPARATOR width=12", "TOGLBUTN id=107 res=207 desc=\"Reviews\"",
    };
    const std::vector<std::string> document_items = {
        "SEPARATOR width=12", "PICBUTN id=112 res=212 desc=\"Close\"",
        "SEPARATOR width=12", "PICBUTN id=111 res=211 desc=\"Print\"",
        "SEPARATOR width=12", "LISTBUTTON id=113 list[\"10\",\"12\",\"14\",\"16\",\"18\",\"20\",\"22\",\"24\"]",
        "SEPARATOR width=12", "LISTBUTTON id=114 list[\"Helvetica\",\"Times\",\"Courier\"]",
    };
    struct Definition {
        const std::vector<std::string>& strings;
        const std::vector<std::string>& items;
        char** stored;  // the program's own array
        int16_t count;
    };
    const Definition definitions[] = {
        {kMainToolbar, main_items, main_toolbar_def, MAIN_TOOLBAR_COUNT},
        {kDocumentToolbar, document_items, doc_toolbar_def, DOC_TOOLBAR_COUNT},
    };
    for (const Definition& d : definitions) {
        ASSERT_EQ(static_cast<size_t>(d.count), d.strings.size());
        for (size_t i = 0; i < d.strings.size(); ++i) ASSERT_STREQ(d.stored[i], d.strings[i].c_str());
        EXPECT_EQ(d.stored[d.count], nullptr);
        // Every document window parses the same stored definition again.
        for (int round = 0; round < 2; ++round) {
            std::vector<std::string> items;
            toolbar_parse_items(d.count, d.stored, record, &items);
            EXPECT_EQ(items, d.items) << d.strings[1] << " round " << round;
        }
        for (size_t i = 0; i < d.strings.size(); ++i) EXPECT_STREQ(d.stored[i], d.strings[i].c_str()) << "as stored";
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

}  // namespace

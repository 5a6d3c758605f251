// The program's own toolbar definitions, read by the parser: they stand as
// pinned, and every document window reads the same stored strings again.
#include "support.h"
#include "toolbar/parsed_items.h"
#include "toolbar/pinned_toolbars.h"
#include "toolbar_defs.h"

namespace {

class ToolbarDefinitions : public ToolkitTest {};

TEST_F(ToolbarDefinitions, ProgramDefinitionsGiveTheirItemsEveryTime) {
    struct Definition {
        const std::vector<std::string>& strings;
        const std::vector<std::string>& items;
        char** stored;  // the program's own array
        int16_t count;
    };
    const Definition definitions[] = {
        {kMainToolbar, kMainToolbarItems, main_toolbar_def, MAIN_TOOLBAR_COUNT},
        {kDocumentToolbar, kDocumentToolbarItems, doc_toolbar_def, DOC_TOOLBAR_COUNT},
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

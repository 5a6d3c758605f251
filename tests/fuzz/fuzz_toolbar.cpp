// Feeds arbitrary toolbar definitions to the item parser and its two field
// readers. Input: strings separated by newlines after a first byte: that
// byte modulo 3 picks what is handed over (every string; one short of the
// count; empty strings as null pointers), and its top bit runs the field
// readers over every string as well.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "toolbar.h"
#include "toolbar_parse.h"
#include "xvt_test.h"

namespace {

size_t checked_len(const char* s, size_t max) {
    size_t n = std::strlen(s);
    if (n > max) std::abort();
    return n;
}

// Touches every field the way the toolbar would, and holds the parser to
// what it promises about which fields an item of each kind carries.
void sink(const TOOLBAR_ITEM_DEF& item, void* context) {
    auto* total = static_cast<size_t*>(context);
    bool titled = item.kind == TOOLBAR_BUTTON || item.kind == TOOLBAR_TOGLTEXT;
    bool pictured = item.kind == TOOLBAR_PICBUTN || item.kind == TOOLBAR_TOGLBUTN;
    bool toggle = pictured || item.kind == TOOLBAR_TOGLTEXT;
    bool listed = item.kind == TOOLBAR_LISTBUTTON || item.kind == TOOLBAR_LISTEDIT;
    if (!titled && !toggle && !listed && item.kind != TOOLBAR_SEPARATOR) std::abort();
    if (item.kind != TOOLBAR_SEPARATOR && item.id < 1) std::abort();
    if (titled != (item.title != nullptr)) std::abort();
    if (titled && item.title[0] == '\0') std::abort();
    if (toggle != (item.desc != nullptr)) std::abort();
    if (!pictured && item.res_id != 0) std::abort();
    if (!listed && (item.selection != 0 || item.list)) std::abort();
    if (item.title) *total += checked_len(item.title, TOOLBAR_FIELD_MAX - 1);
    if (item.desc) *total += checked_len(item.desc, TOOLBAR_FIELD_MAX - 1);
    if (item.list) {
        int32_t seen = 0;
        for (SLIST_ITEM e = SLIST_FIRST(item.list); e; e = SLIST_NEXT(item.list, e), ++seen) {
            const char* text = SLIST_GET(item.list, e, nullptr);
            if (!text) std::abort();
            *total += checked_len(text, TOOLBAR_ENTRY_MAX);
        }
        if (seen != SLIST_COUNT(item.list) || seen == 0) std::abort();
    }
    *total += static_cast<uint16_t>(item.id + item.res_id + item.width + item.selection);
}

// Both readers must move forward through the string until its end.
void read_fields(const char* s) {
    const char* end = s + std::strlen(s);
    char dest[TOOLBAR_FIELD_MAX];
    for (const char* cursor = s; *cursor;) {
        const char* next = parse_string(cursor, dest);
        if (!next || next <= cursor || next > end) std::abort();
        checked_len(dest, TOOLBAR_FIELD_MAX - 1);
        cursor = next;
    }
    for (const char* cursor = s; *cursor;) {
        const char* next = skip_arg(cursor);
        if (!next || next <= cursor || next > end) std::abort();
        cursor = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t mode = data[0];
    FuzzStrings input(data + 1, size - 1);
    const std::vector<std::string>& strings = input.texts();
    std::vector<char*>& props = input.strings();
    if (strings.size() > INT16_MAX) return 0;
    std::vector<char*> handed = props;
    auto count = static_cast<int16_t>(handed.size());
    if (mode % 3 == 1 && count > 0) count = static_cast<int16_t>(count - 1);
    if (mode % 3 == 2)
        for (size_t i = 0; i < handed.size(); ++i)
            if (handed[i][0] == '\0') handed[i] = nullptr;
    handed.push_back(nullptr);

    size_t total = 0;
    toolbar_parse_items(count, handed.data(), sink, &total);
    if (mode & 0x80)
        for (const char* s : props) read_fields(s);
    // The definitions are stored once and parsed by every window made from
    // them: reading must leave them as they were.
    for (size_t i = 0; i < props.size(); ++i)
        if (std::memcmp(props[i], strings[i].c_str(), strings[i].size() + 1) != 0) std::abort();

    xvt_test_clear_messages();
    return 0;
}

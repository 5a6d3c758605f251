// Reading a toolbar's definition strings into items.
#include "toolbar_parse.h"

#include <cstdint>
#include <cstring>

#include "toolbar.h"

namespace {

struct Keyword {
    const char* name;
    int16_t kind;
};

// The order decides which kind an exact keyword names.
constexpr Keyword kKeywords[] = {
    {"SEPARATOR", TOOLBAR_SEPARATOR}, {"BUTTON", TOOLBAR_BUTTON},     {"PICBUTN", TOOLBAR_PICBUTN},
    {"TOGLBUTN", TOOLBAR_TOGLBUTN},   {"TOGLTEXT", TOOLBAR_TOGLTEXT}, {"LISTBUTTON", TOOLBAR_LISTBUTTON},
    {"LISTEDIT", TOOLBAR_LISTEDIT},
};
constexpr int kKeywordCount = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool opens_items(const char* s) {
    if (!s) return false;
    for (int i = 0; i < kKeywordCount; ++i)
        if (std::strncmp(s, kKeywords[i].name, std::strlen(kKeywords[i].name)) == 0) return true;
    return false;
}

// The kind an exact keyword names, 0 for none.
int16_t kind_of(const char* keyword) {
    for (int i = 0; i < kKeywordCount; ++i)
        if (std::strcmp(keyword, kKeywords[i].name) == 0) return kKeywords[i].kind;
    return 0;
}

// A decimal number as formatted input reads one: blanks, a sign, digits.
// Values beyond 16 bits stick at the nearest end of the range rather than
// wrapping into some other, perhaps real, id or width.
bool read_number(const char* s, int16_t* out, const char** end = nullptr) {
    if (!s) return false;
    while (is_blank(*s)) ++s;
    // A number may be quoted like any field.
    bool quoted = *s == '"';
    if (quoted) ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return false;
    long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (value <= 32768) value = value * 10 + (*s - '0');
    if (negative) value = -value;
    if (value > INT16_MAX) value = INT16_MAX;
    if (value < INT16_MIN) value = INT16_MIN;
    *out = static_cast<int16_t>(value);
    if (quoted && *s == '"') ++s;
    if (end) *end = s;
    return true;
}

// Two numbers separated by a comma right after the first, as "%d,%d" reads
// them; how many were read.
int read_pair(const char* s, int16_t* first, int16_t* second) {
    const char* after = nullptr;
    if (!read_number(s, first, &after)) return 0;
    if (*after != ',' || !read_number(after + 1, second)) return 1;
    return 2;
}

void copy_cut(char* dest, size_t size, const char* src, size_t len) {
    if (len > size - 1) len = size - 1;
    std::memcpy(dest, src, len);
    dest[len] = '\0';
}

// Every ";" ends an entry; what follows the last one is an entry only when
// there is something there.
XVT_SLIST split_entries(const char* text) {
    XVT_SLIST list = SLIST_NEW(false);
    if (!list) return nullptr;
    SLIST_ITEM last = nullptr;
    char entry[TOOLBAR_ENTRY_MAX + 1];
    const char* start = text;
    for (;;) {
        const char* stop = std::strchr(start, ';');
        size_t len = stop ? static_cast<size_t>(stop - start) : std::strlen(start);
        if (!stop && len == 0) break;
        copy_cut(entry, sizeof entry, start, len);
        if (SLIST_ITEM added = SLIST_ADD(list, last, entry, 0)) last = added;
        if (!stop) break;
        start = stop + 1;
    }
    return list;
}

enum class Outcome { item, skipped, stop };

Outcome parse_item(const char* s, TOOLBAR_ITEM_DEF& item, char* title, char* desc) {
    item = TOOLBAR_ITEM_DEF{};
    title[0] = desc[0] = '\0';
    if (!s) s = "";

    // The keyword runs to the first "="; one too long for the buffer can
    // name no kind, and is shown cut.
    char keyword[TOOLBAR_FIELD_MAX];
    const char* eq = std::strchr(s, '=');
    size_t keyword_len = eq ? static_cast<size_t>(eq - s) : std::strlen(s);
    copy_cut(keyword, sizeof keyword, s, keyword_len);
    bool keyword_fits = keyword_len < sizeof keyword;
    int16_t id = 0;
    bool have_id = eq && read_number(eq + 1, &id);

    bool separator = keyword_fits && std::strcmp(keyword, "SEPARATOR") == 0;
    if (!separator && (keyword_len == 0 || !have_id || id < 1)) {
        XVT_ERROR("Toolbar could not parse control type or id from '%s' in toolbar", s);
        return Outcome::stop;
    }
    int16_t kind = keyword_fits ? kind_of(keyword) : 0;
    if (kind == 0) {
        XVT_ERROR("'%s' is not a legal control type for toolbar.", keyword);
        return Outcome::stop;
    }
    item.kind = kind;

    const char* cursor = eq ? eq + 1 : s + std::strlen(s);
    if (kind == TOOLBAR_SEPARATOR) {
        // The number of a separator is its gap, not an id.
        read_number(cursor, &item.width);
        return Outcome::item;
    }
    item.id = id;
    cursor = skip_arg(cursor);

    switch (kind) {
        case TOOLBAR_BUTTON:
        case TOOLBAR_TOGLTEXT:
            cursor = parse_string(cursor, title);
            if (!title[0]) {
                XVT_ERROR("Toolbar could not parse title from '%s'", s);
                return Outcome::skipped;
            }
            item.title = title;
            if (kind == TOOLBAR_TOGLTEXT) {
                cursor = parse_string(cursor, desc);
                item.desc = desc;
                if (desc[0]) read_number(cursor, &item.width);
            } else {
                read_number(cursor, &item.width);
            }
            return Outcome::item;
        case TOOLBAR_PICBUTN:
        case TOOLBAR_TOGLBUTN:
            if (!read_number(cursor, &item.res_id)) {
                XVT_ERROR("Toolbar could not parse resource_id from '%s'", s);
                return Outcome::skipped;
            }
            cursor = parse_string(skip_arg(cursor), desc);
            item.desc = desc;
            if (desc[0]) read_number(cursor, &item.width);
            return Outcome::item;
        case TOOLBAR_LISTBUTTON:
        case TOOLBAR_LISTEDIT: {
            char entries[TOOLBAR_FIELD_MAX];
            cursor = parse_string(cursor, entries);
            if (entries[0]) {
                read_pair(cursor, &item.selection, &item.width);
                item.list = split_entries(entries);
            }
            return Outcome::item;
        }
        default: return Outcome::stop;
    }
}

}  // namespace

const char* parse_string(const char* cursor, char* dest) {
    if (!cursor || !dest) {
        if (dest) dest[0] = '\0';
        XVT_ERROR("toolbar:parse_string not passed legal strings!");
        return nullptr;
    }
    const char* start = cursor;
    const char* stop;
    const char* next;
    if (*cursor == '"') {
        ++start;
        stop = std::strchr(start, '"');
        if (!stop) stop = start + std::strlen(start);
        // Only the closing quote goes with the field: a quote after the
        // commas and blanks opens the next field, which may hold blanks too.
        next = *stop ? stop + 1 : stop;
    } else {
        stop = start + std::strcspn(start, ", ");
        next = stop;
    }
    copy_cut(dest, TOOLBAR_FIELD_MAX, start, static_cast<size_t>(stop - start));
    while (*next == ',' || *next == ' ') ++next;
    return next;
}

const char* skip_arg(const char* cursor) {
    if (!cursor) {
        XVT_ERROR("toolbar:skip_arg not passed a legal string!");
        return nullptr;
    }
    const char* comma = std::strchr(cursor, ',');
    return comma ? comma + 1 : cursor + std::strlen(cursor);
}

void toolbar_parse_items(int16_t count, char** strings, TOOLBAR_ITEM_SINK sink, void* context) {
    if (!strings || count < 2) return;
    int16_t first = 1;
    while (first < count && !opens_items(strings[first])) ++first;

    char title[TOOLBAR_FIELD_MAX];
    char desc[TOOLBAR_FIELD_MAX];
    for (int16_t i = first; i < count; ++i) {
        TOOLBAR_ITEM_DEF item;
        Outcome outcome = parse_item(strings[i], item, title, desc);
        if (outcome == Outcome::stop) return;
        if (outcome == Outcome::skipped) continue;
        if (sink) sink(item, context);
        if (item.list) SLIST_DISPOSE(item.list);
    }
}

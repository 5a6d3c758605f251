// A parsed toolbar item written out as one line, for comparing whole lists.
#pragma once

#include <string>
#include <vector>

#include "toolbar.h"
#include "toolbar_parse.h"

inline std::string kind_name(int16_t kind) {
    switch (kind) {
        case TOOLBAR_BUTTON: return "BUTTON";
        case TOOLBAR_LISTBUTTON: return "LISTBUTTON";
        case TOOLBAR_LISTEDIT: return "LISTEDIT";
        case TOOLBAR_PICBUTN: return "PICBUTN";
        case TOOLBAR_TOGLBUTN: return "TOGLBUTN";
        case TOOLBAR_TOGLTEXT: return "TOGLTEXT";
        case TOOLBAR_SEPARATOR: return "SEPARATOR";
        default: return "kind" + std::to_string(kind);
    }
}

// Every field, copied while it is still valid: zero numbers and null texts
// are left out, so an empty text shows as "" and a missing one not at all.
inline void record(const TOOLBAR_ITEM_DEF& item, void* context) {
    std::string s = kind_name(item.kind);
    if (item.id) s += " id=" + std::to_string(item.id);
    if (item.title) s += " title=\"" + std::string(item.title) + "\"";
    if (item.res_id) s += " res=" + std::to_string(item.res_id);
    if (item.width) s += " width=" + std::to_string(item.width);
    if (item.selection) s += " sel=" + std::to_string(item.selection);
    if (item.desc) s += " desc=\"" + std::string(item.desc) + "\"";
    if (item.list) {
        s += " list[";
        const char* sep = "";
        for (SLIST_ITEM e = SLIST_FIRST(item.list); e; e = SLIST_NEXT(item.list, e)) {
            s += sep + ("\"" + std::string(SLIST_GET(item.list, e, nullptr)) + "\"");
            sep = ",";
        }
        s += "]";
    }
    static_cast<std::vector<std::string>*>(context)->push_back(s);
}

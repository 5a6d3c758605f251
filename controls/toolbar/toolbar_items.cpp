// Adding items to a toolbar: their length, rectangle, window and slot.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "narrow.h"
#include "toglbutn.h"
#include "toolbar_model.h"
#include "toolbar_parse.h"

namespace {

constexpr int16_t NO_LIST_CHARS = 16;  // what a list without entries is sized for
// Counts the SIZE and POS strings added here, so a caller can pass at most 98 of its own.
constexpr int MAX_CUSTOM_PROPS = 100;

bool is_list(int16_t kind) { return kind == TOOLBAR_LISTBUTTON || kind == TOOLBAR_LISTEDIT; }

// Measured in characters, not in width. A null list gives 16 but an empty one gives 0: with
// characters 7 wide, a list button becomes 16 * 7 + 30 = 142 long without a list and 30 with an
// empty one.
int16_t longest_entry(XVT_SLIST list) {
    if (!list) return NO_LIST_CHARS;
    size_t longest = 0;
    for (SLIST_ITEM e = SLIST_FIRST(list); e; e = SLIST_NEXT(list, e))
        longest = std::max(longest, std::strlen(SLIST_GET(list, e, nullptr)));
    return static_cast<int16_t>(longest);
}

// The item's extent along the toolbar when none is given.
int16_t default_length(const TOOLBAR_MODEL* m, int16_t kind, const char* title, XVT_SLIST list) {
    // Measured only for the kinds sized by their text: measuring makes a
    // window the first time.
    auto cw = [] { return XVTCM_get_font_metrics().char_width; };
    bool v = m->vertical;
    switch (kind) {
        case TOOLBAR_SEPARATOR: return v ? 4 : 6;
        case TOOLBAR_PICBUTN:
        // Makes the item square, since item_rect uses the same sum for the other direction: a
        // height of 28 with a top offset of 3 gives 22 both ways.
        case TOOLBAR_TOGLBUTN: return i16(v ? m->width - 2 * m->left_offset : m->height - 2 * m->top_offset);
        case TOOLBAR_BUTTON:
        // Along a horizontal bar the title "Open" with characters 7 wide gives 4 * 7 + 16 = 44; a
        // null title gives 16. Down a vertical bar the text does not matter.
        case TOOLBAR_TOGLTEXT: return v ? m->width : static_cast<int16_t>((title ? std::strlen(title) : 0) * cw() + 16);
        case TOOLBAR_LISTBUTTON: return v ? m->width : i16(longest_entry(list) * cw() + 30);
        case TOOLBAR_LISTEDIT: return v ? m->width : i16(longest_entry(list) * cw() + 45);
        default: return 0;
    }
}

// The bar fixes the size across it, and length and next_pos fix the extent along it. On a
// horizontal bar with client top 0, height 28, top offset 3, next_pos 4 and length 22, the result
// is top 3, bottom 25, left 4, right 26.
RCT item_rect(const TOOLBAR_MODEL* m, int16_t length) {
    RCT r{};
    if (m->vertical) {
        r.left = i16(m->client_rect.left + m->left_offset);
        r.right = i16(r.left + m->width - 2 * m->left_offset);
        r.top = m->next_pos;
        r.bottom = i16(r.top + length);
    } else {
        r.top = i16(m->client_rect.top + m->top_offset);
        r.bottom = i16(r.top + m->height - 2 * m->top_offset);
        r.left = m->next_pos;
        r.right = i16(r.left + length);
    }
    return r;
}

// The next item starts flush against this one, so gaps come only from separators. It takes the
// rectangle's edge rather than the length because a list's bottom is changed after item_rect: down
// a vertical bar, the next item starts below that full height.
void advance(TOOLBAR_MODEL* m, const RCT& r) { m->next_pos = m->vertical ? r.bottom : r.right; }

const char* kind_name(int16_t kind) {
    switch (kind) {
        case TOOLBAR_PICBUTN: return "TOOLBAR_PICBUTN";
        case TOOLBAR_TOGLBUTN: return "TOOLBAR_TOGLBUTN";
        case TOOLBAR_TOGLTEXT: return "TOOLBAR_TOGLTEXT";
        case TOOLBAR_LISTBUTTON: return "TOOLBAR_LISTBUTTON";
        case TOOLBAR_LISTEDIT: return "TOOLBAR_LISTEDIT";
        default: return "TOOLBAR_BUTTON";
    }
}

// A picture or toggle item is a toggle button fed a prop_list of its title,
// SIZE, POS, STATE and, when there is one, DESC.
WINDOW create_toggle_item(WINDOW toolbar, const TOOLBAR_MODEL* m, int16_t id, int16_t kind, const RCT& r,
                          const char* title, int16_t res_id, const char* desc) {
    // The 8 extra characters of desc_prop are exact: six for DESC=" in front, one for the closing
    // quote and one for the terminating zero.
    char name[TOOLBAR_FIELD_MAX], size[32], pos[32], state[16], desc_prop[TOGLBUTN_TEXT_MAX + 8];
    // A resource number wins over the title. Number 12 becomes the title "#12", which the toggle
    // button reads as the name of a bitmap.
    if (res_id != 0)
        std::snprintf(name, sizeof name, "#%d", res_id);
    else
        std::snprintf(name, sizeof name, "%s", title && *title ? title : "*no title*");
    std::snprintf(size, sizeof size, "SIZE=%dx%d", r.right - r.left, r.bottom - r.top);
    std::snprintf(pos, sizeof pos, "POS=%d,%d", r.left, r.top);
    // Only a picture button springs back after a click; the two toggle kinds start up and keep
    // their state.
    std::snprintf(state, sizeof state, "%s", kind == TOOLBAR_PICBUTN ? "STATE=PUSH" : "STATE=UP");
    // The button keeps 100 characters of its description; so does this.
    if (desc) std::snprintf(desc_prop, sizeof desc_prop, "DESC=\"%.*s\"", TOGLBUTN_TEXT_MAX, desc);
    // The strings live only in this call's buffers. The count leaves out the closing null, and
    // without a description the fifth entry is null too, which matches a count of 4.
    char* props[] = {name, size, pos, state, desc ? desc_prop : nullptr, nullptr};
    int16_t count = desc ? 5 : 4;
    if (m->debug) {
        XVT_DBG("%s '%s': id=%d, size='%s', POS='%s'", kind_name(kind), name, id, size, pos);
        if (desc) XVT_DBG("      desc =>'%s'", desc_prop);
    }
    return toglbutn_create(id, r.left, r.top, r.right, r.bottom, count, props, toolbar, 0, 0, "toolbar");
}

// Entries, bold font and first selection of a list item. False when the
// font cannot be made.
bool finish_list(TOOLBAR_MODEL* m, int slot, WINDOW ctl, int16_t kind, int16_t selection, XVT_SLIST list) {
    if (list) WIN_LIST_ADD(ctl, -1, list);
    int32_t native = GET_VALUE(ctl, ATTR_NATIVE_WINDOW);
    int32_t font = PLATFORM_CREATE_BOLD_UI_FONT();
    if (!font) {
        XVT_ERROR("Windows could not create font for list in toolbar_add_control!");
        return false;
    }
    // From here the model owns the font, and toolbar_release_fonts deletes it. The slot must be
    // the item's own, as it holds one font only.
    m->item_fonts[slot] = font;
    PLATFORM_SET_CONTROL_FONT(native, font, true);
    // The closed part of the list is made as tall as the other items, 28 - 2 * 3 = 22 with the
    // default sizes, since the list's own rectangle does not follow the bar's height.
    PLATFORM_SET_SELECTION_HEIGHT(native, i16(m->height - 2 * m->top_offset));
    if (kind == TOOLBAR_LISTBUTTON) {
        // A list button selects by index. A list edit has its text set instead, and keeps the
        // title it was created with when the list is null or has no entry at that index.
        WIN_LIST_SET_SEL(ctl, selection, true);
    } else if (const char* text = list ? SLIST_ELT(list, selection) : nullptr) {
        SET_TITLE(ctl, text);
    }
    return true;
}

}  // namespace

WINDOW toolbar_add_control(WINDOW toolbar, int16_t id, int16_t kind, const char* title, int16_t res_id, int16_t width,
                           int16_t selection, const char* desc, XVT_SLIST list) {
    TOOLBAR_MODEL* m = toolbar_model(toolbar, "toolbar_add_control");
    if (!m) return 0;
    // Id 0 is allowed for a separator only, which has no window and never reports anything.
    if (kind == 0 || (id == 0 && kind != TOOLBAR_SEPARATOR)) {
        XVT_ERROR("Need a legal control id and type in toolbar_add_control!");
        return 0;
    }
    // A custom item is refused here because it needs a creation function; toolbar_add_custom takes
    // those.
    if (kind < TOOLBAR_BUTTON || kind > TOOLBAR_SEPARATOR || kind == TOOLBAR_CUSTOM) {
        XVT_ERROR("Toolbar given an illegal control type=%d", kind);
        return 0;
    }
    int16_t length = width != 0 ? width : default_length(m, kind, title, list);
    if (kind == TOOLBAR_SEPARATOR) {
        // A separator just moves the next position, from 26 to 32 with the default length of 6 on
        // a horizontal bar. It uses no slot, so it is handled before the check for a full toolbar.
        m->next_pos = i16(m->next_pos + length);
        if (m->debug) XVT_DBG("Separator of width=%d being added to toolbar\n", length);
        return 0;
    }
    if (m->item_count >= TOOLBAR_MAX_ITEMS) {
        XVT_ERROR("Toolbar is full: control #%d not added", id);
        return 0;
    }
    RCT r = item_rect(m, length);
    // A list gets its height from its entries instead of from the bar: three entries give 27 + 48
    // = 75, so a top of 3 leads to a bottom of 78.
    if (is_list(kind)) r.bottom = i16(r.top + 27 + 16 * (list ? SLIST_COUNT(list) : 0));

    // The slot is claimed before the control exists, so an event the control sends while being
    // created already finds its id in notify_parent. Its window still reads 0 until creation
    // returns.
    int slot = m->item_count++;
    m->item_ids[slot] = id;
    m->item_types[slot] = kind;
    WINDOW item = 0;
    switch (kind) {
        case TOOLBAR_BUTTON:
            item = CREATE_CONTROL(WC_PUSHBUTTON, &r, title ? title : "", toolbar, 0, 0, id);
            // item_count has already gone up, so the traced index counts from 1, while the
            // item_index in a notice counts from 0.
            if (m->debug)
                XVT_DBG("TOOLBAR_BUTTON '%s': id=%d, toolbar index=%d, width=%d", title ? title : "", id, m->item_count,
                        length);
            break;
        case TOOLBAR_LISTBUTTON:
        case TOOLBAR_LISTEDIT:
            item = CREATE_CONTROL(kind == TOOLBAR_LISTBUTTON ? WC_LISTBUTTON : WC_LISTEDIT, &r, title ? title : "",
                                  toolbar, 0, 0, id);
            if (m->debug) {
                XVT_DBG("%s: id=%d, sel=%d, toolbar index=%d, width=%d", kind_name(kind), id, selection, m->item_count,
                        length);
                SLIST_DBG(list);
            }
            break;
        default: item = create_toggle_item(toolbar, m, id, kind, r, title, res_id, desc); break;
    }
    // Creating the item ran its handlers; the model is still the toolbar's.
    m->item_windows[slot] = item;
    // Takes back the claimed slot, so the count again covers only items that have a window.
    // next_pos has not moved yet, so a failed item leaves no gap.
    if (!item) {
        XVT_ERROR("Could not create control #%d in toolbar", id);
        m->item_windows[slot] = 0;
        m->item_ids[slot] = 0;
        m->item_types[slot] = 0;
        --m->item_count;
        return 0;
    }
    if (is_list(kind) && !finish_list(m, slot, item, kind, selection, list)) return 0;
    advance(m, r);
    return item;
}

// Works like toolbar_add_control, but the caller's function makes the window and the slot is taken
// only afterwards. Until then a notice with the new id finds no slot and is dropped.
WINDOW toolbar_add_custom(WINDOW toolbar, int16_t id, int16_t width, int16_t prop_count, char** prop_list,
                          XVTCM_CREATE_FN create) {
    TOOLBAR_MODEL* m = toolbar_model(toolbar, "toolbar_add_custom");
    if (!m) return 0;
    if (id == 0 || prop_count <= 0 || !prop_list || !create) {
        XVT_ERROR("Need a legal control id, prop_list, and custom_create function pointer in toolbar_add_custom!");
        return 0;
    }
    if (prop_count + 2 > MAX_CUSTOM_PROPS) {
        XVT_ERROR("Too many properties for custom control #%d in toolbar", id);
        return 0;
    }
    if (m->item_count >= TOOLBAR_MAX_ITEMS) {
        XVT_ERROR("Toolbar is full: control #%d not added", id);
        return 0;
    }
    // Without a width, a custom item's length is the height across a vertical
    // bar and the width along a horizontal one: the other way round from the
    // items above. Kept on purpose: CustomItemsGetSizeAndPosAndReportLikeTheOthers
    // holds it.
    int16_t length = width != 0    ? width
                     : m->vertical ? i16(m->height - 2 * m->top_offset)
                                   : i16(m->width - 2 * m->left_offset);
    if (m->debug)
        XVT_DBG("TOOLBAR_CUSTOM: '%s', id=%d, toolbar index=%d, width=%d", prop_list[0] ? prop_list[0] : "", id,
                m->item_count + 1, length);
    RCT r = item_rect(m, length);
    char size[32], pos[32];
    std::snprintf(size, sizeof size, "SIZE=%dx%d", r.right - r.left, r.bottom - r.top);
    std::snprintf(pos, sizeof pos, "POS=%d,%d", r.left, r.top);
    // Copies the array of pointers, not the strings, so the caller's list is left unchanged while
    // two entries are added. The closing null is not counted, hence prop_count + 2 below.
    std::vector<char*> props(prop_list, prop_list + prop_count);
    props.push_back(size);
    props.push_back(pos);
    props.push_back(nullptr);
    WINDOW item =
        create(id, r.left, r.top, r.right, r.bottom, i16(prop_count + 2), props.data(), toolbar, 0, 0, "toolbar");
    // No slot has been claimed and next_pos has not moved, so there is nothing to undo.
    if (!item) {
        XVT_ERROR("Could not create custom control #%d in toolbar", id);
        return 0;
    }
    if (m->debug)
        XVT_DBG("Successfully created toolbar custom control @ win=%ld, next_pos=%d\n", static_cast<long>(item),
                m->next_pos);
    // Read only after create has returned, so the slot is still right if that function added items
    // to this toolbar itself.
    int slot = m->item_count++;
    m->item_ids[slot] = id;
    m->item_types[slot] = TOOLBAR_CUSTOM;
    m->item_windows[slot] = item;
    advance(m, r);
    return item;
}

// Control records and models, and the steps every control handler runs
// first and last.
#include <cstdlib>
#include <map>
#include <vector>

#include "internal.h"
#include "xvtcm.h"

namespace {

struct ControlRecord {
    WINDOW window;
    void* model;  // calloc'd, owned here
    int16_t id;
    int16_t prop_count;
    char** prop_list;
    EVENT_HANDLER kind;
    XVTCM_PLACEMENT placement;
};

// A parent's controls, most recently created first. A parent record goes
// with its last control.
struct ParentRecord {
    WINDOW parent;
    std::vector<ControlRecord> controls;
};

// The most strings a prop_list may hold for its string 0 to be the title:
// one fewer than a lookup takes (XVTCM_MAX_PROPS), as it always was, so a
// list of exactly XVTCM_MAX_PROPS strings finds its keys but has no title.
// Kept on purpose: TitleIsReadFromListsOfAtMost999Strings holds it.
constexpr int16_t TITLE_MAX_PROPS = 999;

std::vector<ParentRecord> parents;
WINDOW last_blurred_window = 0;

ParentRecord* find_parent(WINDOW parent) {
    for (ParentRecord& p : parents)
        if (p.parent == parent) return &p;
    SET_XVTERRNO(XVT_ERR_BAD_ARG);
    return nullptr;
}

ControlRecord* find_control(WINDOW win) {
    if (win) {
        for (ParentRecord& p : parents)
            for (ControlRecord& c : p.controls)
                if (c.window == win) return &c;
    }
    SET_XVTERRNO(XVT_ERR_BAD_ARG);
    return nullptr;
}

bool make_record(WINDOW win) {
    WINDOW parent = GET_PARENT(win);
    if (!parent) return false;
    ParentRecord* p = find_parent(parent);
    if (!p) {
        parents.insert(parents.begin(), ParentRecord{parent, {}});
        p = &parents.front();
    }
    ControlRecord rec{win, nullptr, 0, 0, nullptr, nullptr, {}};
    int32_t token = GET_APP_DATA(win);
    XVTCM_CREATION_DATA data;
    if (token != 0 && xvtcm_creation_data(token, &data)) {
        SET_APP_DATA(win, 0);
        rec.id = data.id;
        rec.prop_count = data.prop_count;
        rec.prop_list = data.prop_list;
        rec.kind = data.kind;
        rec.placement = data.placement;
    }
    p->controls.insert(p->controls.begin(), rec);
    return true;
}

void drop_record(WINDOW win) {
    ParentRecord* p = find_parent(GET_PARENT(win));
    if (!p) return;
    for (auto it = p->controls.begin(); it != p->controls.end(); ++it) {
        if (it->window != win) continue;
        std::free(it->model);
        p->controls.erase(it);
        // Windows are never reused, so a parent left without controls would
        // only grow the list with every window that ever held one.
        if (p->controls.empty()) std::erase_if(parents, [p](const ParentRecord& r) { return &r == p; });
        return;
    }
}

// Creation data in flight, by token.
std::map<int32_t, XVTCM_CREATION_DATA> in_flight;
int32_t next_token = 1;

}  // namespace

int32_t xvtcm_begin_creation(const XVTCM_CREATION_DATA& data) {
    int32_t token = next_token++;
    if (next_token <= 0) next_token = 1;
    in_flight[token] = data;
    return token;
}

void xvtcm_end_creation(int32_t token) { in_flight.erase(token); }

bool xvtcm_creation_data(int32_t token, XVTCM_CREATION_DATA* out) {
    auto it = in_flight.find(token);
    if (it == in_flight.end()) return false;
    *out = it->second;
    return true;
}

size_t xvtcm_record_count() {
    size_t n = parents.size();
    for (const ParentRecord& p : parents) n += p.controls.size();
    return n;
}

bool xvtcm_record_id(WINDOW win, int16_t* id) {
    ControlRecord* rec = find_control(win);
    if (rec) *id = rec->id;
    return rec != nullptr;
}

void* XVTCM_get_model(WINDOW win, int16_t size) {
    ControlRecord* rec = find_control(win);
    if (!rec) return nullptr;
    if (rec->model) return rec->model;
    if (size <= 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    rec->model = std::calloc(1, static_cast<size_t>(size));
    if (!rec->model) SET_XVTERRNO(XVT_ERR_NO_MEMORY);
    return rec->model;
}

void* XVTCM_get_model_of(WINDOW win, EVENT_HANDLER kind) {
    ControlRecord* rec = find_control(win);
    if (!rec || !kind || rec->kind != kind || !rec->model) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    return rec->model;
}

char** XVTCM_get_props(WINDOW win, int16_t* count) {
    ControlRecord* rec = find_control(win);
    if (count) *count = rec ? rec->prop_count : 0;
    return rec ? rec->prop_list : nullptr;
}

XVTCM_PLACEMENT XVTCM_get_placement(WINDOW win) {
    ControlRecord* rec = find_control(win);
    return rec ? rec->placement : XVTCM_PLACEMENT{};
}

const char* XVTCM_get_title(WINDOW win) {
    int16_t count = 0;
    char** props = XVTCM_get_props(win, &count);
    if (!props || count < 1 || count > TITLE_MAX_PROPS || !props[0] || !props[0][0]) return nullptr;
    return props[0];
}

WINDOW XVTCM_find_ctl_window(WINDOW parent, int16_t id) {
    ParentRecord* p = find_parent(parent);
    if (!p) return 0;
    for (const ControlRecord& c : p->controls)
        if (c.id == id) return c.window;
    return 0;
}

WINDOW XVTCM_get_last_focus() { return last_blurred_window; }

int16_t XVTCM_eh_enter(WINDOW win, EVENT* ep) {
    if (!win || !ep) return 1;
    switch (ep->type) {
        case E_CREATE: return make_record(win) ? 1 : 0;
        case E_FOCUS:
            if (!ep->v.active.active && win != GET_VALUE(0, ATTR_TASK_WINDOW) &&
                win != GET_VALUE(0, ATTR_SCREEN_WINDOW))
                last_blurred_window = win;
            return 1;
        case E_UPDATE: CLEAR_WINDOW(win, COLOR_WHITE); return 1;
        default: return 1;
    }
}

int16_t XVTCM_eh_leave(WINDOW win, EVENT* ep) {
    if (win && ep && ep->type == E_DESTROY) drop_record(win);
    return 1;
}

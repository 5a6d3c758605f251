// Control creation, notification of the parent, the default handler and
// design units.
#include "internal.h"
#include "narrow.h"
#include "xvtcm.h"

namespace {

// Creates control windows, passes their notices to the parent and converts design units to pixels.
// XVTCM_create reads the placement options, lets the creation step rewrite the arguments, then
// parks the creation data under a token that the new window carries as its application data. A
// handler that runs XVTCM_eh_enter on E_CREATE turns that token into a control record, which
// XVTCM_notify later needs to find the id. The conversions scale by the system font, measured
// through a hidden window, over the design metrics held here.
XVTCM_METRICS design_metrics{16, 8};
// A line height of 0 means not measured yet.
XVTCM_METRICS screen_metrics{0, 0};

int32_t ignore_events(WINDOW, EVENT*) { return 0; }

}  // namespace

WINDOW XVTCM_create(int16_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t prop_count,
                    char** prop_list, WINDOW parent, int16_t, int32_t, const char*, EVENT_HANDLER handler,
                    XVTCM_CREATION_STEP step) {
    XVTCM_CREATE_ARGS args{.kind = W_NO_BORDER,
                           .rect = RCT{top, left, bottom, right},
                           .parent = parent,
                           .flags = 0,
                           .event_mask = -1,
                           .handler = handler,
                           .id = id,
                           .prop_count = prop_count,
                           .prop_list = prop_list,
                           .placement = XVTCM_read_placement(prop_count, prop_list)};
    if (step) step(&args);
    // Checked before a token is taken, so this early return leaves nothing in flight.
    if (!args.parent) return 0;
    if (args.parent == GET_VALUE(0, ATTR_TASK_WINDOW) && GET_VALUE(0, ATTR_MULTIPLE_DOC_MODE))
        XVT_FATAL("Cannot parent controls to TASK_WIN on Windows in MDI-mode yet!");

    // The kind is the handler passed in, even when the step put another in args.handler, because
    // XVTCM_get_model_of compares against it. The other values come from args and so include the
    // step's changes.
    int32_t token =
        xvtcm_begin_creation(XVTCM_CREATION_DATA{args.id, args.prop_count, args.prop_list, handler, args.placement});
    WINDOW win = CREATE_WINDOW(args.kind, &args.rect, "", 0, args.parent, args.flags, args.event_mask,
                               args.handler ? args.handler : XVTCM_default_eh, token);
    // The token must stay valid until CREATE_WINDOW returns, since E_CREATE handling looks it up.
    xvtcm_end_creation(token);
    return win;
}

// Later checks override earlier ones whatever the order in the list: TRANSLATED with POS=10,20
// ends with translated false and pos (10, 20). A POS or SIZE that does not parse as a pair changes
// nothing.
XVTCM_PLACEMENT XVTCM_read_placement(int16_t count, char** props) {
    XVTCM_PLACEMENT p;
    if (XVTCM_has_prop(count, props, "AUTOSIZED")) p.autosized = true, p.scaled = false;
    if (XVTCM_has_prop(count, props, "SCALED")) p.autosized = false, p.scaled = true;
    if (XVTCM_has_prop(count, props, "TRANSLATED")) p.autosized = false, p.translated = true;
    PNT pair{0, 0};
    if (XVTCM_get_pair(count, props, "POS", &pair)) p.autosized = false, p.translated = false, p.pos = pair;
    if (XVTCM_get_pair(count, props, "SIZE", &pair)) p.autosized = false, p.scaled = false, p.size = pair;
    return p;
}

// Position and size are chosen separately. With SIZE=50,20 alone, a left edge converted to 7
// pixels gives right = 7 + 50 = 57.
RCT XVTCM_place(const XVTCM_PLACEMENT& p, const RCT& design, PNT no_size) {
    PNT pos = p.pos.value_or(PNT{0, 0}), size = p.size.value_or(no_size);
    RCT r{};
    r.left = p.translated.value_or(true) ? XVTCM_to_pixels_h(design.left) : pos.h;
    r.top = p.translated.value_or(true) ? XVTCM_to_pixels_v(design.top) : pos.v;
    bool scaled = p.scaled.value_or(true);
    r.right = scaled ? XVTCM_to_pixels_h(design.right) : i16(r.left + size.h);
    r.bottom = scaled ? XVTCM_to_pixels_v(design.bottom) : i16(r.top + size.v);
    return r;
}

int16_t XVTCM_notify(WINDOW win, XVTCM_NOTICE* notice) {
    if (!win) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    if (!notice) XVT_FATAL("Internal error: XVTCM_notify called without a notice");
    int16_t id = 0;
    // Without a record the notice is left untouched and nothing is sent.
    if (!xvtcm_record_id(win, &id)) return 0;
    notice->type = XVTCM_NOTICE_TYPE;
    notice->window = win;
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = id;
    ev.v.user.ptr = notice;
    DISPATCH_EVENT(GET_PARENT(win), &ev);
    return 1;
}

// Does not call XVTCM_eh_enter, so a window running on this handler alone gets no control record.
int32_t XVTCM_default_eh(WINDOW win, EVENT* ep) {
    if (ep->type != E_UPDATE) return 0;
    CLEAR_WINDOW(win, COLOR_BLACK);
    DRAW_CTOOLS tools;
    GET_NORMAL_CTOOLS(&tools);
    tools.fore_color = COLOR_WHITE;
    WIN_SET_DRAW_CTOOLS(win, &tools);
    int16_t ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(win, nullptr, &ascent, &descent);
    WIN_DRAW_TEXT(win, 4, ascent, "No event handler", -1);
    WIN_DRAW_TEXT(win, 4, i16(2 * ascent + descent), "handler", -1);
    return 0;
}

XVTCM_METRICS XVTCM_get_font_metrics() {
    if (screen_metrics.line_height != 0) return screen_metrics;
    RCT r{0, 0, 100, 100};
    WINDOW win = CREATE_WINDOW(W_PLAIN, &r, "", 0, GET_VALUE(0, ATTR_SCREEN_WINDOW),
                               WSF_NO_MENUBAR | WSF_INVISIBLE | WSF_DISABLED, 0, ignore_events, 0);
    // A failed measurement is not stored, so the next call here tries again.
    if (!win) return XVTCM_METRICS{0, 0};
    WIN_SET_FONT_REQUEST(win, FF_SYSTEM, FS_NORMAL, 12);
    int16_t leading = 0, ascent = 0, descent = 0;
    WIN_GET_FONT_METRICS(win, &leading, &ascent, &descent);
    int32_t sum = 0;
    for (char c = 'A'; c <= 'z'; ++c) {
        char one[2] = {c, '\0'};
        sum += WIN_GET_TEXT_WIDTH(win, one, 1);
    }
    CLOSE_WINDOW(win);
    // 'A' to 'z' spans 58 characters, so this is sum / 58 rounded to nearest: a sum of 380 gives
    // 818 / 116 = 7.
    screen_metrics = XVTCM_METRICS{i16(leading + ascent + descent), i16((2 * sum + 58) / 116)};
    return screen_metrics;
}

XVTCM_METRICS XVTCM_get_design_metrics() { return design_metrics; }

void XVTCM_set_design_metrics(XVTCM_METRICS metrics) { design_metrics = metrics; }

int16_t XVTCM_to_pixels_h(int16_t x) {
    // Each conversion keeps the metrics it met on its first call.
    static const XVTCM_METRICS design = design_metrics;
    static const XVTCM_METRICS screen = XVTCM_get_font_metrics();
    if (design.char_width == 0) return 0;
    // The product is narrowed to 16 bits before dividing, so at a screen width of 7 x may reach
    // 4681. Division drops the fraction: x = 10 gives 70 / 8 = 8.
    return i16(i16(x * screen.char_width) / design.char_width);
}

int16_t XVTCM_to_pixels_v(int16_t y) {
    static const XVTCM_METRICS design = design_metrics;
    static const XVTCM_METRICS screen = XVTCM_get_font_metrics();
    if (design.line_height == 0) return 0;
    return i16(i16(y * screen.line_height) / design.line_height);
}

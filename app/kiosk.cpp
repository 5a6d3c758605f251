// Kiosk mode: its options, what visitors are refused, and the return to
// the show once they walk away.
#include "kiosk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "demo.h"
#include "documents.h"
#include "layout.h"
#include "printing.h"
#include "slideshow.h"
#include "toglbutn.h"
#include "toolbar.h"

KioskSettings kiosk_settings;

namespace {

constexpr const char* PROGRAM = "tarvex_demo";

struct KioskState {
    WINDOW task = 0;
    int32_t idle_timer = 0;
    uint32_t inputs_seen = 0;  // the input count at start or at the last return
};
KioskState state;
bool idle_given = false;

int32_t idle_ms() { return kiosk_settings.idle_seconds * 1000; }

// One wake-up when it is due, not a look every so often: the machine at a
// stand sleeps between slides.
void arm_idle_timer(int32_t due_in_ms) {
    if (state.idle_timer) KILL_TIMER(state.idle_timer);
    state.idle_timer = state.task ? SET_TIMER(state.task, std::max<int32_t>(due_in_ms, 1)) : 0;
}

// Whole seconds in the accepted range, nothing else on the line.
bool read_seconds(const char* text, int32_t* seconds) {
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < KIOSK_IDLE_MIN || v > KIOSK_IDLE_MAX) return false;
    *seconds = static_cast<int32_t>(v);
    return true;
}

void disable_button(WINDOW toolbar, int16_t id) {
    if (WINDOW b = toolbar_get_ctl_window(toolbar, id)) toglbutn_set_state(b, TOGLBUTN_DISABLED);
}

}  // namespace

const char* const xvt_app_help =
    "      --kiosk              run unattended at a stand: full screen, the show\n"
    "                           loops and comes back after --idle seconds with\n"
    "                           no mouse or key input, and visitors cannot end\n"
    "                           it; staff end it with Ctrl+Alt+Q (or SIGTERM, or\n"
    "                           by logging out)\n"
    "      --idle SECONDS       with --kiosk: the time without input before the\n"
    "                           show comes back, 10 to 3600 (default 90)\n";

int xvt_app_option(const char* arg, const char* next) {
    if (!arg) {
        if (!idle_given || kiosk_settings.on) return 0;
        std::fprintf(stderr, "%s: --idle is for --kiosk (try --help)\n", PROGRAM);
        return -1;
    }
    const std::string_view a = arg;
    if (a == "--kiosk") {
        kiosk_settings.on = true;
        return 1;
    }
    const char* value = nullptr;
    int taken = 0;
    if (a == "--idle") {
        if (!next) {
            char shown[512];
            std::fprintf(stderr, "%s: missing value for option '%s' (try --help)\n", PROGRAM,
                         XVT_PRINTABLE(arg, shown, sizeof shown));
            return -1;
        }
        value = next;
        taken = 2;
    } else if (a.starts_with("--idle=")) {
        value = arg + 7;
        taken = 1;
    } else {
        return 0;
    }
    if (!read_seconds(value, &kiosk_settings.idle_seconds)) {
        char shown[512];
        std::fprintf(stderr, "%s: --idle takes whole seconds from %d to %d, not '%s' (try --help)\n", PROGRAM,
                     KIOSK_IDLE_MIN, KIOSK_IDLE_MAX, XVT_PRINTABLE(value, shown, sizeof shown));
        return -1;
    }
    idle_given = true;
    return taken;
}

bool kiosk_mode() { return kiosk_settings.on; }

void kiosk_prepare() {
    // No minimize box: a stand's show must not be hidden away.
    if (kiosk_mode()) SET_VALUE(0, ATTR_TASK_WIN_FLAGS, WSF_CLOSE | WSF_FULL_SCREEN);
}

void kiosk_start(WINDOW task) {
    if (!kiosk_mode()) return;
    disable_button(slide_show.main_toolbar, CMD_EXIT);
    WIN_MENU_ENABLE(task, MENU_EXIT, false);
    WIN_MENU_ENABLE(task, MENU_PRINT_SETUP, false);
    SET_DISPLAY_KEY_COMMAND(task, 'q', KM_CONTROL | KM_ALT, MENU_STAFF_QUIT);
    HIDE_STILL_POINTER(KIOSK_POINTER_STILL_MS);
    state = KioskState{};
    state.task = task;
    state.inputs_seen = GET_INPUT_COUNT();
    arm_idle_timer(idle_ms() - GET_IDLE_TIME());
    KEEP_ON_SCREEN(task, true);
    SERVICE_READY(task);
}

void kiosk_stop() {
    if (!kiosk_mode()) return;
    if (state.idle_timer) KILL_TIMER(state.idle_timer);
    state = KioskState{};
    HIDE_STILL_POINTER(0);
}

bool kiosk_timer(int32_t id) {
    if (!kiosk_mode() || id == 0 || id != state.idle_timer) return false;
    // Only once per visit: with nobody there since the last return, the
    // show is left to run, and whoever comes next has the whole idle time.
    if (GET_INPUT_COUNT() == state.inputs_seen) {
        arm_idle_timer(idle_ms());
        return true;
    }
    if (int32_t idle = GET_IDLE_TIME(); idle < idle_ms()) {
        arm_idle_timer(idle_ms() - idle);
        return true;
    }
    if (print_window != 0) {
        // The job finishes first; a message in its way would hold it for
        // good.
        DISMISS_DIALOGS();
        arm_idle_timer(KIOSK_PRINT_WAIT_MS);
        return true;
    }
    kiosk_return_to_show();
    return true;
}

int32_t kiosk_idle_timer() { return kiosk_mode() ? state.idle_timer : 0; }

void kiosk_return_to_show() {
    state.inputs_seen = GET_INPUT_COUNT();
    DISMISS_DIALOGS();
    for (WINDOW w : document_windows()) close_document(w);
    restart_show();
    if (!kiosk_mode()) return;
    arm_idle_timer(idle_ms());
    // A visitor may have put the window away: the show is for the next one.
    BRING_BACK_WINDOW(task_window());
}

bool kiosk_command(WINDOW task, int16_t tag) {
    if (!kiosk_mode()) return false;
    switch (tag) {
        case MENU_EXIT:
        case MENU_PRINT_SETUP: return true;  // greyed out; nothing for a visitor
        case MENU_STAFF_QUIT:
            DISMISS_DIALOGS();
            CLOSE_WINDOW(task);
            return true;
        default: return false;
    }
}

bool kiosk_refuses_exit() { return kiosk_mode(); }

// Without a printer a job becomes a file on the stand's disk that no
// visitor could ever collect.
bool kiosk_refuses_print() { return kiosk_mode() && !HAS_PRINTER(print_record); }

void kiosk_document_toolbar(WINDOW toolbar) {
    if (kiosk_refuses_print()) disable_button(toolbar, DOC_CMD_PRINT);
}

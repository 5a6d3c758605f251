// The portability toolkit: windows, events, drawing, fonts, pictures,
// resources, menus, string lists, printing and messages.
//
// Everything above this layer is plain C++ over these types. Handles are
// small integers into tables the toolkit owns; a closed or unknown handle
// makes an operation return its failure value and sets the error number to
// XVT_ERR_BAD_ARG, never crashing. Handles are not reused within a run.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Constants ------------------------------------------------------------

// Event types.
enum : int16_t {
    E_CREATE = 0,
    E_DESTROY = 1,
    E_FOCUS = 2,
    E_SIZE = 3,
    E_UPDATE = 4,
    E_CLOSE = 5,
    E_MOUSE_DOWN = 6,
    E_MOUSE_UP = 7,
    E_MOUSE_MOVE = 8,
    E_MOUSE_DBL = 9,
    E_CHAR = 10,
    E_VSCROLL = 11,
    E_HSCROLL = 12,
    E_COMMAND = 13,
    E_FONT = 14,
    E_CONTROL = 15,
    E_TIMER = 16,
    E_QUIT = 17,
    E_USER = 18,
};

// Window and control kinds.
enum : int16_t {
    W_DOC = 1,
    W_PLAIN = 2,
    W_TASK = 5,
    W_SCREEN = 6,
    W_NO_BORDER = 7,
    W_PRINT = 8,  // a print job's page
    WC_PUSHBUTTON = 10,
    WC_HSCROLL = 13,
    WC_VSCROLL = 14,
    WC_LISTBUTTON = 18,
    WC_LISTEDIT = 19,
};

// Window flags.
enum : uint32_t {
    WSF_SIZE = 0x0001,
    WSF_CLOSE = 0x0002,
    WSF_INVISIBLE = 0x0010,
    WSF_DISABLED = 0x0020,
    WSF_ICONIZABLE = 0x0080,
    WSF_NO_MENUBAR = 0x0800,
    WSF_MAXIMIZED = 0x1000,
    WSF_FULL_SCREEN = 0x2000,  // the task window covers the whole screen, above panels, with no frame
};

// Attributes for GET_VALUE / SET_VALUE.
enum : int32_t {
    ATTR_SCREEN_WINDOW = 300,
    ATTR_TASK_WINDOW = 301,
    ATTR_HAVE_COLOR = 101,
    ATTR_DOC_STAGGER_HORZ = 408,
    ATTR_DOC_STAGGER_VERT = 409,
    ATTR_NATIVE_WINDOW = 602,
    ATTR_INSTANCE = 10001,
    ATTR_MULTIPLE_DOC_MODE = 10003,
    ATTR_DRAWABLE_TASK_WIN = 10006,
    ATTR_TASK_WIN_FLAGS = 10012,
};

// Error numbers (GET_XVTERRNO).
enum : int16_t {
    XVT_ERR_NONE = 0,
    XVT_ERR_NO_MEMORY = 1,
    XVT_ERR_INVALID_OP = 3,
    XVT_ERR_BAD_ARG = 4,
    XVT_ERR_MISSING = 6,
};

// Scroll actions in E_CONTROL for scroll bars.
enum : int16_t {
    SC_NONE = 0,
    SC_LINE_UP = 1,
    SC_LINE_DOWN = 2,
    SC_PAGE_UP = 3,
    SC_PAGE_DOWN = 4,
    SC_THUMB = 5,
    SC_THUMBTRACK = 6,
};

// Keys without a character, delivered in E_CHAR beyond the Latin-1 range.
enum : int16_t {
    K_UP = 0x101,
    K_DOWN = 0x102,
    K_LEFT = 0x103,
    K_RIGHT = 0x104,
    K_PREV = 0x105,  // page up
    K_NEXT = 0x106,  // page down
    K_HOME = 0x107,
    K_END = 0x108,
};

// Font families and styles.
enum : int16_t {
    FF_SYSTEM = 0,
    FF_FIXED = 1,
    FF_TIMES = 2,
    FF_HELVETICA = 8,
};
enum : int16_t {
    FS_NORMAL = 0,
    FS_BOLD = 1,
    FS_ITALIC = 2,
};

// Colours: 0xIIRRGGBB, the index byte is not used in drawing.
using COLOR = uint32_t;
constexpr COLOR COLOR_RED = 0x01FF0000;
constexpr COLOR COLOR_GREEN = 0x0200FF00;
constexpr COLOR COLOR_BLUE = 0x030000FF;
constexpr COLOR COLOR_CYAN = 0x0400FFFF;
constexpr COLOR COLOR_MAGENTA = 0x05FF00FF;
constexpr COLOR COLOR_YELLOW = 0x06FFFF00;
constexpr COLOR COLOR_BLACK = 0x07000000;
constexpr COLOR COLOR_DK_GRAY = 0x08404040;
constexpr COLOR COLOR_GRAY = 0x09808080;
constexpr COLOR COLOR_LT_GRAY = 0x0AC0C0C0;
constexpr COLOR COLOR_WHITE = 0x0BFFFFFF;

// Pen patterns, brush patterns and drawing modes.
enum : int16_t { PAT_NONE = 0, PAT_HOLLOW = 1, PAT_SOLID = 2 };
enum : int16_t { M_COPY = 0, M_XOR = 1 };

// Control justification, as the controls store it.
enum : uint32_t { CTL_LEFT = 0x2000, CTL_CENTER = 0x4000, CTL_RIGHT = 0x8000 };

// ---- Plain records --------------------------------------------------------

using WINDOW = int32_t;   // 0 = none
using PICTURE = int32_t;  // 0 = none
using TXEDIT = int16_t;   // -1 = none
using XVT_SLIST = struct xvt_slist*;
using SLIST_ITEM = struct xvt_slist_elt*;

struct RCT {
    int16_t top, left, bottom, right;
};

struct PNT {
    int16_t v, h;
};

struct FONT {
    int16_t family;
    int16_t style;
    int16_t size;  // points
};

struct CPEN {
    int16_t width;
    int16_t pat;
    int16_t style;
    COLOR color;
};

struct CBRUSH {
    int16_t pat;
    COLOR color;
};

struct DRAW_CTOOLS {
    CPEN pen;
    CBRUSH brush;
    int16_t mode;
    COLOR fore_color;
    COLOR back_color;
    bool opaque_text;
};

// What a native control reports in E_CONTROL.
struct CONTROL_INFO {
    int16_t type;  // control kind (WC_*)
    WINDOW win;    // the control's window
    union {
        struct {
            int16_t what;  // SC_*
            int16_t pos;
        } scroll;
        struct {
            bool dbl_click;
        } lbox;
        struct {
            bool active;
        } edit;
    } v;
};

struct EVENT {
    int16_t type;
    union {
        struct {
            bool active;
        } active;
        struct {
            int16_t height, width;
        } size;
        struct {
            RCT rct;
        } update;
        struct {
            PNT where;
            bool shift, control;
            int16_t button;  // 0 left, 1 right, 2 middle
        } mouse;
        struct {
            int16_t ch;
            bool shift, control;
        } chr;
        // E_VSCROLL / E_HSCROLL: the mouse wheel over the window, one event
        // a line (SC_LINE_UP / SC_LINE_DOWN).
        struct {
            int16_t what;
            int16_t pos;
        } scroll;
        struct {
            int16_t tag;
            bool shift, control;
        } cmd;
        struct {
            int16_t id;
            CONTROL_INFO ci;
        } ctl;
        struct {
            int32_t id;
        } timer;
        struct {
            bool query;
        } query;
        struct {
            int32_t id;
            void* ptr;
        } user;
    } v;
};

using EVENT_HANDLER = int32_t (*)(WINDOW win, EVENT* ep);

// Given to XVTWI_XVT_SYSTEM; must stay valid while the toolkit runs.
struct XVT_CONFIG {
    int16_t menu_bar_id;
    int16_t about_box_id;
    const char* base_app_name;
    const char* app_name;
    const char* task_title;
};

struct PRINT_RCD;  // a printer and its page set-up, owned by the toolkit

// ---- Start-up -------------------------------------------------------------

// The program's entry; the toolkit's own main() calls it once the toolkit is
// initialised and ends the process with code 0 when it returns.
int xvt_app_main(int argc, char* argv[]);

// The program's own command-line options, read by the toolkit's main()
// before anything else, with no display. For an argument the toolkit does
// not know it returns how many arguments the option takes up (1, or 2 with
// `next`, which is null at the end of the line), 0 when it is no option of
// the program's, or -1 when it refuses it after writing one line to
// standard error. Once the line is read it is called with a null `arg` to
// check the options together: 0 or -1.
int xvt_app_option(const char* arg, const char* next);
// The program's options as --help lists them, one or more whole lines.
extern const char* const xvt_app_help;

// Creates the task window from the attributes and the configuration, sends
// it E_CREATE and runs the event loop until the task window is closed.
// `flags` is ignored: the task window's flags are ATTR_TASK_WIN_FLAGS.
void XVTWI_XVT_SYSTEM(uint32_t flags, EVENT_HANDLER task_eh, const XVT_CONFIG* config);

// GET_VALUE knows, for window 0: ATTR_SCREEN_WINDOW, ATTR_TASK_WINDOW,
// ATTR_HAVE_COLOR (1), ATTR_INSTANCE (1), ATTR_MULTIPLE_DOC_MODE (0),
// ATTR_DOC_STAGGER_HORZ and _VERT, ATTR_DRAWABLE_TASK_WIN and
// ATTR_TASK_WIN_FLAGS; for a window, ATTR_NATIVE_WINDOW alone. SET_VALUE
// knows ATTR_DRAWABLE_TASK_WIN and ATTR_TASK_WIN_FLAGS, for window 0 only.
// Anything else: 0 returned or nothing set, and XVT_ERR_BAD_ARG.
int32_t GET_VALUE(WINDOW win, int32_t attr);
void SET_VALUE(WINDOW win, int32_t attr, int32_t value);

// Answer to an E_QUIT that asks whether the application may quit.
void QUIT_OK(bool ok);

// ---- Windows and events ---------------------------------------------------

// E_CREATE reaches the handler before this returns; 0 on failure.
// `menu_id` is ignored: only the task window has a menu bar.
WINDOW CREATE_WINDOW(int16_t kind, const RCT* rct, const char* title, int16_t menu_id, WINDOW parent, uint32_t flags,
                     int32_t event_mask, EVENT_HANDLER handler, int32_t app_data);
// Sends E_DESTROY to the window's children, then to the window, and frees it.
// A handler may close its own window.
void CLOSE_WINDOW(WINDOW win);
// Calls the window's handler when its event mask has bit 1 << type (-1: all);
// returns the handler's result, else -1.
int32_t DISPATCH_EVENT(WINDOW win, EVENT* ep);

int32_t GET_APP_DATA(WINDOW win);
void SET_APP_DATA(WINDOW win, int32_t data);
WINDOW GET_PARENT(WINDOW win);
int16_t GET_WINDOW_TYPE(WINDOW win);  // 0 when the window is unknown
int16_t GET_CONTROL_ID(WINDOW win);   // a native control's id, else 0
// A string list of the top-level and document windows: titles with the
// windows as element data.
XVT_SLIST LIST_WINDOWS();

RCT* GET_CLIENT_RECT(WINDOW win, RCT* rct);    // in its own client coordinates
RCT* GET_OUTER_RECT(WINDOW win, RCT* rct);     // in its parent's client coordinates
void MOVE_WINDOW(WINDOW win, const RCT* rct);  // client rectangle, parent's coordinates
void TRANSLATE_POINTS(WINDOW from, WINDOW to, PNT* pnts, int16_t count);
void SHOW_WINDOW(WINDOW win, bool show);
void SET_FRONT_WINDOW(WINDOW win);
// A minimized document comes back to its size and place; other windows are
// left as they are. Moving a minimized document also brings it back.
void RESTORE_WINDOW(WINDOW win);
// Minimized documents inside the window line up along the bottom of its
// client area, from the left, `bottom` pixels above its edge.
void SET_MINIMIZED_MARGIN(WINDOW win, int16_t bottom);
void INVALIDATE_RECT(WINDOW win, const RCT* rct);  // null: the whole client area
void SET_TITLE(WINDOW win, const char* title);
char* GET_TITLE(WINDOW win, char* buf, int32_t size);
// Whether the point lies in the rectangle, right and bottom edges excluded.
bool PT_IN_RECT(const RCT* rct, PNT pnt);
// What screen readers are told of a window: its role, name and
// description; a window's text-edits are its value. A native control takes
// only the name and description. Changes are announced.
enum : int16_t {
    ACC_NONE = 0,
    ACC_PUSH_BUTTON = 1,
    ACC_TOGGLE_BUTTON = 2,
    ACC_LIST = 3,
    ACC_GRAPHIC = 4,
    ACC_DOCUMENT = 5,
    ACC_TOOL_BAR = 6,
};
void WIN_SET_ACCESSIBLE(WINDOW win, int16_t role, const char* name, const char* description);
// Where, within the window's client area, the part described lies (a
// picture drawn in a larger window): the window then holds that part as one
// of its own, and the window itself is only their container.
void WIN_SET_ACCESSIBLE_RECT(WINDOW win, const RCT* rct);
void WIN_SET_ACCESSIBLE_CHECKED(WINDOW win, bool checked);
// Whether readers are told the window can be used. A control drawn greyed
// that keeps its Tab stop is told unavailable, so that what is heard on it
// matches what is seen.
void WIN_SET_ACCESSIBLE_ENABLED(WINDOW win, bool enabled);
// Tells screen readers some news of the window (a slide changed), whatever
// has focus, once the news has paused for a moment: news given again
// meanwhile replaces what was not yet told.
void WIN_ANNOUNCE(WINDOW win, const char* text);
// Whether Tab brings the keyboard to the window; one that has it shows a
// focus mark. Tab and Shift+Tab go round the stops of one window: a
// document window's own, or the task window's outside its documents.
void WIN_SET_TAB_STOP(WINDOW win, bool stop);
// The window that has the keyboard (a button, a list, a document's text);
// 0 for none.
WINDOW GET_FOCUS_WINDOW();
// Gives the keyboard to a window. A document window comes to the front,
// opened out if minimized, and its own client area takes it; the task
// window gives it to the control of its own that had it last, or to its
// first Tab stop. Ctrl+F6 and Ctrl+Shift+F6 do the same from window to
// window: the task window and its documents, in the order they opened,
// round and round.
void SET_FOCUS_WINDOW(WINDOW win);
void TRAP_MOUSE(WINDOW win);
void RELEASE_MOUSE();
void WAIT_CURSOR();

// Timers repeat until killed; each tick is an E_TIMER with the id.
int32_t SET_TIMER(WINDOW win, int32_t interval_ms);
void KILL_TIMER(int32_t id);

// Asks the session not to blank the screen while `awake`, and lets it again
// when not. Asking twice holds one request; letting go of none does
// nothing. Never waits for the session; without a session bus or a screen
// saver on it, nothing happens. Leaving the program lets go.
void KEEP_SCREEN_AWAKE(bool awake);

// ---- Unattended use -------------------------------------------------------

// Milliseconds since the last mouse or key input to any of the program's
// windows; the clock starts with the first call.
int32_t GET_IDLE_TIME();
// How many mouse and key inputs there have been on that clock: a change
// says somebody was there, however long ago.
uint32_t GET_INPUT_COUNT();
// Hides the pointer once it has been still for `still_ms` over the
// program's windows, and shows it again when it moves; 0 shows it for good.
void HIDE_STILL_POINTER(int32_t still_ms);
// A key chord that sends E_COMMAND with `tag` to `win` wherever the
// keyboard is in the program; the keys go no further. `ch` is a letter,
// `modifiers` KM_* flags. A closed window's chords are dropped.
enum : uint16_t { KM_SHIFT = 1, KM_CONTROL = 2, KM_ALT = 4 };
void SET_KEY_COMMAND(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag);
// The same, and on X11 heard on the whole display as well: whatever window
// has the keyboard, and while `win` is hidden or minimized.
void SET_DISPLAY_KEY_COMMAND(WINDOW win, int16_t ch, uint16_t modifiers, int16_t tag);
// Closes the open modal dialogs and messages as their Cancel (or Escape)
// would, and any open menu; a print job's progress is left to the job.
void DISMISS_DIALOGS();
// Whether the record has a printer to send jobs to, rather than a PDF file
// of the program's own for want of one.
bool HAS_PRINTER(PRINT_RCD* rcd);
// Keeps the task window `win` on screen for a stand: full screen on every
// desktop and above other windows, and brought back within a second when it
// is minimized (itself or through one of its dialogs), hidden, or left
// behind by "show desktop" or a desktop switch. false lets it be.
void KEEP_ON_SCREEN(WINDOW win, bool keep);
// Shows the task window `win` again if it was minimized or hidden, raises
// it and gives it (or its open dialog) the keyboard.
void BRING_BACK_WINDOW(WINDOW win);
// Tells the service manager that started the program (systemd's
// NOTIFY_SOCKET) that it is ready once `win` has first been shown, and from
// then on feeds its watchdog from the event loop at half the interval it
// asks for; "stopping" follows when the program ends. Outside such a
// manager, nothing. Only the first call counts.
void SERVICE_READY(WINDOW win);

// ---- Native controls ------------------------------------------------------

// A push button, scroll bar, list button or list edit in `parent`; its
// activity reaches the parent's handler as E_CONTROL with `id`.
WINDOW CREATE_CONTROL(int16_t kind, const RCT* rct, const char* title, WINDOW parent, uint32_t flags, int32_t app_data,
                      int16_t id);
// The first control of `parent` with that id, or 0.
WINDOW GET_CTL_WINDOW(WINDOW parent, int16_t id);

// Scroll settings; the program always names the scroll-bar control itself.
enum : int16_t { HSCROLL = 0, VSCROLL = 1, HVSCROLL = 2 };
void SET_SCROLL_RANGE(WINDOW win, int16_t which, int32_t min, int32_t max);
void SET_SCROLL_PROPORTION(WINDOW win, int16_t which, int32_t proportion);
void SET_SCROLL_POS(WINDOW win, int16_t which, int32_t pos);
void GET_SCROLL_RANGE(WINDOW win, int16_t which, int32_t* min, int32_t* max);
int32_t GET_SCROLL_PROPORTION(WINDOW win, int16_t which);
int32_t GET_SCROLL_POS(WINDOW win, int16_t which);

// Lists: `index` -1 appends. The list keeps its own copies of the entries.
bool WIN_LIST_ADD(WINDOW win, int32_t index, XVT_SLIST entries);
void WIN_LIST_SET_SEL(WINDOW win, int32_t index, bool select);
int32_t WIN_LIST_GET_SEL_INDEX(WINDOW win);  // -1 when nothing is selected
int32_t WIN_LIST_COUNT_ALL(WINDOW win);
void WIN_LIST_SUSPEND(WINDOW win);
void WIN_LIST_RESUME(WINDOW win);

// Platform shims for a list control's look: a bold copy of the stock
// variable-pitch font (0 when it cannot be made), setting a control's font,
// the height of its selection field, and releasing the font.
int32_t PLATFORM_CREATE_BOLD_UI_FONT();
void PLATFORM_SET_CONTROL_FONT(int32_t native, int32_t font, bool redraw);
void PLATFORM_SET_SELECTION_HEIGHT(int32_t native, int16_t height);
void PLATFORM_DELETE_FONT(int32_t font);

// ---- Drawing --------------------------------------------------------------

void CLEAR_WINDOW(WINDOW win, COLOR color);
DRAW_CTOOLS* GET_NORMAL_CTOOLS(DRAW_CTOOLS* tools);
DRAW_CTOOLS* WIN_GET_DRAW_CTOOLS(WINDOW win, DRAW_CTOOLS* tools);
void WIN_SET_DRAW_CTOOLS(WINDOW win, const DRAW_CTOOLS* tools);
void WIN_SET_CPEN(WINDOW win, const CPEN* pen);
void WIN_SET_CBRUSH(WINDOW win, const CBRUSH* brush);
void WIN_SET_FORE_COLOR(WINDOW win, COLOR color);
void WIN_SET_BACK_COLOR(WINDOW win, COLOR color);
void WIN_MOVE_TO(WINDOW win, PNT pnt);
void WIN_DRAW_LINE(WINDOW win, PNT pnt);
void WIN_DRAW_RECT(WINDOW win, const RCT* rct);
void WIN_DRAW_TEXT(WINDOW win, int16_t x, int16_t y, const char* text, int16_t len);

// ---- Fonts ----------------------------------------------------------------

FONT SELECT_FONT(int16_t family, int16_t style, int16_t size);
void WIN_SET_FONT(WINDOW win, const FONT* font, bool use_tools_font);
void WIN_SET_FONT_REQUEST(WINDOW win, int16_t family, int16_t style, int16_t size);
void WIN_GET_FONT_METRICS(WINDOW win, int16_t* leading, int16_t* ascent, int16_t* descent);
int16_t WIN_GET_TEXT_WIDTH(WINDOW win, const char* text, int16_t len);

// ---- Pictures -------------------------------------------------------------

// Copies the picture into the destination rectangle, stretched to fill it.
void WIN_PICTURE_DRAW(WINDOW win, PICTURE pic, const RCT* dest);
void PICTURE_FREE(PICTURE pic);
// Platform shims: load bitmap resource `id` of the application, and read a
// bitmap's size. Both fail quietly (0 / false).
PICTURE PLATFORM_LOAD_BITMAP(int32_t instance, int16_t id);
bool PLATFORM_GET_BITMAP_SIZE(PICTURE pic, int16_t* width, int16_t* height);

// ---- Resources, menus, string lists, matching -----------------------------

// Copies string resource `id` (at most size - 1 characters); null when the
// string does not exist.
char* GET_RES_STR(int32_t id, char* buf, int32_t size);
void WIN_MENU_ENABLE(WINDOW win, int16_t tag, bool enable);
// Shows the About box of the configuration modally; false when it cannot.
bool ABOUT_BOX();
// Pattern match: "*" any run, "?" any one character, "\\" quotes the next.
bool XVT_MATCH(const char* pattern, const char* text, bool case_sensitive);

XVT_SLIST SLIST_NEW(bool sorted);
void SLIST_DISPOSE(XVT_SLIST list);
SLIST_ITEM SLIST_ADD(XVT_SLIST list, SLIST_ITEM after, const char* text, long data);
int32_t SLIST_COUNT(XVT_SLIST list);
SLIST_ITEM SLIST_FIRST(XVT_SLIST list);
SLIST_ITEM SLIST_NEXT(XVT_SLIST list, SLIST_ITEM elt);
char* SLIST_GET(XVT_SLIST list, SLIST_ITEM elt, long* data);
// The text of the element at `index`, null when there is none.
char* SLIST_ELT(XVT_SLIST list, int32_t index);
void SLIST_DBG(XVT_SLIST list);

// ---- Printing -------------------------------------------------------------

PRINT_RCD* GET_PRINT_RCD(int32_t* size);
void FREE_PRINT_RCD(PRINT_RCD* rcd);
// The platform's printer dialog on the record; true when the user accepted.
bool PAGE_SETUP_DLG(PRINT_RCD* rcd);

// A print job: the program's print function runs inside START_PRINT_THREAD
// while a progress dialog with Cancel shows and the other windows stay
// live. It opens a print window, draws page by page into the bands handed
// out, and closes the print window. One job runs at a time.
using PRINT_FN = bool (*)(int32_t data);
// Runs fn(data) and returns its result.
bool START_PRINT_THREAD(PRINT_FN fn, int32_t data);
// A job on the record's printer, given `title` as its name; its print
// window measures 300 units an inch from the printable area's corner.
// Saved as a PDF, it is called `file_name` (what cannot stand in a file
// name replaced), or, when that is null or blank, `title` without a leading
// "Printing ". 0 when the job cannot start (the toolkit has said why).
WINDOW NEW_PRINT_WINDOW(PRINT_RCD* rcd, const char* title, const char* file_name = nullptr);
// False when the job was cancelled or has failed: close it then.
bool START_PAGE(PRINT_RCD* rcd);
// The next band of the page, in print-window units; null when the page is
// done. A page is one band.
const RCT* NEXT_BAND();
bool FINISH_PAGE(PRINT_RCD* rcd);
// Ends the job: it goes to the printer (or its file) when every page was
// made, and is abandoned, leaving nothing, after a cancel or a failure.
void CLOSE_PRINT_WINDOW(WINDOW win, PRINT_RCD* rcd);

// ---- Messages and error number --------------------------------------------

// Shows a modal message and goes on.
void XVT_ERROR(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void XVT_NOTE(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Shows the text in a box titled "System Error" and ends the program (code 1).
[[noreturn]] void XVT_FATAL(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes one line to standard error.
void XVT_DBG(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// `text` as a terminal can show it without being steered by it: control
// bytes (C0, DEL and C1) are written as \xNN. Copied into `buf` of `size`
// bytes, cut short where it does not fit, always ended; returns `buf`.
char* XVT_PRINTABLE(const char* text, char* buf, size_t size);

void SET_XVTERRNO(int16_t err);
int16_t GET_XVTERRNO();

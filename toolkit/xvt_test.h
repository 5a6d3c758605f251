// The toolkit's testing surface: drive the program headless, the way a user
// would, and read back what a user would see.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xvt.h"

struct XVT_TEST_IMAGE {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool save_png(const char* path) const;
};

struct XVT_TEST_WINDOW {
    WINDOW win;
    int16_t kind;
    WINDOW parent;
    std::string title;
    RCT client;  // in the window's parent's client coordinates (screen for top-level)
    RCT outer;
    bool visible;
};

enum XVT_MESSAGE_KIND { MSG_ERROR, MSG_NOTE, MSG_FATAL, MSG_DBG };
struct XVT_TEST_MESSAGE {
    XVT_MESSAGE_KIND kind;
    std::string text;
};

// A window's own title strip, shown where Qt would draw the frame itself
// (a Wayland compositor that draws none), as a screen reader finds it: its
// role ("title bar") and name, and its boxes' names from left to right;
// the role is empty for a window without one.
struct XVT_TEST_STRIP {
    std::string role, name;
    std::vector<std::string> boxes;
    int16_t height = 0;
};
// Windows and dialogs made from now on (until the reset) show a title strip
// of their own, as where Qt would draw their frames.
void xvt_test_own_frames();
XVT_TEST_STRIP xvt_test_title_strip(WINDOW win);
// Clicks the box named `name` on the window's title strip; false when
// there is none.
bool xvt_test_press_strip_box(WINDOW win, const char* name);
// A modal dialog or message box as the test sees it while it is open.
struct XVT_TEST_DIALOG {
    std::string title;
    std::string kind;  // "about", "message", "print-setup"
    RCT rect;          // outer rectangle, screen coordinates
    WINDOW owner = 0;  // the window it is transient for, 0 for none
    uint32_t frame = 0;  // what its frame offers: WSF_CLOSE, WSF_ICONIZABLE, WSF_SIZE (a maximize box or sizing border)
    struct Item {
        std::string type;  // "text", "button", "field" (an entry) or "list" (its choice)
        std::string text;
        RCT rect;  // dialog client coordinates
        bool is_default;
        bool centred;
    };
    std::vector<Item> items;
    // Its text as a screen reader finds it: each text object's name, one a
    // line (the About box only).
    std::string heard;
    // Closes the dialog; true for its accept button (OK), false to cancel.
    std::function<void(bool accept)> close;
    // Its own title strip, and a box of it clicked (false for none); the
    // items' rectangles count from below the strip.
    XVT_TEST_STRIP strip;
    std::function<bool(const std::string& name)> press_strip_box;
    // Types into the dialog's entry field, replacing what it holds; unset
    // for a dialog without one.
    std::function<void(const std::string& text)> type;
    // Chooses the entry of the dialog's list that reads `text`; false when
    // there is none. Unset for a dialog without a list.
    std::function<bool(const std::string& text)> choose;
};

// Creates the application for tests (offscreen unless a platform is set),
// registers the fonts, and makes XVTWI_XVT_SYSTEM return after creating the
// task window instead of running the loop.
void xvt_test_init(int* argc, char** argv);
// Closes every window and forgets all toolkit state, ready for the next test.
void xvt_test_reset();
void xvt_test_process_events();

// Input, delivered as platform events to the window.
void xvt_test_mouse(WINDOW win, int16_t type, PNT where, int16_t button = 0);
// The left button at a point of a window's client area, as the platform
// delivers it: to the top-level window under it, which hands it on to the
// window the point is in, or to the one the button went down in while it is
// held; no test routing and no pointer grab.
void xvt_test_pointer(WINDOW win, int16_t type, PNT where);
// A character, or a key without one (K_UP ... K_END), pressed and released,
// with modifiers (KM_*) held; a letter with Control comes as the platform
// gives it, a control character.
void xvt_test_key(WINDOW win, int16_t ch, uint16_t modifiers = 0);
// The window that has the keyboard, 0 for none.
WINDOW xvt_test_focus();
// A key pressed and released where the keyboard is, as the platform
// delivers it: to the open popup (a dropped list) or the widget that has
// the focus. `ch` is a character, '\t', '\r', a key without one (K_UP ...
// K_END) or a function key below; `modifiers` KM_* flags.
enum : int16_t { K_F4 = 0x1F4, K_F6 = 0x1F6, K_ESCAPE = 0x1FF };
void xvt_test_press(int16_t ch, uint16_t modifiers = 0);
// Turns the mouse wheel over a point of the window: positive notches away
// from the user (towards the start), negative towards.
void xvt_test_wheel(WINDOW win, PNT where, int16_t notches);
// The platform's request to quit (log off, shut down, signal).
void xvt_test_session_quit();
// Presses the close box of a top-level or document window.
void xvt_test_close_box(WINDOW win);
// Presses a document window's minimize (or restore) box; true when it is
// minimized afterwards.
bool xvt_test_minimize(WINDOW win);
// Chooses a menu item of the window as a user would; false when it is
// missing or disabled.
bool xvt_test_choose_menu(WINDOW win, int16_t tag);
bool xvt_test_menu_enabled(WINDOW win, int16_t tag);
// Menu titles and items as shown, "File/&Reviews=601" style.
std::vector<std::string> xvt_test_menu_items(WINDOW win);
// Sets the size of a window's client area, as a window manager would.
void xvt_test_resize_client(WINDOW win, int16_t width, int16_t height);

// Native controls as a user works them.
void xvt_test_choose_list_entry(WINDOW ctl, int32_t index);
void xvt_test_scroll(WINDOW ctl, int16_t action);  // SC_LINE_UP ... SC_THUMBTRACK
void xvt_test_drag_thumb(WINDOW ctl, int32_t pos);
// Opens a scroll bar's own menu at `where` (its coordinates) and chooses
// the entry shown as `entry` ("Scroll here", "Top", "Page down", ...);
// false when the bar has no such entry.
bool xvt_test_scroll_menu(WINDOW ctl, PNT where, const char* entry);
// A scroll bar as shown: the thumb's position and the positions it can
// take, and the thumb's length in positions (0 when nothing scrolls).
struct XVT_TEST_SCROLL {
    int32_t pos, first, last, page;
};
XVT_TEST_SCROLL xvt_test_scroll_bar(WINDOW ctl);
// The scroll bars of a window's client area, shown while a document
// window lies beyond it: where each lies (the window's client coordinates),
// its position, its largest position and its page, in pixels.
struct XVT_TEST_AREA {
    struct Bar {
        bool shown = false;
        RCT rect{};
        int32_t pos = 0, max = 0, page = 0;
    } horizontal, vertical;
};
XVT_TEST_AREA xvt_test_area(WINDOW win);
// Scrolls the area as its bar would for `action` (SC_LINE_UP ...
// SC_PAGE_DOWN, or SC_THUMBTRACK to `pos`).
void xvt_test_scroll_area(WINDOW win, bool vertical, int16_t action, int32_t pos = 0);
// Where a document window's close box shows, in its parent's client
// coordinates; empty for none.
RCT xvt_test_close_box_rect(WINDOW win);
// What a control shows: its title, or its list entries and selection.
std::string xvt_test_control_text(WINDOW ctl);
std::vector<std::string> xvt_test_list_entries(WINDOW ctl);
// The height of the rectangle a list control was made with: how far its
// dropped list may reach.
int16_t xvt_test_list_reach(WINDOW ctl);
std::string xvt_test_control_font(WINDOW ctl);  // "family,pixels,bold"
int32_t xvt_test_live_fonts();

// Timers of a window (all windows when 0), and firing one now.
struct XVT_TEST_TIMER {
    int32_t id;
    WINDOW win;
    int32_t interval_ms;
};
std::vector<XVT_TEST_TIMER> xvt_test_timers(WINDOW win = 0);
bool xvt_test_fire_timer(int32_t id);

// The clock behind GET_IDLE_TIME and the pointer's stillness stands still in
// tests; this moves it on by `ms`, as if that long had passed with no input.
void xvt_test_advance_input_clock(int32_t ms);
bool xvt_test_pointer_hidden();
// A letter pressed with modifiers (KM_*), and released.
void xvt_test_key_chord(WINDOW win, int16_t ch, uint16_t modifiers);
// Modal dialogs and messages that show now.
int32_t xvt_test_open_dialogs();

// Forgets the session bus and what was asked there, and finds it at
// `address` from now on; empty for none. Tests start without one, whatever
// the environment says.
void xvt_test_session_bus(const std::string& address);
// Processes events until the session bus has answered everything asked of
// it; false when answers are still owed after five seconds.
bool xvt_test_await_session_bus();

XVT_TEST_IMAGE xvt_test_grab(WINDOW win);  // client area with its children
// The task window's client area as it was when the window first showed,
// for a task window made after xvt_test_keep_first_frame (until the reset).
void xvt_test_keep_first_frame();
XVT_TEST_IMAGE xvt_test_first_frame(WINDOW win);
std::vector<XVT_TEST_WINDOW> xvt_test_windows();
// The icon resource a top-level window shows, 0 for none.
int16_t xvt_test_window_icon_id(WINDOW win);
// What the frame really offers: WSF_CLOSE, WSF_ICONIZABLE, WSF_SIZE (a
// sizing border or maximize box), WSF_MAXIMIZED,
// WSF_FULL_SCREEN.
uint32_t xvt_test_window_flags(WINDOW win);
RCT xvt_test_screen_available();

std::vector<XVT_TEST_MESSAGE> xvt_test_messages();
// Each line the toolkit would write on the error stream (a message with its
// prefix, or one of Qt's warnings) is offered to `catcher` first, and is not
// written when it answers true. Null, and a reset, stop the offers. Returns
// the catcher it replaces.
using XVT_TEST_CATCHER = std::function<bool(const std::string& line)>;
XVT_TEST_CATCHER xvt_test_catch_output(XVT_TEST_CATCHER catcher);
void xvt_test_clear_messages();

// Called whenever a modal dialog opens; without a handler dialogs close at
// once with their default button.
void xvt_test_on_dialog(std::function<void(XVT_TEST_DIALOG&)> handler);

int32_t xvt_test_live_pictures();
// Windows of every kind, controls included, that are open now.
int32_t xvt_test_live_windows();
// While set, CREATE_WINDOW fails (0, error number 1) whenever it answers
// true for the kind and parent asked for; as if the platform had run out.
void xvt_test_refuse_windows(std::function<bool(int16_t kind, WINDOW parent)> refuse);
// Whether the busy cursor shows now.
bool xvt_test_wait_cursor();
int32_t xvt_test_live_text_edits();
// What is still there that a test or the toolkit made, one line each:
// windows, timers and text-edits the toolkit knows, and Qt's windows and
// timers behind them (but the message box and the print progress window,
// kept for reuse, while hidden). None after a reset.
std::vector<std::string> xvt_test_leftovers();
// The pixels of a bitmap resource.
XVT_TEST_IMAGE xvt_test_bitmap(int16_t id);
// Hides a resource from the program, as if it had never been built in.
void xvt_test_hide_bitmap(int16_t id);
// The lines a text-edit shows after wrapping.
std::vector<std::string> xvt_test_tx_lines(TXEDIT tx);
RCT xvt_test_tx_border(TXEDIT tx);

// Printing. Jobs that find no printer write their PDF into `folder`
// instead of the documents folder.
void xvt_test_print_to_folder(const std::string& folder);
// Print windows as high as `page_height` units, with fonts whose line is
// `line_height` units; 0 for what the printer and font really give.
void xvt_test_print_geometry(int16_t page_height, int16_t line_height);
// Called at the start of every printed page, before the job looks for a
// cancel; page counts from 1.
void xvt_test_on_print_page(std::function<void(int page)> hook);
// While set, print jobs cannot begin: at the first page the platform takes
// the printer and then finds no output to write, as Qt's PDF engine does.
void xvt_test_fail_print_start(bool fail);
// Presses Cancel in the progress dialog of the running job.
bool xvt_test_cancel_print();
// "<title>|<text>" of the progress dialog while it shows, else empty.
std::string xvt_test_print_progress();
struct XVT_TEST_PRINT {
    std::string title;  // the job's name
    bool completed = false;
    bool to_printer = false;
    std::string printer;             // the printer's name, when it went to one
    std::string path;                // the PDF made for want of a printer
    int pages = 0;                   // pages started
    double left_pt = 0, top_pt = 0;  // the printable area's corner on the page
};
// The last job that was closed.
XVT_TEST_PRINT xvt_test_last_print();

// A window as a screen reader finds it through the platform's
// accessibility interfaces; role is "push button", "toggle button", "list",
// "graphic", "document" or "other".
struct XVT_TEST_ACCESSIBLE {
    std::string role, name, description, value;
    bool checked = false;
    bool available = true;  // not told disabled
    // Whether a reader counts it, and the text-edits its value comes from,
    // as showing on the screen.
    bool showing = false, value_showing = false;
};
XVT_TEST_ACCESSIBLE xvt_test_accessible(WINDOW win);
// What the toolkit has announced: "name ...", "description ...",
// "checked ...", "unchecked ...", "announce ..." (news told whatever has
// focus; under test, once the events are processed).
std::vector<std::string> xvt_test_accessibility_events();
// Whether readers can ask a list which entry is chosen; where they cannot,
// a change of a closed list is announced.
bool xvt_test_lists_name_their_choice();
void xvt_test_clear_accessibility_events();
// A window's text as a screen reader goes through it (its Text interface),
// in screen coordinates: the caret, set as a reader sets it; a character's
// rectangle and the character at a point; the text at an offset by a unit,
// 'c' character, 'w' word, 's' sentence or 'l' line; and the accessible's own rectangle.
struct XVT_TEST_TEXT_AT {
    std::string text;
    int32_t start = -1, end = -1;
};
int32_t xvt_test_text_caret(WINDOW win);
bool xvt_test_text_set_caret(WINDOW win, int32_t offset);
RCT xvt_test_text_char_rect(WINDOW win, int32_t offset);
int32_t xvt_test_text_offset_at(WINDOW win, PNT screen);
XVT_TEST_TEXT_AT xvt_test_text_at(WINDOW win, int32_t offset, char unit);
RCT xvt_test_accessible_rect(WINDOW win);
// The clipboard's text, and text put there as another program would.
std::string xvt_test_clipboard();
void xvt_test_set_clipboard(const std::string& text);

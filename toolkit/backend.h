// The toolkit's one backend record and the Qt widgets behind its windows.
// Only the toolkit's own sources include this file.
#pragma once

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backing.h"
#include "children.h"
#include "xvt.h"
#include "xvt_test.h"
#include "xvt_tx.h"

class QDBusPendingCallWatcher;
class QMenuBar;
class QDialog;
class NoteBox;
class QProgressDialog;
class QAction;

// One toolkit window. Everything that may run a handler looks the record up
// again by handle afterwards: the handler may have closed the window.
struct WinRec {
    WINDOW handle = 0;
    int16_t kind = 0;
    WINDOW parent = 0;
    uint32_t flags = 0;
    int32_t event_mask = -1;
    EVENT_HANDLER handler = nullptr;
    int32_t app_data = 0;
    int16_t ctl_id = 0;
    bool tab_stop = false;  // Tab reaches it, and it shows when it has the keyboard
    // What a screen reader is told of it.
    int16_t acc_role = 0;
    std::string acc_name, acc_description;
    bool acc_checked = false;
    bool acc_unavailable = false;  // shown greyed while it keeps its Tab stop
    bool acc_part = false;         // role, name and description belong to a part at acc_rect
    QRect acc_rect;
    std::string title;
    // A scroll bar's range and proportion as the program set them.
    int32_t scroll_min = 0, scroll_max = 0, scroll_prop = 0;
    int16_t list_reach = 0;        // how far down a list control's rectangle reached
    int16_t minimized_margin = 0;  // minimized documents inside keep this far above the bottom

    QPointer<QWidget> outer;   // the frame, or the client itself
    QPointer<QWidget> client;  // the widget whose area is the client area
    Backing backing;           // what has been drawn; the client shows it
    QImage first_frame;             // under test: the client as it first showed
    QMenuBar* menubar = nullptr;
    int16_t icon_id = 0;
    std::map<int16_t, QAction*> menu_actions;

    DRAW_CTOOLS tools{};
    FONT font{FF_SYSTEM, FS_NORMAL, 10};
    QPoint pen_pos;

    QRect pending_update;  // area owed an E_UPDATE
    bool update_posted = false;
    QRect painting;  // the area its paint event is about to show, while it runs
    bool created = false;  // E_CREATE delivered
    bool closing = false;  // E_DESTROY under way
    QSize last_size_sent;
};

struct TimerRec {
    WINDOW win;
    int32_t interval_ms;
    int qt_id;
};

// A text-edit: its paragraphs, wrapped into lines when first needed.
struct TxLine {
    size_t par;
    size_t start;
    size_t len;
};
struct TxRec {
    WINDOW win = 0;
    RCT border{};
    uint32_t attrs = 0;
    FONT font{};
    std::vector<std::string> pars;
    std::vector<TxLine> lines;
    bool wrapped = false;
    int widest = 0;      // pixels of the widest line, found while wrapping
    int32_t first = 0;   // first visible line
    int32_t offset = 0;  // horizontal pixel offset
    int suspended = 0;
    TX_SCROLL_CALLBACK callback = nullptr;
    int32_t told_first = 0, told_lines = 0, told_offset = 0;
    // What the line count is weighed against when scroll bars are sized:
    // the lines in view, the widest line and the view's width.
    int32_t told_visible = -1, told_widest = -1, told_view_width = -1;
    // Where each paragraph starts in the text as readers get it, paragraphs
    // joined by line ends; the caret and the selection's other end are
    // offsets into that text. Going up and down keeps the caret's x.
    std::vector<int32_t> par_start;
    int32_t caret = 0, anchor = 0;
    int goal_x = -1;
    // The view as the last event left it: a key compares it with the view
    // after the program's own scrolling for that key.
    int32_t seen_first = 0, seen_offset = 0;
};

// ---- The one record -----------------------------------------------------------
// Everything the toolkit keeps, one part a concern. What a run builds up
// (RunState) starts afresh at a test reset, once the windows and Qt objects
// it holds are ended; the handle counters and what the process makes once
// stay.

// The window table.
struct Windows {
    std::unordered_map<WINDOW, std::unique_ptr<WinRec>> table;
    std::vector<WINDOW> order;  // creation order, for listing
    WINDOW task = 0;
    WINDOW mouse_trap = 0;
    bool focus_cues = false;  // the keyboard is in use: the focus ring shows
    bool first_frame_up = false;  // the task window has been on screen
};

// What the program set up, asked for and was told.
struct Program {
    int32_t task_flags = WSF_SIZE | WSF_CLOSE | WSF_ICONIZABLE;
    int32_t drawable_task = 1;
    // A copy of the program's configuration, so it outlives the caller's.
    int16_t menu_bar_id = 0;
    int16_t about_box_id = 0;
    std::string app_name;
    std::string task_title;
    int16_t errnum = 0;
    bool quit_ok = true;
    bool quit_pending = false;  // asked to quit before the task window was ready
};

struct Drawing {
    std::map<int32_t, QFont> fonts;  // made by the list-font shim
    std::map<PICTURE, QImage> pictures;
};

struct TextEdits {
    std::map<TXEDIT, TxRec> table;
    // 0 is never a handle: a window whose application data is 0 holds none.
    TXEDIT next = 1;
};

// One print job at a time; its record is print/jobs.cpp's own.
struct PrintJob;
struct PrintJobEnd {
    void operator()(PrintJob* job) const;
};
struct Printing {
    std::unique_ptr<PrintJob, PrintJobEnd> job;
    RCT band{};                        // the one band of the page, handed out by address
    // Test switches, and what the last job did.
    QString folder_override;
    int16_t page_height_override = 0, line_height_override = 0;
    std::function<void(int)> page_hook;
    bool fail_start = false;
    XVT_TEST_PRINT last_job;
};

// The screen saver's request to keep the screen lit.
struct ScreenSaver {
    bool wanted = false;  // what the program asked for last
    bool held = false;    // a cookie the screen saver gave us
    uint cookie = 0;
    QDBusPendingCallWatcher* asking = nullptr;  // an Inhibit not yet answered
    int unanswered = 0;
    bool settle_posted = false;
    bool connect_tried = false;
    QString connection;  // our connection's name, once made
    // Owns the calls and the posted settle; deleting it leaves their answers unheard.
    QObject* context = nullptr;
    QString test_address;
};

struct Accessibility {
    std::vector<std::string> events;  // under test: what readers were told
    // What each window has to announce once the changes have paused, and
    // the pause being waited out.
    std::map<WINDOW, std::string> announcements;
    std::unique_ptr<QTimer> quiet;
};

// A program left alone at a stand (desktop/kiosk.cpp): key chords heard wherever the
// keyboard is, the pointer hidden while still, and the input clock. The
// watcher, made when the program first asks, is desktop/kiosk.cpp's own and ends
// with the record.
class InputWatch;
struct InputWatchEnd {
    void operator()(InputWatch* watch) const;
};
struct KeyChord {
    WINDOW win;
    int key;
    Qt::KeyboardModifiers modifiers;
    int16_t tag;
    bool whole_display = false;  // grabbed on X11's root window too
};
struct Kiosk {
    std::unique_ptr<InputWatch, InputWatchEnd> watch;
    std::vector<KeyChord> chords;
    int64_t test_now = 0;  // tests hold the clock still and move it on themselves
    int64_t last_input = 0, last_move = 0;
    uint32_t inputs = 0;
    QPointF last_pos;
    bool has_pos = false;
    int32_t still_ms = 0;
    bool pointer_hidden = false;
    QPointer<QObject> keeper;  // keeps the task window on screen (desktop/onscreen.cpp)
};

// What the tests asked for and are told.
struct Testing {
    std::vector<XVT_TEST_MESSAGE> messages;
    std::function<void(XVT_TEST_DIALOG&)> dialog_handler;
    std::set<int16_t> hidden_bitmaps;
    std::function<bool(int16_t, WINDOW)> refuse_windows;
    bool keep_first_frame = false;  // when asked: the grab costs as much as a start-up
    bool pointer_held = false;      // the made-up pointer's button
    bool own_frames = false;        // windows made from now on show their own title strip
    XVT_TEST_CATCHER catcher;  // takes lines meant for the error stream
};

// Never reused, not across a test reset either: a handle the program kept
// from before still fails rather than naming something new.
struct Handles {
    WINDOW window = 2;
    int32_t timer = 1;
    int32_t font = 1;
    PICTURE picture = 1;
    int bus_connection = 0;  // names the screen saver's bus connections
};

struct PrintModule;

// Made or learnt once and kept as long as the process runs.
struct Process {
    bool test_mode = false;
    QtMessageHandler qt_messages = nullptr;  // under test: Qt's handler before ours
    QObject* timer_host = nullptr;  // turns Qt's ticks into E_TIMER (timers.cpp)
    // The faces registered so far, the interface font, and the measured fonts.
    bool faces[3][4] = {};
    bool ui_font = false;
    std::map<std::tuple<int16_t, int16_t, int16_t, int>, QFontMetrics> metrics;
    // The string table, read when first asked.
    std::unordered_map<int32_t, std::string> strings;
    bool strings_loaded = false;
    // Shown again for every message and every print job.
    QPointer<NoteBox> message_box;
    QPointer<QProgressDialog> progress_dialog;
    // Screen readers: the factories installed (windows, announcements, a
    // dialog's text blocks), the bridge's answers owed.
    bool accessibility_installed = false;
    bool note_accessible = false;  // the note box's reader factory is in
    bool announcer_factory = false;
    bool text_block_factory = false;
    bool states_pending = false;
    QObject* window_keys = nullptr;  // Ctrl+F6 and the keyboard back from dialogs (focus.cpp)
    // Opened on the first print or Print setup, and kept: its dialogs and
    // printers are Qt's objects (print_entry.cpp).
    const PrintModule* print_module = nullptr;
    bool service_notified = false;   // the service manager told we are ready
    // Quitting: the signals' pipe; the session and signals listened to.
    int quit_pipe[2] = {-1, -1};
    bool quit_sources = false;
};

struct RunState {
    Windows windows;
    Program program;
    std::map<int32_t, TimerRec> timers;
    Drawing drawing;
    TextEdits text_edits;
    Printing printing;
    ScreenSaver screen_saver;
    Accessibility accessibility;
    Kiosk kiosk;
    Testing testing;
};

struct Backend : RunState {
    Handles next;
    Process process;
};

Backend& backend();
// Ends the windows, the print job and the screen saver's requests, then
// starts what a run builds up afresh.
void reset_backend();

constexpr WINDOW SCREEN_WINDOW = 1;
// Set on a task frame that the window manager sizes but that goes back to
// maximized whenever restored: the user cannot size it.
constexpr const char* kKeptMaximized = "xvt_kept_maximized";

// The window table (wintable.cpp). Looks a live window up; null (and error
// number 4) when closed or unknown.
WinRec* find_window(WINDOW win);
WinRec* find_window_quiet(WINDOW win);
WinRec* new_record(int16_t kind, WINDOW parent, uint32_t flags, int32_t mask, EVENT_HANDLER handler, int32_t app_data,
                   const char* title);
// Forgets a window's record; its widgets go once Qt is done with them.
void erase_record(WINDOW win);
// Delivers a platform-originated event: only to a window that has had its
// E_CREATE and is not being destroyed.
void deliver(WINDOW win, EVENT& ev);
// E_CREATE, then the first E_SIZE and the first E_UPDATE; 0 when the window
// closed itself meanwhile (windows.cpp).
WINDOW finish_creation(WINDOW win);
// The drawing surface (surface.cpp): a drawable client area; its backing
// image grown or shrunk to a size; E_SIZE when its size changed.
QWidget* make_surface(WINDOW win, QWidget* parent);
// Whether the image changed: a new size or pixel ratio.
bool resize_backing(WinRec* rec, QSize size);
void send_size(WINDOW win);
// Quitting (quitting.cpp): E_QUIT for the program, or held until its task
// window is ready; false when a query was refused. The session manager and
// the signals that ask it are listened to once the task window is made.
bool deliver_quit(bool query);
void install_quit_sources();
bool is_native_control(int16_t kind);
// Shows a new title on a push button or in a list edit's field.
void set_control_title(WinRec* rec, const QString& title);

// The program's rectangles exclude their right and bottom edges; Qt's
// include them.
inline QRect qrect(const RCT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
inline RCT rct_of(const QRect& g) {
    return RCT{static_cast<int16_t>(g.top()), static_cast<int16_t>(g.left()), static_cast<int16_t>(g.bottom() + 1),
               static_cast<int16_t>(g.right() + 1)};
}

// The desktop: whether a window manager (a Wayland compositor, a platform
// of its own) decides where windows go and how large they are; whether the platform grants a
// pointer grab to a plain window and honours a position the program asks
// for; a maximize function offered to an X window manager while it places a
// window that shows no maximize button.
bool window_manager_running();
bool on_wayland();
bool platform_grants_mouse_grab();
bool platform_places_windows();
void offer_maximize(QWidget* window, bool offer);
// Wayland (desktop/wayland.cpp): whether Qt would draw the windows' frames itself,
// the compositor drawing none; a modal dialog made known as modal to a
// compositor that centres those over their parent (mutter).
bool own_window_frames();
void mark_modal(QWidget* dialog);
// A top-level window asked to the front with the keyboard. On Wayland only
// one whose surface is there, and through Qt only while the window the
// keyboard was in has its surface too (Qt's asking crashes on one a popup
// left without), else through xdg-activation (desktop/wayland.cpp).
void activate_window(QWidget* top);
// Where Qt would draw the frame, a top-level window made frameless with a
// title strip of its own across its top, before its native window is made:
// its title, a close box, and a minimize box when asked. Returns the strip's
// height, which the window keeps clear; 0 for none (titlestrip.cpp).
int add_title_strip(QWidget* window, bool minimize);
int title_strip_height(const QWidget* window);
// Under test: the strip as a reader finds it, and a box of it clicked.
XVT_TEST_STRIP title_strip_seen(const QWidget* window);
bool press_title_strip_box(QWidget* window, const std::string& name);

// Bookkeeping shared by the toolkit's sources.
void invalidate(WinRec* rec, const QRect& area);
void paint_now(WinRec* rec, const QRect& area);
// Fonts sized for a device of `dpi` dots an inch; 96 on screen.
QFont qt_font(const FONT& font, int dpi = 96);
const QFontMetrics& font_metrics(const FONT& font, int dpi = 96);
QColor qt_color(COLOR c);
QString latin1(const char* text, int len = -1);
// Text into the caller's buffer of `size` (> 0) bytes, cut to fit, ended by a NUL.
inline char* copy_out(const std::string& text, char* buf, int32_t size) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    text.copy(buf, n);
    buf[n] = '\0';
    return buf;
}
void register_fonts();
// What must be set before the application is made, and then its style,
// fonts and quitting rules: the same for the program and the tests.
void before_application();
void prepare_application();
void kill_window_timers(WINDOW win);
void destroy_window_text_edits(WINDOW win);
void draw_window_text_edits(WINDOW win);
// Dialogs belong to the task window, so that the desktop keeps them over
// it, and show a title and a close box: no minimize or maximize.
QWidget* dialog_owner();
// What a top-level window's frame offers the user: WSF_CLOSE, WSF_ICONIZABLE,
// WSF_SIZE (a maximize box or a sizing border).
uint32_t frame_offers(const QWidget* w);
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
// Runs a modal dialog, letting the testing surface see and close it.
int run_modal(QDialog* dialog, const char* kind, const std::function<void(XVT_TEST_DIALOG&)>& describe);
void record_message(XVT_MESSAGE_KIND kind, const std::string& text);
QMenuBar* build_menubar(QWidget* owner, int16_t menu_id, WINDOW win, std::map<int16_t, QAction*>& actions);

// The keyboard (focus.cpp): whether a widget is one of a window's own
// (inside `scope`, not inside a document frame within it); Tab moved round
// a window's stops, false when it has none; Ctrl+F6 listened to, and the
// keyboard brought back from dialogs; the keyboard handed on by a document
// about to close while it has it.
bool in_focus_scope(const QWidget* scope, const QWidget* w);
bool move_tab(QWidget* scope, bool forward);
void watch_window_keys();
void leave_document(WinRec* rec);
// The focus ring: shown after keyboard use, gone after a click (surface.cpp).
void show_focus_cues(bool on);
// The task window's keyboard back to the control of its own that had it
// last, or its first Tab stop (taskwin.cpp).
void focus_task_frame(WinRec* rec, Qt::FocusReason reason);

// Document frames: made around a client, moved by their client rectangle,
// brought to the front; given the keyboard (opened out first if
// minimized); the cascade step of attributes 408 and 409; the close box
// pressed; told from other widgets.
QWidget* make_doc_frame(WINDOW win, const QString& title, uint32_t flags, QWidget* parent, QWidget* client,
                        const QRect& client_rect);
void move_doc_frame(WinRec* rec, const QRect& client_rect);
void front_doc_frame(WinRec* rec);
QPoint doc_frame_away_from_normal(WINDOW win);  // 0 unless a minimized document
void focus_doc_frame(WinRec* rec, Qt::FocusReason reason);
bool is_doc_frame(const QWidget* w);
int32_t doc_frame_metric(int32_t attr);
// Whether a document window counts for the area's scroll bars (shown, not
// minimized); whether the mouse is moving or sizing it; moved along with
// the view as the area scrolls, a minimized one where it will open again.
bool doc_frame_in_view(const QWidget* w);
bool doc_frame_busy(const QWidget* w);
void shift_doc_frame(QWidget* w, QPoint by);
// The task window's client area scrolls to reach the document windows that
// lie beyond it (areascroll.cpp): set up once; told when one moved, changed
// size, showed or hid, or was placed by the program; asked to scroll part of
// one (its coordinates) into view.
void scroll_documents_in(QWidget* area);
void documents_moved(QWidget* area);
void documents_placed(QWidget* area);  // by the program
void reveal_in_area(QWidget* frame, const QRect& part);
bool press_doc_close_box(WINDOW win);

// Screen readers: a drawable surface speaks for its window; the text of a
// window's text-edits, paragraphs on lines of their own.
void mark_surface(QWidget* surface, WINDOW win);
void mark_list(QWidget* list);
// A window's frame, named by its title.
void mark_frame(QWidget* frame);
// A title strip, named by its window's title.
void mark_title_strip(QWidget* strip);
void record_accessibility_event(const std::string& what);
std::string window_text(WINDOW win);
struct TextEditView {
    TXEDIT handle;
    QRect border;
    std::string text;  // paragraphs on lines of their own
};
std::vector<TextEditView> window_text_edits(WINDOW win);
// A window's text as readers go through it (textedit.cpp): the text-edit
// that takes the window's keyboard (BAD_TXEDIT for none); a character's
// place, and the character at a place, in window coordinates (-1 outside the
// view); the wrapped line an offset lies on, up to the next line's start; the
// view brought to a range, the caret left where it is.
TXEDIT window_text_edit(WINDOW win);
QRect tx_char_rect(TXEDIT tx, int32_t offset);
int32_t tx_offset_at(TXEDIT tx, QPoint at);
bool tx_line_range(TXEDIT tx, int32_t offset, int32_t* start, int32_t* end);
void tx_show_range(TXEDIT tx, int32_t start, int32_t end);
// Readers hear of caret moves and selection changes (accessible_text.cpp).
void announce_caret(WINDOW win, int32_t caret);
void announce_selection(WINDOW win, int32_t start, int32_t end);

// The running print job's page, text and font, for the print window.
bool print_window_size(const WinRec* rec, QSize* size);
void print_draw_text(const WinRec* rec, int x, int y, const QString& text);
void print_font_metrics(const WinRec* rec, int16_t* leading, int16_t* ascent, int16_t* descent);
// Cancels the running print job, if any.
void end_print_job();
// Lets go of the screen saver and its bus connection.
void end_screen_saver();
// The task window's first frame is on screen: what waited for it goes ahead.
void first_frame_up();


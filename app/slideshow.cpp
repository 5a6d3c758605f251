// The task window: ten slides centred between the toolbar and the caption
// band, advanced by a 20-second timer until the last one.
#include "slideshow.h"

#include <cstdio>
#include <string>

#include "demo.h"
#include "documents.h"
#include "keyboard.h"
#include "kiosk.h"
#include "main.h"
#include "narrow.h"
#include "picture.h"
#include "printing.h"
#include "slides.h"
#include "toolbar.h"
#include "toolbar_defs.h"

SlideShow slide_show;

namespace {

constexpr COLOR BACKGROUND = COLOR_GRAY;
constexpr uint32_t CAPTION_ATTRS = TX_READONLY | TX_WRAP | TX_BORDER | TX_NOCOPY | TX_NOMENU;
constexpr int16_t LAST_SLIDE = SLIDE_COUNT - 1;

RCT caption_band(const RCT& c) {
    return RCT{i16(c.bottom - CAPTION_BAND_HEIGHT), i16(c.left + 2), i16(c.bottom - 3), i16(c.right - 2)};
}

// Slides without a caption park the empty box out of view: its top below
// the client area, its bottom above its top.
RCT hidden_caption(const RCT& c) { return RCT{i16(c.bottom + 45), i16(c.left + 2), i16(c.top + 30), i16(c.right - 2)}; }

void create(WINDOW win) {
    slide_show = SlideShow{};
    slide_show.slide_timer = SET_TIMER(win, SLIDE_INTERVAL_MS);
    KEEP_SCREEN_AWAKE(slide_show.slide_timer != 0);
    init_documents();
    CLEAR_WINDOW(win, BACKGROUND);
    open_print_record();

    RCT client;
    GET_CLIENT_RECT(win, &client);
    RCT band = caption_band(client);
    FONT font = SELECT_FONT(DOCUMENT_FONT.family, DOCUMENT_FONT.style, DOCUMENT_FONT.size);
    slide_show.caption_tx = TX_CREATE(win, &band, CAPTION_ATTRS, &font, 0, 0);
    SET_APP_DATA(win, slide_show.caption_tx);
    // Minimized documents line up above the caption, not over it.
    SET_MINIMIZED_MARGIN(win, CAPTION_BAND_HEIGHT);

    for (int16_t i = 0; i < SLIDE_COUNT; ++i) slide_show.slide_bitmaps[i] = i16(FIRST_SLIDE_BITMAP + i);
    slide_show.main_toolbar =
        toolbar_create(MAIN_TOOLBAR_ID, 0, 0, 0, 0, MAIN_TOOLBAR_COUNT, main_toolbar_def, win, 0, 0, "");
    if (!slide_show.main_toolbar) XVT_FATAL("unable to create toolbar window");
    show_caption(win);
    kiosk_start(win);
    keyboard_start(win);
}

void destroy(WINDOW win) {
    free_print_record();
    if (GET_APP_DATA(win) != 0) TX_DESTROY(text_of(win));
    slide_show.caption_tx = BAD_TXEDIT;
    stop_slide_timer();
    kiosk_stop();
}

// Each slide has two caption lines.
int caption_index(int16_t slide) { return 2 * slide; }

int16_t wrapped(int k) { return i16((k + SLIDE_COUNT) % SLIDE_COUNT); }

std::string res_str(int32_t id) {
    char text[256];
    return GET_RES_STR(id, text, sizeof text) ? text : "";
}

// What a slide says in words: its caption's lines, one after the other, and
// what its picture shows.
struct SlideWords {
    std::string number, caption, alternative;
};

SlideWords slide_words(int16_t slide) {
    SlideWords words;
    char number[32];
    std::snprintf(number, sizeof number, "Slide %d of %d", slide + 1, SLIDE_COUNT);
    words.number = number;
    for (int i = 0; i < 2; ++i) {
        std::string line = res_str(FIRST_CAPTION_STRING + caption_index(slide) + i);
        if (line.empty()) continue;
        words.caption += (words.caption.empty() ? "" : " ") + line;
    }
    words.alternative = res_str(FIRST_ALTERNATIVE_STRING + slide);
    return words;
}

// Every way the show moves ends here: the slide drawn, its caption shown,
// and the move told to a listener, briefly: the number and the caption, or
// what the picture shows where there is no caption.
void show_slide(WINDOW win, int16_t slide) {
    slide_show.current_slide = slide;
    draw_slide(win);
    show_caption(win);
    SlideWords words = slide_words(slide);
    std::string news = words.number + ". " + (words.caption.empty() ? words.alternative : words.caption);
    WIN_ANNOUNCE(win, news.c_str());
}

void tick(WINDOW win) {
    int16_t next = wrapped(slide_show.current_slide + 1);
    // At a stand the show goes round for good.
    if (next == LAST_SLIDE && !kiosk_mode()) stop_slide_timer();
    show_slide(win, next);
}

}  // namespace

int32_t task_eh(WINDOW win, EVENT* ep) {
    switch (ep->type) {
        case E_CREATE: create(win); break;
        case E_DESTROY: destroy(win); break;
        case E_UPDATE: draw_slide(win); break;
        case E_SIZE:
            // The desktop decides the window's size: the caption is placed
            // in the client area as it now is. The toolkit repaints a window
            // whose size changed, and that E_UPDATE centres the slide.
            show_caption(win);
            break;
        case E_CLOSE:
            if (!kiosk_refuses_exit()) CLOSE_WINDOW(win);
            break;
        case E_COMMAND: menu_command(win, ep->v.cmd.tag); break;
        case E_CHAR:
            // The arrows step through the slides as Previous and Next do.
            if (ep->v.chr.ch == K_LEFT) toolbar_command(CMD_PREVIOUS);
            if (ep->v.chr.ch == K_RIGHT) toolbar_command(CMD_NEXT);
            break;
        case E_TIMER:
            if (!kiosk_timer(ep->v.timer.id)) tick(win);
            break;
        case E_USER:
            if (ep->v.user.id == MAIN_TOOLBAR_ID && ep->v.user.ptr)
                toolbar_command(static_cast<const TOOLBAR_NOTICE*>(ep->v.user.ptr)->item_id);
            break;
        case E_QUIT: answer_quit(ep); break;
        default: break;
    }
    TX_EVENT(win, ep);
    return 0;
}

void answer_quit(const EVENT* ep) {
    if (ep->v.query.query)
        QUIT_OK(true);
    else
        CLOSE_WINDOW(task_window());
}

void draw_slide(WINDOW win) {
    CLEAR_WINDOW(win, BACKGROUND);
    int16_t id = slide_show.slide_bitmaps[slide_show.current_slide];
    PICTURE pic = picture_load_resource(id);
    if (!pic) XVT_FATAL("Cannot load bitmap picture %d", id);

    RCT frame{}, c{};
    picture_get_frame(pic, &frame);
    GET_CLIENT_RECT(win, &c);
    // 16-bit divisions truncating towards zero, each half on its own.
    int16_t width = frame.right, height = frame.bottom;
    auto x = i16((c.right - c.left) / 2 - width / 2);
    auto band = i16((c.bottom - SLIDE_BAND_BOTTOM) - (c.top + SLIDE_BAND_TOP));
    auto y = i16(band / 2 + SLIDE_BAND_TOP - height / 2);
    if (!picture_draw_at(win, pic, x, y)) XVT_NOTE("Cannot draw this picture");
    PICTURE_FREE(pic);
    // A screen reader finds the picture where it is drawn, not over the
    // toolbar and documents around it.
    RCT drawn{y, x, i16(y + height), i16(x + width)};
    WIN_SET_ACCESSIBLE_RECT(win, &drawn);
}

void show_caption(WINDOW win) {
    RCT c{};
    GET_CLIENT_RECT(win, &c);
    RCT rect = has_caption(slide_show.current_slide) ? caption_band(c) : hidden_caption(c);
    TX_SET_BORDER(slide_show.caption_tx, &rect);
    TX_SUSPEND(slide_show.caption_tx);
    TX_CLEAR(slide_show.caption_tx);
    const int first_line = FIRST_CAPTION_STRING + caption_index(slide_show.current_slide);
    for (int16_t i = 0; i < 2; ++i) {
        char text[256];
        if (!GET_RES_STR(first_line + i, text, sizeof text)) text[0] = '\0';
        TX_ADD_PAR(slide_show.caption_tx, -1, text);
    }
    TX_RESUME(slide_show.caption_tx);
    // A reader who comes upon the picture finds its number, its caption and
    // what it shows.
    SlideWords words = slide_words(slide_show.current_slide);
    std::string description = words.caption + (words.caption.empty() ? "" : " ") + words.alternative;
    WIN_SET_ACCESSIBLE(win, ACC_GRAPHIC, words.number.c_str(), description.c_str());
}

// Nobody touches the machine during the show: the screen must not blank
// while it runs.
void start_slide_timer() {
    stop_slide_timer();
    slide_show.slide_timer = SET_TIMER(task_window(), SLIDE_INTERVAL_MS);
    KEEP_SCREEN_AWAKE(slide_show.slide_timer != 0);
}

void stop_slide_timer() {
    if (slide_show.slide_timer) KILL_TIMER(slide_show.slide_timer);
    slide_show.slide_timer = 0;
    KEEP_SCREEN_AWAKE(false);
}

void restart_show() {
    show_slide(task_window(), 0);
    start_slide_timer();
}

void toolbar_command(int16_t id) {
    WINDOW task = task_window();
    if (id == CMD_EXIT && kiosk_refuses_exit()) return;
    stop_slide_timer();
    switch (id) {
        case CMD_PREVIOUS:
            // Back past the first slide lands on the last, where the show stops.
            if (slide_show.current_slide > 0 || kiosk_mode()) start_slide_timer();
            show_slide(task, wrapped(slide_show.current_slide - 1));
            break;
        case CMD_EXIT: CLOSE_WINDOW(task); break;
        case CMD_NEXT:
            if (wrapped(slide_show.current_slide + 1) != LAST_SLIDE || kiosk_mode()) start_slide_timer();
            show_slide(task, wrapped(slide_show.current_slide + 1));
            break;
        default: document_command(id); break;
    }
}

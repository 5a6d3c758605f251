// Start-up and the task window's menu.
#include "main.h"

#include "demo.h"
#include "documents.h"
#include "keyboard.h"
#include "kiosk.h"
#include "layout.h"
#include "printing.h"
#include "slideshow.h"

int xvt_app_main(int, char*[]) {
    SET_VALUE(0, ATTR_TASK_WIN_FLAGS, WSF_CLOSE | WSF_ICONIZABLE | WSF_MAXIMIZED);
    SET_VALUE(0, ATTR_DRAWABLE_TASK_WIN, 1);
    kiosk_prepare();
    XVT_CONFIG app_config{1, 100, "tarvex_demo", "tarvex_demo", "Tarvex Demonstration "};
    XVTWI_XVT_SYSTEM(0, task_eh, &app_config);
    return 0;
}

void menu_command(WINDOW win, int16_t tag) {
    // What the kiosk or the keyboard answers returns here with the timer untouched by this
    // function. Past this line the show stands still: About and Print setup start it again once
    // their dialog returns, and the other items leave it stopped.
    if (kiosk_command(win, tag) || keyboard_command(tag)) return;
    stop_slide_timer();
    switch (tag) {
        case MENU_ABOUT:
            ABOUT_BOX();
            start_slide_timer();
            break;
        case MENU_EXIT: CLOSE_WINDOW(win); break;
        case MENU_PRINT_SETUP:
            PAGE_SETUP_DLG(print_record);
            start_slide_timer();
            break;
        case MENU_REVIEWS:
            document_command(CMD_REVIEWS);  // as the toolbar's button, kept in step
            break;
        case MENU_TILE:
        case MENU_CASCADE:
            // Each entry is marked before the windows are arranged. Entries without a window, or
            // with one still being created, keep the mark they had.
            for (doc_entry& e : doc_table)
                if (e.window != 0 && e.window != BEING_CREATED) e.tiled = tag == MENU_TILE;
            if (tag == MENU_TILE)
                tile_documents();
            else
                cascade_documents();
            break;
        default: break;
    }
}

// Start-up and the task window's menu.
#include "demo.h"

int xvt_app_main(int, char*[]) {
    SET_VALUE(0, ATTR_TASK_WIN_FLAGS, WSF_CLOSE | WSF_ICONIZABLE | WSF_MAXIMIZED);
    SET_VALUE(0, ATTR_DRAWABLE_TASK_WIN, 1);
    XVT_CONFIG app_config{1, 100, "tarvex_demo", "tarvex_demo", "Tarvex Demonstration "};
    XVTWI_XVT_SYSTEM(0, task_eh, &app_config);
    return 0;
}

void menu_command(WINDOW win, int16_t tag) {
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
        default:
            // Reviews, Tile and Cascade act on the documents; with none open
            // they only stop the show.
            break;
    }
}

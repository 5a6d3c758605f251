// Keyboard start, toolbar names and the document chords (keyboard.h).
#include "keyboard.h"

#include "demo.h"
#include "documents.h"
#include "slideshow.h"
#include "toolbar.h"

void keyboard_start(WINDOW task) {
    WIN_SET_ACCESSIBLE(slide_show.main_toolbar, ACC_TOOL_BAR, "Main toolbar", nullptr);
    SET_KEY_COMMAND(task, 'w', KM_CONTROL, KEY_CLOSE_DOCUMENT);
    SET_KEY_COMMAND(task, 'p', KM_CONTROL, KEY_PRINT_DOCUMENT);
    if (WINDOW next = toolbar_get_ctl_window(slide_show.main_toolbar, CMD_NEXT)) SET_FOCUS_WINDOW(next);
}

bool keyboard_command(int16_t tag) {
    if (tag != KEY_CLOSE_DOCUMENT && tag != KEY_PRINT_DOCUMENT) return false;
    WINDOW doc = document_with_focus();
    if (doc == 0) return true;
    // Through the buttons' own paths, refusals and all.
    if (tag == KEY_CLOSE_DOCUMENT)
        close_document(doc);
    else
        doc_toolbar_command(doc, DOC_CMD_PRINT);
    return true;
}

#include "toolbar_defs.h"

namespace {

char main_strings[MAIN_TOOLBAR_COUNT][32] = {
    "AUTOSIZED",  // the title: it is never read as an option
    "HEIGHT=37",    "TASK_WIN",
    "SEPARATOR=12", "PICBUTN=101,201,\"Previous\"",
    "SEPARATOR=12", "PICBUTN=102,202,\"Exit\"",
    "SEPARATOR=12", "PICBUTN=103,203,\"Next\"",
    "SEPARATOR=12", "TOGLBUTN=104,204,\"Info\"",
    "SEPARATOR=12", "TOGLBUTN=105,205,\"OrderForm\"",
    "SEPARATOR=12", "TOGLBUTN=106,206,\"Questions\"",
    "SEPARATOR=12", "TOGLBUTN=107,207,\"Reviews\"",
};

char doc_strings[DOC_TOOLBAR_COUNT][48] = {
    "AUTOSIZED",
    "SEPARATOR=12",
    "PICBUTN=112,212,\"Close\"",
    "SEPARATOR=12",
    "PICBUTN=111,211,\"Print\"",
    "SEPARATOR=12",
    "LISTBUTTON=113,\"10;12;14;16;18;20;22;24\"",
    "SEPARATOR=12",
    "LISTBUTTON=114,\"Helvetica;Times;Courier\"",
};

}  // namespace

char* main_toolbar_def[MAIN_TOOLBAR_COUNT + 1] = {
    main_strings[0],  main_strings[1],  main_strings[2],  main_strings[3],  main_strings[4],  main_strings[5],
    main_strings[6],  main_strings[7],  main_strings[8],  main_strings[9],  main_strings[10], main_strings[11],
    main_strings[12], main_strings[13], main_strings[14], main_strings[15], main_strings[16], nullptr,
};

char* doc_toolbar_def[DOC_TOOLBAR_COUNT + 1] = {
    doc_strings[0], doc_strings[1], doc_strings[2], doc_strings[3], doc_strings[4],
    doc_strings[5], doc_strings[6], doc_strings[7], doc_strings[8], nullptr,
};

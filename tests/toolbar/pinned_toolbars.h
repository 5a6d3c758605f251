// The program's two toolbar definitions, written out as they stand in
// app/toolbar_defs.cpp, and the items they parse to. They are pinned on
// purpose: a change there fails the tests that read these until the change
// is made here as well.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> kMainToolbar = {
    "AUTOSIZED",
    "HEIGHT=37",
    "TASK_WIN",
    "SEPARATOR=12",
    "PICBUTN=101,201,\"Previous\"",
    "SEPARATOR=12",
    "PICBUTN=102,202,\"Exit\"",
    "SEPARATOR=12",
    "PICBUTN=103,203,\"Next\"",
    "SEPARATOR=12",
    "TOGLBUTN=104,204,\"Info\"",
    "SEPARATOR=12",
    "TOGLBUTN=105,205,\"OrderForm\"",
    "SEPARATOR=12",
    "TOGLBUTN=106,206,\"Questions\"",
    "SEPARATOR=12",
    "TOGLBUTN=107,207,\"Reviews\"",
};

inline const std::vector<std::string> kDocumentToolbar = {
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

// What the parser makes of them, an item a line (parsed_items.h).
inline const std::vector<std::string> kMainToolbarItems = {
    "SEPARATOR width=12", "PICBUTN id=101 res=201 desc=\"Previous\"",
    "SEPARATOR width=12", "PICBUTN id=102 res=202 desc=\"Exit\"",
    "SEPARATOR width=12", "PICBUTN id=103 res=203 desc=\"Next\"",
    "SEPARATOR width=12", "TOGLBUTN id=104 res=204 desc=\"Info\"",
    "SEPARATOR width=12", "TOGLBUTN id=105 res=205 desc=\"OrderForm\"",
    "SEPARATOR width=12", "TOGLBUTN id=106 res=206 desc=\"Questions\"",
    "SEPARATOR width=12", "TOGLBUTN id=107 res=207 desc=\"Reviews\"",
};

inline const std::vector<std::string> kDocumentToolbarItems = {
    "SEPARATOR width=12", "PICBUTN id=112 res=212 desc=\"Close\"",
    "SEPARATOR width=12", "PICBUTN id=111 res=211 desc=\"Print\"",
    "SEPARATOR width=12", "LISTBUTTON id=113 list[\"10\",\"12\",\"14\",\"16\",\"18\",\"20\",\"22\",\"24\"]",
    "SEPARATOR width=12", "LISTBUTTON id=114 list[\"Helvetica\",\"Times\",\"Courier\"]",
};

// Making status bars, and windows for them to sit on, in a line each.
#pragma once

#include <string>
#include <vector>

#include "framework/props_fixture.h"
#include "statbar.h"
#include "support.h"

inline WINDOW make_child(WINDOW parent, RCT r = {0, 0, 40, 40}) {
    return CREATE_WINDOW(W_NO_BORDER, &r, "", 0, parent, 0, -1, passive, 0);
}

inline WINDOW make_bar(WINDOW parent, const std::vector<std::string>& strings, RCT design = {0, 0, 0, 0}) {
    Props props(strings);
    WINDOW bar = statbar_create(1, design.left, design.top, design.right, design.bottom, props.count(), props.list(),
                                parent, 0, 0, nullptr);
    xvt_test_process_events();
    return bar;
}

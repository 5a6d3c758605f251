// Start-up and the task window's menu.
#pragma once

#include "xvt.h"

// A menu bar item of `win`, the task window, unless the kiosk answers it;
// any other tag only stops the show. Exit closes `win`, which ends the
// program; Reviews can end it as the review's button can.
void menu_command(WINDOW win, int16_t tag);

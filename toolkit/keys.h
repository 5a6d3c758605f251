// The toolkit's key codes and modifiers as Qt names them, for the files that
// make key events of their own (chords, the testing surface).
#pragma once

#include <Qt>
#include <cstdint>

// Qt's key for a toolkit key code: named keys, letters whatever their case,
// and other characters as themselves.
int qt_key_for(int16_t ch);
Qt::KeyboardModifiers qt_modifiers(uint16_t modifiers);  // KM_SHIFT, KM_CONTROL, KM_ALT

// The toolkit's coordinates and sizes are 16 bits wide; this is the one
// narrowing of a computed int to them, so every caller truncates alike.
#pragma once

#include <cstdint>

constexpr int16_t i16(int v) { return static_cast<int16_t>(v); }

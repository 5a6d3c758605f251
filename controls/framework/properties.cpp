// Property lookup and typed property values.
#include <cstdio>
#include <cstring>

#include "xvtcm.h"

namespace {

struct NamedColor {
    const char* name;
    COLOR value;
};

constexpr NamedColor kColorNames[] = {
    {"RED", COLOR_RED},         {"GREEN", COLOR_GREEN},     {"BLUE", COLOR_BLUE},   {"CYAN", COLOR_CYAN},
    {"MAGENTA", COLOR_MAGENTA}, {"YELLOW", COLOR_YELLOW},   {"BLACK", COLOR_BLACK}, {"DK_GRAY", COLOR_DK_GRAY},
    {"GRAY", COLOR_GRAY},       {"LT_GRAY", COLOR_LT_GRAY}, {"WHITE", COLOR_WHITE},
};

char empty_value[] = "";

// The value text, or null when there is none to read.
const char* value_of(int16_t count, char** props, const char* key) {
    const char* v = XVTCM_find_prop(count, props, key);
    return v && *v ? v : nullptr;
}

// One value read from the start of the value text with `format`, which
// reads a `Scanned`, and kept to the width of `Out`. The caller's variable
// is touched only when the read succeeds.
template <typename Scanned, typename Out>
int16_t scan_value(int16_t count, char** props, const char* key, const char* format, Out* out) {
    const char* v = value_of(count, props, key);
    Scanned value;
    if (!v || !out || std::sscanf(v, format, &value) != 1) return 0;
    *out = static_cast<Out>(value);
    return 1;
}

}  // namespace

char* XVTCM_find_prop(int16_t count, char** props, const char* key) {
    if (!key || !props || count < 2 || count > XVTCM_MAX_PROPS) return nullptr;
    size_t key_len = strnlen(key, XVTCM_MAX_KEY + 1);
    if (key_len > XVTCM_MAX_KEY) return nullptr;
    char pattern[XVTCM_MAX_KEY + 2];
    std::memcpy(pattern, key, key_len);
    pattern[key_len] = '*';
    pattern[key_len + 1] = '\0';

    for (int16_t i = 1; i < count; ++i) {
        char* s = props[i];
        if (!s || !XVT_MATCH(pattern, s, false)) continue;
        // A key with pattern characters can match a string shorter than
        // itself: there is no value after it then.
        if (strnlen(s, key_len) < key_len) return empty_value;
        char* value = s + key_len;
        if (*value != '=') return empty_value;
        ++value;
        // Cut in place, so that a second lookup gives the same value.
        if (*value == '"') {
            ++value;
            if (char* close = std::strchr(value, '"')) *close = '\0';
        }
        if (strnlen(value, XVTCM_MAX_KEY + 1) > XVTCM_MAX_KEY) value[XVTCM_MAX_KEY] = '\0';
        return value;
    }
    return nullptr;
}

int16_t XVTCM_has_prop(int16_t count, char** props, const char* key) {
    return XVTCM_find_prop(count, props, key) != nullptr;
}

int16_t XVTCM_get_long(int16_t count, char** props, const char* key, int32_t* out) {
    return scan_value<long>(count, props, key, "%ld", out);
}

int16_t XVTCM_get_int(int16_t count, char** props, const char* key, int16_t* out) {
    return scan_value<int>(count, props, key, "%d", out);
}

int16_t XVTCM_get_short(int16_t count, char** props, const char* key, int16_t* out) {
    return scan_value<short>(count, props, key, "%hd", out);
}

int16_t XVTCM_get_char(int16_t count, char** props, const char* key, char* out) {
    return scan_value<char>(count, props, key, "%c", out);
}

int16_t XVTCM_get_pair(int16_t count, char** props, const char* key, PNT* out) {
    const char* v = value_of(count, props, key);
    int h, vv;
    if (!v || !out || std::sscanf(v, "%d%*c%d", &h, &vv) != 2) return 0;
    out->h = static_cast<int16_t>(h);
    out->v = static_cast<int16_t>(vv);
    return 1;
}

int16_t XVTCM_get_float(int16_t count, char** props, const char* key, float* out) {
    return scan_value<float>(count, props, key, "%f", out);
}

int16_t XVTCM_get_color(int16_t count, char** props, const char* key, COLOR* out) {
    const char* v = value_of(count, props, key);
    if (!v || !out) return 0;
    if (*v >= '0' && *v <= '9') {
        int red, green, blue;
        if (std::sscanf(v, "%d%*c%d%*c%d", &red, &green, &blue) != 3) return 0;
        // Out-of-range parts are used as they are and spill into their
        // neighbours' bits.
        *out = (static_cast<uint32_t>(red) << 16) | static_cast<uint16_t>(static_cast<uint32_t>(green) << 8) |
               static_cast<uint16_t>(blue);
        return 1;
    }
    for (const NamedColor& c : kColorNames) {
        if (XVT_MATCH(c.name, v, false)) {
            *out = c.value;
            return 1;
        }
    }
    return 0;
}

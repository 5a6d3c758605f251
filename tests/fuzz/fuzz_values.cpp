// Feeds arbitrary prop_lists to every typed getter and holds each to what it
// promises: 0 leaves the caller's variable alone, a repeated read agrees, a
// named colour is its table value and plain red,green,blue carries no index.
// Input: strings separated by newlines, after a title the list starts with.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "xvtcm.h"

namespace {

const char* const kKeys[] = {"COLOR", "FILL_COLOR", "TEXT_COLOR", "SIZE", "POS", "X", "F", "C", "", "?", "*"};

struct Named {
    const char* name;
    COLOR value;
};

constexpr Named kColors[] = {
    {"red", COLOR_RED},         {"green", COLOR_GREEN},     {"blue", COLOR_BLUE},   {"cyan", COLOR_CYAN},
    {"magenta", COLOR_MAGENTA}, {"yellow", COLOR_YELLOW},   {"black", COLOR_BLACK}, {"dk_gray", COLOR_DK_GRAY},
    {"gray", COLOR_GRAY},       {"lt_gray", COLOR_LT_GRAY}, {"white", COLOR_WHITE},
};

bool same_text_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    return *a == *b;
}

// Reads digits at `s` into `n`, refusing runs too long to stay below 1000.
bool small_number(const char*& s, int& n) {
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
    n = 0;
    for (int digits = 0; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        if (++digits > 3) return false;
        n = n * 10 + (*s - '0');
    }
    return true;
}

// "r?g?b..." with each part 0 to 255 and one character of any kind between
// them: the colour these parts make, without an index.
bool plain_rgb(const char* v, COLOR& expected) {
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && *v++ == '\0') return false;
        if (!small_number(v, parts[i]) || parts[i] > 255) return false;
    }
    expected = static_cast<COLOR>(parts[0] << 16 | parts[1] << 8 | parts[2]);
    return true;
}

// A value as short as this one, after optional spaces and a sign, cannot
// overflow any of the integer getters.
bool short_integer(const char* v) {
    while (*v == ' ' || (*v >= '\t' && *v <= '\r')) ++v;
    if (*v == '+' || *v == '-') ++v;
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(v[digits]))) ++digits;
    return digits > 0 && digits <= 4;
}

// Calls a getter twice on a variable filled with a pattern it never writes
// by chance; a refusal must leave every byte alone and the two calls agree.
template <typename T, typename Getter>
int16_t checked_get(Getter get, T& out) {
    T first;
    std::memset(&first, 0xA5, sizeof first);
    T untouched = first;
    int16_t got = get(&first);
    if (got != 0 && got != 1) std::abort();
    if (!got && std::memcmp(&first, &untouched, sizeof first) != 0) std::abort();
    T second;
    std::memset(&second, 0xA5, sizeof second);
    if (get(&second) != got || std::memcmp(&first, &second, sizeof first) != 0) std::abort();
    out = first;
    return got;
}

void check_key(int16_t count, char** props, const char* key) {
    // Keys are the program's own names. One with pattern characters can
    // match text that a lookup's cut takes away, so it is only read, under
    // the sanitizers, and held to nothing.
    if (std::strpbrk(key, "*?\\")) {
        read_every_value(count, props, key);
        return;
    }
    const char* found = XVTCM_find_prop(count, props, key);
    if ((XVTCM_has_prop(count, props, key) != 0) != (found != nullptr)) std::abort();
    std::string value = found ? found : "";
    bool has_value = !value.empty();

    auto call = [&](auto getter) { return [=](auto* out) { return getter(count, props, key, out); }; };
    int32_t l;
    int16_t i, s;
    char c;
    PNT p;
    float f;
    COLOR color;
    int16_t got_long = checked_get(call(XVTCM_get_long), l);
    int16_t got_int = checked_get(call(XVTCM_get_int), i);
    int16_t got_short = checked_get(call(XVTCM_get_short), s);
    int16_t got_char = checked_get(call(XVTCM_get_char), c);
    int16_t got_pair = checked_get(call(XVTCM_get_pair), p);
    int16_t got_float = checked_get(call(XVTCM_get_float), f);
    int16_t got_color = checked_get(call(XVTCM_get_color), color);

    // Nothing to read, nothing read.
    if (!has_value && (got_long || got_int || got_short || got_char || got_pair || got_float || got_color)) {
        std::abort();
    }
    if (!has_value) return;
    // Reading did not change what a lookup gives.
    const char* again = XVTCM_find_prop(count, props, key);
    if (!again || value != again) std::abort();

    if (!got_char || c != value[0]) std::abort();
    if (short_integer(value.c_str())) {
        if (!got_long || !got_int || !got_short || l != i || i != s) std::abort();
    }
    // The pair starts with the number the int getter reads.
    if (got_pair && (!got_int || p.h != i)) std::abort();

    COLOR expected;
    if (plain_rgb(value.c_str(), expected) && (!got_color || color != expected)) std::abort();
    for (const Named& n : kColors) {
        if (same_text_ignoring_case(n.name, value.c_str()) && (!got_color || color != n.value)) std::abort();
    }
    // A value that is not a number can only name a colour from the table.
    if (got_color && !std::isdigit(static_cast<unsigned char>(value[0]))) {
        bool named = false;
        for (const Named& n : kColors) named = named || color == n.value;
        if (!named) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStrings input(data, size);
    const std::vector<std::string>& texts = input.texts();
    char title[] = "title";
    std::vector<char*> props{title};
    props.insert(props.end(), input.strings().begin(), input.strings().end());
    if (props.size() > XVTCM_MAX_PROPS) props.resize(XVTCM_MAX_PROPS);
    auto count = static_cast<int16_t>(props.size());

    std::vector<std::string> keys(std::begin(kKeys), std::end(kKeys));
    for (size_t n = 0; n < texts.size() && n < 4; ++n) {
        const std::string& t = texts[n];
        keys.push_back(t.substr(0, t.find('=')));
    }
    for (const std::string& key : keys) check_key(count, props.data(), key.c_str());
    return 0;
}

// Pattern matching, kept free of Qt so that the property fuzzer can use it
// on its own.
#include <cctype>

#include "xvt.h"

bool XVT_MATCH(const char* pattern, const char* text, bool case_sensitive) {
    if (!pattern || !text) return false;
    auto same = [case_sensitive](char a, char b) {
        return case_sensitive
                   ? a == b
                   : std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Greedy matching with one backtrack point: the last "*" seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = ++pattern;
            resume = text;
            continue;
        }
        const char* p = pattern;
        bool literal = false;
        if (*p == '\\' && p[1]) {
            ++p;
            literal = true;
        }
        if (*p && ((!literal && *p == '?') || same(*p, *text))) {
            pattern = p + 1;
            ++text;
        } else if (star) {
            pattern = star;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

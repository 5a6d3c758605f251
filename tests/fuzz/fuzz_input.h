// Turns a fuzzer's input into the strings of a prop_list: one per line, each
// in an allocation of its exact size, so that reading past its end is caught.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "xvtcm.h"

class FuzzStrings {
public:
    FuzzStrings(const uint8_t* data, size_t size) {
        std::string text(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            std::string s = text.substr(start, i - start);
            texts_.push_back(s);
            char* copy = static_cast<char*>(std::malloc(s.size() + 1));
            std::memcpy(copy, s.c_str(), s.size() + 1);
            strings_.push_back(copy);
            start = i + 1;
        }
    }
    ~FuzzStrings() {
        for (char* s : strings_) std::free(s);
    }
    FuzzStrings(const FuzzStrings&) = delete;
    FuzzStrings& operator=(const FuzzStrings&) = delete;

    std::vector<char*>& strings() { return strings_; }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<char*> strings_;
    std::vector<std::string> texts_;
};

// Every typed read of a key, for the sanitizers to watch; the values are
// not looked at.
inline void read_every_value(int16_t count, char** props, const char* key) {
    int32_t l;
    int16_t s;
    char c;
    PNT p;
    float f;
    COLOR color;
    XVTCM_get_long(count, props, key, &l);
    XVTCM_get_int(count, props, key, &s);
    XVTCM_get_short(count, props, key, &s);
    XVTCM_get_char(count, props, key, &c);
    XVTCM_get_pair(count, props, key, &p);
    XVTCM_get_float(count, props, key, &f);
    XVTCM_get_color(count, props, key, &color);
}

// Feeds arbitrary prop_lists to the property lookup and the typed getters.
// Input: strings separated by newlines; the first byte picks how the count
// relates to the strings (all of them, or a count the controls might pass).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "xvtcm.h"

namespace {

const char* const kKeys[] = {"HEIGHT",     "WIDTH",      "POS",      "SIZE",    "STATE",     "DESC",
                             "FILL_COLOR", "TEXT_COLOR", "FONTSIZE", "DEBUG",   "AUTOSIZED", "DEFAULT_TEXT",
                             "PLAIN",      "SIZED",      "",         "a*b?c\\", "X"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t mode = data[0];
    FuzzStrings input(data + 1, size - 1);
    const std::vector<std::string>& strings = input.texts();
    std::vector<char*>& props = input.strings();
    auto count = static_cast<int16_t>(props.size());
    if (mode % 4 == 1) count = static_cast<int16_t>(std::min<size_t>(props.size(), 1));
    if (mode % 4 == 2 && count > 0) count = static_cast<int16_t>(count - 1);

    std::vector<std::string> keys(std::begin(kKeys), std::end(kKeys));
    if (!strings.empty()) keys.push_back(strings.back());
    for (const std::string& key : keys) {
        const char* k = key.c_str();
        const char* first = XVTCM_find_prop(count, props.data(), k);
        std::string seen = first ? first : "";
        const char* again = XVTCM_find_prop(count, props.data(), k);
        // A second lookup must give the same value. Keys are the program's
        // own names; one with pattern characters can match text that the
        // first lookup's cut takes away, so only plain keys are held to it.
        bool plain = key.find_first_of("*?\\") == std::string::npos;
        if (plain && ((first == nullptr) != (again == nullptr) || (again && seen != again))) std::abort();
        if (again && std::strlen(again) > XVTCM_MAX_KEY) std::abort();

        read_every_value(count, props.data(), k);
    }
    return 0;
}

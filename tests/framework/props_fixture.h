// Writable prop_lists for tests: the lookup shortens strings in place.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support.h"
#include "xvtcm.h"

// Owns a writable heap copy of each string and offers them as a null-terminated pointer array. The
// code under test may cut strings through list(), and at() then shows what is left of them.
class Props {
public:
    explicit Props(const std::vector<std::string>& strings) {
        for (const std::string& s : strings) {
            auto copy = std::make_unique<char[]>(s.size() + 1);
            std::memcpy(copy.get(), s.c_str(), s.size() + 1);
            pointers_.push_back(copy.get());
            storage_.push_back(std::move(copy));
        }
        pointers_.push_back(nullptr);
    }
    // The closing null is not counted, so an empty list gives 0.
    int16_t count() const { return i16(pointers_.size() - 1); }
    char** list() { return pointers_.data(); }
    const char* at(size_t i) const { return pointers_[i]; }

private:
    std::vector<std::unique_ptr<char[]>> storage_;
    std::vector<char*> pointers_;
};

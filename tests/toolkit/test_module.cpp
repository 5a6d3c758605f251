// The program's modules: an entry found only in a module where the program
// keeps them, that loads and has it; a Wayland module taken only when it
// was built with the program's own table.
#include <gtest/gtest.h>

#include <string>

#include "module.h"
#include "desktop/wayland_module.h"

namespace {

TEST(ModuleTest, AnEntryIsFoundOnlyInAModuleThatLoadsAndHasIt) {
    const struct {
        const char* file;
        const char* entry;
        const char* why;  // nullptr: found
    } cases[] = {
        {"tarvex-wayland.so", "tarvex_wayland_module", nullptr},
        {"tarvex-wayland.so", "tarvex_print_module", "undefined symbol: tarvex_print_module"},
        {"CMakeCache.txt", "tarvex_wayland_module", "invalid ELF header"},  // there, but no module
        {"tarvex-absent.so", "tarvex_wayland_module", "not found next to the program"},
    };
    for (const auto& c : cases) {
        std::string why;
        void* entry = open_module(c.file, c.entry, &why);
        if (!c.why) {
            EXPECT_NE(entry, nullptr) << c.file << ": " << why;
            continue;
        }
        EXPECT_EQ(entry, nullptr) << c.file << " " << c.entry;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.file << " " << c.entry << ": " << why;
    }
}

TEST(WaylandModuleTest, OnlyAModuleBuiltWithTheProgramsOwnTableIsTaken) {
    const struct {
        const char* file;
        bool taken;
    } cases[] = {
        {"tarvex-wayland.so", true},
        {"tarvex-wayland-newer.so", false},  // its table of another version
        {"tarvex-wayland-wider.so", false},  // ... or of another size
        {"tarvex-wayland-relaid.so", false},  // ... or built with other records
        {"tarvex-wayland-absent.so", false},
    };
    for (const auto& c : cases) EXPECT_EQ(load_wayland_module(c.file) != nullptr, c.taken) << c.file;
    std::string why;
    EXPECT_EQ(module_table<WaylandModule>("tarvex-wayland-relaid.so", "tarvex_wayland_module", WAYLAND_MODULE_STAMP,
                                          &why),
              nullptr);
    EXPECT_NE(why.find("tarvex-wayland-relaid.so is from another build of the program (version " +
                       std::to_string(WAYLAND_MODULE_VERSION) + ", a table of " +
                       std::to_string(sizeof(WaylandModule)) + " and records of 8 bytes; this one has "),
              std::string::npos)
        << why;
}

}  // namespace

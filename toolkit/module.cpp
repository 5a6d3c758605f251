// Finding and opening the program's own modules.
#include "module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace {

// Beside the program in a build of the source tree (the tests one folder
// down), or where the package puts it. Only places as trusted as the
// program itself are looked in.
std::vector<std::filesystem::path> module_places(const char* file) {
    std::error_code error;
    const auto exe = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return {};
    const auto dir = exe.parent_path();
    return {dir / ".." / TARVEX_MODULE_DIR / file, dir / file, dir / ".." / file};
}

}  // namespace

void* open_module(const char* file, const char* entry, std::string* why) {
    std::string reason = "it was not found next to the program";
    for (const auto& place : module_places(file)) {
        std::error_code error;
        if (!std::filesystem::exists(place, error)) continue;
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (void* found = handle ? dlsym(handle, entry) : nullptr) return found;
        const char* error_text = dlerror();
        reason = error_text ? error_text : "it could not be loaded";
        if (handle) dlclose(handle);
        break;
    }
    if (why) *why = reason;
    return nullptr;
}

std::string stamp_mismatch(const char* file, const ModuleStamp& found, const ModuleStamp& wanted) {
    const auto stamp = [](const ModuleStamp& s) {
        return "version " + std::to_string(s.version) + ", a table of " + std::to_string(s.size) + " and records of " +
               std::to_string(s.shared) + " bytes";
    };
    return std::string(file) + " is from another build of the program (" + stamp(found) + "; this one has " +
           stamp(wanted) + ")";
}

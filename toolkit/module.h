// The program's own modules, opened when first needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entry named in a module file, looked for only where the program keeps
// its modules; nullptr, and `why` when asked, if it is not there or does not
// load. A module found stays open for the rest of the program.
void* open_module(const char* file, const char* entry, std::string* why);

// What every module's table starts with: a module from another build,
// called through a table or records laid out otherwise, would crash, so
// its table is refused before anything in it is called.
struct ModuleStamp {
    uint32_t version;  // of the table, raised with any change to it
    uint32_t size;     // of the table
    uint32_t shared;   // of the program's records the module reaches into, together
};

template <class Table, class... Shared>
constexpr ModuleStamp module_stamp(uint32_t version) {
    return {version, static_cast<uint32_t>(sizeof(Table)), static_cast<uint32_t>((sizeof(Shared) + ... + 0))};
}

std::string stamp_mismatch(const char* file, const ModuleStamp& found, const ModuleStamp& wanted);

// The table a module's entry answers with, if its stamp is the one this
// program was built with.
template <class Table>
const Table* module_table(const char* file, const char* entry, const ModuleStamp& wanted, std::string* why) {
    auto* answer = reinterpret_cast<const Table* (*)()>(open_module(file, entry, why));
    const Table* table = answer ? answer() : nullptr;
    if (!table) return nullptr;
    const ModuleStamp& found = table->stamp;
    if (found.version == wanted.version && found.size == wanted.size && found.shared == wanted.shared) return table;
    if (why) *why = stamp_mismatch(file, found, wanted);
    return nullptr;
}

// The program's own modules, opened when first needed.
#pragma once

#include <string>

// The entry named in a module file, looked for only where the program keeps
// its modules; nullptr, and `why` when asked, if it is not there or does not
// load. A module found stays open for the rest of the program.
void* open_module(const char* file, const char* entry, std::string* why);

// The table a module's entry answers with.
template <class Table>
const Table* module_table(const char* file, const char* entry, std::string* why) {
    auto* answer = reinterpret_cast<const Table* (*)()>(open_module(file, entry, why));
    return answer ? answer() : nullptr;
}

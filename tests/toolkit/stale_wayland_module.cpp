// A Wayland module left from another build of the program: its table is of
// another version (VERSION_STEP) or another size (SIZE_STEP), or the records
// it shares with the program of another size (SHARED_STEP).
#include "desktop/wayland_module.h"

namespace {

const WaylandModule table{{WAYLAND_MODULE_STAMP.version + VERSION_STEP, WAYLAND_MODULE_STAMP.size + SIZE_STEP,
                           WAYLAND_MODULE_STAMP.shared + SHARED_STEP},
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const WaylandModule* tarvex_wayland_module() { return &table; }

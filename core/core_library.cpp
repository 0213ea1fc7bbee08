// The shared library's own translation unit. The C interface's entry points live in core/ffi,
// whose archive the library takes whole; this file holds what the library does as it loads.

#include "x11/x_connections.h"

namespace tandra {
namespace {

// Xlib's locks go on before the program's first Xlib call: a program that links the library
// (the studio) loads it before its main runs and before Qt opens its display; one that loads it
// later gets them on before the core's first connection. Connecting to nothing, this is safe in a
// program without an X server.
[[maybe_unused]] const bool xlib_threads_on = (x11::use_xlib_threads(), true);

}  // namespace
}  // namespace tandra

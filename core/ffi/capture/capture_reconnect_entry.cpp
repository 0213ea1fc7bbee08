// Whether a capture's status line invites the user to reconnect its device: the source error
// texts' own test, under the name the inspector's status line uses.

#include <cstdint>

#include "ffi/tandra_core.h"

extern "C" {

int32_t core_capture_needs_reconnect(const char* status_text) {
    return core_error_asks_reconnect(status_text);
}

}  // extern "C"

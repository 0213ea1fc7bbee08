// The front end names its window thread: the core's answers on it never wait for the program
// clock.

#include "base/window_thread.h"
#include "ffi/tandra_core.h"

extern "C" {

TANDRA_API void core_mark_window_thread(void) {
    tandra::mark_window_thread();
}

}  // extern "C"

// The platform editor's question of which hardware H.264 encoder this computer has. Each call
// opens a real encoder session on the card; nothing is kept between calls.

#include <cstdint>

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "output/encoder_probe/encoder_availability.h"

using namespace tandra;

extern "C" {

char* core_encoder_availability(int32_t width, int32_t height, int32_t fps) {
    return guarded_entry("core_encoder_availability", [&]() -> char* {
        return value_to_c_string(encoder_availability(width, height, fps, probe_machine_hardware));
    });
}

}  // extern "C"

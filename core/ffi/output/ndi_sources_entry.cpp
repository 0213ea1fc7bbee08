// The NDI senders on the network, for the NDI source picker: the NDI output's discovery, asked
// with the wait cut to 5 s; an empty list where no NDI runtime could be loaded.

#include <cstdint>

#include "answers/ndi_sender_entries.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "output/ndi/ndi_output.h"

using namespace tandra;

extern "C" {

char* core_ndi_sources(uint32_t wait_ms) {
    return guarded_entry("core_ndi_sources", [&]() -> char* {
        return value_to_c_string(ndi_source_list(wait_ms, ndi::find_ndi_senders));
    });
}

char* core_ndi_find_sources(uint32_t timeout_ms) {
    return guarded_entry("core_ndi_find_sources", [&]() -> char* {
        return value_to_c_string(ndi_source_list(timeout_ms, ndi::find_ndi_senders));
    });
}

}  // extern "C"

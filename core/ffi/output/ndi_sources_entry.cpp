// The NDI senders on the network, for the NDI source picker. This system has no NDI discovery,
// so the list is empty; the wait is then not spent.

#include <cstdint>

#include "answers/ndi_sender_entries.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

char* core_ndi_sources(uint32_t wait_ms) {
    return guarded_entry("core_ndi_sources", [&]() -> char* {
        return value_to_c_string(ndi_source_list(wait_ms, NdiSenderFinder{}));
    });
}

}  // extern "C"

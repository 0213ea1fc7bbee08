// Whether the NDI and picture-sharing (Spout) sources can work on this computer. Both answer at
// once: the NDI runtime is the one the look-up loaded (made once, never waiting for discovery),
// else it is looked for among the files for the sentence, and picture sharing does not exist on
// this system.

#include <cstdint>

#include "answers/ndi_runtime.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

int32_t core_ndi_available(void) {
    return guarded_entry("core_ndi_available", [&]() -> int32_t {
        return render::ndi_runtime_loaded() ? 1 : 0;
    });
}

char* core_ndi_status_text(void) {
    return guarded_entry("core_ndi_status_text", [&]() -> char* {
        return reply_to_c_string(ndi_status_text(
            render::ndi_runtime_loaded() ? NdiRuntimeState::ready : local_ndi_runtime_state()));
    });
}

int32_t core_picture_sharing_supported(void) {
    return 0;
}

char* core_spout_senders(void) {
    return nullptr;
}

}  // extern "C"

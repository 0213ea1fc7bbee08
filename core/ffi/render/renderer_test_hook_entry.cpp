// The test harness's hook into the renderer: a device loss on request, only while the harness
// turns its hooks on, so a studio in use never loses its device by a stray call.

#include <cstdlib>
#include <string>

#include "base/test_hooks.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/test_hooks/test_device_loss.h"
#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"
#include "render/card/gpu_faults/simulate_gpu_fault.h"

#include "base/unicode.h"

extern "C" {

TANDRA_API int core_test_lose_device(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_test_lose_device", [&]() -> int {
        if (!tandra::test_hooks_enabled() || renderer == nullptr || !renderer->state) {
            return 0;
        }
        std::string kind =
            tandra::render::test_fault_kind(std::getenv("TANDRA_TEST_LOSE_DEVICE_HOW"));
        if (!tandra::is_valid_utf8(kind)) {
            kind.clear();
        }
        // The renderer's own device breaks the way the kind names (through the GPU fault hook);
        // a renderer without one has the loss simulated.
        return tandra::clock::lose_device_for_test(*renderer->state, kind) ? 1 : 0;
    });
}

}  // extern "C"

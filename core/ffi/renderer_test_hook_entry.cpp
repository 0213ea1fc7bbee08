// The test harness's hook into the renderer: a device loss on request, only while the harness
// turns its hooks on, so a studio in use never loses its device by a stray call.

#include <cstdlib>
#include <string_view>

#include "ffi/clock/test_device_loss.h"
#include "ffi/entry_guard.h"
#include "ffi/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"

#include "base/unicode.h"

extern "C" {

TANDRA_API void core_test_lose_device(TandraRenderer* renderer) {
    tandra::guarded_entry("core_test_lose_device", [&] {
        const char* hooks = std::getenv("TANDRA_TEST_HOOKS");
        if (hooks == nullptr || std::string_view(hooks) != "1" || renderer == nullptr ||
            !renderer->state) {
            return;
        }
        const char* how = std::getenv("TANDRA_TEST_LOSE_DEVICE_HOW");
        std::string_view text = how ? std::string_view(how) : std::string_view();
        if (!tandra::is_valid_utf8(text)) {
            text = {};
        }
        tandra::clock::lose_device_for_test(*renderer->state, text);
    });
}

}  // extern "C"

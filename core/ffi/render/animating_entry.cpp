// The program monitor's question: whether what the core draws for the open collection changes by
// itself now, so that views of it need new frames.

#include <chrono>
#include <memory>

#include "clock/animation/is_animating.h"
#include "clock/animation_signals.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"

extern "C" {

TANDRA_API int32_t core_animating(TandraCore* core) {
    return tandra::guarded_entry("core_animating", [&]() -> int32_t {
        if (core == nullptr || !core->model) {
            return 0;
        }
        const std::shared_ptr<const tandra::ModelState> state = tandra::model_snapshot(*core->model);
        if (!state) {
            return 0;
        }
        const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        return tandra::clock::is_animating(*state, now_ms, tandra::clock::animation_signals()) ? 1
                                                                                               : 0;
    });
}

}  // extern "C"

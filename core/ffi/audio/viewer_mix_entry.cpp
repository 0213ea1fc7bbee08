// The C entry point of the viewer-mix dialog: what a stream over Quillet would carry with the
// dialog's settings, from the collection as it stands.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "audio/viewer_mix/viewer_mix_plan.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"
#include "quillet/ladder/quality_ladder.h"

using namespace tandra;

extern "C" {

char* core_viewer_mix_plan(TandraCore* core, uint8_t cutter_plus, int32_t layers, int32_t kbps) {
    return guarded_entry("core_viewer_mix_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        const uint32_t most_rungs =
            layers < 1 ? 2 : static_cast<uint32_t>(std::min<int32_t>(layers, 4));
        const std::optional<uint32_t> custom =
            kbps >= 1 ? std::optional<uint32_t>(quillet::clamp_top_kbps(static_cast<uint32_t>(kbps)))
                      : std::nullopt;
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return value_to_c_string(viewer_mix_plan(*snapshot, cutter_plus != 0, most_rungs, custom));
    });
}

}  // extern "C"

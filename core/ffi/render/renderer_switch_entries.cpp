// The renderer handle's switches and texts: whether the application is active, keep ready, the
// screenshot folder, the GPU status text, the drawing card's identity, the statistics and the GPU
// priority.

#include <optional>
#include <string>

#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "clock/renderer/gpu_priority.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/renderer_stats.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

std::string hex4(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", v);
    return text;
}

}  // namespace

extern "C" {

TANDRA_API void core_renderer_set_app_active(TandraRenderer* renderer, int32_t active) {
    tandra::guarded_entry("core_renderer_set_app_active", [&] {
        if (!renderer || !renderer->state) {
            return;
        }
        renderer->state->background = active == 0;
        if (active != 0) {
            renderer->state->previews_reduced = false;  // previews run every tick again at once
        }
    });
}

TANDRA_API void core_renderer_set_keep_ready(TandraRenderer* renderer, int32_t on) {
    tandra::guarded_entry("core_renderer_set_keep_ready", [&] {
        if (renderer && renderer->state) {
            renderer->state->keep_ready = on != 0;
        }
    });
}

TANDRA_API void core_renderer_set_shot_dir(TandraRenderer* renderer, const char* folder) {
    tandra::guarded_entry("core_renderer_set_shot_dir", [&] {
        if (!renderer || !renderer->state) {
            return;
        }
        std::optional<std::string> slot;
        if (folder && *folder && tandra::is_valid_utf8(folder)) {
            slot = folder;
        }
        *renderer->state->shot_dir.strict() = std::move(slot);
    });
}

TANDRA_API char* core_gpu_status_text(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_gpu_status_text", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("");
        }
        return tandra::reply_to_c_string(*renderer->state->gpu_status.strict());
    });
}

TANDRA_API char* core_renderer_adapter_key(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_renderer_adapter_key", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("");
        }
        const std::optional<tandra::clock::DrawingAdapter> card =
            *renderer->state->adapter.strict();
        if (!card) {
            return tandra::reply_to_c_string("");
        }
        return tandra::reply_to_c_string(hex4(card->vendor_id) + ":" + hex4(card->device_id) + " " +
                                         card->name + "|" + card->vendor_word + "|" +
                                         card->device_key);
    });
}

TANDRA_API char* core_renderer_stats(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_renderer_stats", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("{}");
        }
        return tandra::value_to_c_string(tandra::renderer_stats(*renderer->state));
    });
}

TANDRA_API char* core_pipeline_stats(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_pipeline_stats", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("{}");
        }
        return tandra::value_to_c_string(tandra::pipeline_stats(*renderer->state));
    });
}

TANDRA_API char* core_perf_report(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_perf_report", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("{}");
        }
        return tandra::value_to_c_string(tandra::perf_report(*renderer->state));
    });
}

TANDRA_API char* core_memory_stats(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_memory_stats", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("{}");
        }
        return tandra::reply_to_c_string(tandra::memory_stats(*renderer->state));
    });
}

TANDRA_API void core_set_gpu_priority(int32_t mode) {
    tandra::guarded_entry("core_set_gpu_priority", [&] { tandra::set_gpu_priority_mode(mode); });
}

}  // extern "C"

// The virtual camera: the entry points check their arguments; the work is the camera control's.

#include <algorithm>
#include <memory>

#include "clock/renderer/renderer_handle.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/live_outputs.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "live/vcam_control.h"

using namespace tandra;

namespace {

std::shared_ptr<clock::ClockShared> vcam_clock(TandraCore& core) {
    return core.outputs ? core.outputs->vcam_clock.strict()->lock() : nullptr;
}

}  // namespace

extern "C" {

char* core_vcam_ready(void) {
    return guarded_entry("core_vcam_ready", [] { return value_to_c_string(live::vcam_ready()); });
}

char* core_vcam_setup(void) {
    return guarded_entry("core_vcam_setup", [] { return value_to_c_string(live::vcam_setup()); });
}

char* core_vcam_start(TandraCore* core, TandraRenderer* renderer) {
    return guarded_entry("core_vcam_start", [&]() -> char* {
        if (core == nullptr || !core->outputs || renderer == nullptr || !core->model) {
            return error_reply("bad arguments");
        }
        if (std::shared_ptr<clock::ClockShared> running = vcam_clock(*core);
            running && running != renderer->state && running->vcam.strict()->on) {
            return error_reply("the virtual camera is already on");
        }
        json::Value answer = live::vcam_start(*renderer->state, *model_snapshot(*core->model));
        if (answer.find("ok") == nullptr) {
            return value_to_c_string(answer);
        }
        *core->outputs->vcam_clock.strict() = renderer->state;
        // The renderer draws this core's collection; a renderer drawing none is given it, with a
        // small preview want.
        if (!clock::frame_feed_snapshot(*renderer->state)) {
            const json::Value* width = answer.find("width");
            const json::Value* height = answer.find("height");
            const auto side = [](const json::Value* v, uint64_t most) {
                const auto* n = v != nullptr ? std::get_if<uint64_t>(&v->data) : nullptr;
                return static_cast<uint32_t>(std::min<uint64_t>(n != nullptr ? *n : most, most));
            };
            (void)core_renderer_want(renderer, core, 0, side(width, 640), side(height, 360));
        }
        return value_to_c_string(answer);
    });
}

char* core_vcam_status(TandraCore* core) {
    return guarded_entry("core_vcam_status", [&]() -> char* {
        std::shared_ptr<clock::ClockShared> clock = core != nullptr ? vcam_clock(*core) : nullptr;
        if (!clock) {
            return value_to_c_string(json::Value(nullptr));
        }
        return value_to_c_string(live::vcam_status(*clock));
    });
}

// The camera's status under the name the camera's own control asks it by.
char* core_vcam_request(TandraCore* core) {
    return core_vcam_status(core);
}

char* core_vcam_stop(TandraCore* core) {
    return guarded_entry("core_vcam_stop", [&]() -> char* {
        if (core == nullptr || !core->outputs) {
            return error_reply("bad arguments");
        }
        std::shared_ptr<clock::ClockShared> clock = vcam_clock(*core);
        if (!clock) {
            return error_reply("the virtual camera is off");
        }
        return value_to_c_string(live::vcam_stop(*clock));
    });
}

}  // extern "C"

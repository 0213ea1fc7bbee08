// The C entry points the mixer reads its routing from: the routing plan towards viewers and the
// VOD, the commands that flip a channel in or out of the VOD, and the system's audio endpoints.

#include <memory>
#include <optional>
#include <vector>

#include "audio/control/system_audio_devices.h"
#include "audio/planning/audio_routing_answer.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "model/edit/audio/audio_route.h"
#include "model/state/model_state.h"

using namespace tandra;

extern "C" {

char* core_audio_routing_plan(TandraCore* core, int32_t stems) {
    return guarded_entry("core_audio_routing_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return value_to_c_string(audio_routing_value(*snapshot, stems != 0));
    });
}

char* core_vod_toggle_commands(TandraCore* core, const char* source) {
    return guarded_entry("core_vod_toggle_commands", [&]() -> char* {
        const std::optional<Uuid> id = id_argument(source);
        if (core == nullptr || !id) {
            return error_reply("bad arguments");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        const std::vector<Command> commands = toggle_in_vod(*snapshot, *id);
        return reply_to_c_string(commands_in_declared_order(commands));
    });
}

char* core_audio_devices(void) {
    return guarded_entry("core_audio_devices",
                         []() -> char* { return reply_to_c_string(system_audio_devices_text()); });
}

}  // extern "C"

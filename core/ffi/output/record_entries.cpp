// Recording the program: the entry points check their arguments and read the request; the work
// is the recording control's.

#include <string_view>

#include "audio/control/core_audio.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/c_text_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/live_outputs.h"
#include "ffi/render/core_clock_feed.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "live/core_outputs.h"
#include "live/program_services.h"
#include "live/recording_control.h"
#include "workers/background_workers.h"

using namespace tandra;

namespace tandra {

live::ProgramServices program_services(TandraCore& core, TandraRenderer& renderer) {
    live::ProgramServices services;
    services.clock = renderer.state;
    services.feed = core_clock_feed(&core);
    services.model = core.model ? model_snapshot(*core.model) : nullptr;
    services.engine = core.audio && core.audio->engine ? core.audio->engine.get() : nullptr;
    services.start_worker = [workers = std::weak_ptr<BackgroundWorkers>(core.workers)](
                                std::string name, WorkerBody body) {
        const std::shared_ptr<BackgroundWorkers> held = workers.lock();
        return held && held->start(std::move(name), std::move(body)).has_value();
    };
    return services;
}

std::shared_ptr<clock::ClockShared> recording_clock(TandraCore& core) {
    return core.outputs ? core.outputs->recording_clock.strict()->lock() : nullptr;
}

}  // namespace tandra

extern "C" {

char* core_record_start(TandraCore* core, TandraRenderer* renderer, const char* settings_json) {
    return guarded_entry("core_record_start", [&]() -> char* {
        if (core == nullptr || renderer == nullptr || bad_c_text(settings_json)) {
            return error_reply("bad arguments");
        }
        auto request = json::parse_json_value(c_text_argument(settings_json));
        if (!request) {
            return error_reply("settings aren't JSON");
        }
        live::ProgramServices services = program_services(*core, *renderer);
        if (!services.model) {
            return error_reply("no canvas");
        }
        // One recording a core: a recording on another renderer counts too.
        if (std::shared_ptr<clock::ClockShared> running = recording_clock(*core);
            running && running != renderer->state && live::recording_running(*running)) {
            return error_reply("already recording");
        }
        json::Value answer = live::recording_start(services, *request);
        if (answer.find("ok") != nullptr) {
            *core->outputs->recording_clock.strict() = renderer->state;
            live::tell_recording(*core->outputs, true);
        }
        return value_to_c_string(answer);
    });
}

char* core_record_pause(TandraCore* core, const char* mode) {
    return guarded_entry("core_record_pause", [&]() -> char* {
        if (core == nullptr || bad_c_text(mode)) {
            return error_reply("bad arguments");
        }
        std::shared_ptr<clock::ClockShared> clock = recording_clock(*core);
        if (!clock) {
            return error_reply("not recording");
        }
        return value_to_c_string(live::recording_pause(*clock, c_text_argument(mode)));
    });
}

char* core_record_status(TandraCore* core) {
    return guarded_entry("core_record_status", [&]() -> char* {
        std::shared_ptr<clock::ClockShared> clock =
            core != nullptr ? recording_clock(*core) : nullptr;
        if (!clock) {
            return value_to_c_string(json::Value(nullptr));
        }
        const std::shared_ptr<const ModelState> model =
            core->model ? model_snapshot(*core->model) : nullptr;
        return value_to_c_string(live::recording_status(*clock, model.get()));
    });
}

char* core_record_stop(TandraCore* core) {
    return guarded_entry("core_record_stop", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("bad arguments");
        }
        std::shared_ptr<clock::ClockShared> clock = recording_clock(*core);
        if (!clock) {
            return error_reply("not recording");
        }
        json::Value answer = live::recording_stop(*clock);
        if (answer.find("error") == nullptr) {
            live::tell_recording(*core->outputs, false);
        }
        return value_to_c_string(answer);
    });
}

}  // extern "C"

// The replay buffer: the entry points check their arguments and read the request; the work is
// the replay control's.

#include "clock/renderer/renderer_handle.h"
#include "ffi/c_text_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/live_outputs.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "live/replay_control.h"

using namespace tandra;

namespace {

// The options text read as JSON: null or empty reads as {}; none when it is not JSON.
std::optional<json::Value> options_of(const char* text) {
    if (text == nullptr || c_text_argument(text).empty()) {
        return json::Value(json::Object{});
    }
    auto value = json::parse_json_value(c_text_argument(text));
    if (!value) {
        return std::nullopt;
    }
    return *value;
}

json::Value save_answer(TandraRenderer* renderer, const char* options_json) {
    if (renderer == nullptr) {
        return json::Value(json::Object{{"error", json::Value("bad arguments")}});
    }
    std::optional<json::Value> options = options_of(options_json);
    if (!options) {
        return json::Value(json::Object{{"error", json::Value("bad arguments")}});
    }
    return live::replay_save(*renderer->state, *options);
}

}  // namespace

extern "C" {

char* core_replay_start(TandraRenderer* renderer, TandraCore* core, const char* settings_json) {
    return guarded_entry("core_replay_start", [&]() -> char* {
        if (renderer == nullptr || core == nullptr || !core->outputs || settings_json == nullptr) {
            return error_reply("bad arguments");
        }
        std::optional<json::Value> settings = options_of(settings_json);
        live::ProgramServices services = program_services(*core, *renderer);
        if (!settings || !services.model) {
            return error_reply("bad arguments");
        }
        json::Value answer = live::replay_start(services, *settings);
        if (answer.find("ok") != nullptr) {
            *core->outputs->replay_clock.strict() = renderer->state;
        }
        return value_to_c_string(answer);
    });
}

char* core_replay_stop(TandraRenderer* renderer) {
    return guarded_entry("core_replay_stop", [&]() -> char* {
        if (renderer == nullptr) {
            return error_reply("bad arguments");
        }
        return value_to_c_string(live::replay_stop(*renderer->state));
    });
}

char* core_replay_status(TandraRenderer* renderer) {
    return guarded_entry("core_replay_status", [&]() -> char* {
        if (renderer == nullptr) {
            return value_to_c_string(json::Value(nullptr));
        }
        return value_to_c_string(live::replay_status(*renderer->state));
    });
}

char* core_replay_save(TandraRenderer* renderer, const char* options_json) {
    return guarded_entry("core_replay_save", [&]() -> char* {
        return value_to_c_string(save_answer(renderer, options_json));
    });
}

char* core_save_replay(TandraRenderer* renderer, const char* options_json) {
    return guarded_entry("core_save_replay", [&]() -> char* {
        json::Value answer = save_answer(renderer, options_json);
        if (json::Object* members = answer.if_object(); members && !members->contains("ok")) {
            (*members)["ok"] = json::Value(false);
        }
        return value_to_c_string(answer);
    });
}

char* core_replay_estimate(TandraRenderer* renderer, TandraCore* core, const char* settings_json) {
    return guarded_entry("core_replay_estimate", [&]() -> char* {
        if (renderer == nullptr || core == nullptr || settings_json == nullptr) {
            return error_reply("bad arguments");
        }
        std::optional<json::Value> settings = options_of(settings_json);
        live::ProgramServices services = program_services(*core, *renderer);
        if (!settings || !services.model) {
            return error_reply("bad arguments");
        }
        return value_to_c_string(live::replay_estimate(services, *settings));
    });
}

}  // extern "C"

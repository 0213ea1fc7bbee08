// The C entry points of the core's audio: monitor buses, chat sounds, headphones, meter levels
// and status.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/application/hearing/hearing_registry.h"
#include "audio/application/application_listing.h"
#include "audio/application/application_listing_json.h"
#include "audio/engine/audio_shared.h"
#include "audio/control/audio_microphone_permission.h"
#include "audio/control/core_audio.h"
#include "audio/application/processes/proc_process_list.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"
#include "services/core_services.h"

namespace tandra {
namespace {

json::Value level_value(const std::optional<float>& db) {
    if (!db || !std::isfinite(*db)) {
        return nullptr;
    }
    return static_cast<double>(*db);
}

std::string_view status_name(audio::SourceStatus status) {
    switch (status) {
        case audio::SourceStatus::Reconnecting:
            return "reconnecting";
        case audio::SourceStatus::Waiting:
            return "waiting";
        case audio::SourceStatus::Unavailable:
            return "unavailable";
        case audio::SourceStatus::Ok:
            break;
    }
    return "ok";
}

// One meter as the front end reads it, with the source's name in `snapshot` and, for a capture
// of an application's sound, the application it hears now.
json::Value levels_json(const audio::SourceLevels& levels, const ModelState& snapshot) {
    json::Object entry;
    entry["source"] = levels.source;
    entry["error"] = levels.error ? json::Value(*levels.error) : json::Value(nullptr);
    entry["peak_db"] = json::Array{level_value(levels.peak_db[0]), level_value(levels.peak_db[1])};
    entry["rms_db"] = json::Array{level_value(levels.rms_db[0]), level_value(levels.rms_db[1])};
    entry["underruns"] = levels.underruns;
    entry["state"] = status_name(levels.state);
    json::Value name = nullptr;
    if (std::optional<Uuid> id = parse_uuid_opt(levels.source)) {
        if (const auto* found = snapshot.sources.find(*id)) {
            name = std::string((*found)->name.text());
        }
    }
    entry["name"] = std::move(name);
    std::optional<std::string> hearing = audio::hearing_of(levels.source);
    entry["hearing"] = hearing ? json::Value(std::move(*hearing)) : json::Value(nullptr);
    return entry;
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_audio_set_monitor_bus(TandraCore* core, uint32_t bus, const char* device, float volume) {
    return guarded_entry("core_audio_set_monitor_bus", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        if (bus < 1 || bus > monitor_bus_count) {
            return error_reply("monitor bus must be 1 to 4");
        }
        if (!(volume >= 0.0f && volume <= 1.0f)) {
            return error_reply("monitor volume must be within 0 to 1");
        }
        if (device != nullptr && !is_valid_utf8(device)) {
            return error_reply("device is not UTF-8");
        }
        if (!core->audio) {
            return error_reply("the audio engine is not running");
        }
        {
            std::lock_guard guard(core->audio->monitor_lock);
            MonitorBusSetting& setting = core->audio->monitor[bus - 1];
            setting.device = device ? std::optional<std::string>(device) : std::nullopt;
            setting.volume = volume;
        }
        apply_monitor_bus(*core->audio, bus - 1);
        wake_audio_bridge(core->audio_bridge);
        return reply_to_c_string(R"({"ok":true})");
    });
}

void core_audio_set_chat_sounds(TandraCore* core, int32_t on) {
    guarded_entry("core_audio_set_chat_sounds", [&] {
        if (core == nullptr || !core->audio) {
            return;
        }
        {
            std::lock_guard guard(core->audio->monitor_lock);
            core->audio->monitor[0].cues_on = on != 0;
        }
        apply_monitor_bus(*core->audio, 0);
    });
}

int32_t core_audio_set_headphones_on_air(TandraCore* core, int32_t on) {
    return guarded_entry("core_audio_set_headphones_on_air", [&]() -> int32_t {
        if (core == nullptr) {
            return 0;
        }
        if (core->audio && core->audio->headphones_on_air.exchange(on != 0) != (on != 0)) {
            wake_audio_bridge(core->audio_bridge);
        }
        return 1;
    });
}

void core_audio_set_microphone_permission(TandraCore* core, int32_t granted) {
    guarded_entry("core_audio_set_microphone_permission", [&] {
        const bool allowed = granted != 0;
        if (microphone_permission() == allowed) {
            return;
        }
        set_microphone_permission(allowed);
        if (core != nullptr) {
            wake_audio_bridge(core->audio_bridge);
        }
    });
}

char* core_audio_list_applications(void) {
    return guarded_entry("core_audio_list_applications", []() -> char* {
        audio::ProcProcessList processes;
        return value_to_c_string(audio::application_listing_answer(
            audio::list_applications(processes, audio::own_process_ids())));
    });
}

char* core_audio_levels(TandraCore* core) {
    return guarded_entry("core_audio_levels", [&]() -> char* {
        if (core == nullptr) {
            return reply_to_c_string("[]");
        }
        // The snapshot first: names are those of the project as it was when the meters were read.
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        std::vector<audio::SourceLevels> meters;
        if (core->audio && core->audio->engine) {
            meters = core->audio->engine->audio_levels_snapshot();
        }
        json::Array sources;
        for (const audio::SourceLevels& levels : meters) {
            sources.push_back(levels_json(levels, *snapshot));
        }
        return value_to_c_string(json::Value(std::move(sources)));
    });
}

char* core_audio_status(TandraCore* core) {
    return guarded_entry("core_audio_status", [&]() -> char* {
        if (core == nullptr) {
            return error_reply("null core");
        }
        json::Object answer;
        const bool running = core->audio && core->audio->engine;
        answer["running"] = running;
        answer["headphones_on_air"] = core->audio && core->audio->headphones_on_air.load();
        answer["cues_on_stream_risk"] = core->audio && core->audio->cues_on_stream_risk.load();
        answer["host_error"] = core->audio && core->audio->host_error
                                   ? json::Value(*core->audio->host_error)
                                   : json::Value(nullptr);
        json::Array buses;
        if (core->audio) {
            std::lock_guard guard(core->audio->monitor_lock);
            for (uint32_t bus = 0; bus < monitor_bus_count; ++bus) {
                const MonitorBusSetting& setting = core->audio->monitor[bus];
                json::Object entry;
                entry["device"] =
                    setting.device ? json::Value(*setting.device) : json::Value(nullptr);
                entry["volume"] = static_cast<double>(setting.volume);
                entry["in_use"] = setting.in_use;
                entry["cues_on"] = setting.cues_on;
                entry["error"] = nullptr;
                buses.push_back(std::move(entry));
            }
        }
        if (running) {
            for (uint32_t bus = 0; bus < buses.size(); ++bus) {
                if (std::optional<std::string> error =
                        core->audio->engine->monitor_device_error(bus)) {
                    (*buses[bus].if_object())["error"] = *error;
                }
            }
        }
        answer["monitor_buses"] = std::move(buses);
        return value_to_c_string(answer);
    });
}

}  // extern "C"

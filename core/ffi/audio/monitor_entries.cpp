// The monitor buses as the front end pushes and reads them: a bus's device and volume, chat
// sounds on bus 1, its status, and chat cues played to it.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/control/core_audio.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "model/collection/model_handle.h"
#include "model/commands/commands_audio.h"
#include "model/commands/origin.h"
#include "model/edit/transactions/edit_transaction.h"
#include "services/core_services.h"

using namespace tandra;

namespace {

// 30 seconds at 48000 Hz.
constexpr uint64_t max_cue_frames = 1'440'000;

enum class DeviceChange { Keep, Set, Clear };

// The one update behind the device and volume entries; false when refused.
bool update_bus(TandraCore* core, uint32_t bus, DeviceChange change, const char* device,
                std::optional<float> volume) {
    if (bus < 1 || bus > monitor_bus_count) {
        return false;
    }
    if (volume && !(*volume >= 0.0f && *volume <= 1.0f)) {
        return false;
    }
    if (core == nullptr || !core->audio) {
        return false;
    }
    {
        std::lock_guard guard(core->audio->monitor_lock);
        MonitorBusSetting& setting = core->audio->monitor[bus - 1];
        if (change == DeviceChange::Set) {
            setting.device = std::string(device);
        } else if (change == DeviceChange::Clear) {
            setting.device.reset();
        }
        if (volume) {
            setting.volume = *volume;
        }
    }
    // Opens, switches or closes the bus's output; how that went becomes the bus's error.
    apply_monitor_bus(*core->audio, bus - 1);
    wake_audio_bridge(core->audio_bridge);
    return true;
}

bool readable_text(const char* text) {
    return text != nullptr && is_valid_utf8(text);
}

}  // namespace

char* core_monitor_status(TandraCore* core) {
    return guarded_entry("core_monitor_status", [&]() -> char* {
        if (core == nullptr) {
            return reply_to_c_string("null");
        }
        std::array<MonitorBusSetting, monitor_bus_count> fresh{};
        fresh[0].device = std::string();
        const bool risk = core->audio && core->audio->cues_on_stream_risk.load();
        json::Array buses;
        bool first_error = false;
        {
            std::optional<std::lock_guard<std::mutex>> guard;
            if (core->audio) {
                guard.emplace(core->audio->monitor_lock);
            }
            const auto& settings = core->audio ? core->audio->monitor : fresh;
            for (uint32_t bus = 0; bus < monitor_bus_count; ++bus) {
                const MonitorBusSetting& setting = settings[bus];
                const bool chosen = setting.device.has_value();
                std::optional<std::string> error;
                if (chosen && (setting.in_use || setting.cues_on) && core->audio &&
                    core->audio->engine) {
                    error = core->audio->engine->monitor_device_error(bus);
                }
                if (bus == 0) {
                    first_error = error.has_value();
                }
                json::Object entry;
                entry["bus"] = static_cast<uint64_t>(bus + 1);
                entry["device"] = chosen ? json::Value(*setting.device) : json::Value(nullptr);
                entry["error"] = error ? json::Value(*error) : json::Value(nullptr);
                entry["monitoring"] = chosen && setting.in_use;
                entry["volume"] = std::isfinite(setting.volume)
                                      ? json::Value(static_cast<double>(setting.volume))
                                      : json::Value(nullptr);
                buses.push_back(std::move(entry));
            }
            json::Object answer;
            const MonitorBusSetting& headphones = settings[0];
            bool bus_one_error = first_error;
            if (!bus_one_error && headphones.device && core->audio && core->audio->engine) {
                bus_one_error = core->audio->engine->monitor_device_error(0).has_value();
            }
            answer["cues_heard"] = headphones.device.has_value() && !risk && !bus_one_error;
            answer["cues_on_stream_risk"] = risk;
            answer["device"] = headphones.device.value_or(std::string());
            answer["error"] = *buses[0].find("error");
            answer["monitoring"] = *buses[0].find("monitoring");
            answer["buses"] = std::move(buses);
            return value_to_c_string(answer);
        }
    });
}

int32_t core_monitor_bus_set_device(TandraCore* core, uint32_t bus, const char* device) {
    return guarded_entry("core_monitor_bus_set_device", [&]() -> int32_t {
        const bool named = readable_text(device);
        return update_bus(core, bus, named ? DeviceChange::Set : DeviceChange::Clear, device,
                          std::nullopt)
                   ? 1
                   : 0;
    });
}

int32_t core_monitor_bus_set_volume(TandraCore* core, uint32_t bus, float volume) {
    return guarded_entry("core_monitor_bus_set_volume", [&]() -> int32_t {
        return update_bus(core, bus, DeviceChange::Keep, nullptr, volume) ? 1 : 0;
    });
}

void core_monitor_set_device(TandraCore* core, const char* device) {
    guarded_entry("core_monitor_set_device", [&] {
        // Never clears: an unreadable or absent name is the system's default output.
        update_bus(core, 1, DeviceChange::Set, readable_text(device) ? device : "", std::nullopt);
    });
}

int32_t core_monitor_set_chat_sounds(TandraCore* core, int32_t on) {
    return guarded_entry("core_monitor_set_chat_sounds", [&]() -> int32_t {
        if (core == nullptr) {
            return 0;
        }
        if (!core->audio) {
            return 1;
        }
        {
            std::lock_guard guard(core->audio->monitor_lock);
            if (core->audio->monitor[0].cues_on == (on != 0)) {
                return 1;
            }
            core->audio->monitor[0].cues_on = on != 0;
        }
        apply_monitor_bus(*core->audio, 0);
        return 1;
    });
}

int32_t core_monitor_play_cue(TandraCore* core, const float* samples, uint64_t frames, float gain) {
    return guarded_entry("core_monitor_play_cue", [&]() -> int32_t {
        if (core == nullptr || samples == nullptr || frames == 0 || frames > max_cue_frames) {
            return 0;
        }
        auto clip = std::make_shared<const std::vector<float>>(samples, samples + 2 * frames);
        if (!core->audio || !core->audio->engine) {
            return 0;
        }
        // Chat sounds stay quiet while the stream would hear them.
        if (core->audio->cues_on_stream_risk.load()) {
            return 0;
        }
        {
            std::lock_guard guard(core->audio->monitor_lock);
            const MonitorBusSetting& headphones = core->audio->monitor[0];
            if (!headphones.device || !(headphones.in_use || headphones.cues_on)) {
                return 0;
            }
        }
        if (core->audio->engine->monitor_device_error(0)) {
            return 0;
        }
        core->audio->engine->add_cue(std::move(clip), gain);  // a gain it cannot use is ignored
        return 1;
    });
}

int32_t core_monitor_send_set(TandraCore* core, const char* source, uint32_t bus, float level) {
    return guarded_entry("core_monitor_send_set", [&]() -> int32_t {
        if (!readable_text(source)) {
            return 0;
        }
        const std::optional<Uuid> id = parse_uuid_opt(source);
        if (!id || bus < 1 || bus > monitor_bus_count || core == nullptr || !core->model ||
            !(level >= 0.0f && level <= 1.0f)) {
            return 0;
        }
        // One undoable edit, never merged with the one before it.
        Transaction transaction;
        transaction.label = "Monitor send";
        transaction.origin = origins::Ui{};
        transaction.commands.push_back(
            commands::SetAudio{*id, audio_fields::MonitorSend{{static_cast<uint8_t>(bus), level}}});
        const TransactionResult outcome = submit_transaction(*core->model, std::move(transaction));
        return std::holds_alternative<transaction_results::Committed>(outcome) ? 1 : 0;
    });
}

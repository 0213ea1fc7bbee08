// NDI output: switching the program sender on and off, its status, the runtime's status and the
// senders on the network. Every entry answers the runtime look-up's sentence on what to install
// where no NDI runtime could be loaded; the work is the NDI output's.

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "answers/parsed/ndi_output_settings.h"
#include "audio/control/core_audio.h"
#include "audio/engine/audio_engine.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/output/ndi_studio_slot.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "model/state/model_queries.h"
#include "output/control/recording_stop.h"
#include "output/ndi/ndi_output.h"

using namespace tandra;

namespace tandra {

std::shared_ptr<ndi::NdiStudio> renderer_ndi_studio(clock::ClockShared& shared) {
    auto slot = shared.ndi_work.strict();
    if (auto studio = std::dynamic_pointer_cast<ndi::NdiStudio>(*slot)) {
        return studio;
    }
    auto studio = std::make_shared<ndi::NdiStudio>();
    *slot = studio;
    return studio;
}

void ndi_sources_hear(clock::ClockShared& shared, TandraCore& core) {
    std::shared_ptr<ndi::NdiStudio> studio = renderer_ndi_studio(shared);
    if (!core.audio || !core.audio->engine) {
        studio->hear_sources_through({});
        return;
    }
    std::weak_ptr<CoreAudio> weak = core.audio;
    studio->hear_sources_through(
        [weak](const std::string& source, bool on_air_only,
               size_t blocks) -> std::optional<Receiver<audio::TapBlock>> {
            std::shared_ptr<CoreAudio> audio = weak.lock();
            if (!audio || !audio->engine) {
                return std::nullopt;
            }
            return on_air_only ? audio->engine->add_filtered_on_air_tap(source, blocks)
                               : audio->engine->add_filtered_tap(source, blocks);
        });
}

}  // namespace tandra

namespace {

using PictureOutputs = std::vector<std::shared_ptr<output::NdiPictureOutput>>;

// The running program output among the clock's NDI picture outputs.
std::shared_ptr<ndi::NdiProgramOutput> program_output(const PictureOutputs& outputs) {
    for (const std::shared_ptr<output::NdiPictureOutput>& each : outputs) {
        if (auto program = std::dynamic_pointer_cast<ndi::NdiProgramOutput>(each)) {
            return program;
        }
    }
    return nullptr;
}

char* start_entry(TandraCore* core, TandraRenderer* renderer, const char* settings) {
    if (core == nullptr || renderer == nullptr || !core->model) {
        return error_reply("bad arguments");
    }
    std::expected<NdiOutputSettings, json::ReadError> read = ndi_output_settings_from_request(
        settings == nullptr ? std::string_view() : std::string_view(settings));
    if (!read) {
        return error_reply("bad NDI settings: " + read.error().text());
    }
    std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
    const Canvas* canvas = main_canvas(*snapshot);
    if (canvas == nullptr) {
        return error_reply("no canvas");
    }
    auto calls = ndi::ndi_send_runtime();
    if (!calls) {
        return error_reply(calls.error());
    }
    clock::ClockShared& shared = *renderer->state;
    // The renderer draws this core's collection; one drawing none is given it, with a small
    // preview want.
    if (!clock::frame_feed_snapshot(shared)) {
        (void)core_renderer_want(renderer, core, 0, std::min<uint32_t>(canvas->resolution.width, 640),
                                 std::min<uint32_t>(canvas->resolution.height, 360));
    }
    ndi::NdiStart start{*read, canvas->resolution.width, canvas->resolution.height,
                        std::max<uint32_t>(canvas->fps.num, 1), std::max<uint32_t>(canvas->fps.den, 1),
                        {}};
    if (core->audio && core->audio->engine) {
        std::shared_ptr<CoreAudio> audio = core->audio;
        start.taps = [audio](uint32_t track, size_t blocks) {
            return audio->engine->add_track_tap(track, blocks);
        };
    }
    std::shared_ptr<ndi::NdiProgramOutput> started;
    {
        auto outputs = shared.ndi_pictures.strict();
        if (program_output(*outputs)) {
            return error_reply(ndi::ndi_output_already_on);
        }
        auto made = ndi::start_ndi_output(*calls, start);
        if (!made) {
            return error_reply(made.error());
        }
        started = *made;
        outputs->push_back(started);
        *shared.ndi_output.strict() = true;
    }
    renderer_ndi_studio(shared)->program_started(started);
    output::notify_remote_control(shared);
    json::Object answer;
    answer.emplace("height", started->height());
    answer.emplace("name", started->settings().name);
    answer.emplace("ok", true);
    answer.emplace("width", started->width());
    return value_to_c_string(json::Value(std::move(answer)));
}

}  // namespace

extern "C" {

char* core_ndi_output_start(TandraCore* core, TandraRenderer* renderer, const char* settings) {
    return guarded_entry("core_ndi_output_start",
                         [&]() -> char* { return start_entry(core, renderer, settings); });
}

char* core_ndi_start(TandraRenderer* renderer, TandraCore* core, const char* settings) {
    return guarded_entry("core_ndi_start",
                         [&]() -> char* { return start_entry(core, renderer, settings); });
}

char* core_ndi_stop(TandraRenderer* renderer) {
    return guarded_entry("core_ndi_stop", [&]() -> char* {
        if (renderer == nullptr) {
            return error_reply("bad arguments");
        }
        clock::ClockShared& shared = *renderer->state;
        std::shared_ptr<ndi::NdiProgramOutput> stopped;
        {
            auto outputs = shared.ndi_pictures.strict();
            stopped = program_output(*outputs);
            std::erase(*outputs, std::shared_ptr<output::NdiPictureOutput>(stopped));
            if (stopped) {
                *shared.ndi_output.strict() = !outputs->empty();
            }
        }
        if (!stopped) {
            return error_reply(ndi::ndi_output_off);
        }
        (void)renderer_ndi_studio(shared)->program_stopped();
        json::Value answer = ndi::ndi_stop_answer(*stopped);
        stopped.reset();
        output::notify_remote_control(shared);
        return value_to_c_string(answer);
    });
}

char* core_ndi_status(TandraRenderer* renderer) {
    return guarded_entry("core_ndi_status", [&]() -> char* {
        if (renderer == nullptr) {
            return value_to_c_string(json::Value(nullptr));
        }
        // Null while neither the program output nor a single source sends.
        return value_to_c_string(renderer_ndi_studio(*renderer->state)->status_json());
    });
}

char* core_ndi_runtime(void) {
    return guarded_entry("core_ndi_runtime",
                         [&]() -> char* { return value_to_c_string(ndi::ndi_runtime_status()); });
}

char* core_ndi_runtime_status(void) {
    return guarded_entry("core_ndi_runtime_status",
                         [&]() -> char* { return value_to_c_string(ndi::ndi_runtime_status()); });
}

}  // extern "C"

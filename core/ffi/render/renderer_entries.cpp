// The renderer's entry points: the handle, its switches, preview wants and frame copies. The work
// is in clock/renderer; here a core handle becomes the clock's model link, and nothing unwinds.

#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "audio/control/program_sound.h"
#include "ffi/c_text_argument.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/feeds/media_feed_statuses.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/stinger_video.h"
#include "automation/triggers/engine_link/studio/studio_host.h"
#include "ffi/core_handle.h"
#include "ffi/open_cores.h"
#include "ffi/render/core_clock_feed.h"
#include "ffi/entry_guard.h"
#include "ffi/output/ndi_studio_slot.h"
#include "ffi/projectors/entry/renderer_projectors.h"
#include "ffi/render/renderer_chosen_card.h"
#include "ffi/web/renderer_web_pages.h"
#include "clock/renderer/media_status.h"
#include "clock/renderer/renderer_handle.h"
#include "control/window_requests.h"
#include "clock/renderer/transitions_report.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "gpu/cards/gpu_choice.h"
#include "gpu/surface/window_environment.h"
#include "model/collection/model_handle.h"
#include "model/collection/switcher_media_end.h"
#include "render/common/audio_levels/meter_board.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/generated/chat_overlay/live/process_chat_overlay_step.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/sources/media_control/media_control.h"
#include "live/core_outputs.h"
#include "live/live_control.h"
#include "live/recording_control.h"
#include "clock/renderer/renderer_recovery.h"

namespace {

using tandra::CopyTarget;
namespace clock = tandra::clock;

template <typename F>
int32_t guarded(TandraRenderer* renderer, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        if (renderer) {
            renderer->last_error = e.what();
        }
    } catch (...) {
    }
    return -1;
}

int32_t copy(TandraRenderer* renderer, TandraCore* core, CopyTarget target, uint32_t width,
             uint32_t height, uint8_t* buffer, uint64_t buffer_len) {
    return guarded(renderer, [&] {
        return tandra::frame_copy(renderer, tandra::core_clock_feed(core), target, width, height,
                                  buffer, buffer_len);
    });
}

// A renderer that can't be brought back ends what its clock feeds through the live control.
void connect_output_stops() {
    static std::once_flag connected;
    std::call_once(connected, [] {
        tandra::set_output_stops(tandra::OutputStops{
            [](clock::ClockShared& shared) { return tandra::live::stop_live_fed_by(shared); },
            [](clock::ClockShared& shared) { return tandra::live::recording_stop_text(shared); }});
    });
}

}  // namespace

namespace tandra {

// The core's link for the clock. Its generation is the address of the core's snapshot cell, which
// the installed link keeps alive, so another core never shares it while it is installed.
std::shared_ptr<clock::ClockFeed> core_clock_feed(TandraCore* core) {
    if (!core || !core->model) {
        return nullptr;
    }
    tandra::ModelClient client = tandra::model_client(*core->model);
    const auto generation = reinterpret_cast<uintptr_t>(client.snapshots.get());
    // The capture-size edits go onto the model thread's queue and are never waited for: the
    // frame that finds a new size must not wait for whatever the model thread is doing.
    auto sizes =
        std::make_shared<clock::CollectionCaptureSizes>([client](tandra::Transaction edit) {
            clock::send_without_waiting(client, std::move(edit));
        });
    auto feed = std::make_shared<clock::ModelClockFeed>(
        generation, [client] { return tandra::client_snapshot(client); }, std::move(sizes));
    // A switcher's move waits for the model thread, so the next tick reads where it went and
    // does not move it again.
    feed->send_switcher_moves_with([client](std::vector<tandra::commands::SwitchSource> moves) {
        tandra::send_switcher_moves(client, std::move(moves));
    });
    if (core->audio) {
        feed->hear_sources_through(tandra::program_audio_sink(core->audio));
    }
    // The automations' detectors and stopped-source rules get the sources' pictures.
    feed->watch_pictures_with(core->picture_hub);
    return feed;
}

}  // namespace tandra

extern "C" {

TANDRA_API TandraRenderer* core_renderer_new(char** /*error_out*/) {
    connect_output_stops();
    // The GPU library reads its platform and runtime folder from the environment. Setting them
    // from the clock thread would change the environment while the caller's threads read it
    // (getenv is not safe beside setenv: the desktop program crashed painting its preview), so
    // they are set here, on the caller's thread, before the clock thread starts.
    tandra::gpu::prepare_window_environment();
    // The projectors the front end opens on this handle are drawn by its renderer.
    auto projectors = std::make_shared<tandra::ProjectorRegistry>();
    // Media commands from the C interface reach the players through the program's source pass.
    auto [media_sender, media_receiver] =
        tandra::make_channel<tandra::render::AddressedMediaCommand>(
            tandra::media_control::media_command_capacity);
    auto media_commands =
        std::make_shared<std::optional<tandra::Receiver<tandra::render::AddressedMediaCommand>>>(
            std::move(media_receiver));
    // Where the players are, for the media controls' answers and the media status entry.
    auto media_statuses = std::make_shared<clock::MediaFeedStatuses>();
    auto chosen_card = std::make_shared<tandra::RendererChosenCard>();
    // The media sources of every renderer made for this handle hand their sound to the audio
    // sink the clock gives the renderer: the linked collection's.
    auto sound = std::make_shared<clock::AudioSinkSlot>();
    const clock::LiveFeedOpener open_feeds = [sound](const tandra::Source& source) {
        return clock::open_live_feed(
            source, [sound](const tandra::Uuid& id, std::span<const float> block,
                            const clock::SoundLead& lead) { sound->push(id, block, lead); });
    };
    // The browser pages every renderer made for this handle runs, where the page entries find them.
    auto web_pages = std::make_shared<tandra::web::PageRegistry>();
    auto handle = tandra::make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [=] {
        // The renderer is made on the drawing card chosen now, also a choice held before the
        // handle was made; whether that was a card decides what choosing Automatic later does.
        chosen_card->made_for_chosen_card = tandra::gpu::gpu_choice().draw.has_value();
        // The renderer's own phases: each canvas laid out with the still pictures it holds and
        // its text and colour layers, the sources' filters with each filter's pass at the
        // frame's time, the filtered pictures of layers, text drawn by the text engine over the
        // system's fonts, the open core's sound levels for the borders that follow a sound,
        // the chat overlays drawn from the process's chat bus, stinger videos read with FFmpeg,
        // and media files and cameras fed into their live sources' pictures.
        clock::ProgramPhaseParts parts{
            tandra::render::lay_out_with_pictures, tandra::render::filter_pass_at,
            tandra::render::text_engine_services({}), tandra::render::read_meters,
            tandra::chat_overlay::process_chat_overlay_step({})};
        parts.running_pages = web_pages;
        return clock::make_gpu_program_renderer(
            tandra::render::RendererSetup{},
            clock::program_phases(std::move(parts), clock::open_stinger_video, open_feeds,
                                  media_commands, media_statuses),
            projectors, sound);
    });
    handle->media_commands = std::move(media_sender);
    clock::attach_media(handle->state, media_statuses);
    tandra::adopt_renderer_projectors(*handle, projectors);
    tandra::adopt_renderer_chosen_card(*handle, chosen_card);
    tandra::adopt_renderer_web_pages(*handle, web_pages);
    // Freed at the latest when the process exits.
    tandra::note_renderer_made(handle.get());
    return handle.release();
}

TANDRA_API void core_renderer_free(TandraRenderer* renderer) {
    try {
        // A renderer freed already (also by the process's exit) is left alone.
        tandra::close_renderer(renderer);
    } catch (...) {
    }
}

TANDRA_API const char* core_renderer_last_error(TandraRenderer* renderer) {
    return renderer ? renderer->last_error.c_str() : nullptr;
}

TANDRA_API void core_renderer_set_frame_callback(TandraRenderer* renderer,
                                                 TandraFrameCallback callback, void* user) {
    guarded(renderer, [&] {
        if (renderer) {
            *renderer->state->callback.strict() = clock::NotifyCallback{callback, user};
        }
        return 0;
    });
}

TANDRA_API void core_renderer_set_preview_hidden(TandraRenderer* renderer, int32_t hidden) {
    if (renderer) {
        renderer->state->preview_hidden = hidden != 0;
    }
}

TANDRA_API void core_renderer_set_cpu_frames(TandraRenderer* renderer, int32_t on) {
    guarded(renderer, [&] {
        if (renderer) {
            clock::set_cpu_frames(*renderer->state, on != 0);
        }
        return 0;
    });
}

TANDRA_API int32_t core_renderer_want(TandraRenderer* renderer, TandraCore* core, int32_t target,
                                      uint32_t width, uint32_t height) {
    return guarded(renderer, [&] {
        const int32_t wanted =
            tandra::renderer_want(renderer, tandra::core_clock_feed(core), target, width, height);
        if (renderer != nullptr && core != nullptr && core->outputs && target == 0 &&
            (width != 0 || height != 0)) {
            *core->outputs->program_clock.strict() = renderer->state;
            // Single sources sent over NDI hear the linked collection's sound.
            tandra::ndi_sources_hear(*renderer->state, *core);
            // The automations' restarts reach this renderer's media players.
            if (core->studio_host && renderer->media_commands) {
                core->studio_host->restart_media_with(
                    [commands = *renderer->media_commands](const tandra::Uuid& source) {
                        return commands
                            .try_send({source, {tandra::render::MediaCommandTag::restart, 0}})
                            .has_value();
                    });
            }
        }
        return wanted;
    });
}

TANDRA_API int32_t core_frame_copy_main(TandraRenderer* renderer, TandraCore* core, uint32_t width,
                                        uint32_t height, uint8_t* buffer, uint64_t buffer_len) {
    return copy(renderer, core, CopyTarget::Main, width, height, buffer, buffer_len);
}

TANDRA_API int32_t core_frame_copy_vertical(TandraRenderer* renderer, TandraCore* core,
                                            uint32_t width, uint32_t height, uint8_t* buffer,
                                            uint64_t buffer_len) {
    return copy(renderer, core, CopyTarget::Vertical, width, height, buffer, buffer_len);
}

TANDRA_API int32_t core_frame_copy_studio_preview(TandraRenderer* renderer, TandraCore* core,
                                                  uint32_t width, uint32_t height, uint8_t* buffer,
                                                  uint64_t buffer_len) {
    return copy(renderer, core, CopyTarget::Studio, width, height, buffer, buffer_len);
}

TANDRA_API uint64_t core_frame_number(TandraRenderer* renderer, int32_t which) {
    return tandra::frame_number(renderer, which);
}

TANDRA_API uint64_t core_frame_copy_number(TandraRenderer* renderer, int32_t which) {
    return tandra::frame_copy_number(renderer, which);
}

TANDRA_API void core_renderer_release_studio_preview_want(TandraRenderer* renderer) {
    guarded(renderer, [&] {
        tandra::release_want(renderer, clock::PreviewKey::Studio);
        return 0;
    });
}

TANDRA_API void core_renderer_release_vertical_want(TandraRenderer* renderer) {
    guarded(renderer, [&] {
        tandra::release_want(renderer, clock::PreviewKey::Vertical);
        return 0;
    });
}

TANDRA_API char* core_renderer_transitions_json(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_renderer_transitions_json", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string(R"({"error":"null renderer"})");
        }
        return tandra::value_to_c_string(tandra::transitions_report(*renderer->state));
    });
}

TANDRA_API char* core_renderer_media_status(TandraRenderer* renderer, const char* source_id) {
    return tandra::guarded_entry("core_renderer_media_status", [&] {
        if (!renderer || !renderer->state) {
            return tandra::reply_to_c_string("null");
        }
        const std::optional<tandra::Uuid> source =
            tandra::parse_uuid_opt(tandra::c_text_argument(source_id));
        return tandra::value_to_c_string(tandra::media_status(*renderer->state, source));
    });
}

TANDRA_API void core_renderer_set_media_callback(TandraRenderer* renderer,
                                                 void (*callback)(void*, const char*),
                                                 void* context) {
    tandra::guarded_entry("core_renderer_set_media_callback", [&] {
        if (renderer && renderer->state) {
            *renderer->state->media_callback.strict() = clock::SourceCallback{callback, context};
        }
    });
}

TANDRA_API void core_renderer_set_live_size_callback(TandraRenderer* renderer,
                                                     void (*callback)(void*, const char*),
                                                     void* context) {
    tandra::guarded_entry("core_renderer_set_live_size_callback", [&] {
        if (renderer && renderer->state) {
            *renderer->state->live_size_callback.strict() =
                clock::SourceCallback{callback, context};
        }
    });
}

}  // extern "C"

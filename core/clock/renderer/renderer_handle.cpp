#include "clock/renderer/renderer_handle.h"

#include <algorithm>
#include <utility>

#include "clock/renderer/capture_gpu_reading.h"
#include "clock/renderer/renderer_maker.h"
#include "clock/renderer/renderer_recovery.h"
#include "clock/renderer/shooter_hook.h"
#include "gpu/cards/gpu_choice.h"
#include "render/frame/node_preview/node_preview.h"
#include "render/sources/plugin_frames/manager_choice.h"

namespace tandra {

using clock::PreviewKey;

clock::ClockThreadHooks gpu_priority_hooks(GpuPriorityControl& priority,
                                           std::shared_ptr<render::SchedulingCalls> scheduling) {
    clock::ClockThreadHooks hooks;
    // The clock's own scheduling guard is the one request for a real-time class; the priority
    // line only says what it was granted.
    hooks.scheduling = std::move(scheduling);
    hooks.scheduling_joined = [&priority](std::string_view text, bool granted) {
        priority.announce_clock_thread(ClockThreadRegistration{granted, std::string(text)});
    };
    hooks.renderer_made = [&priority](const std::optional<clock::DrawingAdapter>& adapter) {
        priority.announce(adapter ? adapter->vendor_id : 0);
    };
    hooks.chosen_card_name = [] { return gpu::draw_label(gpu::gpu_choice()); };
    hooks.report_period = [&priority](const clock::ClockPeriodReport& report) {
        priority.tick(report.on_air, ClockPeriodFigures{report.period_ms, report.late_frames});
    };
    return hooks;
}

std::unique_ptr<TandraRenderer> make_renderer_handle(
    std::shared_ptr<clock::TickClock> time, clock::RendererMaker make, GpuPriorityControl& priority,
    std::shared_ptr<render::SchedulingCalls> scheduling) {
    auto handle = std::make_unique<TandraRenderer>();
    handle->state = std::make_shared<clock::ClockShared>();
    // A collection linked with its automation engine hands the engine this clock's screenshots.
    handle->state->make_shooter = shooter_maker(handle->state);
    // The captures' health reads the card drawn on from the system monitor.
    read_card_for_captures(*handle->state);
    // The inspector's buffer serves only previews the plug-in manager lists as open; while no
    // plug-in host runs there are none.
    handle->state->plugin_preview_open = [](uint64_t preview) {
        const std::shared_ptr<render::plugin_frames::PluginManager> manager =
            render::plugin_frames::process_plugin_manager();
        return manager && manager->instance_known(preview);
    };
    clock::ClockThreadHooks hooks = gpu_priority_hooks(priority, std::move(scheduling));
    // A renderer made again may draw on another card: its priority line is said again.
    clock::RendererRecovery recover = renderer_recovery(make, hooks.renderer_made);
    handle->clock_thread = std::make_unique<clock::ProgramClockThread>(
        handle->state, std::move(time), std::move(make), std::move(recover), std::move(hooks));
    clock::ClockShared& shared = *handle->state;
    handle->watchdog = std::make_unique<RenderWatchdog>(shared.supervisor, *shared.supervisor_clock,
                                                        watchdog_services(shared));
    handle->watchdog->start();
    return handle;
}

void free_renderer_handle(std::unique_ptr<TandraRenderer> handle) {
    if (!handle) {
        return;
    }
    // The watchdog stops looking (and waits for an ending it started) before the clock goes.
    handle->watchdog.reset();
    if (handle->clock_thread) {
        handle->clock_thread->stop();
    }
    // A device still being made for a rebuild that gave up on it is let go by its own thread;
    // it is given the same time the rebuild gave it.
    (void)wait_for_renderer_makings(handle->state->supervisor.make_limit.get());
}

namespace {

// The failure text of a renderer that could not be made, copied into the last error.
bool failed_for_good(TandraRenderer& handle) {
    const std::string failure = *handle.state->start_failure.strict();
    if (failure.empty()) {
        return false;
    }
    handle.last_error = failure;
    return true;
}

bool picture_exists(clock::ClockFeed& feed, PreviewKey key, int64_t unix_ms) {
    const clock::TickSnapshot snapshot = feed.snapshot_at(unix_ms);
    return key == PreviewKey::Vertical ? snapshot.has_vertical_canvas : snapshot.has_studio_preview;
}

int64_t wall_ms() {
    return clock::SystemTickClock().unix_ms();
}

}  // namespace

void release_want(TandraRenderer* handle, PreviewKey key) {
    if (handle) {
        clock::set_want(*handle->state, key, 0, 0);
    }
}

int32_t renderer_want(TandraRenderer* handle, const std::shared_ptr<clock::ClockFeed>& feed,
                      int32_t target, uint32_t width, uint32_t height) {
    const std::optional<clock::SurfaceKey> key =
        target < 0 ? std::nullopt : clock::surface_key_from_u32(static_cast<uint32_t>(target));
    // A size the clock could never draw (a side above 16384, or a product that wraps in 32 bits)
    // is refused before it reaches the wants.
    if (!key || !handle || !feed || width == 0 || height == 0 ||
        !render::preview_size_allowed({width, height})) {
        return -1;
    }
    if (failed_for_good(*handle)) {
        return -3;
    }
    PreviewKey preview = PreviewKey::Main;
    switch (key->kind) {
        case clock::SurfaceKey::Kind::Main:
            clock::feed_and_want_main(*handle->state, feed, width, height);
            break;
        case clock::SurfaceKey::Kind::Vertical:
        case clock::SurfaceKey::Kind::Studio: {
            preview = key->kind == clock::SurfaceKey::Kind::Vertical ? PreviewKey::Vertical
                                                                     : PreviewKey::Studio;
            if (!picture_exists(*feed, preview, wall_ms())) {
                release_want(handle, preview);
                return 2;
            }
            clock::set_want(*handle->state, preview, width, height);
            break;
        }
        case clock::SurfaceKey::Kind::Projector:
            return -1;
    }
    // A window showing the picture at this size already: the front end's picture is current.
    return clock::presented_at_size(*handle->state, preview, width, height) ? 0 : 1;
}

int32_t frame_copy(TandraRenderer* handle, const std::shared_ptr<clock::ClockFeed>& feed,
                   CopyTarget target, uint32_t width, uint32_t height, uint8_t* buffer,
                   uint64_t buffer_len) {
    if (!handle || !feed) {
        return -1;
    }
    const uint64_t needed = uint64_t{width} * height * 4;
    if (width == 0 || height == 0 || !buffer || buffer_len < needed ||
        !render::preview_size_allowed({width, height})) {
        handle->last_error = bad_size_or_buffer;
        return -1;
    }
    clock::ClockShared& state = *handle->state;
    PreviewKey key = PreviewKey::Main;
    if (target == CopyTarget::Main) {
        if (failed_for_good(*handle)) {
            return -3;
        }
        clock::feed_and_want_main(state, feed, width, height);
    } else {
        key = target == CopyTarget::Vertical ? PreviewKey::Vertical : PreviewKey::Studio;
        if (!picture_exists(*feed, key, wall_ms())) {
            release_want(handle, key);
            return 2;
        }
        clock::set_want(state, key, width, height);
    }
    {
        auto boxes = state.mailboxes.strict();
        const auto& held = boxes->at(static_cast<size_t>(key));
        if (held && held->width == width && held->height == height &&
            held->pixels.size() == needed) {
            std::copy(held->pixels.begin(), held->pixels.end(), buffer);
            if (key != PreviewKey::Studio) {
                const uint64_t number = state.mailbox_sequence[static_cast<size_t>(key)].load();
                (key == PreviewKey::Main ? handle->main_copy_number
                                         : handle->vertical_copy_number) = number;
            }
            return 0;
        }
    }
    if (target == CopyTarget::Main) {
        if (std::string error = *state.error_text.strict(); !error.empty()) {
            handle->last_error = std::move(error);
        }
    }
    return 1;
}

uint64_t frame_number(const TandraRenderer* handle, int32_t which) {
    if (!handle || (which != 0 && which != 1)) {
        return 0;
    }
    return handle->state->mailbox_sequence[static_cast<size_t>(which)].load();
}

uint64_t frame_copy_number(const TandraRenderer* handle, int32_t which) {
    if (!handle) {
        return 0;
    }
    return which == 0 ? handle->main_copy_number : which == 1 ? handle->vertical_copy_number : 0;
}

}  // namespace tandra

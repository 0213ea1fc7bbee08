#include "clock/clock_tick.h"

#include <chrono>
#include <string>
#include <utility>
#include <variant>

#include "clock/draw_decision.h"
#include "clock/delivery/frame_delivery.h"
#include "clock/delivery/ndi_picture_send.h"
#include "clock/delivery/output_groups.h"
#include "clock/windows/plugin_preview_refresh.h"
#include "clock/windows/plugin_preview_slots.h"
#include "clock/program_frame_step.h"
#include "clock/redraw_log.h"
#include "clock/delivery/readback_polling.h"
#include "clock/renderer_jobs.h"
#include "clock/side_previews.h"
#include "clock/sources/source_interaction.h"
#include "clock/sources/source_upkeep.h"
#include "clock/sources/source_use_phase.h"
#include "clock/switch_hold.h"
#include "clock/switcher_step.h"
#include "clock/test_hooks/test_tick_hold.h"
#include "clock/delivery/vcam_own_scene.h"
#include "clock/delivery/vertical_output.h"
#include "clock/vertical_use.h"
#include "clock/windows/window_presents.h"

namespace tandra::clock {

namespace {

// Every picture the tick's phases drew, whoever it was for.
uint64_t drawings(const ClockStats& stats) {
    return stats.rendered + stats.record_renders + stats.vertical_draws + stats.vcam_renders +
           stats.preview_draws;
}

void skip_frame(ClockShared& shared, std::string_view why) {
    log_line(shared, "[render-supervisor] frame skipped: " + std::string(why) + "\n");
}

// Draws the main canvas once more at a further size an output needs, in the encoders' form (NV12
// for even sides); an empty slot when there is no canvas or no renderer, or the drawing failed
// (its text replaces the error text).
ExtraPicture draw_further_size(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms,
                               FrameSize size, bool pipelined) {
    ExtraPicture extra{size, {}};
    if (!snapshot.canvas || !snapshot.has_on_air_scene) {
        return extra;
    }
    Result<StartedFrame> drawn = fail("the GPU is still starting");
    {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return extra;
        }
        const ProgramFrameAsk ask{.nv12 = nv12_sides(size.width, size.height),
                                  .leave_copy_running = pipelined};
        drawn = (*renderer)->start_program_frame(snapshot, unix_ms, size.width, size.height, ask);
    }
    // An output's size failing to draw is a failure of the renderer like the main drawing's.
    note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                      [](const Error& error) { return error.message; });
    shared.stats.strict()->record_renders += 1;
    if (!drawn) {
        *shared.error_text.strict() = drawn.error().message;
        return extra;
    }
    extra.slot = readback_slot_of(std::move(*drawn));
    return extra;
}

// Finds the due output groups, decides whether the main canvas is drawn and at which sizes,
// draws it and delivers the frame; the first good drawing after a (re)start re-bases the grid on
// itself.
void main_canvas_phase(ClockShared& shared, ClockPacing& pacing, TickClock& clock,
                       const TickSnapshot& snapshot, int64_t unix_ms, Want want, uint64_t frame_no,
                       GridInstant pts, GridInstant next_point, bool automations_watch) {
    PendingFrame pending{.pts = pts,
                         .frame_no = frame_no,
                         .unix_ms = unix_ms,
                         .snapshot = snapshot,
                         .main = std::nullopt,
                         .extra_pictures = {},
                         .vertical = std::nullopt};
    const FrameSize wanted =
        preview_want({want.width, want.height}, shared.preview_hidden.load(), automations_watch);
    PreviewAsks asks;
    if (wanted.width != 0 && wanted.height != 0) {
        asks.holds_other_picture = preview_needs_frame(shared, PreviewKey::Main, wanted.width,
                                                       wanted.height, snapshot.program_marker);
        asks.animating = snapshot.animating;
        asks.automations_watch = automations_watch;
    }
    const PreviewNeed need = preview_need(wanted, asks, shared.previews_reduced.load(), frame_no);
    if (need == PreviewNeed::idle) {
        shared.stats.strict()->idle += 1;
    }
    DrawInputs inputs;
    inputs.want = wanted;
    inputs.preview = need;
    inputs.output_sizes = due_output_sizes(shared, snapshot, frame_no);
    {
        auto vcam = shared.vcam.strict();
        if (vcam_program_due(*vcam, snapshot)) {
            inputs.vcam = FrameSize{vcam->width, vcam->height};
        }
    }
    if (snapshot.canvas) {
        inputs.canvas = {snapshot.canvas->width, snapshot.canvas->height};
    }
    // An NDI output sends every tick at its canvas's size.
    if (auto ndi = shared.ndi_pictures.strict(); !ndi->empty()) {
        inputs.ndi_program = FrameSize{ndi->front()->width(), ndi->front()->height()};
    }
    const InteractionState interaction = interaction_state(shared, clock.now());
    inputs.interacting = interaction.interacting;
    inputs.interacted_recently = interaction.recent;
    const DrawDecision decision = decide_main_draw(inputs);
    if (need == PreviewNeed::no_want && !decision.output_needs) {
        // Nobody looks at the program picture: no layout of an old frame stays behind.
        shared.frame_layout.store(std::nullopt);
    }
    const bool pipelined = pipelined_readback();
    if (decision.draw) {
        const bool output_at_size =
            !inputs.output_sizes.empty() && inputs.output_sizes.front() == decision.size;
        const ProgramDrawOptions options{
            .preview_needs = decision.preview_needed,
            .output_needs = decision.output_needs,
            .vcam_at_size = inputs.vcam == decision.size,
            .projector_shows = inputs.projector_needs,
            // The groups of an even-sided drawing size take NV12: the drawing converts it on the
            // card rather than each group drawing the frame again.
            .nv12 = output_at_size && nv12_sides(decision.size.width, decision.size.height)};
        Result<StartedFrame> drawn =
            draw_program_frame(shared, clock, snapshot, unix_ms, decision.size.width,
                               decision.size.height, options, pipelined);
        // A failed drawing keeps its text in error_text; the grid waits for the next good one.
        if (drawn) {
            if (pacing.rebase_on_draw) {
                rebase_grid(pacing, pts, clock.now());
                pacing.rebase_on_draw = false;
            }
            {
                auto stats = shared.stats.strict();
                (decision.preview_needed ? stats->rendered : stats->record_renders) += 1;
            }
            pending.main = PendingMain{.slot = readback_slot_of(std::move(*drawn)),
                                       .encode_size = decision.size,
                                       .mailbox_wanted = decision.preview_needed,
                                       .preview_size = wanted,
                                       .mailbox_flag = shared.cpu_frames.load()};
        }
    }
    for (size_t i = 1; i < inputs.output_sizes.size(); ++i) {
        pending.extra_pictures.push_back(
            draw_further_size(shared, snapshot, unix_ms, inputs.output_sizes[i], pipelined));
    }
    vertical_output_phase(shared, snapshot, unix_ms, frame_no, pending, pipelined);
    shared.in_flight.strict()->push_back(std::move(pending));
    // A first good drawing re-based the grid on itself: the next tick is then a period after it.
    const Result<GridInstant> rebased_next = grid_point(pacing, pacing.count + 1);
    drain_in_flight_frames(shared, !pipelined,
                           DeliveryDeadline{clock, rebased_next ? *rebased_next : next_point});
}

}  // namespace

void run_clock_tick(ClockShared& shared, ClockPacing& pacing, TickClock& clock) {
    const GridInstant tick_start = clock.now();
    refresh_plugin_previews(shared, std::chrono::steady_clock::now());
    const std::shared_ptr<ClockFeed> feed = frame_feed_snapshot(shared);
    if (!feed) {
        present_bound_windows(shared, TickSnapshot{}, clock.unix_ms());
        retire_plugin_previews(*shared.plugin_previews.strict(), std::chrono::steady_clock::now(),
                               plugin_preview_idle);
        Result<GridInstant> until = add_duration(tick_start, duration_from_ns(idle_tick_ns));
        clock.sleep_until(until ? *until : tick_start, shared.stop);
        return;
    }
    ClockPacing local = pacing;
    const int64_t unix_ms = clock.unix_ms();
    // A switch whose pictures are still being decoded shows the collection as it was meanwhile.
    TickSnapshot snapshot = hold_switch_for_pictures(shared, feed->snapshot_at(unix_ms),
                                                     feed->generation(), clock.now(), unix_ms);
    // A picture read in since the last drawing (one a mirror shows, an overlay's keys) changes
    // the picture as much as an edit would.
    // So does a picture a web page on show painted.
    if (!snapshot.animating) {
        auto renderer = shared.renderer_slot.lenient();
        if (*renderer && (*renderer)->pictures_arrived()) {
            snapshot.animating_cause = "pictures arrived";
        } else if (const std::optional<std::string_view> cause =
                       *renderer ? (*renderer)->redraw_cause() : std::nullopt) {
            snapshot.animating_cause = *cause;
        }
        snapshot.animating = !snapshot.animating_cause.empty();
    }
    if (snapshot.canvas && follow_frame_rate(local, snapshot.canvas->fps_numerator,
                                             snapshot.canvas->fps_denominator, clock.now())) {
        log_line(shared, "[render-supervisor] frame rate " +
                             std::to_string(snapshot.canvas->fps_numerator) + "/" +
                             std::to_string(snapshot.canvas->fps_denominator) +
                             " is out of range; the clock keeps its rate\n");
    }
    // A main preview shown in its window takes no mailbox picture.
    const Want want = main_preview_in_window(shared)
                          ? Want{}
                          : shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Main));
    {
        auto output_change = shared.output_change.strict();
        const Result<GridInstant> this_point = grid_point(local, local.count);
        const Result<GridInstant> next_point = grid_point(local, local.count + 1);
        if (!this_point || !next_point) {
            // The grid has run out: start it again here rather than end the clock thread.
            skip_frame(shared, (this_point ? next_point.error() : this_point.error()).message);
            local.start = clock.now();
            local.count = 0;
            local.frame += 1;
            pacing = local;
            return;
        }
        const uint64_t drawn_before = drawings(*shared.stats.strict());
        const uint64_t delivered_before = shared.stats.strict()->output_frames;
        const SourcesInUse in_use = hand_over_sources_in_use(shared, *feed, snapshot, unix_ms);
        vertical_use_phase(shared, local, snapshot);
        hold_tick_for_test(shared);
        main_canvas_phase(shared, local, clock, snapshot, unix_ms, want, local.frame, *this_point,
                          *next_point, in_use.automations_watch);
        switcher_step(shared, *feed, snapshot, unix_ms);
        (void)vcam_own_scene_phase(shared, snapshot, unix_ms);
        // A tick whose NDI work queued a picture is an output frame, counted once with one the
        // delivery of this tick counted.
        if (ndi_work_phase(shared, *feed, snapshot, unix_ms)) {
            auto stats = shared.stats.strict();
            if (stats->output_frames == delivered_before) {
                stats->output_frames += 1;
            }
        }
        side_previews_phase(shared, snapshot, unix_ms, local.frame);
        present_bound_windows(shared, snapshot, unix_ms);
        retire_plugin_previews(*shared.plugin_previews.strict(), std::chrono::steady_clock::now(),
                               plugin_preview_idle);
        const bool drew = [&shared, drawn_before] {
            auto stats = shared.stats.strict();
            stats->ticks += 1;
            return drawings(*stats) != drawn_before;
        }();
        note_redraw(shared, snapshot, drew, tick_start);
        run_source_upkeep(shared, snapshot, local.frame, local.period, unix_ms,
                          UpkeepAsks{in_use.isolated_in_play, in_use.projector_refresh});
    }
    // The projector pump's passes (and other work handed over) run while the clock waits.
    if (Result<void> paced =
            pace_tick(local, tick_start, shared.outputs_on.load(), shared.stats, clock, shared.stop,
                      [&shared] { run_renderer_jobs(shared); });
        !paced) {
        skip_frame(shared, paced.error().message);
        local.start = clock.now();
        local.count = 0;
    }
    pacing = local;
}

}  // namespace tandra::clock

#include "clock/program_frame_step.h"

#include <utility>
#include <variant>

#include "clock/audio_sink.h"
#include "clock/sources/capture_health_step.h"
#include "clock/sources/detector_feeds.h"
#include "clock/delivery/encode_group.h"
#include "clock/sources/source_info_publication.h"
#include "clock/sources/source_interaction.h"
#include "clock/transition_publication.h"

namespace tandra::clock {
namespace {

class RendererFrames final : public SourceFrameQueries {
  public:
    explicit RendererFrames(const ProgramRenderer& renderer) : renderer_(renderer) {}
    std::optional<SourceFrame> current_frame(const Uuid& source) const override {
        return renderer_.current_source_frame(source);
    }
    uint64_t picture_marker(const Uuid& source) const override {
        return renderer_.source_picture_marker(source);
    }

  private:
    const ProgramRenderer& renderer_;
};

// The automation engine's detectors get the frame's new pictures of the sources they watch, and
// the engine hears which noted sources changed. A picture that cannot be read is passed over
// with a line in the log: it must not end the clock.
void feed_automation(ClockShared& shared, const ProgramRenderer& renderer,
                     const std::shared_ptr<AutomationPictureHub>& hub) {
    const RendererFrames frames(renderer);
    if (hub) {
        feed_detector_pictures(*shared.fed.strict(), frames, *hub);
    }
    std::vector<std::string> problems =
        note_picture_changes(*shared.noted.strict(), frames, hub.get());
    for (const std::string& problem : problems) {
        log_line(shared, "[automation] " + problem + "\n");
    }
}

}  // namespace

void feed_automation_pictures(ClockShared& shared, const ProgramRenderer& renderer) {
    const std::shared_ptr<ClockFeed> feed = frame_feed_snapshot(shared);
    feed_automation(shared, renderer, feed ? feed->automation_hub() : nullptr);
}

Result<StartedFrame> draw_program_frame(ClockShared& shared, TickClock& clock,
                                        const TickSnapshot& snapshot, int64_t unix_ms,
                                        uint32_t width, uint32_t height,
                                        const ProgramDrawOptions& options, bool allow_readback) {
    if (!snapshot.canvas) {
        return fail("no canvas");
    }
    if (!snapshot.has_on_air_scene) {
        return fail("nothing on air");
    }
    const GridInstant t0 = clock.now();
    Result<StartedFrame> drawn = fail("the GPU is still starting");
    std::vector<CapturePicture> pictures;
    SourceInfoTables facts;
    const std::shared_ptr<ClockFeed> feed = frame_feed_snapshot(shared);
    const std::shared_ptr<AutomationPictureHub> hub = feed ? feed->automation_hub() : nullptr;
    {
        auto renderer = shared.renderer_slot.lenient();
        const double wait_ms = to_ms(saturating_between(t0, clock.now()));
        if (!*renderer) {
            return drawn;
        }
        if (feed) {
            refresh_audio_sink(shared, *feed, **renderer);
        }
        (*renderer)->keep_sources_ready(shared.keep_ready.load());
        const ProgramFrameAsk ask{.nv12 = options.nv12 && nv12_sides(width, height),
                                  .leave_copy_running = allow_readback && options.copy_consumers()};
        drawn = (*renderer)->start_program_frame(snapshot, unix_ms, width, height, ask);
        // What the renderer itself made of the frame: a run of failures makes it again.
        note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                          [](const Error& error) { return error.message; });
        if (drawn) {
            const double frame_ms = to_ms(saturating_between(t0, clock.now()));
            auto s = shared.stats.strict();
            s->timed += 1;
            s->wait_ms += wait_ms;
            raise_max(s->wait_max_ms, wait_ms);
            // A copy still on its way adds its figures when it is collected.
            if (const DrawnFrame* frame = std::get_if<DrawnFrame>(&*drawn)) {
                s->encode_ms += frame->encode_ms.value_or(0);
                s->gpu_ms += frame->gpu_ms.value_or(0);
            }
            s->frame_ms += frame_ms;
            raise_max(s->frame_max_ms, frame_ms);
        }
        // What the sources did goes on whether or not the frame could be drawn.
        (*renderer)->keep_sources_live(off_air_live_sources(shared, hub.get()));
        feed_automation(shared, **renderer, hub);
        (*renderer)->record_source_info(facts);
        pictures = (*renderer)->live_picture_sizes();
        if (drawn) {
            note_transitions(shared, **renderer);
            update_frame_capture_health(shared, clock, snapshot, **renderer);
            std::optional<ProgramFrameLayout> layout =
                (*renderer)->lay_out_program(snapshot, unix_ms, width, height);
            if (layout) {
                layout->program_marker = snapshot.program_marker;
            }
            shared.frame_layout.store(std::move(layout));
        }
    }
    // With the renderer free again: the record replaces the published one, the front end hears
    // of sizes that changed and the collection of the sources' picture sizes.
    publish_source_info(shared, std::move(facts));
    if (feed) {
        feed->program_frame_drawn(snapshot, pictures,
                                  [&shared](std::string_view line) { log_line(shared, line); });
    }
    if (!drawn) {
        *shared.error_text.strict() = drawn.error().message;
    }
    return drawn;
}

}  // namespace tandra::clock

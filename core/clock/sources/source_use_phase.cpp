#include "clock/sources/source_use_phase.h"

#include <utility>

#include "clock/audio_sink.h"
#include "clock/level_trigger_flag.h"
#include "clock/sources/detector_feeds.h"

namespace tandra::clock {

SourcesInUse hand_over_sources_in_use(ClockShared& shared, ClockFeed& feed,
                                      const TickSnapshot& snapshot, int64_t unix_ms) {
    const bool vcam_on = shared.vcam.strict()->on;
    SourceUseInputs inputs = feed.source_use(snapshot, unix_ms, vcam_on);
    // The automation engine's two watch sets: the sources its detectors watch, and those its
    // rules note. They run although the program may not show them.
    if (const std::shared_ptr<AutomationPictureHub> hub = feed.automation_hub()) {
        inputs.has_automation = true;
        inputs.automation_first = hub->watched_sources();
        inputs.automation_second = hub->noted_sources();
    }
    // Sources sent on their own over NDI keep running though nothing shows them, and so do those
    // of the scene the extra NDI sender shows.
    if (const std::shared_ptr<output::NdiTickWork> ndi = *shared.ndi_work.strict(); ndi) {
        const std::vector<Uuid> sent = ndi->live_sources(snapshot.model);
        inputs.always_in_use.insert(inputs.always_in_use.end(), sent.begin(), sent.end());
        if (const std::optional<Uuid> extra = ndi->extra_scene(snapshot.model)) {
            inputs.ndi_scene_sources = feed.scene_sources(snapshot, *extra, unix_ms);
        }
    }
    SoundUse sound = sound_use(inputs);
    shared.animation->sound_moves_picture.store(sound.moves_picture, std::memory_order_relaxed);
    level_trigger_flag().store(sound.level_trigger_past, std::memory_order_relaxed);
    RendererHandOver hand_over{work_out_sources_in_use(inputs), std::move(sound.levels)};
    {
        auto renderer = shared.renderer_slot.lenient();
        if (*renderer) {
            (*renderer)->take_sources_in_use(hand_over);
            refresh_audio_sink(shared, feed, **renderer);
            // A source projector's pictures come from the sources' step, drawn or not.
            hand_over.sources.projector_refresh =
                hand_over.sources.projector_refresh || (*renderer)->shows_source_projectors();
        }
    }
    return std::move(hand_over.sources);
}

}  // namespace tandra::clock

#pragma once
// The clock's model link over a collection's published snapshots.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "clock/animation/is_animating.h"
#include "clock/audio_sink.h"
#include "clock/capture_sizes/collection_capture_sizes.h"
#include "clock/program_source.h"
#include "model/state/model_state.h"
#include "render/common/audio_levels/meter_board.h"
#include "render/frame/program/feeds/sound_only_sources.h"

namespace tandra::commands {
struct SwitchSource;
}

namespace tandra::clock {

// Records switchers' moves in the collection.
using SwitcherMovesSender = std::function<void(std::vector<commands::SwitchSource>)>;

class ModelClockFeed final : public ClockFeed {
  public:
    using Latest = std::function<std::shared_ptr<const ModelState>()>;
    // `signals`: what other threads raise about the picture moving; the process's by default.
    ModelClockFeed(uint64_t generation, Latest latest,
                   const AnimationSignals& signals = animation_signals())
        : generation_(generation), latest_(std::move(latest)), signals_(signals) {}
    // Also keeps the captures' layout sizes and crop bases after each frame, writing them through
    // `sizes` (one link generation's memory; the link lives as long as its generation).
    ModelClockFeed(uint64_t generation, Latest latest,
                   std::shared_ptr<CollectionCaptureSizes> sizes,
                   const AnimationSignals& signals = animation_signals())
        : generation_(generation),
          latest_(std::move(latest)),
          signals_(signals),
          sizes_(std::move(sizes)) {}

    uint64_t generation() const override { return generation_; }
    TickSnapshot snapshot_at(int64_t unix_ms) override;
    // The virtual camera's own scene's sources, the timed switchers' members on show, whether
    // a source is recorded alone and the open core's meter readings.
    SourceUseInputs source_use(const TickSnapshot& snapshot, int64_t unix_ms,
                               bool vcam_on) override;
    std::vector<Uuid> scene_sources(const TickSnapshot& snapshot, const Uuid& scene,
                                    int64_t unix_ms) override;
    bool scene_moves(const TickSnapshot& snapshot, const Uuid& scene, int64_t unix_ms) override;
    void program_frame_drawn(const TickSnapshot& snapshot, std::span<const CapturePicture> pictures,
                             const std::function<void(std::string_view)>& log) override;
    // The media-end switchers on air whose member's media played out, sent through the sender
    // given to `send_switcher_moves_with`; without one nothing moves.
    void move_switchers_on(const TickSnapshot& snapshot, int64_t unix_ms,
                           const MediaRegistry& media) override;
    void send_switcher_moves_with(SwitcherMovesSender sender) { moves_ = std::move(sender); }
    // The collection's audio engine as the renderer's sources reach it; none: not heard.
    std::shared_ptr<const AudioSink> audio_sink() const override { return sink_; }
    void hear_sources_through(std::shared_ptr<const AudioSink> sink) { sink_ = std::move(sink); }
    // The collection's automations, which watch and note sources' pictures; none: not watched.
    std::shared_ptr<AutomationPictureHub> automation_hub() const override { return hub_; }
    void watch_pictures_with(std::shared_ptr<AutomationPictureHub> hub) { hub_ = std::move(hub); }

  private:
    uint64_t generation_;
    Latest latest_;
    const AnimationSignals& signals_;
    std::shared_ptr<CollectionCaptureSizes> sizes_;
    SwitcherMovesSender moves_;
    std::shared_ptr<const AudioSink> sink_;
    std::shared_ptr<AutomationPictureHub> hub_;
};

// The ids of the sources the programs of the canvases show at a wall-clock time.
IdSet sources_on_air(const ModelState& state, int64_t unix_ms);

// The open core's meter readings as the tick's two readings of each source's level (its louder
// channel's peak, then its RMS) by id text; none: no core's audio hears, so there is no sink.
void add_meter_readings(SourceUseInputs& inputs,
                        const std::optional<render::MeterReadings>& readings);

// The sources a scene of the collection shows on its main canvas at a wall-clock time in Unix
// milliseconds; none without a main canvas or that scene.
std::vector<Uuid> main_canvas_scene_sources(const ModelState& state, const Uuid& scene,
                                            int64_t unix_ms);
// Whether one of those sources changes its picture by itself. A web page does not count: it is
// kept running for such a view, so the renderer's own redraw test tells its paints, and the
// tick's `animating` holds them. Nor does a source `sound_only` knows to show no picture.
bool shows_moving_source(const ModelState& state, const std::vector<Uuid>& sources,
                         const SoundOnlySources& sound_only = sound_only_sources());

// What one model state says of the sources in use at a wall-clock time in Unix milliseconds.
SourceUseInputs model_source_use(const ModelState& state, int64_t unix_ms, bool vcam_on);

// What the tick needs to know of one model state at a wall-clock time in Unix milliseconds. A
// live source on air that `sound_only` knows to show no picture does not keep it animating.
TickSnapshot tick_snapshot_of(std::shared_ptr<const ModelState> state, int64_t unix_ms,
                              const AnimationSignals& signals,
                              const SoundOnlySources& sound_only = sound_only_sources());

}  // namespace tandra::clock

#pragma once
// The feed between the sound and the visualizer layers of one open collection: the taps the
// audio engine writes the sound of listened sources (and the stream mix) into, the plans made
// from the project, and the worker thread "tandra-visualizers" that analyses the newest sound of
// the taps about every 16 ms into the visualizer registry. The worker runs only while the
// project holds a visualizer or a sound-following layer: it ends by itself in the first pass that
// finds none and is started again by the next refresh that finds one.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/thread.h"
#include "model/collection/model_notices.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/state/model_state.h"
#include "model/state/source_changes.h"
#include "model/state/source_facts.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "visualizers/plans/visualizer_plans.h"
#include "visualizers/sample_ring/sample_ring.h"

namespace tandra {

using WallClockMs = std::function<int64_t()>;

// Takes the writing ends of new taps: one per listened source (keyed by its id as text), and the
// stream mix's when some layer listens to it. Whatever it held before is to be fed no more.
using SoundTapSink =
    std::function<void(std::vector<std::pair<std::string, visualizer::SampleProducer>>,
                       std::optional<visualizer::SampleProducer>)>;

// The sounds the plans listen to: each source once, in the plans' order, and the stream mix.
struct ListenedSounds {
    std::vector<std::string> sources;
    bool stream_mix = false;
    friend bool operator==(const ListenedSounds&, const ListenedSounds&) = default;
};
ListenedSounds listened_sounds(const std::vector<VisualizerPlan>& plans);

struct VisualizerFeedShared;

// Starts the worker's thread "tandra-visualizers" running `body`; none when it could not be
// started (the default says so on standard error).
using VisualizerWorkerStart = std::function<std::optional<NamedThread>(std::function<void()> body)>;
std::optional<NamedThread> start_visualizer_worker_thread(std::function<void()> body);

class VisualizerFeed {
  public:
    // A worker whose thread could not be started leaves the feed without one: the next refresh
    // that finds something to analyse tries again.
    explicit VisualizerFeed(
        visualizer::VisualizerRegistry& registry = visualizer::visualizer_registry(),
        WallClockMs now_ms = {}, VisualizerWorkerStart start_worker = {});
    // Stops and joins the worker.
    ~VisualizerFeed();
    VisualizerFeed(const VisualizerFeed&) = delete;
    VisualizerFeed& operator=(const VisualizerFeed&) = delete;

    // One new tap per key (a source id as text), in order; the worker adopts their reading ends
    // on its next pass, dropping the taps it had.
    std::vector<std::pair<std::string, visualizer::SampleProducer>> create_source_taps(
        const std::vector<std::string>& keys);
    // A new stream-mix tap when wanted, else none; either way the worker replaces its own.
    std::optional<visualizer::SampleProducer> set_program_mix_tap(bool wanted);

    // From now on each refresh whose plans listen to other sounds than before makes new taps
    // and hands their writing ends to `sink` (the audio engine); the first refresh always does.
    void set_sound_tap_sink(SoundTapSink sink);

    // Plans every sound layer of `state`, drops what the registry keeps of any other visualizer
    // and starts the worker when there is something to analyse and it is not running.
    void refresh(const ModelState& state);

    // Empties the plans and joins the worker; later refreshes start nothing.
    void stop();

    bool worker_running() const;
    std::vector<VisualizerPlan> plans() const;

  private:
    // `mix_wanted`: whether the collection wants the stream mix (`program_mix_wanted`).
    void hand_over_taps(const std::vector<VisualizerPlan>& plans, bool mix_wanted);

    std::shared_ptr<VisualizerFeedShared> shared_;
    std::mutex sink_lock_;  // "sound taps": the sink and what it was last handed
    SoundTapSink sink_;
    std::optional<ListenedSounds> handed_;
    std::mutex thread_lock_;  // "visualizer worker": starting, replacing and joining the thread
    std::optional<NamedThread> worker_;
    VisualizerWorkerStart start_worker_;
    std::mutex watch_lock_;  // "sound layers": the sources seen by the last refresh
    SourceChanges changes_;
    SourceRecordFacts layers_;  // the sound layers, read again only where a record changed
};

// "tandra-vis-plans": refreshes the feed from the published snapshot at the start and
// after every batch of notices; when the model ends it stops the feed (the worker with it).
NamedThread start_visualizer_feed(std::shared_ptr<VisualizerFeed> feed,
                                  std::shared_ptr<const SnapshotCell> snapshots,
                                  EventSubscription subscription);

}  // namespace tandra

#include "visualizers/worker/visualizer_feed.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <system_error>

#include "model/state/model_queries.h"
#include "visualizers/plans/program_mix_demand.h"
#include "visualizers/worker/visualizer_pass.h"

namespace tandra {

struct VisualizerFeedShared {
    VisualizerFeedShared(visualizer::VisualizerRegistry& r, WallClockMs now)
        : registry(r), now_ms(std::move(now)) {}

    visualizer::VisualizerRegistry& registry;
    WallClockMs now_ms;

    mutable std::mutex lock;  // "visualizers": held only to swap lists, never while analysing
    std::condition_variable wake;
    std::vector<VisualizerPlan> configs;
    std::optional<std::vector<std::pair<std::string, visualizer::SampleConsumer>>> pending_taps;
    std::optional<visualizer::SampleConsumer> pending_mix_tap;
    bool mix_tap_changed = false;
    bool worker_running = false;
    bool stopping = false;
};

namespace {

constexpr auto pass_interval = std::chrono::milliseconds(16);

void run_worker(const std::shared_ptr<VisualizerFeedShared>& shared) {
    VisualizerWorkerState worker;
    std::unique_lock guard(shared->lock);
    while (true) {
        if (shared->configs.empty()) {
            shared->registry.retain({});
            shared->worker_running = false;
            shared->registry.set_animating(false);
            return;
        }
        if (shared->pending_taps) {
            worker.taps.clear();
            for (auto& [key, consumer] : *shared->pending_taps) {
                worker.taps.insert_or_assign(key, TapAnalyzer(std::move(consumer)));
            }
            shared->pending_taps.reset();
        }
        if (shared->mix_tap_changed) {
            shared->mix_tap_changed = false;
            worker.mix.reset();
            if (shared->pending_mix_tap) {
                worker.mix.emplace(std::move(*shared->pending_mix_tap));
                shared->pending_mix_tap.reset();
            }
        }
        const std::vector<VisualizerPlan> plans = shared->configs;
        guard.unlock();

        const bool active = visualizer_pass(worker, plans, shared->registry, shared->now_ms());
        shared->registry.set_animating(active);

        guard.lock();
        // A refresh may have dropped a visualizer while this pass still drew it: its frame must
        // not outlive the drop.
        std::set<Uuid> current;
        for (const VisualizerPlan& plan : shared->configs) {
            current.insert(plan.node);
        }
        shared->registry.retain(current);
        shared->wake.wait_for(guard, pass_interval, [&] { return shared->stopping; });
    }
}

WallClockMs or_system_clock(WallClockMs now) {
    if (now) {
        return now;
    }
    return [] { return now_unix_ms(); };
}

}  // namespace

std::optional<NamedThread> start_visualizer_worker_thread(std::function<void()> body) {
    try {
        return NamedThread("tandra-visualizers", std::move(body));
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "tandra: the thread tandra-visualizers could not be started: %s\n",
                     error.what());
        return std::nullopt;
    }
}

VisualizerFeed::VisualizerFeed(visualizer::VisualizerRegistry& registry, WallClockMs now_ms,
                               VisualizerWorkerStart start_worker)
    : shared_(std::make_shared<VisualizerFeedShared>(registry, or_system_clock(std::move(now_ms)))),
      start_worker_(start_worker ? std::move(start_worker) : start_visualizer_worker_thread) {}

VisualizerFeed::~VisualizerFeed() {
    stop();
}

std::vector<std::pair<std::string, visualizer::SampleProducer>> VisualizerFeed::create_source_taps(
    const std::vector<std::string>& keys) {
    std::vector<std::pair<std::string, visualizer::SampleProducer>> producers;
    std::vector<std::pair<std::string, visualizer::SampleConsumer>> consumers;
    for (const std::string& key : keys) {
        visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
        producers.emplace_back(key, std::move(ends.producer));
        consumers.emplace_back(key, std::move(ends.consumer));
    }
    std::lock_guard guard(shared_->lock);
    shared_->pending_taps = std::move(consumers);
    return producers;
}

std::optional<visualizer::SampleProducer> VisualizerFeed::set_program_mix_tap(bool wanted) {
    std::optional<visualizer::SampleProducer> producer;
    std::optional<visualizer::SampleConsumer> consumer;
    if (wanted) {
        visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
        producer.emplace(std::move(ends.producer));
        consumer.emplace(std::move(ends.consumer));
    }
    std::lock_guard guard(shared_->lock);
    shared_->pending_mix_tap = std::move(consumer);
    shared_->mix_tap_changed = true;
    return producer;
}

ListenedSounds listened_sounds(const std::vector<VisualizerPlan>& plans) {
    ListenedSounds sounds;
    std::set<Uuid> seen;
    for (const VisualizerPlan& plan : plans) {
        for (const VisualizerSound& sound : plan.sources) {
            if (sound.kind == VisualizerSound::Kind::stream_mix) {
                sounds.stream_mix = true;
            } else if (seen.insert(sound.source).second) {
                sounds.sources.push_back(uuid_text(sound.source));
            }
        }
    }
    return sounds;
}

void VisualizerFeed::set_sound_tap_sink(SoundTapSink sink) {
    std::lock_guard guard(sink_lock_);
    sink_ = std::move(sink);
    handed_.reset();
}

void VisualizerFeed::hand_over_taps(const std::vector<VisualizerPlan>& plans, bool mix_wanted) {
    std::lock_guard guard(sink_lock_);
    {
        std::lock_guard feed(shared_->lock);
        if (shared_->stopping) {
            return;
        }
    }
    ListenedSounds wanted = listened_sounds(plans);
    // The stream mix is tapped while some visual source of the collection listens to it.
    wanted.stream_mix = mix_wanted;
    if (!sink_ || handed_ == wanted) {
        return;
    }
    auto sources = create_source_taps(wanted.sources);
    auto mix = set_program_mix_tap(wanted.stream_mix);
    sink_(std::move(sources), std::move(mix));
    handed_ = std::move(wanted);
}

void VisualizerFeed::refresh(const ModelState& state) {
    const Canvas* main = main_canvas(state);
    const double height = main != nullptr ? main->resolution.height : 1080.0;
    const std::set<Uuid> on_air = on_air_sources(state, shared_->now_ms());
    std::vector<VisualizerPlan> plans;
    {
        std::lock_guard watch(watch_lock_);
        changes_.update(state);
        layers_.update(state, changes_, records_where(is_sound_layer));
        plans = visualizer_plans(state, layers_.facts(), height, on_air);
    }

    std::set<Uuid> kept;
    for (const VisualizerPlan& plan : plans) {
        kept.insert(plan.node);
    }
    shared_->registry.retain(kept);
    hand_over_taps(plans, program_mix_wanted(state));

    std::lock_guard threads(thread_lock_);
    bool start = false;
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->stopping) {
            return;
        }
        shared_->configs = std::move(plans);
        if (!shared_->configs.empty() && !shared_->worker_running) {
            shared_->worker_running = true;
            start = true;
        }
    }
    if (!start) {
        return;
    }
    // The worker that ended before has cleared its flag and takes the lock no more.
    if (worker_ && worker_->joinable()) {
        worker_->join();
    }
    worker_.reset();
    std::optional<NamedThread> started = start_worker_([shared = shared_] { run_worker(shared); });
    if (!started) {
        std::lock_guard guard(shared_->lock);
        shared_->worker_running = false;
        return;
    }
    worker_ = std::move(started);
}

void VisualizerFeed::stop() {
    std::lock_guard threads(thread_lock_);
    {
        std::lock_guard guard(shared_->lock);
        shared_->stopping = true;
        shared_->configs.clear();
    }
    shared_->wake.notify_all();
    if (worker_ && worker_->joinable()) {
        worker_->join();
    }
    worker_.reset();
}

bool VisualizerFeed::worker_running() const {
    std::lock_guard guard(shared_->lock);
    return shared_->worker_running;
}

std::vector<VisualizerPlan> VisualizerFeed::plans() const {
    std::lock_guard guard(shared_->lock);
    return shared_->configs;
}

NamedThread start_visualizer_feed(std::shared_ptr<VisualizerFeed> feed,
                                  std::shared_ptr<const SnapshotCell> snapshots,
                                  EventSubscription subscription) {
    return NamedThread(
        "tandra-vis-plans",
        [](std::shared_ptr<VisualizerFeed> feed, std::shared_ptr<const SnapshotCell> snapshots,
           EventSubscription notices) {
            auto refresh = [&] {
                if (std::shared_ptr<const ModelState> state = snapshots->load()) {
                    feed->refresh(*state);
                }
            };
            refresh();
            while (notices.recv()) {
                // A batch of edits is planned once.
                while (notices.try_recv()) {
                }
                refresh();
            }
            feed->stop();
        },
        std::move(feed), std::move(snapshots), std::move(subscription));
}

}  // namespace tandra

#include "automation/triggers/engine_link/engine_triggers.h"

#include <unistd.h>

#include <map>
#include <optional>
#include <thread>

#include "automation/engine/engine_state.h"
#include "automation/engine/trigger_seam.h"
#include "automation/triggers/frame_store.h"
#include "automation/triggers/rule_firing.h"
#include "automation/triggers/sampled_state.h"
#include "automation/triggers/stopped_sources.h"
#include "automation/triggers/stream_announcements.h"
#include "chat/chat_bus.h"
#include "words/words_service.h"

namespace tandra {

namespace {

// The engine's firing, runs and put-back journal behind the triggers' interface.
class EngineRuleFiring final : public RuleFiring {
  public:
    explicit EngineRuleFiring(EngineState& engine) : engine_(engine) {}
    void fire_rule(const Rule& rule, RuleFire fire) override {
        fire_rule_with_fields(engine_, rule, std::move(fire.because),
                              TriggerFiring{std::move(fire.fields), std::move(fire.run_key),
                                            fire.source});
    }
    void cancel_rule_runs(const Uuid& rule) override { tandra::cancel_rule_runs(engine_, rule); }
    void cancel_keyed_runs(const Uuid& rule, std::string_view key) override {
        tandra::cancel_keyed_runs(engine_, rule, std::string(key));
    }
    void forget_rate_windows(const ModelState& snapshot) override {
        auto rate = engine_.rate.strict();
        std::erase_if(*rate,
                      [&](const auto& entry) { return !snapshot.rules.contains(entry.first); });
    }
    void count_dropped_trigger_events(uint64_t events) override {
        tandra::count_dropped_trigger_events(engine_, events);
    }
    void add_detector_cost(const Uuid& detector, const std::string& name, double ms) override {
        add_rule_cost(engine_, detector, name, ms);
    }
    void remember_put_back(const ModelState& snapshot, const Rule& rule,
                           std::string reason) override {
        record_put_back(engine_, snapshot, rule, std::move(reason));
    }
    // The engine's put back cancels the rule's runs first.
    void end_rule_trigger(const Uuid& rule, const ModelState& snapshot) override {
        tandra::put_back_rule(engine_, rule, snapshot);
    }
    void put_back_rule(const Uuid& rule, const ModelState& snapshot) override {
        tandra::put_back_rule(engine_, rule, snapshot);
    }

  private:
    EngineState& engine_;
};

// The engine clock as the trigger threads read time: its milliseconds since the engine started.
class EngineClockView final : public Clock {
  public:
    explicit EngineClockView(const EngineClock& clock) : clock_(clock) {}
    int64_t unix_ms() const override { return clock_.unix_ms(); }
    std::chrono::nanoseconds monotonic_ns() const override {
        return std::chrono::milliseconds(clock_.now_ms());
    }

  private:
    const EngineClock& clock_;
};

void run_triggers(const EngineTriggerServices& services, uint64_t chat_after,
                  std::shared_ptr<EngineState> engine) {
    EngineRuleFiring firing(*engine);
    EngineClockView clock(*engine->clock);
    // The audio levels also go to the engine's own copy, which its audio level tests read.
    SampledState sampled([engine](const SampledReadings& readings) {
        std::map<Uuid, float> levels;
        for (const AudioReading& r : readings.audio) {
            levels.insert_or_assign(r.source, r.level);
        }
        set_sampled_levels(*engine, std::move(levels));
    });
    FrameStore own_frames;
    PictureStatistics own_pictures;
    words::WordsService own_words;
    // Without the studio's word reader, one of the engine's own reads for its word detectors.
    std::optional<NamedThread> reader;
    if (services.words == nullptr) {
        reader.emplace("tandra-words", [&own_words](std::stop_token stop) {
            own_words.run_worker(stop, words::tesseract_reading());
        });
    }
    TriggerThreadInputs in;
    in.snapshot = [engine] { return engine_snapshot(*engine); };
    in.firing = &firing;
    in.sampled = &sampled;
    TriggerFeeds* feeds = services.feeds;
    in.frames = services.frames ? services.frames : feeds ? &feeds->frames : &own_frames;
    in.pictures = services.pictures ? services.pictures : feeds ? &feeds->pictures : &own_pictures;
    in.words = services.words ? services.words : &own_words;
    in.fire_log = services.fire_log;
    in.announcements = services.announcements ? services.announcements : &stream_announcements();
    in.sampler = services.sampler;
    in.media_host = services.media_host;
    if (feeds != nullptr && !in.sampler) {
        in.sampler = [feeds] { return feeds->sampler(); };
    }
    if (feeds != nullptr && !in.media_host) {
        in.media_host = [feeds] { return feeds->media_host(); };
    }
    in.foreground = services.foreground;
    in.apply = [engine](Transaction t) { return apply_and_wait(engine->model, std::move(t)); };
    in.chat_bus = services.chat_bus;
    in.chat_after = chat_after;
    in.clock = &clock;
    in.processors = std::thread::hardware_concurrency();
    in.own_pid = uint32_t(getpid());
    TriggerThreads threads(in);
    const DetectorStatusBoard::Pin pinned(services.detector_states.get(), threads);
    // The outputs and the recording reach the queue while the threads run, and let go of it
    // before they stop.
    struct Connection {
        TriggerFeeds* feeds;
        ~Connection() {
            if (feeds != nullptr) {
                feeds->disconnect();
            }
        }
    } connection{feeds};
    if (feeds != nullptr) {
        feeds->connect(threads.trigger_events(), engine);
    }
    while (!wait_for_engine_stop(*engine, 60000)) {
    }
}

}  // namespace

EngineWorker trigger_worker(EngineTriggerServices services) {
    // Chat from now on: what comes while the engine starts is not lost.
    const uint64_t chat_after = services.chat_bus ? services.chat_bus->sequence() : 0;
    return EngineWorker{"tandra-triggers",
                        [services, chat_after](std::shared_ptr<EngineState> engine) {
                            run_triggers(services, chat_after, std::move(engine));
                        }};
}

}  // namespace tandra

#pragma once
// `EngineState`: what every thread of the automation engine shares, by shared ownership (the
// handle, each long-lived thread and each run hold one share). Every member that changes after
// start sits behind a named lock; flags and counters are atomics. Locks are taken one at a time
// (the exceptions: "scene origins" across a put back's model exchange, and a put-back record's
// own lock while its commands are filtered).

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/engine/engine_clock.h"
#include "automation/engine/engine_queries.h"
#include "automation/engine/engine_threads.h"
#include "automation/engine/runs/fire_context.h"
#include "automation/engine/runs/run_records.h"
#include "base/named_lock.h"
#include "base/uuid.h"
#include "json/value.h"
#include "model/collection/model_handle.h"
#include "model/records/automation/media_point.h"
#include "model/records/automation/shot.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct ActiveRun {
    std::optional<std::string> run_key;
    std::shared_ptr<std::atomic<bool>> cancel;
    uint64_t run = 0;
};

// The last switch of the program scene on the main canvas, for the steps and tests that wait
// for a transition to end.
struct SwitchRecord {
    std::optional<uint64_t> at_ms;  // engine clock; none before the first switch
    bool timed = false;
    uint32_t duration_ms = 0;
    std::optional<Uuid> canvas;
    Uuid from;
    Uuid to;
    int64_t unix_ms = 0;  // wall clock of the switch
};

struct RuleCostEntry {
    std::string name;
    uint64_t samples = 0;
    double ms = 0;
};

// The studio's workers the steps call: attached by the core while the preview and outputs run,
// each found under its lock and called with no engine lock held. They must be callable from any
// thread, and an error they give is shown to the user as it is.
class EngineHost {
  public:
    virtual ~EngineHost() = default;
    // Whether the output of that kind is on; none when the host cannot tell.
    virtual std::optional<bool> output_on(OutputKind kind) = 0;
    virtual std::expected<void, std::string> set_output(OutputKind kind, bool on) = 0;
    virtual std::expected<void, std::string> restart_media(const Uuid& source) = 0;
    // How a media source plays now; none when no player plays it.
    virtual std::optional<MediaSample> media_status(const Uuid&) { return std::nullopt; }
    // Whether a program transition is running on air; none when the host cannot tell.
    virtual std::optional<bool> transition_running() { return std::nullopt; }
    // The settings schema the plug-in of a "plugin.<id>/<kind>" source type declares; none
    // while that plug-in is not running.
    virtual std::optional<json::Value> plugin_schema(std::string_view) { return std::nullopt; }
    // Runs the action `key` (a button of the schema) of the plug-in source.
    virtual std::expected<void, std::string> trigger_plugin_action(const Uuid&, const std::string&) {
        return std::unexpected("plugin actions can't be run yet");
    }
};

class EngineShooter {
  public:
    virtual ~EngineShooter() = default;
    // The files saved, in order.
    virtual std::expected<std::vector<std::string>, std::string> shoot(
        const Shot& of, const std::optional<std::string>& folder, const ShotSave& save) = 0;
};

// Freezes what a shot shows into a still; with a save path the still is also written there as a
// PNG file.
class EngineFreezer {
  public:
    virtual ~EngineFreezer() = default;
    // The still's path: the saved file, or the key that names the still kept in memory.
    virtual std::expected<std::string, std::string> freeze(
        const Shot& of, const std::optional<std::string>& save_path) = 0;
};

class EngineReplaySaver {
  public:
    virtual ~EngineReplaySaver() = default;
    // The saved clip's path.
    virtual std::expected<std::string, std::string> save(const std::optional<std::string>& folder,
                                                         const ShotName& name) = 0;
};

// The latest audio readings: the louder channel of each source in dB.
struct SampledLevels {
    std::optional<std::map<Uuid, float>> audio;  // none before the first reading with audio
};

struct EngineState : std::enable_shared_from_this<EngineState> {
    EngineState(ModelClient model, std::unique_ptr<EngineClock> clock);
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    const ModelClient model;
    const std::unique_ptr<EngineClock> clock;
    std::atomic<bool> stopping{false};
    std::atomic<bool> fire_log{true};
    std::atomic<uint64_t> dropped_trigger_events{0};

    NamedLock<std::deque<RunRecord>> log{"log"};
    NamedLock<uint64_t> run_counter{"run id"};
    NamedLock<std::map<Uuid, std::vector<ActiveRun>>> active{"active"};
    NamedLock<std::map<Uuid, std::shared_ptr<PutBackRecord>>> put_backs{"put back"};
    NamedLock<std::map<uint64_t, FireContext>> scene_origins{"scene origins"};
    NamedLock<std::map<Uuid, std::deque<uint64_t>>> rate{"rate"};
    NamedLock<SwitchRecord> switch_record{"switch"};
    NamedLock<std::map<Uuid, RuleCostEntry>> costs{"cost"};
    NamedLock<std::map<Uuid, uint64_t>> typing{"typing"};
    NamedLock<LogicValues> session_variables{"session variables"};
    NamedLock<SampledLevels> sampled{"sampled state"};
    NamedLock<std::shared_ptr<EngineHost>> host{"host"};
    NamedLock<std::shared_ptr<EngineShooter>> shooter{"shooter"};
    NamedLock<std::shared_ptr<EngineFreezer>> freezer{"freezer"};
    NamedLock<std::shared_ptr<EngineReplaySaver>> replay_saver{"replay saver"};
    NamedLock<std::map<Uuid, PictureTrack>> pictures{"pictures"};

    // Every thread the engine starts; stopping joins them with a bound.
    EngineThreads threads;
};

// The published model state the engine reads (lock-free).
std::shared_ptr<const ModelState> engine_snapshot(const EngineState& engine);

// Sets every active run's cancel flag of the rule ("active"); a rule without runs is left alone.
void cancel_rule_runs(EngineState& engine, const Uuid& rule);

// Whether the run should stop at its next check: its cancel flag or the engine's stop.
bool run_should_stop(const EngineState& engine, const std::atomic<bool>& cancel);

// Attaching replaces the shared service and releases the previous one; none detaches.
void attach_host(EngineState& engine, std::shared_ptr<EngineHost> host);
void attach_shooter(EngineState& engine, std::shared_ptr<EngineShooter> shooter);
void attach_freezer(EngineState& engine, std::shared_ptr<EngineFreezer> freezer);
void attach_replay_saver(EngineState& engine, std::shared_ptr<EngineReplaySaver> saver);
void set_sampled_levels(EngineState& engine, std::map<Uuid, float> levels);

// One evaluation of a rule by a detector: a sample and its wall time in the rule's costs.
void add_rule_cost(EngineState& engine, const Uuid& rule, const std::string& name, double ms);
// Moves the costs out (the map is left empty), largest total first, stably.
std::vector<RuleCost> take_rule_costs(EngineState& engine);

// Inserts a run record, or replaces the record of the same run number where it stands; the
// history keeps the newest 200.
void record_run(EngineState& engine, const RunRecord& record);
std::vector<RunRecord> copy_run_log(EngineState& engine);

}  // namespace tandra

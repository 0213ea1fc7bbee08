#include "audio/control/core_audio.h"

#include <algorithm>
#include <chrono>
#include <expected>
#include <set>
#include <utility>

#include "audio/control/audio_microphone_permission.h"
#include "audio/control/audio_source_watch.h"
#include "audio/devices/device_reference.h"
#include "audio/devices/pipewire_host.h"
#include "audio/planning/audio_capture_resolution.h"
#include "audio/planning/audio_cycle_inputs.h"
#include "audio/planning/audio_device_reconcile.h"
#include "audio/planning/audio_headphones_rule.h"
#include "audio/planning/audio_input_plans.h"
#include "audio/planning/audio_side_lists.h"
#include "base/clock.h"
#include "base/saturate.h"
#include "capture/problem_report/capture_problem_report.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "model/audio/audio_channels.h"
#include "model/state/model_queries.h"
#include "render/frame/motion_snapshot/motion_snapshot.h"
#include "services/audio_bridge_loop.h"
#include "visualizers/plans/visualizer_plans.h"

namespace tandra {

namespace {

struct AudioCycleState {
    explicit AudioCycleState(std::shared_ptr<audio::DeviceHost> host) : devices(std::move(host)) {}
    DeviceResolutionCache devices;
    std::optional<uint64_t> host_changes;
    std::optional<std::string> default_input;
    std::optional<std::string> default_output;
    std::vector<audio::InputPlan> plans;  // as last handed to the engine
    std::array<bool, monitor_bus_count> in_use{};
    CaptureProblemReport problems;
    OnAirTracking on_air;
    int64_t transition_watch_until_ms = 0;   // a program change's transition may start till then
    std::set<std::string> kept_levels;       // as last handed to the application captures
    AudioSourceWatch sources;                // what the cycle reads of the sources, kept up to date
    PluginFeedWatch feeds;                   // the plug-in feeds and listened sources last seen
    std::vector<AvatarSoundSource> avatars;  // as last handed to the avatars
    bool reconciled = false;                 // the device reconcile pass ran once
    SplitRegistry splits;
    std::chrono::steady_clock::time_point next_tick =
        std::chrono::steady_clock::now() + audio_tick_interval;
};

// The splitting filters' pass: instances made and dropped with the collection's ports, a new
// split list handed to the engine, and the splits' status lines.
void run_split_pass(CoreAudio& audio, SplitRegistry& registry, const ModelState& state,
                    const std::vector<SplitPort>& ports) {
    if (ports.empty() && registry.instances.empty()) {
        return;
    }
    std::shared_ptr<SplitPluginHost> host;
    {
        std::lock_guard guard(audio.split_host_lock);
        host = audio.split_host;
    }
    if (!host) {
        return;
    }
    const SplitLineSink write = [](const std::string& line) { write_diagnostic_line(line); };
    if (std::optional<std::vector<audio::SplitEntry>> splits =
            sync_split_instances(registry, *host, ports, write)) {
        audio.engine->set_splits(std::move(*splits));
    }
    log_split_status(registry, state, ports, audio.engine->audio_levels_snapshot(),
                     audio.engine->split_stats_snapshot(), write);
}

}  // namespace

void set_split_plugin_host(CoreAudio& audio, std::shared_ptr<SplitPluginHost> host) {
    std::lock_guard guard(audio.split_host_lock);
    audio.split_host = std::move(host);
}

std::shared_ptr<CoreAudio> start_core_audio(audio::ThreadStarter start_thread) {
    auto audio = std::make_shared<CoreAudio>();
    // Bus 1 plays on the system's default output until the user picks another.
    audio->monitor[0].device = std::string();

    audio::EngineOptions options;
    options.start_thread = std::move(start_thread);
    if (auto host = audio::make_pipewire_host()) {
        audio->host = *host;
        options.host = std::move(*host);
    } else {
        // Not printed: a studio without a sound server still runs; the status reports why.
        audio->host_error = host.error().message;
    }
    auto engine = audio::start_audio_engine(std::move(options));
    if (!engine) {
        write_diagnostic_line("audio: the audio engine did not start: " + engine.error().message);
        return audio;
    }
    audio->engine = std::move(*engine);
    return audio;
}

std::optional<std::chrono::milliseconds> time_to_timed_change(const CoreAudio& audio) {
    const int64_t at = audio.next_timed_change_ms.load();
    if (at == std::numeric_limits<int64_t>::max()) {
        return std::nullopt;
    }
    // Before 1970 the clock reads 0, so the difference cannot overflow.
    const int64_t now_ms = std::max<int64_t>(system_clock().unix_ms(), 0);
    return std::chrono::milliseconds(at - std::min(now_ms, at));
}

std::vector<AvatarSoundSource> avatar_audio_sources(CoreAudio& audio) {
    std::lock_guard guard(audio.avatars_lock);
    return audio.avatar_sources;
}

std::array<bool, monitor_bus_count> monitor_buses_in_use(
    const std::vector<audio::InputPlan>& plans) {
    std::array<bool, monitor_bus_count> in_use{};
    for (const audio::InputPlan& plan : plans) {
        if (plan.bus_sends_set) {
            for (uint32_t bus = 0; bus < monitor_bus_count; ++bus) {
                in_use[bus] = in_use[bus] || plan.bus_sends[bus] > 0.0f;
            }
        } else if (plan.monitor != audio::MonitorMode::Off) {
            in_use[0] = true;  // a source monitored without sends is heard on bus 1
        }
    }
    return in_use;
}

void apply_monitor_bus(CoreAudio& audio, uint32_t bus) {
    if (!audio.engine || bus >= monitor_bus_count) {
        return;
    }
    std::lock_guard guard(audio.monitor_lock);
    const MonitorBusSetting& setting = audio.monitor[bus];
    const bool open = setting.in_use || setting.cues_on;
    audio.engine->set_monitor_device(bus, open ? setting.device : std::nullopt);
    audio.engine->set_monitor_volume(bus, setting.volume);
}

namespace {

// Reads the system's defaults; a default that vanished changes nothing. Unless this is the first
// look, a change is printed and told to the engine.
void follow_default_devices(CoreAudio& audio, AudioCycleState& applied, bool first) {
    const std::optional<std::string> output = audio::default_output_device_id(*audio.host);
    const std::optional<std::string> input = audio::default_input_device_id(*audio.host);
    const bool output_moved = output && (output != applied.default_output ||
                                         applied.devices.followed_other_default_output(*output));
    const bool input_moved = input && input != applied.default_input;
    if (output_moved) {
        applied.devices.forget_default_references();
        applied.default_output = output;
    }
    if (input_moved) {
        applied.default_input = input;
    }
    if (first || !(input_moved || output_moved)) {
        return;
    }
    if (output_moved) {
        write_diagnostic_line("audio: the default output is now " + *output +
                              "; desktop audio and the headphones follow it");
    }
    if (input_moved) {
        write_diagnostic_line("audio: the default input is now " + *input);
    }
    audio.engine->notify_default_devices_changed(input_moved, output_moved);
}

// Lists only the kinds some source needs; a listing that fails counts as no devices. True when
// an edit was applied, so the collection moved on.
bool reconcile_device_pass(const ModelState& state, audio::DeviceHost* host,
                           const DeviceEdits& edits) {
    const DeviceKindsNeeded needed = device_kinds_needed(state);
    ListedDevices listed;
    if (needed.video && edits.present) {
        if (Result<std::vector<DeviceIdentity>> video = edits.present->capture_devices()) {
            listed.devices = std::move(*video);
        }
    }
    if (needed.audio && host != nullptr) {
        add_audio_endpoints(listed, host->list_devices());
    }
    ReconcileRun run = reconcile_devices(state, listed);
    for (const std::string& line : run.lines) {
        write_diagnostic_line(line);
    }
    if (std::optional<Transaction> edit = device_identities_transaction(std::move(run.commands))) {
        edits.apply(std::move(*edit));
        return true;
    }
    return false;
}

// The avatars and the application captures hear of a change only; the VOD mix's members are
// handed over every cycle.
void hand_side_lists(CoreAudio& audio, AudioCycleState& applied,
                     const std::vector<audio::InputPlan>& plans, const ModelState& state) {
    std::vector<AvatarSoundSource> avatars = avatar_sound_sources(plans, state);
    if (avatars != applied.avatars) {
        applied.avatars = avatars;
        std::function<void()> changed;
        {
            std::lock_guard guard(audio.avatars_lock);
            audio.avatar_sources = std::move(avatars);
            changed = audio.avatar_sources_changed;
        }
        // Outside the lock: the listener reads the list again.
        if (changed) {
            changed();
        }
    }
    audio.engine->set_vod_sources(
        vod_source_ids(state, audible_sources(state, applied.sources.split_rows())));
    const std::set<std::string>& kept = applied.sources.kept_levels();
    if (kept != applied.kept_levels) {
        audio.engine->set_kept_application_levels(
            std::vector<std::string>(kept.begin(), kept.end()));
        applied.kept_levels = kept;
    }
}

void apply_headphones_rule(CoreAudio& audio, const std::optional<std::string>& default_output,
                           const std::vector<audio::InputPlan>& plans, const ModelState& state) {
    std::optional<std::string> headphones;
    {
        std::lock_guard guard(audio.monitor_lock);
        headphones = audio.monitor[0].device;
    }
    const bool risk = cues_on_stream_risk(headphones, default_output, plans, state);
    if (risk && !audio.cues_on_stream_risk.exchange(risk)) {
        write_diagnostic_line(
            "audio: desktop audio captures the headphones' output; chat sounds stay quiet so "
            "they aren't heard on stream");
    } else if (!risk) {
        audio.cues_on_stream_risk.store(false);
    }
}

}  // namespace

std::function<void()> audio_cycle(std::shared_ptr<CoreAudio> audio,
                                  std::shared_ptr<const SnapshotCell> snapshots,
                                  DeviceEdits edits) {
    auto applied = std::make_shared<AudioCycleState>(audio->host);
    return [audio = std::move(audio), snapshots = std::move(snapshots), edits = std::move(edits),
            applied] {
        std::shared_ptr<const ModelState> state = snapshots->load();
        if (!audio->engine || !state) {
            return;
        }
        if (audio->host && applied->host_changes != audio->host->changes()) {
            // The first look only learns the defaults; later ones tell the engine what moved.
            const bool first = !applied->host_changes;
            applied->host_changes = audio->host->changes();
            follow_default_devices(*audio, *applied, first);
        }
        const auto now = std::chrono::steady_clock::now();
        const bool tick = now >= applied->next_tick;
        if (edits.apply && (tick || !applied->reconciled)) {
            applied->reconciled = true;
            // The inputs are planned from what the pass made of the collection.
            if (reconcile_device_pass(*state, audio->host.get(), edits)) {
                if (std::shared_ptr<const ModelState> edited = snapshots->load()) {
                    state = std::move(edited);
                }
            }
        }
        if (tick) {
            // Whatever did not reach the engine is handed over again.
            applied->next_tick = now + audio_tick_interval;
            applied->plans.clear();
            if (audio->host) {
                follow_default_devices(*audio, *applied, false);
            }
        }
        applied->devices.set_microphones_allowed(microphone_permission());
        const int64_t now_ms = std::max<int64_t>(system_clock().unix_ms(), 0);
        const auto pairs_before = applied->on_air.program_pairs;
        OnAirCycle on_air = track_on_air(applied->on_air, *state, now_ms);
        // The renderer runs the transitions; their sound follows them cycle by cycle.
        on_air.transition_levels =
            main_transition_levels(*state, render::latest_motion_snapshot().transitions, now_ms,
                                   static_cast<uint32_t>(audio_transition_step.count()));
        if (pairs_before && pairs_before != applied->on_air.program_pairs) {
            // The renderer may start the program's transition after this cycle saw the change.
            applied->transition_watch_until_ms = saturating_add(now_ms, on_air.main_fade_ms);
        }
        const bool follow_transition =
            !on_air.transition_levels.empty() || now_ms < applied->transition_watch_until_ms;
        audio->next_timed_change_ms.store(
            follow_transition
                ? saturating_add(now_ms, audio_transition_step.count())
                : next_item_change(*state, now_ms).value_or(std::numeric_limits<int64_t>::max()));
        applied->sources.update(*state);
        std::vector<audio::InputPlan> plans = plan_source_inputs(
            *state, applied->sources.inputs(), applied->on_air, on_air,
            [&](const Source& source) {
                return applied->devices.resolve_source_sound(source, now);
            },
            audio->headphones_on_air.load());
        if (std::optional<audio::InputPlan> transitions = transitions_input(*state)) {
            plans.push_back(std::move(*transitions));
        }
        const std::vector<PluginFeed> feeds = plugin_audio_feeds();
        append_plugin_feeds(plans, feeds, *state, applied->devices, now);
        for (const std::string& line : applied->problems.lines_for(plans)) {
            write_diagnostic_line(line);
        }
        hand_side_lists(*audio, *applied, plans, *state);
        apply_headphones_rule(*audio, applied->default_output, plans, *state);
        const std::array<bool, monitor_bus_count> in_use = monitor_buses_in_use(plans);
        if (in_use != applied->in_use) {
            {
                std::lock_guard guard(audio->monitor_lock);
                for (uint32_t bus = 0; bus < monitor_bus_count; ++bus) {
                    audio->monitor[bus].in_use = in_use[bus];
                }
            }
            for (uint32_t bus = 0; bus < monitor_bus_count; ++bus) {
                if (in_use[bus] != applied->in_use[bus]) {
                    apply_monitor_bus(*audio, bus);
                }
            }
            applied->in_use = in_use;
        }
        if (applied->plans != plans) {
            applied->plans = plans;
            audio->engine->set_audio_inputs(std::move(plans));
        }
        // The feeds' entries are made anew only when the feeds or the listened sources changed.
        if (applied->feeds.changed(
                plugin_feed_keys(feeds),
                listened_audio_source_ids(*state, applied->sources.sound_layers()))) {
            audio->analysers.set_feeds(*audio->engine, analyser_entries(plugin_feed_inputs(feeds)));
        }
        run_split_pass(*audio, applied->splits, *state, applied->sources.split_ports());
    };
}

}  // namespace tandra

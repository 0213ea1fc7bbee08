#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "audio/application/native/install.h"
#include "audio/control/core_audio.h"
#include "avatar/service/avatar_service.h"
#include "live/core_outputs.h"
#include "live/end_calls.h"
#include "live/raid_scoring.h"
#include "audio/control/program_meters.h"
#include "audio/control/program_sound.h"
#include "automation/firelog/fire_log.h"
#include "automation/engine/engine_state.h"
#include "automation/engine/runs/rule_firing.h"
#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_watchers.h"
#include "automation/triggers/engine_link/studio/output_events.h"
#include "automation/triggers/engine_link/studio/picture_hub.h"
#include "automation/triggers/engine_link/studio/studio_host.h"
#include "automation/triggers/engine_link/studio/studio_sampler.h"
#include "automation/triggers/engine_link/trigger_feeds.h"
#include "clock/sources/detector_feeds.h"
#include "ffi/automation/automation_engines.h"
#include "import-obs/disk/obs_collection_file.h"
#include "ffi/plugin/plugin_glue.h"
#include "ffi/plugin/plugin_operation.h"
#include "live/recording_control.h"
#include "live/running_destinations.h"
#include "automation/variables/session_variables.h"
#include "base/broken_pipe.h"
#include "base/error.h"
#include "base/thread.h"
#include "capture/desktop_windows/desktop_windows.h"
#include "capture/device_identities/device_identities.h"
#include "capture/device_identities/present_devices.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "chat/raid_control/raid_providers.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/core_handle.h"
#include "input/hotkeys/hotkey_threads.h"
#include "output/encoder_memory/encoder_memory.h"
#include "output/encoder_memory/encoder_memory_file.h"
#include "output/encoder_memory/failure_hook.h"
#include "output/encoder_memory/inventory_cards.h"
#include "output/encoder_memory/remembered_failure.h"
#include "ffi/notice_pump.h"
#include "ffi/open_cores.h"
#include "ffi/output/live_youtube_steps.h"
#include "ffi/tandra_core.h"
#include "model/collection/collection_file_error.h"
#include "model/collection/collection_storage.h"
#include "model/collection/data_folder.h"
#include "model/collection/loading/load_repairs.h"
#include "model/collection/loading/load_report.h"
#include "model/collection/model_handle.h"
#include "model/records/sources/fade.h"
#include "sysmon/gpu_procs_log.h"
#include "sysmon/memory_log.h"
#include "web/page_procs.h"
#include "model/records/transitions/transition.h"
#include "model/records/transitions/transition_kinds.h"
#include "model/state/first_scene_name.h"
#include "model/state/model_state.h"
#include "output/encoder_memory/encoder_memory.h"
#include "output/encoder_memory/encoder_memory_file.h"
#include "output/encoder_memory/inventory_cards.h"
#include "services/account/account_keeper.h"
#include "services/core_services.h"
#include "services/follower/follower_thread.h"
#include "services/media_presence/media_presence.h"
#include "services/start/streaming_service_start.h"
#include "visualizers/worker/visualizer_feed.h"
#include "visualizers/worker/visualizer_sound_taps.h"
#include "workers/output_triggers.h"

namespace tandra {
namespace {

// The session variables and the stream information come back as the last session left them:
// read once per process, from the data folder, where each change is kept. A variables file that
// can't be read is said and kept; unreadable stream information starts from defaults.
void automation_folders_once() {
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const std::filesystem::path folder = data_dir();
        set_stream_info_folder(folder);
        if (auto result = load_variables(folder); !result) {
            write_diagnostic_line("session variables: " + result.error());
        }
    });
}

// The avatars' lip-sync hears this core's sources through its audio engine until the core
// closes; the avatar settings are read from the data folder once per process.
void lend_sound_to_avatars(const void* core, const std::shared_ptr<CoreAudio>& audio) {
    avatar::set_avatar_folder(data_dir());
    if (!audio || !audio->engine) {
        return;
    }
    {
        std::lock_guard guard(audio->avatars_lock);
        audio->avatar_sources_changed = [] { avatar::refresh_avatar_sources(); };
    }
    // Shares the core's audio, so the engine stays while the lip-sync holds its taps.
    std::shared_ptr<audio::AudioEngine> engine(audio, audio->engine.get());
    avatar::attach_avatar_audio(
        core, {avatar::engine_voice_taps(std::move(engine)), [held = std::weak_ptr(audio)] {
                   avatar::AudioSources sources;
                   if (std::shared_ptr<CoreAudio> now = held.lock()) {
                       for (AvatarSoundSource& source : avatar_audio_sources(*now)) {
                           sources.emplace_back(std::move(source.id), std::move(source.name));
                       }
                   }
                   return sources;
               }});
}

// The automations of the open collection: the feeds their triggers read, the fire log their
// detectors write (in the data folder's "automation-log"), the program clock's and the
// destinations' ways in, the audio engine's levels and the recording's state, then the engine.
void start_automations(TandraCore& core) {
    core.trigger_feeds = std::make_shared<TriggerFeeds>();
    core.fire_log = std::make_shared<firelog::FireLog>();
    core.fire_log->set_folder(data_dir() / "automation-log");
    core.picture_hub = automation_picture_hub(core.trigger_feeds);
    core.output_events = trigger_output_events(core.trigger_feeds);
    StudioReadings readings;
    readings.snapshot = [client = model_client(*core.model)] { return client_snapshot(client); };
    readings.levels = [audio = std::weak_ptr(core.audio)] {
        const std::shared_ptr<CoreAudio> held = audio.lock();
        return held && held->engine ? held->engine->audio_levels_snapshot()
                                    : std::vector<audio::SourceLevels>{};
    };
    readings.recording = [outputs = std::weak_ptr(core.outputs)]() -> std::optional<bool> {
        const std::shared_ptr<live::CoreOutputs> held = outputs.lock();
        if (!held) {
            return std::nullopt;
        }
        const std::shared_ptr<clock::ClockShared> clock = held->recording_clock.strict()->lock();
        return clock && live::recording_running(*clock);
    };
    readings.destinations = [outputs = std::weak_ptr(core.outputs)] {
        const std::shared_ptr<live::CoreOutputs> held = outputs.lock();
        return held && held->live ? live::live_destination_statuses(*held->live)
                                  : std::vector<json::Value>{};
    };
    core.trigger_feeds->attach_sampler(studio_sampler(std::move(readings)));
    core.studio_host = std::make_shared<StudioHost>(
        std::weak_ptr(core.outputs),
        [client = model_client(*core.model)] { return client_snapshot(client); },
        // The plug-in manager is the process's: its handler is found at each call.
        [](const json::Value& request) { return plugin_operation(request); });
    core.trigger_feeds->attach_media_host(core.studio_host);
    core.outputs->on_recording = [feeds = std::weak_ptr(core.trigger_feeds)](bool started) {
        if (const std::shared_ptr<TriggerFeeds> held = feeds.lock()) {
            send_recording_event(*held, started);
        }
    };
    (void)start_core_automation(core);
}

struct InitialState {
    ModelState state;
    std::string report;
    bool from_file = false;
};

ModelState fresh_collection() {
    ModelState state = new_collection(1920, 1080, 60, first_scene_name);
    state.transition = Transition{transition_kinds::Fade{}, 300, std::nullopt, std::nullopt, false};
    return state;
}

Result<InitialState> initial_state(const std::optional<std::filesystem::path>& folder) {
    if (!folder) {
        return InitialState{fresh_collection(), std::string(new_collection_report), false};
    }
    auto loaded = load_collection(*folder);
    if (!loaded) {
        if (std::holds_alternative<collection_file_errors::NotFound>(loaded.error())) {
            return InitialState{fresh_collection(), std::string(new_collection_report), false};
        }
        return fail(collection_file_error_text(loaded.error()));
    }
    if (std::optional<std::string> line = recovery_line(*loaded)) {
        write_escaped_diagnostic_line(*line);
    }
    std::string report = load_report_json(*loaded);
    return InitialState{std::move(loaded->state), std::move(report), true};
}

void apply_repair(ModelHandle& model, std::optional<LoadRepair> repair) {
    if (!repair) {
        return;
    }
    for (const std::string& line : repair->lines) {
        write_diagnostic_line(line);
    }
    // A refused repair leaves the collection as it was; nothing to report.
    (void)apply_and_wait(model, std::move(repair->transaction));
}

// Where OBS keeps its scene collections on this system.
std::optional<std::filesystem::path> this_systems_obs_scenes() {
    return obs_scenes_folder(std::getenv("APPDATA"), std::getenv("XDG_CONFIG_HOME"),
                             std::getenv("HOME"));
}

// The folder's last component, also when the text ends with a separator.
std::optional<std::string> collection_name(const std::filesystem::path& folder) {
    std::filesystem::path name = folder.filename();
    if (name.empty()) {
        name = folder.parent_path().filename();
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return path_text(name);
}

// Each repair sees the collection as the one before left it.
void apply_repairs(ModelHandle& model, const std::filesystem::path& folder) {
    apply_repair(model, frame_rate_repair(*model_snapshot(model)));
    apply_repair(model, capture_size_repair(*model_snapshot(model)));
    apply_repair(model, web_page_sound_repair(*model_snapshot(model)));
    apply_repair(model, audio_settings_repair(*model_snapshot(model)));
    std::optional<std::string> name = collection_name(folder);
    std::optional<std::filesystem::path> obs_scenes = this_systems_obs_scenes();
    if (name && obs_scenes) {
        apply_repair(model, capture_layout_repair(*model_snapshot(model), *name, *obs_scenes));
    }
}

// A thread that cannot be started leaves its place empty; the core opens all the same.
template <typename Start>
std::optional<NamedThread> try_start(Start start) {
    try {
        return start();
    } catch (const std::system_error& e) {
        write_diagnostic_line(std::string("[tandra] couldn't start a thread: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

Result<std::unique_ptr<TandraCore>> open_core(const char* folder_text) {
    ignore_broken_pipe_signal();
    // A folder is a path of bytes: one whose name is not UTF-8 is still that folder, never a
    // collection in memory whose edits would be lost on closing.
    std::optional<std::filesystem::path> folder;
    if (folder_text != nullptr) {
        folder.emplace(std::string(folder_text));
    }
    InitialState initial = TRY(initial_state(folder));

    auto core = std::make_unique<TandraCore>();
    core->outputs = std::make_shared<live::CoreOutputs>();
    // The C interface's edits reach the device layer through the model: it reads this core's
    // present devices at each edit, and a device the session learned brings the audio bridge
    // another cycle.
    TandraCore* opened = core.get();
    core->model = spawn_model(
        std::move(initial.state), folder, {},
        edit_devices([opened] { return opened->devices; },
                     [opened] { wake_audio_bridge(opened->audio_bridge); }));
    if (initial.from_file) {
        apply_repairs(*core->model, *folder);
    }
    ModelClient client = model_client(*core->model);

    core->callback_slot = std::make_shared<CallbackSlot>();
    core->notice_pump = try_start(
        [&] { return start_notice_pump(subscribe_events(*core->model), core->callback_slot); });
    core->media_probe = try_start(
        [&] { return start_media_presence_probe(subscribe_events(*core->model), client); });

    set_stream_info_collection(initial.from_file && folder ? collection_name(*folder)
                                                           : std::nullopt);

    automation_folders_once();

    // The follower that keeps the stream information in step with the signed-in account's,
    // through the service client the account puts in the holder when the front end opens it
    // (core_account_open); this core's workers run the account's keeper while the core is open.
    core->follower = std::make_unique<ServiceFollowerThread>(service_holder(), FollowerRoads{});
    live::set_service_end_call(held_service_end_call(service_holder()));
    core->account_keeper = std::make_unique<AccountKeeperSeat>(core->workers);

    // The cards come from the kernel's list, which starts no driver thread as the GPU library's
    // listing would.
    encoder_memory_apply_once(
        encoder_memory_path(data_dir()), [] { return system_inventory_cards(); },
        encoder_skip_list(),
        [](std::string_view line) {
            if (line.ends_with('\n')) {
                line.remove_suffix(1);
            }
            write_diagnostic_line(line);
        });
    // A hardware encoder that gave back no video is remembered against its card and driver, and
    // Automatic's choice is made again without it.
    set_encoder_failure_hook(
        [memory = encoder_memory_path(data_dir())](const EncoderFailure& failure) {
            const LogLine log = [](std::string_view line) {
                if (line.ends_with('\n')) {
                    line.remove_suffix(1);
                }
                write_diagnostic_line(line);
            };
            const auto cards = [] { return system_inventory_cards(); };
            record_encoder_failure(
                failure, memory_failure_services(memory, cards, encoder_skip_list(), log));
        });

    core->devices = system_present_devices();
    // A Steam game chosen by its window class is heard through the processes of its windows.
    install_desktop_window_list();
    // The engine reads the application capture system when it starts. Without PipeWire the
    // application sources wait, as the status of each says.
    auto application_capture = audio::hold_pipewire_application_capture();
    core->audio = start_core_audio();
    // Plug-in sources, splitting filters and the plug-in requests go to the process's manager.
    start_plugin_glue(*core->audio);
    core->meter_reader = install_program_meters(core->audio);
    core->sound_receiver = install_program_sound(core->audio);
    if (application_capture) {
        core->audio->application_capture = std::move(*application_capture);
    }
    // The device reconcile pass edits on the model thread and waits for the answer.
    DeviceEdits edits{[client](Transaction edit) { apply_and_wait(client, std::move(edit)); },
                      core->devices};
    AudioBridgeStart bridge =
        start_audio_bridge(subscribe_events(*core->model),
                           audio_cycle(core->audio, client.snapshots, std::move(edits)),
                           [audio = core->audio] { return time_to_timed_change(*audio); });
    core->audio_bridge = std::move(bridge.link);
    plugin_audio_sink_set(core->audio_bridge.state);
    core->service_threads.push_back(std::move(bridge.thread));

    start_automations(*core);
    // Each stream of a destination tells the engine its states, on a worker of this core's.
    // Going live sets up and ends the YouTube broadcasts, and the platforms' stream information is
    // polled while live.
    core->outputs->live->youtube = live_youtube_steps();
    live::watch_live_flag(set_stream_info_live);
    core->outputs->live->on_stream = [workers = std::weak_ptr(core->workers),
                                      engine = std::weak_ptr(core->output_events)](
                                         const std::string& name, output::SinkSubscription feed) {
        if (std::shared_ptr<BackgroundWorkers> held = workers.lock()) {
            // A refused start is said by the workers; the stream goes on without its events.
            (void)held->start("tandra-output-triggers",
                              [name, feed = std::move(feed), engine](std::stop_token stop) mutable {
                                  run_output_triggers(std::move(stop), name, std::move(feed),
                                                      engine);
                              });
        }
    };

    avatars_bind_core(core->audio_bridge.state);
    lend_sound_to_avatars(core.get(), core->audio);
    // The chat's connections and workers are this core's (shared with another core open now).
    attach_chat_control(core.get());
    // The same person on another platform is told by the avatars' pictures too, through the
    // chat's picture cache.
    chat::set_raid_candidate_scorer([](ChatPlatform origin, const RaidTarget& target,
                                       ChatPlatform platform, const RaidTarget& candidate) {
        return live::score_raid_candidate(origin, target, platform, candidate);
    });
    // A press runs its bound rules through this core's engine, the one running at the press; a
    // rule gone since is no news. The hotkeys end before the core is freed.
    core->hotkeys = start_hotkeys(client.snapshots, subscribe_events(*core->model),
                                  [held = core.get()](const Uuid& rule) {
                                      if (std::shared_ptr<EngineState> engine =
                                              core_automation(held)) {
                                          (void)run_rule_now(*engine, rule);
                                      }
                                  });
    // The collection opens without them, and core_hotkeys_status says why. A desktop that has no
    // global keys is the usual case there and no news; a refused thread or an X server that does
    // not answer is said in the log too.
    if (!core->hotkeys && !hotkeys_unavailable_here(core->hotkeys.error())) {
        write_diagnostic_line("hotkeys: " + core->hotkeys.error());
    }
    // Ends with the model, and the visualizer worker with it; the engine writes the listened
    // sounds into its taps (the services are joined before the engine stops).
    auto visualizers = std::make_shared<VisualizerFeed>();
    visualizers->set_sound_tap_sink([audio = core->audio](auto sources, auto mix) {
        if (audio && audio->engine) {
            audio->analysers.set_listened(*audio->engine,
                                          visualizer_source_analysers(std::move(sources)));
            audio->engine->set_mix_taps(visualizer_mix_taps(std::move(mix)));
        }
    });
    core->service_threads.push_back(start_visualizer_feed(std::move(visualizers), client.snapshots,
                                                          subscribe_events(*core->model)));

    core->load_report = std::move(initial.report);
    core->folder = folder ? path_text(*folder) : std::string();
    // Closed at the latest when the process exits.
    note_core_open(core.get());
    // Once a minute a line of what the studio's processes hold; the last close stops it.
    (void)sysmon::start_studio_memory_log();
    // Once a minute a line of which processes used the graphics cards, browser pages' helpers
    // named after their pages; once per process.
    (void)sysmon::start_procs_log([] {
        std::vector<sysmon::ProcessLabel> labelled;
        for (web::ProcRow& row : web::list_web_procs()) {
            labelled.push_back({row.pid, std::move(row.label)});
        }
        return labelled;
    });
    return core;
}

}  // namespace tandra

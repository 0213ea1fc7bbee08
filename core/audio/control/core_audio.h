#pragma once
// The open core's audio: the engine over the system's sound server, the user's monitor buses, and
// the cycle that keeps the engine's inputs in step with the collection.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/devices/device_host.h"
#include "audio/engine/input_plan.h"
#include "audio/planning/audio_side_lists.h"
#include "audio/splits/split_instances.h"
#include "capture/device_identities/present_devices.h"
#include "model/collection/model_notices.h"
#include "model/edit/transactions/edit_transaction.h"
#include "plugin/feeds/plugin_feed_inputs.h"

namespace tandra {

inline constexpr uint32_t monitor_bus_count = 4;

struct MonitorBusSetting {
    std::optional<std::string> device;  // none: off; empty: the system's default output
    float volume = 1.0f;
    bool in_use = false;  // some input sends sound to this bus
    bool cues_on = false;
};

struct CoreAudio {
    // Keeps the system that captures applications' sound in place; released after the engine
    // has stopped the captures that use it.
    std::shared_ptr<void> application_capture;
    // Released first: the engine stops its mixer, then its device and application threads.
    std::unique_ptr<audio::AudioEngine> engine;
    std::shared_ptr<audio::DeviceHost> host;  // none without a sound server
    std::mutex monitor_lock;  // "monitor"; taken before the engine's own "monitor" lock
    std::array<MonitorBusSetting, monitor_bus_count> monitor;
    std::optional<std::string> host_error;  // why the sound server is not in use
    // "Headphones play only what's on air", read once per cycle.
    std::atomic<bool> headphones_on_air{false};
    // Desktop audio on the stream captures the headphones' output: chat sounds stay quiet.
    std::atomic<bool> cues_on_stream_risk{false};
    // Wall-clock ms since 1970 at which the heard sources next change by themselves (a timed
    // layer begins); the largest value when nothing is pending.
    std::atomic<int64_t> next_timed_change_ms{std::numeric_limits<int64_t>::max()};
    std::mutex avatars_lock;                        // "avatars"
    std::vector<AvatarSoundSource> avatar_sources;  // what the avatars can take sound from
    std::function<void()> avatar_sources_changed;   // called by the cycle after a change
    std::mutex split_host_lock;                     // "split host"
    // The plug-in manager's side of the splitting filters; none while no manager runs, and then
    // the collection's splitting filters are not run.
    std::shared_ptr<SplitPluginHost> split_host;
    // The engine's analysers: the plug-in feeds' entries, set by the cycle, then the listened
    // sources' taps, set by the visualizer feed.
    EngineAnalysers analysers;
};

void set_split_plugin_host(CoreAudio& audio, std::shared_ptr<SplitPluginHost> host);

// How long until the heard sources change by themselves (zero or less when due); none when
// nothing is timed.
std::optional<std::chrono::milliseconds> time_to_timed_change(const CoreAudio& audio);

// A copy of the sources the avatars can take sound from, as the last cycle left them.
std::vector<AvatarSoundSource> avatar_audio_sources(CoreAudio& audio);

// Starts the engine over PipeWire; without a sound server it runs on no devices (the status says
// why), and a refused thread leaves the core without an engine, which is printed.
std::shared_ptr<CoreAudio> start_core_audio(
    audio::ThreadStarter start_thread = audio::start_named_thread);

// Which monitor buses the inputs send sound to.
std::array<bool, monitor_bus_count> monitor_buses_in_use(
    const std::vector<audio::InputPlan>& plans);

// Bus `bus` (0-based) opens its device while it is in use or carries cues, else closes.
void apply_monitor_bus(CoreAudio& audio, uint32_t bus);

// One cycle of the audio control: follows the system's default devices, plans the published
// collection's inputs, applies the headphones rule and hands the inputs to the engine when they
// changed. The function keeps what it last handed over, and hands everything again at least every
// 3 seconds.
// Where the device reconcile pass sends its edit, and where it lists capture devices.
struct DeviceEdits {
    std::function<void(Transaction)> apply;  // applies on the model thread and waits; none: no pass
    std::shared_ptr<const PresentDevices> present;  // capture devices; none: no video listing
};

// With `edits.apply`, the first cycle and then one every 3 seconds also run the device reconcile
// pass and print its lines.
std::function<void()> audio_cycle(std::shared_ptr<CoreAudio> audio,
                                  std::shared_ptr<const SnapshotCell> snapshots,
                                  DeviceEdits edits = {});

}  // namespace tandra

#pragma once
// The audio engine's handle: one per open collection. It starts the device, application-audio
// and mixer threads, keeps the engine's inputs numbered by generation, and offers taps, monitor
// settings, cues and meter levels, each under its own named lock.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/devices/device_host.h"
#include "audio/devices/device_thread.h"
#include "audio/filters/filter_chain.h"
#include "audio/filters/filter_plan.h"
#include "audio/engine/input_plan.h"
#include "audio/engine/mixer.h"
#include "audio/engine/mixer_source.h"
#include "audio/engine/mixer_thread.h"
#include "base/channel.h"
#include "base/error.h"

namespace tandra::audio {

// Starts a named thread, or says why the system refused one.
using ThreadStarter =
    std::function<std::expected<std::jthread, Error>(std::string name, std::function<void()>)>;
std::expected<std::jthread, Error> start_named_thread(std::string name, std::function<void()> body);

struct EngineOptions {
    std::shared_ptr<DeviceHost> host;  // none: every device input waits
    FilterBuilder build_filters = build_filter_chain;
    ThreadStarter start_thread = start_named_thread;
    MixerScheduling mixer_scheduling;  // the system's own by default
};

struct VoiceTapEnds {
    RingReader reader;
    std::shared_ptr<VoiceTapStatus> status;
};

class ApplicationAudio;

// What a producer that hands its sound over ahead of its time (a pushed input with `ahead_ms`)
// says with each block: how many of the newest frames it has handed over are not due yet; that
// it rests (paused, or between files: nothing more comes due until its next block, and what waits
// ahead is not played); that what it handed over before this block is no longer wanted (sought).
struct PushedLead {
    uint64_t ahead_frames = 0;
    bool resting = false;
    bool cut = false;
};

class AudioEngine {
  public:
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
    // Stops the mixer after the period it is in, then lets the device and application threads
    // end.
    ~AudioEngine();

    // Replaces the engine's inputs: unchanged inputs keep their generation, changed or new ones
    // get the next; pushed inputs get their rings.
    void set_audio_inputs(std::vector<InputPlan> plans);
    // Writes whole frames into a pushed input's ring, with its producer's lead; what does not fit
    // is dropped.
    void push_input_samples(std::string_view id, std::span<const float> samples,
                            PushedLead lead = {});

    void set_monitor_volume(uint32_t bus, float volume);
    void set_monitor_device(uint32_t bus, std::optional<std::string> device);
    void notify_default_devices_changed(bool input, bool output);
    std::optional<std::string> monitor_device_error(uint32_t bus);
    // False when refused: fewer than 2 samples, or a gain that is not positive and finite.
    bool add_cue(std::shared_ptr<const std::vector<float>> samples, float gain);
    std::vector<SourceLevels> audio_levels_snapshot();

    Receiver<TapBlock> add_track_tap(uint32_t track, std::size_t capacity);
    Receiver<TapBlock> add_source_tap(std::vector<std::string> sources, std::size_t capacity);
    Receiver<TapBlock> add_vod_tap(std::size_t capacity);
    void set_vod_sources(std::vector<std::string> sources);
    // Application captures of these sources keep their level whatever the application's own
    // volume says.
    void set_kept_application_levels(std::vector<std::string> ids);
    Receiver<TapBlock> add_clean_tap(std::string source, std::size_t capacity);
    Receiver<TapBlock> add_filtered_tap(std::string source, std::size_t capacity);
    Receiver<TapBlock> add_filtered_on_air_tap(std::string source, std::size_t capacity);
    VoiceTapEnds add_voice_tap(std::string source);
    void set_analysers(std::vector<std::pair<std::string, std::shared_ptr<Analyser>>> analysers);
    void set_mix_taps(std::vector<std::shared_ptr<MixTap>> taps);
    // Makes the definitions pending for the mixer; a splitter made for a list the mixer never
    // took passes to the definition of the same source and kind that replaces it.
    void set_splits(std::vector<SplitEntry> splits);
    std::vector<SplitStat> split_stats_snapshot();

    // The generation each input has now, for tests and diagnostics.
    std::optional<uint64_t> input_generation_of(std::string_view id);
    // The capacity in samples of a pushed input's ring, while it has one.
    std::optional<uint64_t> pushed_ring_capacity(std::string_view id);
    const std::shared_ptr<AudioShared>& shared() const { return shared_; }
    const std::shared_ptr<RingRegistry>& rings() const { return rings_; }

  private:
    friend std::expected<std::unique_ptr<AudioEngine>, Error> start_audio_engine(EngineOptions);
    AudioEngine() = default;
    void drain_retired();

    struct PushedWriter {
        RingWriter writer;
        uint32_t rate = 0;
        uint16_t channels = 0;
        uint32_t ahead_ms = 0;
    };
    struct KnownInput {
        InputPlan plan;
        uint64_t generation = 0;
    };

    FilterBuilder build_filters_;
    Sender<MixerInputList> mixer_commands_;
    Sender<DeviceCommand> device_commands_;
    std::shared_ptr<RingRegistry> rings_;
    std::shared_ptr<MonitorErrors> monitor_errors_;
    std::shared_ptr<AudioShared> shared_;
    Receiver<Retired> retired_;

    std::mutex configuration_;  // "configuration"
    std::map<std::string, PushedWriter, std::less<>> ring_writers_;
    std::map<std::string, KnownInput, std::less<>> inputs_;
    uint64_t input_generation_ = 0;

    std::jthread device_thread_;
    std::unique_ptr<ApplicationAudio> application_audio_;
    std::jthread mixer_thread_;
};

// Makes the engine and starts its threads: "tandra-audio-devices", "tandra-application-audio"
// and "tandra-audio-mixer". A thread the system refuses is reported as the error.
std::expected<std::unique_ptr<AudioEngine>, Error> start_audio_engine(EngineOptions options = {});

}  // namespace tandra::audio

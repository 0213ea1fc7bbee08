#include "audio/engine/audio_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "audio/devices/null_host.h"
#include "base/uuid.h"
#include "model/devices/device_session.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

InputPlan device_plan(std::string id, std::string reference) {
    InputPlan plan;
    plan.id = std::move(id);
    plan.name = plan.id;
    plan.kind = input_kind::Device{std::move(reference)};
    plan.tracks = 1;
    plan.on_air = true;
    return plan;
}

InputPlan pushed(std::string id, uint32_t rate = 48000, uint16_t channels = 2,
                 uint32_t ahead_ms = 0) {
    InputPlan plan;
    plan.id = std::move(id);
    plan.name = plan.id;
    plan.kind = input_kind::Pushed{rate, channels, ahead_ms};
    plan.tracks = 1;
    plan.on_air = true;
    return plan;
}

AudioDevice null_device(std::string id, ReportedFormat format = {}) {
    AudioDevice device;
    device.id = std::move(id);
    device.name = device.id;
    device.is_input = true;
    device.format = format;
    device.identity.id = device.id;
    return device;
}

struct CountingBuilder {
    std::shared_ptr<std::atomic<int>> built = std::make_shared<std::atomic<int>>(0);
    FilterBuilder builder() const {
        return [built = built](const std::vector<FilterEntry>&, const std::vector<FilterEntry>&,
                               bool) {
            ++*built;
            return FilterChain{};
        };
    }
};

TEST(AudioEngine, InputsAreNumberedByGenerationAndKeepItWhileTheirKindStays) {
    CountingBuilder counting;
    EngineOptions options;
    options.build_filters = counting.builder();
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine) << engine.error().message;
    AudioEngine& audio = **engine;

    audio.set_audio_inputs({device_plan("a", "mic"), pushed("b"), device_plan("c", "line")});
    EXPECT_EQ(audio.input_generation_of("a"), 1u);
    EXPECT_EQ(audio.input_generation_of("b"), 2u);
    EXPECT_EQ(audio.input_generation_of("c"), 3u);
    EXPECT_EQ(counting.built->load(), 3);

    // The same list again: no new generations and no new chains.
    audio.set_audio_inputs({device_plan("a", "mic"), pushed("b"), device_plan("c", "line")});
    EXPECT_EQ(audio.input_generation_of("c"), 3u);
    EXPECT_EQ(counting.built->load(), 3);

    // New filters keep the generation and build one chain; a new device makes a new input.
    InputPlan filtered = device_plan("a", "mic");
    filtered.filters.push_back(FilterEntry{"gain", {6.0}, false, {}});
    audio.set_audio_inputs({filtered, pushed("b"), device_plan("c", "other")});
    EXPECT_EQ(audio.input_generation_of("a"), 1u);
    EXPECT_EQ(audio.input_generation_of("c"), 4u);
    EXPECT_EQ(counting.built->load(), 5);

    // An input left out is forgotten; listed again it is new.
    audio.set_audio_inputs({filtered});
    EXPECT_FALSE(audio.input_generation_of("b"));
    audio.set_audio_inputs({filtered, pushed("b")});
    EXPECT_EQ(audio.input_generation_of("b"), 5u);
}

TEST(AudioEngine, AttachmentsAreKeptOnlyForTheWantedGeneration) {
    auto engine = start_audio_engine();
    ASSERT_TRUE(engine);
    RingRegistry registry;
    std::lock_guard lock(registry.mutex);
    set_wanted_inputs(registry, {{"mic", 4}});
    RingEnds ends = make_sample_ring(16);
    std::shared_ptr<SampleRing> ring = ends.writer.ring();
    RingAttachment old;
    old.reader = std::move(ends.reader);
    EXPECT_FALSE(attach_input_ring(registry, "mic", 3, std::move(old)));
    EXPECT_FALSE(ring->reader_alive());  // released on arrival
    EXPECT_TRUE(attach_input_ring(registry, "mic", 4, RingAttachment{}));
    set_wanted_inputs(registry, {{"mic", 5}});
    EXPECT_TRUE(registry.attachments.empty());
}

TEST(AudioEngine, PushedSoundReachesTheCleanTapAndTheTracks) {
    auto engine = start_audio_engine();
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    Receiver<TapBlock> clean = audio.add_clean_tap("t", 100);
    Receiver<TapBlock> track = audio.add_track_tap(0, 100);
    audio.set_audio_inputs({pushed("t")});
    // The program pushes one period of sound for every period the mixer runs.
    const std::vector<float> dc(480 * 2, 0.5f);
    bool heard_clean = false;
    bool heard_track = false;
    for (int i = 0; i < 300 && !(heard_clean && heard_track); ++i) {
        audio.push_input_samples("t", dc);
        auto block = clean.recv_timeout(hang_limit);
        ASSERT_TRUE(block);
        heard_clean = heard_clean || (*block->samples)[500] == 0.5f;
        while (auto mixed = track.try_recv()) {
            heard_track = heard_track || (*mixed->samples)[500] == 0.5f;
        }
    }
    EXPECT_TRUE(heard_clean);
    EXPECT_TRUE(heard_track);
}

TEST(AudioEngine, PushedSamplesAreWrittenInWholeFramesOnly) {
    auto engine = start_audio_engine();
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    audio.set_audio_inputs({pushed("odd", 8000, 3)});  // a ring of 4000 x 3 samples
    // 5 samples: one whole frame of 3 goes in, the broken frame is dropped.
    audio.push_input_samples("odd", std::vector<float>(5, 0.25f));
    audio.push_input_samples("nobody", std::vector<float>(6, 0.25f));  // no ring: ignored
    RingEnds ends = make_sample_ring(8);
    EXPECT_EQ(write_whole_frames(ends.writer, std::vector<float>(7, 1.0f), 2), 6u);
    EXPECT_EQ(write_whole_frames(ends.writer, std::vector<float>(4, 1.0f), 3), 0u);
}

TEST(AudioEngine, ANullHostDeviceIsOpenedAndHeardFrameByFrame) {
    auto host = std::make_shared<NullHost>();
    host->add_device(null_device("null:mic"));
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    Receiver<TapBlock> clean = audio.add_clean_tap("m", 200);
    audio.set_audio_inputs({device_plan("m", "null:mic")});
    ASSERT_TRUE(poll_until([&] { return host->is_open("null:mic"); }));

    bool heard = false;
    for (int i = 0; i < 300 && !heard; ++i) {
        std::vector<float> frames;
        for (int f = 0; f < 480; ++f) {
            frames.push_back(0.5f);
            frames.push_back(-0.5f);
        }
        host->deliver("null:mic", frames);
        auto block = clean.recv_timeout(hang_limit);
        ASSERT_TRUE(block);
        heard = (*block->samples)[600] == 0.5f && (*block->samples)[601] == -0.5f;
    }
    EXPECT_TRUE(heard);

    // Left out of the list, the device's stream closes.
    audio.set_audio_inputs({});
    EXPECT_TRUE(poll_until([&] { return !host->is_open("null:mic"); }));
}

// A null host that counts the input streams opened on each device.
class CountingHost final : public DeviceHost {
  public:
    explicit CountingHost(std::shared_ptr<NullHost> host) : host_(std::move(host)) {}
    std::vector<AudioDevice> list_devices() override { return host_->list_devices(); }
    uint64_t changes() override { return host_->changes(); }
    std::expected<std::unique_ptr<InputStream>, Error> open_input(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<InputSink> sink) override {
        {
            std::lock_guard lock(mutex_);
            ++opened_[device.id];
        }
        return host_->open_input(device, format, std::move(sink));
    }
    std::expected<std::unique_ptr<OutputStream>, Error> open_output(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<OutputSink> sink) override {
        return host_->open_output(device, format, std::move(sink));
    }
    int opens(const std::string& id) {
        std::lock_guard lock(mutex_);
        return opened_[id];
    }

  private:
    std::shared_ptr<NullHost> host_;
    std::mutex mutex_;
    std::map<std::string, int> opened_;
};

AudioDevice identified_device(std::string id, std::string name) {
    AudioDevice device = null_device(id);
    device.name = name;
    device.identity = DeviceIdentity{};
    device.identity.device_class = "audio_input";
    device.identity.backend = "null";
    device.identity.id = std::move(id);
    device.identity.name = std::move(name);
    return device;
}

// The reconcile pass records the identity of the device a new source opened: an identity that
// names that device is the same input, whose stream stays open; one that names another device is
// another input.
TEST(AudioEngine, AnIdentityNamingTheOpenDeviceKeepsTheInputAndItsStream) {
    auto devices = std::make_shared<NullHost>();
    const AudioDevice mic = identified_device("null:mic", "Microphone");
    const AudioDevice usb = identified_device("null:usb", "USB microphone");
    devices->add_device(mic);
    devices->add_device(usb);
    devices->add_device(null_device("null:line"));
    auto host = std::make_shared<CountingHost>(devices);
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    const std::string source = "0192f3a0-7a5e-7000-8000-0000000000a1";

    const InputPlan set_to_device = device_plan(source, "null:mic");
    audio.set_audio_inputs({set_to_device});
    ASSERT_TRUE(poll_until([&] { return devices->is_open("null:mic"); }));
    const std::optional<uint64_t> generation = audio.input_generation_of(source);
    ASSERT_TRUE(generation);

    InputPlan identified = set_to_device;
    identified.kind = input_kind::Identity{mic.identity};
    audio.set_audio_inputs({identified});
    EXPECT_EQ(audio.input_generation_of(source), generation);
    // Told with more of the same device, it is the same input still.
    InputPlan detailed = identified;
    std::get<input_kind::Identity>(detailed.kind).identity.serial = "A1";
    audio.set_audio_inputs({detailed});
    EXPECT_EQ(audio.input_generation_of(source), generation);
    // The device thread takes the lists in order: once it opens a later input, it has taken
    // these, and the microphone's stream was never opened again.
    audio.set_audio_inputs({detailed, device_plan("later", "null:line")});
    ASSERT_TRUE(poll_until([&] { return devices->is_open("null:line"); }));
    EXPECT_EQ(host->opens("null:mic"), 1);
    EXPECT_TRUE(devices->is_open("null:mic"));
    // Tied to the device by its identity now, the input holds the device as one opened by it.
    const Uuid source_id = *parse_uuid_opt(source);
    EXPECT_EQ(device_claim(source_id), "null:mic");

    InputPlan other = set_to_device;
    other.kind = input_kind::Identity{usb.identity};
    audio.set_audio_inputs({other, device_plan("later", "null:line")});
    EXPECT_NE(audio.input_generation_of(source), generation);
    EXPECT_TRUE(poll_until([&] { return devices->is_open("null:usb"); }));
    EXPECT_TRUE(poll_until([&] { return !devices->is_open("null:mic"); }));
    EXPECT_EQ(host->opens("null:mic"), 1);
    EXPECT_EQ(device_claim(source_id), "null:usb");
    engine->reset();
    EXPECT_FALSE(device_claim(source_id)) << "released as the engine ends";
}

TEST(AudioEngine, DeviceNumbersOutsideTheirRangesAreRefusedWithAStatus) {
    struct Case {
        ReportedFormat format;
        std::string text;
    };
    for (const Case& c :
         {Case{{5, 2, 480}, "the device reports a sample rate of 5 Hz, outside 8000 to 768000"},
          Case{{4000000000, 2, 480},
               "the device reports a sample rate of 4000000000 Hz, outside 8000 to 768000"},
          Case{{48000, 0, 480}, "the device reports 0 channels, outside 1 to 64"},
          Case{{48000, 65535, 480}, "the device reports 65535 channels, outside 1 to 64"},
          Case{{48000, 2, 1u << 30},
               "the device reports a latency of 1073741824 frames, more than 96000"}}) {
        auto checked = check_device_format(c.format);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, c.text);
    }
    EXPECT_TRUE(check_device_format({8000, 1, 96000}));
    EXPECT_TRUE(check_device_format({768000, 64, 0}));

    auto host = std::make_shared<NullHost>();
    host->add_device(null_device("null:broken", {5, 2, 480}));
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    audio.set_audio_inputs({device_plan("b", "null:broken"), device_plan("g", "null:gone")});
    auto status_of = [&](const std::string& id) -> std::optional<SourceLevels> {
        for (SourceLevels& levels : audio.audio_levels_snapshot()) {
            if (levels.source == id && levels.state != SourceStatus::Ok) {
                return levels;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(poll_until([&] { return status_of("b") && status_of("g"); }));
    EXPECT_EQ(status_of("b")->state, SourceStatus::Unavailable);
    EXPECT_EQ(status_of("b")->error,
              "the device reports a sample rate of 5 Hz, outside 8000 to 768000");
    EXPECT_EQ(status_of("g")->state, SourceStatus::Waiting);
    EXPECT_EQ(status_of("g")->error, "waiting for gone to be connected");
    EXPECT_FALSE(host->is_open("null:broken"));
}

TEST(AudioEngine, ARefusedThreadIsReportedByTheStart) {
    for (std::string refused :
         {"tandra-audio-devices", "tandra-application-audio", "tandra-audio-mixer"}) {
        EngineOptions options;
        options.start_thread =
            [refused](std::string name,
                      std::function<void()> body) -> std::expected<std::jthread, Error> {
            if (name == refused) {
                return fail("audio: couldn't start the thread " + name +
                            ": Resource temporarily unavailable");
            }
            return start_named_thread(std::move(name), std::move(body));
        };
        auto engine = start_audio_engine(std::move(options));
        ASSERT_FALSE(engine) << refused;
        EXPECT_EQ(engine.error().message, "audio: couldn't start the thread " + refused +
                                              ": Resource temporarily unavailable");
    }
}

TEST(AudioEngine, MonitorVolumesOutsideZeroToOneAreIgnored) {
    auto engine = start_audio_engine();
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    auto volume = [&](uint32_t bus) {
        std::lock_guard lock(audio.shared()->monitor_mutex);
        return audio.shared()->monitor[bus].volume;
    };
    audio.set_monitor_volume(1, 0.0f);
    EXPECT_EQ(volume(1), 0.0f);
    audio.set_monitor_volume(1, 1.5f);
    audio.set_monitor_volume(1, std::numeric_limits<float>::quiet_NaN());
    audio.set_monitor_volume(4, 0.5f);
    EXPECT_EQ(volume(1), 0.0f);
    audio.set_monitor_volume(1, 1.0f);
    EXPECT_EQ(volume(1), 1.0f);
    EXPECT_FALSE(audio.monitor_device_error(7));
}

TEST(AudioEngine, CuesAreRefusedWithoutSoundOrAPositiveFiniteGainAndFadeOutOlderOnes) {
    auto engine = start_audio_engine();
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    auto one = std::make_shared<const std::vector<float>>(1, 0.5f);
    auto long_cue = std::make_shared<const std::vector<float>>(480000, 0.5f);
    EXPECT_FALSE(audio.add_cue(one, 1.0f));
    for (float gain : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(audio.add_cue(long_cue, gain)) << gain;
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(audio.add_cue(long_cue, 2.0f));
    }
    std::lock_guard lock(audio.shared()->cues_mutex);
    const std::vector<Cue>& cues = audio.shared()->cues;
    ASSERT_EQ(cues.size(), 4u);
    EXPECT_EQ(cues.back().state, 0);
    EXPECT_EQ(cues.back().gain, 1.0f);
    EXPECT_EQ(cues.front().state, 1);
}

}  // namespace
}  // namespace tandra::audio

namespace tandra::audio {
namespace {

TEST(AudioEngine, AMonitorBusPlaysOnANullHostOutputDevice) {
    auto host = std::make_shared<NullHost>();
    AudioDevice phones = null_device("null:phones");
    phones.is_input = false;
    phones.is_output = true;
    host->add_device(phones);
    EngineOptions options;
    options.host = host;
    auto engine = start_audio_engine(std::move(options));
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;

    audio.set_monitor_device(1, "null:absent");
    audio.set_monitor_device(0, "null:phones");
    ASSERT_TRUE(poll_until([&] { return host->is_playing("null:phones"); }));
    ASSERT_TRUE(poll_until([&] { return audio.monitor_device_error(1).has_value(); }));
    EXPECT_EQ(audio.monitor_device_error(1), "the monitoring device isn't connected");
    EXPECT_FALSE(audio.monitor_device_error(0));

    InputPlan cue = pushed("cue");
    cue.monitor = MonitorMode::HeadphonesOnly;
    audio.set_audio_inputs({cue});
    const std::vector<float> dc(480 * 2, 0.5f);
    std::vector<float> played(480 * 2);
    bool pulled = true;
    const bool heard = poll_until([&] {
        audio.push_input_samples("cue", dc);
        pulled = pulled && host->pull("null:phones", played);
        return !pulled || played[600] == 0.5f;
    });
    ASSERT_TRUE(pulled);
    EXPECT_TRUE(heard);

    audio.set_monitor_device(0, std::nullopt);
    EXPECT_TRUE(poll_until([&] { return !host->is_playing("null:phones"); }));
}

}  // namespace
}  // namespace tandra::audio

namespace tandra::audio {
namespace {

TEST(AudioEngine, PushedRingsHoldHalfASecondOfABoundedFormat) {
    auto engine = start_audio_engine();
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    struct Case {
        uint32_t rate;
        uint16_t channels;
        uint64_t capacity;
        uint32_t ahead_ms = 0;
    };
    for (const Case& c : {Case{48000, 2, 48000}, Case{44100, 2, 44100}, Case{0, 0, 1},
                          // Nonsense numbers are bounded before they size a ring.
                          Case{4000000000u, 65535, 384000 * 64},
                          // A producer that reads ahead gets room for its lead beside them.
                          Case{48000, 2, 96000, 500}, Case{48000, 1, 120000, 9000}}) {
        audio.set_audio_inputs({pushed("p", c.rate, c.channels, c.ahead_ms)});
        EXPECT_EQ(audio.pushed_ring_capacity("p"), c.capacity) << c.rate;
        audio.push_input_samples("p", std::vector<float>(7, 0.5f));
    }
    // A format change makes a new ring; dropping the input drops it.
    audio.set_audio_inputs({});
    EXPECT_FALSE(audio.pushed_ring_capacity("p"));
}

// Keeps where the mixer thread stands in the scheduler: at its grant or at its ordinary one.
class MixerPlace final : public render::SchedulingCalls {
  public:
    std::optional<Joined> join(std::string&) override {
        at_grant = true;
        return Joined{render::SavedScheduling{0, 0, 0, true},
                      "real-time scheduling (SCHED_RR, priority 2, set directly)",
                      render::GrantedScheduling{
                          .real_time = true, .priority = 2, .retakeable = true}};
    }
    void leave(const render::SavedScheduling&) override { at_grant = false; }
    std::expected<void, std::string> retake(const render::GrantedScheduling&) override {
        at_grant = true;
        ++retakes;
        return {};
    }
    std::atomic<bool> at_grant{false};
    std::atomic<int> retakes{0};
};

// Costs the mixer `cost` of processor time each period it runs, and notes where it ran.
class CostlyFilter final : public RuntimeFilter {
  public:
    CostlyFilter(std::chrono::nanoseconds cost, std::shared_ptr<std::atomic<int64_t>> processor,
                 std::shared_ptr<MixerPlace> place, std::shared_ptr<std::mutex> lock,
                 std::shared_ptr<std::string> places)
        : cost_(cost), processor_(processor), place_(place), lock_(lock), places_(places) {}
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples>, bool, const Block*) override {
        processor_->fetch_add(cost_.count());
        std::lock_guard hold(*lock_);
        *places_ += place_->at_grant ? 'G' : 'o';
    }
    void reset() override {}

  private:
    std::string kind_ = "costly";
    std::chrono::nanoseconds cost_;
    std::shared_ptr<std::atomic<int64_t>> processor_;
    std::shared_ptr<MixerPlace> place_;
    std::shared_ptr<std::mutex> lock_;
    std::shared_ptr<std::string> places_;
};

// The mixer's real-time grant, one priority above the clock's, is for bounded work: a period
// whose filters took more than half of its 10 ms of the processor gives the next periods' work
// back to ordinary priority, so the clock and the encoders are not starved by the sound; its
// sleep to the next period takes the grant again. G: a period's filters ran with the grant.
TEST(AudioEngine, TheMixerKeepsItsRealTimeGrantOnlyForWorkWithinItsShare) {
    struct Case {
        std::chrono::milliseconds cost;
        char after_first;  // where the periods after the first ran
    };
    for (const Case& c : {Case{1ms, 'G'}, Case{8ms, 'o'}}) {
        SCOPED_TRACE(c.cost.count());
        auto place = std::make_shared<MixerPlace>();
        auto processor = std::make_shared<std::atomic<int64_t>>(0);
        auto lock = std::make_shared<std::mutex>();
        auto places = std::make_shared<std::string>();
        EngineOptions options;
        options.build_filters = [&](const std::vector<FilterEntry>&,
                                    const std::vector<FilterEntry>& settings, bool) {
            FilterChain chain;
            if (!settings.empty()) {
                chain.push_back(
                    std::make_unique<CostlyFilter>(c.cost, processor, place, lock, places));
            }
            return chain;
        };
        options.mixer_scheduling.calls = place;
        options.mixer_scheduling.processor_time = [processor] {
            return std::chrono::nanoseconds(processor->load());
        };
        auto engine = start_audio_engine(std::move(options));
        ASSERT_TRUE(engine) << engine.error().message;
        AudioEngine& audio = **engine;
        Receiver<TapBlock> clean = audio.add_clean_tap("t", 100);
        InputPlan plan = pushed("t");
        plan.filters.push_back(FilterEntry{"costly", {}, false, {}});
        audio.set_audio_inputs({plan});
        const std::vector<float> dc(480 * 2, 0.5f);
        const auto ran = [&] {
            std::lock_guard hold(*lock);
            return places->size();
        };
        for (int i = 0; i < 300 && ran() < 8; ++i) {
            audio.push_input_samples("t", dc);
            ASSERT_TRUE(clean.recv_timeout(hang_limit));
        }
        std::string seen;
        {
            std::lock_guard hold(*lock);
            seen = *places;
        }
        ASSERT_GE(seen.size(), 8u);
        EXPECT_EQ(seen.front(), 'G') << seen;
        EXPECT_EQ(seen.substr(1), std::string(seen.size() - 1, c.after_first)) << seen;
        if (c.after_first == 'o') {
            EXPECT_GT(place->retakes.load(), 0) << "the mixer's sleep must take the grant again";
        }
    }
}

}  // namespace
}  // namespace tandra::audio

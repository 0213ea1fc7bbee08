#include "audio/engine/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "audio/application/application_audio.h"
#include "audio/engine/mixer_thread.h"
#include "base/fatal.h"
#include "base/thread.h"

namespace tandra::audio {

namespace {

constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

// The same kind; or a device input whose identity, now known, names the device it was set to
// (or the device its earlier identity named): still the same input, whose stream the device
// thread keeps on the device it has open.
bool same_input(const InputKind& a, const InputKind& b) {
    if (a == b) {
        return true;
    }
    const auto* identity = std::get_if<input_kind::Identity>(&b);
    if (identity == nullptr || identity->identity.id.empty()) {
        return false;
    }
    if (const auto* device = std::get_if<input_kind::Device>(&a)) {
        return device->reference == identity->identity.id;
    }
    const auto* before = std::get_if<input_kind::Identity>(&a);
    return before != nullptr && before->identity.id == identity->identity.id;
}

bool is_device_kind(const InputKind& kind) {
    return std::holds_alternative<input_kind::Device>(kind) ||
           std::holds_alternative<input_kind::Identity>(kind);
}

bool is_application_kind(const InputKind& kind) {
    return std::holds_alternative<input_kind::Application>(kind) ||
           std::holds_alternative<input_kind::ApplicationList>(kind);
}

// A pushed format the engine may size a ring from: at least 1, at most what a device may have,
// and a lead of at most two seconds.
input_kind::Pushed bounded_format(const input_kind::Pushed& pushed) {
    return {std::clamp<uint32_t>(pushed.rate, 1, max_input_rate),
            std::clamp<uint16_t>(pushed.channels, 1, max_input_channels),
            std::min<uint32_t>(pushed.ahead_ms, 2000)};
}

}  // namespace

std::expected<std::jthread, Error> start_named_thread(std::string name,
                                                      std::function<void()> body) {
    try {
        return std::jthread([name, body = std::move(body)] {
            set_current_thread_name(name);
            body();
        });
    } catch (const std::system_error& error) {
        return fail("audio: couldn't start the thread " + name + ": " + error.what());
    }
}

std::expected<std::unique_ptr<AudioEngine>, Error> start_audio_engine(EngineOptions options) {
    std::unique_ptr<AudioEngine> engine(new AudioEngine());
    engine->build_filters_ = std::move(options.build_filters);

    auto [mixer_sender, mixer_receiver] = make_channel<MixerInputList>(unbounded);
    engine->mixer_commands_ = std::move(mixer_sender);
    engine->shared_ = std::make_shared<AudioShared>();
    engine->rings_ = std::make_shared<RingRegistry>();
    auto [device_sender, device_receiver] = make_channel<DeviceCommand>(unbounded);
    engine->device_commands_ = std::move(device_sender);
    engine->monitor_errors_ = std::make_shared<MonitorErrors>();
    auto [retired_sender, retired_receiver] = make_channel<Retired>(unbounded);
    engine->retired_ = std::move(retired_receiver);

    auto device_body = [receiver =
                            std::make_shared<Receiver<DeviceCommand>>(std::move(device_receiver)),
                        shared = engine->shared_, errors = engine->monitor_errors_,
                        rings = engine->rings_, host = options.host] {
        run_device_thread(std::move(*receiver), shared, errors, rings, host);
    };
    engine->device_thread_ = TRY(options.start_thread("tandra-audio-devices", device_body));

    engine->application_audio_ = TRY(ApplicationAudio::start(options.start_thread));

    auto mixer_body = [receiver =
                           std::make_shared<Receiver<MixerInputList>>(std::move(mixer_receiver)),
                       shared = engine->shared_, rings = engine->rings_,
                       application_rings = engine->application_audio_->rings(),
                       disposal = std::move(retired_sender),
                       scheduling = options.mixer_scheduling] {
        run_mixer(shared, std::move(*receiver), rings, application_rings, disposal, scheduling);
    };
    engine->mixer_thread_ = TRY(options.start_thread("tandra-audio-mixer", mixer_body));
    return engine;
}

AudioEngine::~AudioEngine() {
    shared_->stop.store(true, std::memory_order_release);
    if (mixer_thread_.joinable()) {
        mixer_thread_.join();
    }
    mixer_commands_ = Sender<MixerInputList>();
    drain_retired();
    // Without a sender the device thread wakes at once, closes its streams and ends.
    device_commands_ = Sender<DeviceCommand>();
    if (device_thread_.joinable()) {
        device_thread_.join();
    }
    application_audio_.reset();
}

void AudioEngine::drain_retired() {
    while (retired_.try_recv()) {
    }
}

void AudioEngine::set_audio_inputs(std::vector<InputPlan> plans) {
    drain_retired();
    std::lock_guard lock(configuration_);

    // 1. Pushed rings stay only for inputs still pushed in the same format.
    std::erase_if(ring_writers_, [&](const auto& entry) {
        return std::none_of(plans.begin(), plans.end(), [&](const InputPlan& plan) {
            const auto* pushed = std::get_if<input_kind::Pushed>(&plan.kind);
            if (plan.id != entry.first || pushed == nullptr) {
                return false;
            }
            const input_kind::Pushed format = bounded_format(*pushed);
            return format.rate == entry.second.rate && format.channels == entry.second.channels &&
                   format.ahead_ms == entry.second.ahead_ms;
        });
    });

    MixerInputList mixer_list;
    std::vector<DeviceInputOrder> device_orders;
    std::vector<ApplicationInputOrder> application_orders;
    std::map<std::string, KnownInput, std::less<>> next;
    for (InputPlan& raw_plan : plans) {
        InputPlan plan = sanitized_plan(std::move(raw_plan));
        MixerInput input;
        auto known = inputs_.find(plan.id);
        const bool pushed = std::holds_alternative<input_kind::Pushed>(plan.kind);
        const bool mono = pushed && std::get<input_kind::Pushed>(plan.kind).channels < 2;
        if (known != inputs_.end() && same_input(known->second.plan.kind, plan.kind)) {
            input.generation = known->second.generation;
            if (known->second.plan.filters != plan.filters) {
                input.chain = build_filters_(known->second.plan.filters, plan.filters, mono);
            }
        } else {
            if (input_generation_ == std::numeric_limits<uint64_t>::max()) {
                fatal("input generation");
            }
            input.generation = ++input_generation_;
            input.chain = build_filters_({}, plan.filters, mono);
        }

        if (is_device_kind(plan.kind)) {
            DeviceInputOrder order{plan.id, plan.name, std::string(), input.generation};
            if (const auto* device = std::get_if<input_kind::Device>(&plan.kind)) {
                order.reference = device->reference;
            } else {
                order.reference = std::get<input_kind::Identity>(plan.kind).identity;
            }
            device_orders.push_back(std::move(order));
        } else if (is_application_kind(plan.kind)) {
            application_orders.push_back({plan.id, plan.name, plan.kind, input.generation});
        } else if (pushed && !ring_writers_.contains(plan.id)) {
            const input_kind::Pushed format =
                bounded_format(std::get<input_kind::Pushed>(plan.kind));
            // Half a second of the pushed sound, and its lead.
            const uint64_t frames = std::max<uint64_t>(format.rate / 2, 1) +
                                    uint64_t{format.rate} * format.ahead_ms / 1000;
            RingEnds ends = make_sample_ring(frames * format.channels);
            ring_writers_.insert_or_assign(
                plan.id, PushedWriter{std::move(ends.writer), format.rate, format.channels,
                                      format.ahead_ms});
            input.ring = RingHandover{std::move(ends.reader), format.rate, format.channels};
        }

        next.insert_or_assign(plan.id, KnownInput{plan, input.generation});
        input.plan = std::move(plan);
        mixer_list.push_back(std::move(input));
    }
    inputs_ = std::move(next);

    application_audio_->set_application_inputs(std::move(application_orders));
    {
        std::vector<std::pair<std::string, uint64_t>> wanted;
        for (const DeviceInputOrder& order : device_orders) {
            wanted.emplace_back(order.id, order.generation);
        }
        std::lock_guard rings_lock(rings_->mutex);
        set_wanted_inputs(*rings_, wanted);
    }
    (void)device_commands_.try_send(DeviceInputs{std::move(device_orders)});
    (void)mixer_commands_.try_send(std::move(mixer_list));
}

void AudioEngine::push_input_samples(std::string_view id, std::span<const float> samples,
                                     PushedLead lead) {
    std::lock_guard lock(configuration_);
    auto found = ring_writers_.find(id);
    if (found == ring_writers_.end()) {
        return;
    }
    RingWriter& writer = found->second.writer;
    const uint16_t channels = found->second.channels;
    // The marks go before the samples they speak of.
    if (lead.cut) {
        writer.cut();
    }
    const uint64_t room = writer.ring()->capacity() / channels;
    writer.set_ahead(std::min(lead.ahead_frames, room) * channels);
    writer.set_resting(lead.resting);
    write_whole_frames(writer, samples, channels);
}

std::optional<uint64_t> AudioEngine::input_generation_of(std::string_view id) {
    std::lock_guard lock(configuration_);
    auto found = inputs_.find(id);
    if (found == inputs_.end()) {
        return std::nullopt;
    }
    return found->second.generation;
}

std::optional<uint64_t> AudioEngine::pushed_ring_capacity(std::string_view id) {
    std::lock_guard lock(configuration_);
    auto found = ring_writers_.find(id);
    if (found == ring_writers_.end()) {
        return std::nullopt;
    }
    return found->second.writer.ring()->capacity();
}

void AudioEngine::set_monitor_volume(uint32_t bus, float volume) {
    if (bus >= 4 || !(volume >= 0.0f && volume <= 1.0f)) {
        return;
    }
    std::lock_guard lock(shared_->monitor_mutex);
    shared_->monitor[bus].volume = volume;
}

void AudioEngine::set_monitor_device(uint32_t bus, std::optional<std::string> device) {
    if (bus >= 4) {
        return;
    }
    (void)device_commands_.try_send(SetMonitorDevice{bus, std::move(device)});
}

void AudioEngine::notify_default_devices_changed(bool input, bool output) {
    (void)device_commands_.try_send(DefaultDevicesChanged{input, output});
}

std::optional<std::string> AudioEngine::monitor_device_error(uint32_t bus) {
    if (bus >= 4) {
        return std::nullopt;
    }
    std::lock_guard lock(monitor_errors_->mutex);
    return monitor_errors_->texts[bus];
}

bool AudioEngine::add_cue(std::shared_ptr<const std::vector<float>> samples, float gain) {
    if (!samples || samples->size() < 2 || !(gain > 0.0f) || !std::isfinite(gain)) {
        return false;
    }
    std::lock_guard lock(shared_->cues_mutex);
    for (Cue& cue : shared_->cues) {
        if (cue.state == 0) {
            cue.state = 1;
            cue.fade_left = 240;
        }
    }
    if (shared_->cues.size() >= 4) {
        shared_->cues.erase(shared_->cues.begin());
    }
    shared_->cues.push_back(Cue{0, 0, std::move(samples), 0, std::min(gain, 1.0f)});
    return true;
}

std::vector<SourceLevels> AudioEngine::audio_levels_snapshot() {
    std::lock_guard lock(shared_->levels_mutex);
    return shared_->levels;
}

Receiver<TapBlock> AudioEngine::add_track_tap(uint32_t track, std::size_t capacity) {
    TrackTap tap{std::min<uint32_t>(track, 5), {}};
    auto [sender, receiver] = make_channel<TapBlock>(std::max<std::size_t>(capacity, 1));
    tap.sender = std::move(sender);
    std::lock_guard lock(shared_->taps_mutex);
    shared_->taps.push_back(std::move(tap));
    return std::move(receiver);
}

Receiver<TapBlock> AudioEngine::add_source_tap(std::vector<std::string> sources,
                                               std::size_t capacity) {
    auto members = std::make_shared<TapSources>();
    members->ids = std::move(sources);
    auto [sender, receiver] = make_channel<TapBlock>(std::max<std::size_t>(capacity, 1));
    std::lock_guard lock(shared_->source_taps_mutex);
    shared_->source_taps.push_back(SourceTap{std::move(members), std::move(sender)});
    return std::move(receiver);
}

Receiver<TapBlock> AudioEngine::add_vod_tap(std::size_t capacity) {
    auto [sender, receiver] = make_channel<TapBlock>(std::max<std::size_t>(capacity, 1));
    std::lock_guard lock(shared_->source_taps_mutex);
    shared_->source_taps.push_back(SourceTap{shared_->vod_sources, std::move(sender)});
    return std::move(receiver);
}

void AudioEngine::set_vod_sources(std::vector<std::string> sources) {
    std::lock_guard lock(shared_->vod_sources->mutex);
    shared_->vod_sources->ids = std::move(sources);
}

void AudioEngine::set_kept_application_levels(std::vector<std::string> ids) {
    application_audio_->set_kept_application_levels(std::move(ids));
}

Receiver<TapBlock> AudioEngine::add_clean_tap(std::string source, std::size_t capacity) {
    KeyedTap tap{std::move(source), {}};
    auto [sender, receiver] = make_channel<TapBlock>(std::max<std::size_t>(capacity, 1));
    tap.sender = std::move(sender);
    std::lock_guard lock(shared_->clean_taps_mutex);
    shared_->clean_taps.push_back(std::move(tap));
    return std::move(receiver);
}

Receiver<TapBlock> AudioEngine::add_filtered_tap(std::string source, std::size_t capacity) {
    KeyedTap tap{std::move(source), {}};
    auto [sender, receiver] = make_channel<TapBlock>(std::max<std::size_t>(capacity, 1));
    tap.sender = std::move(sender);
    std::lock_guard lock(shared_->filtered_taps_mutex);
    shared_->filtered_taps.push_back(std::move(tap));
    return std::move(receiver);
}

Receiver<TapBlock> AudioEngine::add_filtered_on_air_tap(std::string source, std::size_t capacity) {
    KeyedTap tap{std::move(source), {}};
    auto [sender, receiver] = make_channel<TapBlock>(std::max<std::size_t>(capacity, 1));
    tap.sender = std::move(sender);
    std::lock_guard lock(shared_->on_air_taps_mutex);
    shared_->on_air_taps.push_back(std::move(tap));
    return std::move(receiver);
}

VoiceTapEnds AudioEngine::add_voice_tap(std::string source) {
    RingEnds ends = make_sample_ring(24000);
    auto status = std::make_shared<VoiceTapStatus>();
    std::lock_guard lock(shared_->voice_taps_mutex);
    shared_->voice_taps.push_back(VoiceTap{std::move(source), std::move(ends.writer), status});
    return {std::move(ends.reader), std::move(status)};
}

void AudioEngine::set_analysers(
    std::vector<std::pair<std::string, std::shared_ptr<Analyser>>> analysers) {
    std::lock_guard lock(shared_->analysis_mutex);
    std::swap(shared_->analysers, analysers);
}

void AudioEngine::set_mix_taps(std::vector<std::shared_ptr<MixTap>> taps) {
    std::lock_guard lock(shared_->mix_taps_mutex);
    std::swap(shared_->mix_taps, taps);
}

void AudioEngine::set_splits(std::vector<SplitEntry> splits) {
    std::lock_guard lock(shared_->splits_mutex);
    replace_pending_splits(shared_->splits, std::move(splits));
}

std::vector<SplitStat> AudioEngine::split_stats_snapshot() {
    std::lock_guard lock(shared_->split_stats_mutex);
    return shared_->split_stats;
}

}  // namespace tandra::audio

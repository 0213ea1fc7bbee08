#include "audio/devices/device_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include <fmt/format.h>

#include "audio/devices/device_log.h"
#include "audio/devices/device_supervision.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "model/devices/device_session.h"
#include "model/devices/endpoint_match.h"

namespace tandra::audio {

namespace {

using Clock = std::chrono::steady_clock;
// Inputs waiting for a device that is not connected look at the device list this often at most,
// so a device plugged in again is reopened within about a second, not at its back-off.
constexpr auto device_wait_check_every = std::chrono::seconds(1);
constexpr uint32_t waiting_for_device = 1;

// The gap report speaks of this long.
constexpr auto gap_report_every = std::chrono::seconds(60);

struct OpenInput {
    DeviceInputOrder order;
    std::unique_ptr<InputStream> stream;
    std::shared_ptr<InputSink> sink;  // the open stream's failure flag and activity counter
    StallWatch watch;
    std::optional<DeviceRetry> retry;  // set while the device could not be opened
    // The open stream's ring, held back until the device sends its first sound: a device that
    // opens but never sends is not live.
    std::optional<RingAttachment> pending;
    std::string opened_device;  // the device key opened; empty: the default input
    // The key of the device the open stream holds, which inputs tied to a device by its identity
    // must leave to it; empty on the default input, which follows whatever the system's default
    // is rather than holding a device.
    std::string held_device;
    // The source whose claim in the device session this input's open stream holds.
    std::optional<Uuid> claim;
    // Records what an output plays: live at once and never judged by its silence.
    bool loopback = false;
    RepeatLimiter throttle;  // the input's failure lines
    std::optional<std::chrono::steady_clock::time_point>
        reconnecting_since;  // its live capture lost
};

// The device text of an input: what it was set to, or its identity's device key.
const std::string& wanted_device(const DeviceInputOrder& order) {
    if (const std::string* text = std::get_if<std::string>(&order.reference)) {
        return *text;
    }
    return std::get<DeviceIdentity>(order.reference).id;
}

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

struct Found {
    const AudioDevice* device = nullptr;
    std::string problem;
    bool unmatched = false;  // no listed device answers to the input's identity
};

// `taken`: the keys of the devices other inputs hold open, which an input found by its identity
// waits for rather than shares; an input set to a device text opens it whatever holds it.
Found find_device(const std::vector<AudioDevice>& devices, const DeviceInputOrder& order,
                  const std::vector<std::string>& taken = {}) {
    if (const std::string* text = std::get_if<std::string>(&order.reference)) {
        if (text->empty()) {
            for (const AudioDevice& device : devices) {
                if (device.is_input && device.is_default) {
                    return {&device, {}};
                }
            }
            return {nullptr, "no default input device"};
        }
        std::vector<const AudioDevice*> matches =
            select_matching_audio_devices(devices, false, to_lower(*text));
        if (matches.empty()) {
            return {nullptr, "the device isn't connected"};
        }
        return {matches.front(), {}};
    }
    const DeviceIdentity& wanted = std::get<DeviceIdentity>(order.reference);
    std::vector<DeviceIdentity> present;
    present.reserve(devices.size());
    for (const AudioDevice& device : devices) {
        present.push_back(device.identity);
    }
    std::expected<std::string, Error> id = find_endpoint_for_identity(wanted, present, taken);
    if (!id) {
        return {nullptr, std::move(id.error().message), true};
    }
    for (const AudioDevice& device : devices) {
        if (device.id == *id) {
            return {&device, {}};
        }
    }
    return {nullptr, "the device isn't connected"};
}

// The ring a bus's output device plays from: 200 ms of stereo.
constexpr uint64_t monitor_ring_samples = 19200;

struct Output {
    const AudioDevice* device = nullptr;
    std::string problem;
};

Output find_output(const std::vector<AudioDevice>& devices, const std::string& name) {
    if (name.empty()) {
        for (const AudioDevice& device : devices) {
            if (device.is_output && device.is_default_output) {
                return {&device, {}};
            }
        }
        return {nullptr, "no default output device"};
    }
    for (const AudioDevice* device :
         select_matching_audio_devices(devices, false, to_lower(name))) {
        if (device->is_output) {
            return {device, {}};
        }
    }
    return {nullptr, "the monitoring device isn't connected"};
}

class DeviceThread {
  public:
    DeviceThread(std::shared_ptr<AudioShared> shared, std::shared_ptr<MonitorErrors> errors,
                 std::shared_ptr<RingRegistry> rings, std::shared_ptr<DeviceHost> host)
        : shared_(std::move(shared)),
          errors_(std::move(errors)),
          rings_(std::move(rings)),
          host_(std::move(host)) {
        if (host_) {
            seen_changes_ = host_->changes();
            default_input_ = host_->default_input_id();
            default_output_ = host_->default_output_id();
        }
    }

    ~DeviceThread() {
        for (uint32_t bus = 0; bus < 4; ++bus) {
            close_output(bus);
        }
        for (auto& [id, input] : inputs_) {
            close_input(input);
        }
    }

    void set_monitor_device(uint32_t bus, const std::optional<std::string>& name) {
        if (bus >= 4) {
            return;
        }
        if (!set_monitor_slot_device(outputs_[bus], name)) {
            return;  // the same device: its stream plays on
        }
        close_output(bus);
        set_error(bus, std::nullopt);
        open_outputs(Clock::now());
    }

    // Closes the buses whose stream broke or fell silent and opens those that wait for their
    // device and whose back-off has passed.
    void open_outputs(Clock::time_point now) {
        for (uint32_t bus = 0; bus < 4; ++bus) {
            MonitorOutputSlot& slot = outputs_[bus];
            if (monitor_slot_failed_or_stalled(slot, now)) {
                close_output(bus);
                say(fmt::format("audio: monitor bus {} lost its output; reconnecting", bus + 1));
                set_error(bus, "reconnecting to the audio system");
            }
            if (!slot.wanted_device || slot.stream || (slot.retry_at && now < *slot.retry_at)) {
                continue;
            }
            const std::string label =
                slot.wanted_device->empty() ? "the default output" : *slot.wanted_device;
            std::optional<std::string> problem = open_output(bus, *slot.wanted_device, now);
            if (problem) {
                if (limit_repeats(slot.throttle, *problem, now)) {
                    say(fmt::format("audio: monitor bus {} ({}) can't play: {}; trying again",
                                    bus + 1, label, *problem));
                }
                schedule_slot_retry(slot, now);
            } else if (slot.throttle.last_key) {
                slot.throttle = RepeatLimiter();
                say(fmt::format("audio: monitor bus {} plays again ({})", bus + 1, label));
            }
            set_error(bus, std::move(problem));
        }
    }

    // Streams opened on "the default device" move to the new one.
    void follow_defaults(const DefaultDevicesChanged& change, Clock::time_point now) {
        if (change.input) {
            for (auto& [id, input] : inputs_) {
                if (input.stream && input.opened_device.empty()) {
                    say("audio: " + input.order.name + " follows the new default input");
                    close_input(input);
                    input.reconnecting_since = now;
                    set_status(input, SourceStatus::Reconnecting,
                               "following the new default device");
                }
            }
            for (auto& [id, input] : inputs_) {
                if (wanted_device(input.order).empty()) {
                    input.retry.reset();
                }
            }
        }
        if (change.output) {
            for (uint32_t bus = 0; bus < 4; ++bus) {
                if (outputs_[bus].wanted_device && outputs_[bus].wanted_device->empty()) {
                    close_monitor_slot(outputs_[bus]);
                    close_output(bus);
                }
            }
        }
        open_pending(now);
        open_outputs(now);
    }

    // Notices the system's default devices changing on a host that reports its changes.
    void watch_defaults(Clock::time_point now) {
        if (!host_) {
            return;
        }
        const uint64_t changes = host_->changes();
        if (changes == seen_changes_) {
            return;
        }
        seen_changes_ = changes;
        std::optional<std::string> input = host_->default_input_id();
        std::optional<std::string> output = host_->default_output_id();
        DefaultDevicesChanged change{input != default_input_, output != default_output_};
        default_input_ = std::move(input);
        default_output_ = std::move(output);
        if (change.input || change.output) {
            follow_defaults(change, now);
        }
    }

    // The line of each open input's loudest sample once a minute, named as the user knows it.
    void report_peaks(Clock::time_point now) {
        if (now - peaks_taken_at_ < std::chrono::seconds(input_peak_window_seconds)) {
            return;
        }
        peaks_taken_at_ = now;
        std::vector<InputPeak> peaks;
        for (auto& [id, input] : inputs_) {
            if (input.sink && !input.pending) {
                peaks.push_back({input.order.name, input.sink->peak.exchange(0.0f)});
            }
        }
        sort_input_peaks(peaks);
        if (std::optional<std::string> line = format_input_peaks(peaks)) {
            if (limit_repeats(peak_repeats_, *line, now)) {
                say(*line);
            }
        }
    }

    // Writes each bus's gap line once a minute when it ran dry or dropped sound.
    void report_gaps(Clock::time_point now) {
        if (now - gaps_taken_at_ < gap_report_every) {
            return;
        }
        gaps_taken_at_ = now;
        for (uint32_t bus = 0; bus < 4; ++bus) {
            MonitorGapSnapshot snapshot = take_monitor_gap_snapshot(
                *shared_->monitor_counters[bus], shared_->late_periods.load(),
                shared_->max_lateness_us.load());
            if (auto line = monitor_gap_report(bus, gaps_[bus], snapshot)) {
                say(*line);
            }
            gaps_[bus] = snapshot;
        }
    }

    void take_inputs(std::vector<DeviceInputOrder> orders) {
        std::map<std::string, OpenInput, std::less<>> next;
        std::vector<std::string> order_of_ids;
        for (DeviceInputOrder& order : orders) {
            if (next.contains(order.id)) {
                continue;  // one input per source: the first order of an id stands
            }
            order_of_ids.push_back(order.id);
            auto old = inputs_.find(order.id);
            if (old != inputs_.end() && old->second.order.generation == order.generation) {
                // Told again, an input that failed is tried again at once.
                old->second.retry.reset();
                take_reference(old->second, std::move(order));
                next.insert_or_assign(old->first, std::move(old->second));
                inputs_.erase(old);
                continue;
            }
            std::string id = order.id;
            OpenInput fresh;
            fresh.order = std::move(order);
            if (old != inputs_.end()) {
                // A new configuration of the same source: its messages and its reconnecting time
                // carry on.
                fresh.throttle = std::move(old->second.throttle);
                fresh.reconnecting_since = old->second.reconnecting_since;
            }
            next.insert_or_assign(std::move(id), std::move(fresh));
        }
        // Streams of inputs no longer wanted, or wanted with a new configuration, close here and
        // leave their devices to the inputs that wait for them.
        for (auto& [id, input] : inputs_) {
            close_input(input);
        }
        inputs_ = std::move(next);
        wanted_order_ = std::move(order_of_ids);
        open_pending(Clock::now());
    }

    // The same input told with the reference it now has (its identity, once known): a stream open
    // on the device the identity names stays open and takes the device's claim; one open on
    // another device closes, to be opened by the new reference.
    void take_reference(OpenInput& input, DeviceInputOrder order) {
        if (input.stream && order.reference != input.order.reference) {
            const auto* identity = std::get_if<DeviceIdentity>(&order.reference);
            if (identity == nullptr || identity->id.empty() || identity->id != input.held_device) {
                close_input(input);
            } else {
                input.opened_device = input.held_device;
                std::optional<Uuid> source = parse_uuid_opt(order.id);
                if (!input.claim && source) {
                    claim_device(*source, input.held_device);
                    input.claim = source;
                }
            }
        }
        input.order = std::move(order);
    }

    // Makes the inputs that wait for a device that is not connected due at once when the device
    // list shows their device again; the list is read at most once a second, and only while
    // some input waits.
    void check_waiting_devices(Clock::time_point now) {
        bool waiting = false;
        for (auto& [id, input] : inputs_) {
            waiting |= !input.stream && input.retry && input.retry->state == waiting_for_device &&
                       input.retry->retry_at > now;
        }
        if (!waiting || !host_ ||
            (device_listed_at_ && now - *device_listed_at_ < device_wait_check_every)) {
            return;
        }
        device_listed_at_ = now;
        const std::vector<AudioDevice> devices = list_devices();
        for (auto& [id, input] : inputs_) {
            // An input found by its identity looks for its device whatever holds it: once it is
            // listed, the open itself tells whether it is free.
            if (!input.stream && input.retry && input.retry->state == waiting_for_device &&
                input.retry->retry_at > now &&
                (!std::holds_alternative<DeviceIdentity>(input.order.reference) ||
                 parse_uuid_opt(input.order.id)) &&
                find_device(devices, input.order).device) {
                input.retry->retry_at = now;
            }
        }
    }

    // In the order the inputs were wanted: of two inputs tied to one device, the first wanted
    // opens it and the other waits.
    void open_pending(Clock::time_point now) {
        std::vector<AudioDevice> devices;
        bool listed = false;
        for (const std::string& id : wanted_order_) {
            OpenInput& input = inputs_.at(id);
            // A stream whose device left, or whose callback stopped, is opened afresh.
            if (input.stream) {
                const bool closed = input.sink->failed.load(std::memory_order_acquire);
                if (closed || (!input.loopback && stall_watch_expired(input.watch, now))) {
                    lose(input, now, closed);
                }
            }
            if (input.stream || (input.retry && input.retry->retry_at > now)) {
                continue;
            }
            if (!listed) {
                devices = list_devices();
                listed = true;
            }
            open(input, devices, now);
        }
    }

    bool awaits_first_sound() const {
        return std::ranges::any_of(
            inputs_, [](const auto& entry) { return entry.second.stream && entry.second.pending; });
    }

    // The open inputs whose device sent its first sound go live: what came before is skipped,
    // and the ring is handed to the mixer.
    void announce_first_sound(Clock::time_point now) {
        for (auto& [id, input] : inputs_) {
            if (!input.stream || !input.pending ||
                input.sink->activity.load(std::memory_order_acquire) == 0) {
                continue;
            }
            RingAttachment attachment = std::move(*input.pending);
            input.pending.reset();
            attachment.reader.consume(attachment.reader.readable());
            announce(input, std::move(attachment), now);
        }
    }

  private:
    // Hands the input's ring to the mixer and says so; false when the engine has moved on from
    // this configuration, which is silent.
    bool announce(OpenInput& input, RingAttachment attachment, Clock::time_point now) {
        const std::string description = stream_description(attachment.rate, attachment.channels);
        {
            std::lock_guard lock(rings_->mutex);
            if (!attach_input_ring(*rings_, input.order.id, input.order.generation,
                                   std::move(attachment))) {
                return false;
            }
        }
        const std::string device = input_device_words(input.opened_device);
        if (input.reconnecting_since) {
            const double seconds = std::max(
                0.0, std::chrono::duration<double>(now - *input.reconnecting_since).count());
            input.reconnecting_since.reset();
            say(fmt::format("audio: {} is capturing again from {} ({}) after {:.1f} s",
                            input.order.name, device, description, seconds));
        } else {
            say(fmt::format("audio: {} capturing from {} ({})", input.order.name, device,
                            description));
        }
        input.throttle = RepeatLimiter();
        input.retry.reset();
        return true;
    }

    // Closes a stream that broke or fell silent. One that never sent sound waits with the reason;
    // one that was live reconnects at once.
    void lose(OpenInput& input, Clock::time_point now, bool closed) {
        const bool was_live = !input.pending;
        close_input(input);
        const std::string device = input_device_words(input.opened_device);
        const std::string& name = input.order.name;
        if (was_live) {
            say(closed ? fmt::format("audio: {} lost its device ({}); reconnecting", name, device)
                       : fmt::format("audio: {} went quiet ({}: no audio for 3 s); reconnecting",
                                     name, device));
            input.retry.reset();
            input.reconnecting_since = now;
            set_status(input, SourceStatus::Reconnecting, "reconnecting to the audio system");
            return;
        }
        const std::string label = device_label(input.opened_device, device_names_);
        const std::string text = closed ? label + " closed the stream before sending audio"
                                        : label + " is connected but sends no audio";
        if (limit_repeats(input.throttle, text, now)) {
            say(fmt::format("audio: {} gets nothing from {} ({}); waiting for it", name, device,
                            text));
        }
        report(input, now, SourceStatus::Waiting,
               "waiting for " + label +
                   (closed ? ": it closed the stream" : ": it's connected but sends no audio"));
    }

    // The stream stops and its device is no longer held: its claim goes with it.
    void close_input(OpenInput& input) {
        input.stream.reset();
        input.sink.reset();
        input.pending.reset();
        input.held_device.clear();
        if (input.claim) {
            release_device_claim(*input.claim);
            input.claim.reset();
        }
    }

    // The keys of the devices the open inputs hold.
    std::vector<std::string> held_devices() const {
        std::vector<std::string> held;
        for (const auto& [id, input] : inputs_) {
            if (input.stream && !input.held_device.empty()) {
                held.push_back(input.held_device);
            }
        }
        return held;
    }

    // Lists the devices and remembers their names for status texts.
    std::vector<AudioDevice> list_devices() {
        std::vector<AudioDevice> devices =
            host_ ? host_->list_devices() : std::vector<AudioDevice>{};
        for (const AudioDevice& device : devices) {
            if (!device.name.empty()) {
                device_names_.insert_or_assign(device.id, device.name);
            }
        }
        return devices;
    }

    // No listed device answers to the input's identity: said again only when the reason changes.
    void cannot_find(OpenInput& input, std::string text, Clock::time_point now) {
        if (changed_since_last(input.throttle, text, now)) {
            say(fmt::format("audio: {} can't find its device: {}", input.order.name, text));
        }
        report(input, now, SourceStatus::Waiting, std::move(text), waiting_for_device);
    }

    // The device could not be opened: a device that is not connected is waited for, another
    // failure is tried again.
    void cannot_open(OpenInput& input, std::string problem, Clock::time_point now) {
        const std::string& wanted = wanted_device(input.order);
        const bool not_connected = problem == "the device isn't connected";
        if (limit_repeats(input.throttle, problem, now)) {
            const std::string device = input_device_words(wanted);
            say(not_connected
                    ? fmt::format("audio: {} is waiting for {} (not connected); opening it when "
                                  "it's back",
                                  input.order.name, device)
                    : fmt::format("audio: {} can't capture from {}: {}; trying again",
                                  input.order.name, device, problem));
        }
        if (not_connected) {
            report(input, now, SourceStatus::Waiting,
                   "waiting for " + device_label(wanted, device_names_) + " to be connected",
                   waiting_for_device);
        } else if (input.reconnecting_since) {
            report(input, now, SourceStatus::Reconnecting, "reconnecting: " + problem);
        } else {
            report(input, now, SourceStatus::Unavailable, std::move(problem));
        }
    }

    void set_status(const OpenInput& input, SourceStatus status, std::string text) {
        RingAttachment attachment;
        attachment.status = status;
        attachment.text = std::move(text);
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, input.order.id, input.order.generation, std::move(attachment));
    }

    void set_error(uint32_t bus, std::optional<std::string> problem) {
        std::lock_guard lock(errors_->mutex);
        errors_->texts[bus] = std::move(problem);
    }

    void close_output(uint32_t bus) {
        {
            std::lock_guard lock(shared_->monitor_mutex);
            shared_->monitor[bus].ring = RingWriter();
        }
        outputs_[bus].stream.reset();
        outputs_[bus].sink.reset();
    }

    // Opens the bus's device; the text says why it could not.
    std::optional<std::string> open_output(uint32_t bus, const std::string& name,
                                           Clock::time_point now) {
        const std::vector<AudioDevice> devices = list_devices();
        Output found = find_output(devices, name);
        if (!found.device) {
            return found.problem;
        }
        auto format = check_device_format(found.device->format);
        if (!format) {
            return format.error().message;
        }
        if (!can_play(format->sample_format)) {
            return unsupported_output_format(format->sample_format);
        }
        RingEnds ends = make_sample_ring(monitor_ring_samples);
        // Sized here, off the device's thread: the callback never allocates.
        auto sink = std::make_shared<OutputSink>(format->rate, format->sample_format);
        sink->reader = std::move(ends.reader);
        sink->channels = format->channels;
        sink->counters = shared_->monitor_counters[bus];
        auto stream = host_->open_output(*found.device, *format, sink);
        if (!stream) {
            return stream.error().message;
        }
        MonitorOutputSlot& slot = outputs_[bus];
        slot.stream = std::move(*stream);
        slot.sink = std::move(sink);
        slot.seen_activity = 0;
        slot.seen_at = now;
        std::lock_guard lock(shared_->monitor_mutex);
        shared_->monitor[bus].ring = std::move(ends.writer);
        return std::nullopt;
    }

    void open(OpenInput& input, const std::vector<AudioDevice>& devices, Clock::time_point now) {
        const bool by_identity = std::holds_alternative<DeviceIdentity>(input.order.reference);
        std::optional<Uuid> source;
        if (by_identity) {
            // The device session knows sources by their UUID.
            source = parse_uuid_opt(input.order.id);
            if (!source) {
                cannot_find(input, "invalid source id", now);
                return;
            }
        }
        Found found = by_identity ? find_device(devices, input.order, held_devices())
                                  : find_device(devices, input.order);
        if (!found.device) {
            if (found.unmatched) {
                cannot_find(input, std::move(found.problem), now);
            } else {
                cannot_open(input, std::move(found.problem), now);
            }
            return;
        }
        auto format = check_device_format(found.device->format);
        if (!format) {
            cannot_open(input, std::move(format.error().message), now);
            return;
        }
        // Half a second of the device's sound.
        RingEnds ends = make_sample_ring(input_ring_samples(format->rate, format->channels));
        auto sink = std::make_shared<InputSink>();
        sink->writer = std::move(ends.writer);
        sink->channels = format->channels;
        sink->format = format->sample_format;
        auto stream = host_->open_input(*found.device, *format, sink);
        if (!stream) {
            cannot_open(input, std::move(stream.error().message), now);
            return;
        }
        input.stream = std::move(*stream);
        input.watch = new_stall_watch(
            std::shared_ptr<const std::atomic<uint64_t>>(sink, &sink->activity), now);
        input.sink = std::move(sink);
        // The retry stays until the first sound: a device that opens but never sends backs off.
        input.opened_device = by_identity ? found.device->id : wanted_device(input.order);
        input.held_device = input.opened_device.empty() ? std::string() : found.device->id;
        if (source) {
            claim_device(*source, found.device->id);
            input.claim = source;
        }
        if (!found.device->name.empty() && !wanted_device(input.order).empty()) {
            device_names_.insert_or_assign(wanted_device(input.order), found.device->name);
        }
        RingAttachment attachment;
        attachment.reader = std::move(ends.reader);
        attachment.rate = format->rate;
        attachment.channels = format->channels;
        input.loopback =
            found.device->is_loopback || (found.device->is_output && !found.device->is_input);
        if (!input.loopback) {
            input.pending = std::move(attachment);
        } else if (!announce(input, std::move(attachment), now)) {
            close_input(input);  // the engine has moved on from this configuration
        }
    }

    // Backs off 1, 2, 4 and 8 seconds, then every 10 seconds.
    void report(OpenInput& input, Clock::time_point now, SourceStatus status, std::string text,
                uint32_t state = 0) {
        if (!input.retry) {
            input.retry.emplace();
        }
        schedule_retry(*input.retry, now, state);
        set_status(input, status, std::move(text));
    }

    std::shared_ptr<AudioShared> shared_;
    std::shared_ptr<MonitorErrors> errors_;
    std::shared_ptr<RingRegistry> rings_;
    std::shared_ptr<DeviceHost> host_;
    std::map<std::string, OpenInput, std::less<>> inputs_;
    std::vector<std::string> wanted_order_;  // the ids of `inputs_` in the order they were wanted
    std::array<MonitorOutputSlot, 4> outputs_;
    std::array<MonitorGapSnapshot, 4> gaps_{};
    Clock::time_point gaps_taken_at_ = Clock::now();
    Clock::time_point peaks_taken_at_ = Clock::now();
    RepeatLimiter peak_repeats_;
    uint64_t seen_changes_ = 0;
    std::optional<Clock::time_point> device_listed_at_;
    DeviceNames device_names_;
    std::optional<std::string> default_input_;
    std::optional<std::string> default_output_;
};

}  // namespace

void run_device_thread(Receiver<DeviceCommand> commands, std::shared_ptr<AudioShared> shared,
                       std::shared_ptr<MonitorErrors> errors, std::shared_ptr<RingRegistry> rings,
                       std::shared_ptr<DeviceHost> host) {
    DeviceThread thread(std::move(shared), std::move(errors), std::move(rings), std::move(host));
    for (;;) {
        // A new capture is announced within 20 ms of its first sound.
        auto command = commands.recv_timeout(
            std::chrono::milliseconds(thread.awaits_first_sound() ? 20 : 250));
        if (!command) {
            if (command.error() == RecvError::Disconnected) {
                return;
            }
            const auto now = Clock::now();
            thread.watch_defaults(now);
            thread.check_waiting_devices(now);
            thread.announce_first_sound(now);
            thread.open_pending(now);
            thread.open_outputs(now);
            thread.report_gaps(now);
            thread.report_peaks(now);
            continue;
        }
        if (DeviceInputs* inputs = std::get_if<DeviceInputs>(&*command)) {
            thread.take_inputs(std::move(inputs->orders));
        } else if (SetMonitorDevice* monitor = std::get_if<SetMonitorDevice>(&*command)) {
            thread.set_monitor_device(monitor->bus, monitor->device);
        } else if (DefaultDevicesChanged* change = std::get_if<DefaultDevicesChanged>(&*command)) {
            thread.follow_defaults(*change, Clock::now());
        }
    }
}

}  // namespace tandra::audio

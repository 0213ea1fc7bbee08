#include "audio/device_thread.h"

#include <chrono>
#include <cstdio>
#include <map>

#include "audio/device_log.h"
#include "audio/device_match.h"
#include "audio/device_supervision.h"
#include "base/unicode.h"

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
    std::string label;  // the opened device's name, for status texts
};

struct Found {
    const AudioDevice* device = nullptr;
    std::string problem;
};

// Several inputs may share one device, so no device counts as taken here.
Found find_device(const std::vector<AudioDevice>& devices, const DeviceInputOrder& order) {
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
    std::expected<std::string, Error> id = find_audio_device_for_identity(wanted, present, {});
    if (!id) {
        return {nullptr, std::move(id.error().message)};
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
    }

    void set_monitor_device(uint32_t bus, const std::optional<std::string>& name) {
        if (bus >= 4) {
            return;
        }
        if (!set_monitor_slot_device(outputs_[bus], name)) {
            return;  // the same device: its stream plays on
        }
        close_output(bus);
        if (!name) {
            set_error(bus, std::nullopt);
        }
        open_outputs(Clock::now());
    }

    // Closes the buses whose stream broke or fell silent and opens those that wait for their
    // device and whose back-off has passed.
    void open_outputs(Clock::time_point now) {
        for (uint32_t bus = 0; bus < 4; ++bus) {
            MonitorOutputSlot& slot = outputs_[bus];
            if (monitor_slot_failed_or_stalled(slot, now)) {
                close_output(bus);
            }
            if (!slot.wanted_device || slot.stream || (slot.retry_at && now < *slot.retry_at)) {
                continue;
            }
            std::optional<std::string> problem = open_output(bus, *slot.wanted_device, now);
            if (problem) {
                schedule_slot_retry(slot, now);
            }
            set_error(bus, std::move(problem));
        }
    }

    // Streams opened on "the default device" move to the new one.
    void follow_defaults(const DefaultDevicesChanged& change, Clock::time_point now) {
        if (change.input) {
            for (auto& [id, input] : inputs_) {
                const std::string* text = std::get_if<std::string>(&input.order.reference);
                if (text && text->empty()) {
                    input.stream.reset();
                    input.sink.reset();
                    input.retry.reset();
                }
            }
        }
        if (change.output) {
            for (uint32_t bus = 0; bus < 4; ++bus) {
                if (outputs_[bus].wanted_device && outputs_[bus].wanted_device->empty()) {
                    close_output(bus);
                    outputs_[bus].retry_at.reset();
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
            if (input.sink) {
                peaks.push_back({input.order.name, input.sink->peak.exchange(0.0f)});
            }
        }
        sort_input_peaks(peaks);
        if (std::optional<std::string> line = format_input_peaks(peaks)) {
            if (limit_repeats(peak_repeats_, *line, now)) {
                std::fprintf(stderr, "%s\n", line->c_str());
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
                std::fprintf(stderr, "%s\n", line->c_str());
            }
            gaps_[bus] = snapshot;
        }
    }

    void take_inputs(std::vector<DeviceInputOrder> orders) {
        std::map<std::string, OpenInput, std::less<>> next;
        for (DeviceInputOrder& order : orders) {
            auto old = inputs_.find(order.id);
            if (old != inputs_.end() && old->second.order.generation == order.generation) {
                next.insert_or_assign(order.id, std::move(old->second));
                continue;
            }
            std::string id = order.id;
            OpenInput fresh;
            fresh.order = std::move(order);
            next.insert_or_assign(std::move(id), std::move(fresh));
        }
        inputs_ = std::move(next);  // streams of inputs no longer wanted close here
        open_pending(Clock::now());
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
        const std::vector<AudioDevice> devices = host_->list_devices();
        for (auto& [id, input] : inputs_) {
            if (!input.stream && input.retry && input.retry->state == waiting_for_device &&
                input.retry->retry_at > now && find_device(devices, input.order).device) {
                input.retry->retry_at = now;
            }
        }
    }

    void open_pending(Clock::time_point now) {
        std::vector<AudioDevice> devices;
        bool listed = false;
        for (auto& [id, input] : inputs_) {
            // A stream whose device left, or whose callback stopped, is opened afresh.
            if (input.stream) {
                const bool closed = input.sink->failed.load(std::memory_order_acquire);
                if (closed || stall_watch_expired(input.watch, now)) {
                    lose(input, now, closed);
                }
            }
            if (input.stream || (input.retry && input.retry->retry_at > now)) {
                continue;
            }
            if (!listed) {
                devices = host_ ? host_->list_devices() : std::vector<AudioDevice>{};
                listed = true;
            }
            open(input, devices, now);
        }
    }

    // The open inputs whose device sent its first sound go live: what came before is skipped,
    // and the ring is handed to the mixer.
    void announce_first_sound() {
        for (auto& [id, input] : inputs_) {
            if (!input.stream || !input.pending ||
                input.sink->activity.load(std::memory_order_acquire) == 0) {
                continue;
            }
            RingAttachment attachment = std::move(*input.pending);
            input.pending.reset();
            attachment.reader.consume(attachment.reader.readable());
            std::lock_guard lock(rings_->mutex);
            attach_input_ring(*rings_, input.order.id, input.order.generation,
                              std::move(attachment));
        }
    }

  private:
    // Closes a stream that broke or fell silent. One that never sent sound waits with the reason;
    // one that was live reconnects at once.
    void lose(OpenInput& input, Clock::time_point now, bool closed) {
        const bool was_live = !input.pending;
        input.stream.reset();
        input.sink.reset();
        input.pending.reset();
        if (was_live) {
            input.retry.reset();
            RingAttachment attachment;
            attachment.status = SourceStatus::Reconnecting;
            attachment.text = "reconnecting to the audio system";
            std::lock_guard lock(rings_->mutex);
            attach_input_ring(*rings_, input.order.id, input.order.generation,
                              std::move(attachment));
            return;
        }
        report(input, now, SourceStatus::Waiting,
               "waiting for " + input.label +
                   (closed ? ": it closed the stream" : ": it's connected but sends no audio"));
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
        const std::vector<AudioDevice> devices =
            host_ ? host_->list_devices() : std::vector<AudioDevice>{};
        Output found = find_output(devices, name);
        if (!found.device) {
            return found.problem;
        }
        auto format = check_device_format(found.device->format);
        if (!format) {
            return format.error().message;
        }
        if (!can_play(format->sample_format)) {
            return "unsupported sample format " +
                   std::string(sample_format_name(format->sample_format));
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
        Found found = find_device(devices, input.order);
        if (!found.device) {
            report(input, now, SourceStatus::Waiting, std::move(found.problem), waiting_for_device);
            return;
        }
        auto format = check_device_format(found.device->format);
        if (!format) {
            report(input, now, SourceStatus::Unavailable, std::move(format.error().message));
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
            report(input, now, SourceStatus::Unavailable, std::move(stream.error().message));
            return;
        }
        input.stream = std::move(*stream);
        input.watch = new_stall_watch(
            std::shared_ptr<const std::atomic<uint64_t>>(sink, &sink->activity), now);
        input.sink = std::move(sink);
        input.retry.reset();
        input.label = found.device->name.empty() ? found.device->id : found.device->name;
        RingAttachment attachment;
        attachment.reader = std::move(ends.reader);
        attachment.rate = format->rate;
        attachment.channels = format->channels;
        input.pending = std::move(attachment);
    }

    // Backs off 1, 2, 4 and 8 seconds, then every 10 seconds.
    void report(OpenInput& input, Clock::time_point now, SourceStatus status, std::string text,
                uint32_t state = 0) {
        if (!input.retry) {
            input.retry.emplace();
        }
        schedule_retry(*input.retry, now, state);
        RingAttachment attachment;
        attachment.status = status;
        attachment.text = std::move(text);
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, input.order.id, input.order.generation, std::move(attachment));
    }

    std::shared_ptr<AudioShared> shared_;
    std::shared_ptr<MonitorErrors> errors_;
    std::shared_ptr<RingRegistry> rings_;
    std::shared_ptr<DeviceHost> host_;
    std::map<std::string, OpenInput, std::less<>> inputs_;
    std::array<MonitorOutputSlot, 4> outputs_;
    std::array<MonitorGapSnapshot, 4> gaps_{};
    Clock::time_point gaps_taken_at_ = Clock::now();
    Clock::time_point peaks_taken_at_ = Clock::now();
    RepeatLimiter peak_repeats_;
    uint64_t seen_changes_ = 0;
    std::optional<Clock::time_point> device_listed_at_;
    std::optional<std::string> default_input_;
    std::optional<std::string> default_output_;
};

}  // namespace

void run_device_thread(Receiver<DeviceCommand> commands, std::shared_ptr<AudioShared> shared,
                       std::shared_ptr<MonitorErrors> errors, std::shared_ptr<RingRegistry> rings,
                       std::shared_ptr<DeviceHost> host) {
    DeviceThread thread(std::move(shared), std::move(errors), std::move(rings), std::move(host));
    for (;;) {
        auto command = commands.recv_timeout(std::chrono::milliseconds(250));
        if (!command) {
            if (command.error() == RecvError::Disconnected) {
                return;
            }
            const auto now = Clock::now();
            thread.watch_defaults(now);
            thread.check_waiting_devices(now);
            thread.announce_first_sound();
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

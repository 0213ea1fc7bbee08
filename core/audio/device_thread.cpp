#include "audio/device_thread.h"

#include <chrono>
#include <map>

#include "base/ascii.h"

namespace tandra::audio {

namespace {

using Clock = std::chrono::steady_clock;
// A device that could not be opened is looked for again after this long at the earliest.
constexpr auto retry_after = std::chrono::seconds(3);

struct OpenInput {
    DeviceInputOrder order;
    std::unique_ptr<InputStream> stream;
    std::optional<Clock::time_point> retry_at;  // set while the device could not be opened
};

struct Found {
    const AudioDevice* device = nullptr;
    std::string problem;
};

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
            select_matching_audio_devices(devices, false, ascii_lowered(*text));
        if (matches.empty()) {
            return {nullptr, "the device isn't connected"};
        }
        return {matches.front(), {}};
    }
    const DeviceIdentity& wanted = std::get<DeviceIdentity>(order.reference);
    const AudioDevice* by_name = nullptr;
    for (const AudioDevice& device : devices) {
        if (device.id == wanted.id) {
            return {&device, {}};
        }
        if (by_name == nullptr && device.name == wanted.name) {
            by_name = &device;
        }
    }
    if (by_name != nullptr) {
        return {by_name, {}};
    }
    return {nullptr, "the device isn't connected"};
}

class DeviceThread {
  public:
    DeviceThread(std::shared_ptr<RingRegistry> rings, std::shared_ptr<DeviceHost> host)
        : rings_(std::move(rings)), host_(std::move(host)) {}

    void take_inputs(std::vector<DeviceInputOrder> orders) {
        std::map<std::string, OpenInput, std::less<>> next;
        for (DeviceInputOrder& order : orders) {
            auto old = inputs_.find(order.id);
            if (old != inputs_.end() && old->second.order.generation == order.generation) {
                next.insert_or_assign(order.id, std::move(old->second));
                continue;
            }
            std::string id = order.id;
            next.insert_or_assign(std::move(id), OpenInput{std::move(order), nullptr, std::nullopt});
        }
        inputs_ = std::move(next);  // streams of inputs no longer wanted close here
        open_pending(Clock::now());
    }

    void open_pending(Clock::time_point now) {
        std::vector<AudioDevice> devices;
        bool listed = false;
        for (auto& [id, input] : inputs_) {
            if (input.stream || (input.retry_at && *input.retry_at > now)) {
                continue;
            }
            if (!listed) {
                devices = host_ ? host_->list_devices() : std::vector<AudioDevice>{};
                listed = true;
            }
            open(input, devices, now);
        }
    }

  private:
    void open(OpenInput& input, const std::vector<AudioDevice>& devices, Clock::time_point now) {
        Found found = find_device(devices, input.order);
        if (!found.device) {
            report(input, now, SourceStatus::Waiting, std::move(found.problem));
            return;
        }
        auto format = check_device_format(found.device->format);
        if (!format) {
            report(input, now, SourceStatus::Unavailable, std::move(format.error().message));
            return;
        }
        // Half a second of the device's sound.
        RingEnds ends = make_sample_ring(uint64_t{format->rate} / 2 * format->channels);
        auto sink = std::make_shared<InputSink>();
        sink->writer = std::move(ends.writer);
        sink->channels = format->channels;
        auto stream = host_->open_input(*found.device, *format, sink);
        if (!stream) {
            report(input, now, SourceStatus::Unavailable, std::move(stream.error().message));
            return;
        }
        input.stream = std::move(*stream);
        input.retry_at.reset();
        RingAttachment attachment;
        attachment.reader = std::move(ends.reader);
        attachment.rate = format->rate;
        attachment.channels = format->channels;
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, input.order.id, input.order.generation, std::move(attachment));
    }

    void report(OpenInput& input, Clock::time_point now, SourceStatus status, std::string text) {
        input.retry_at = now + retry_after;
        RingAttachment attachment;
        attachment.status = status;
        attachment.text = std::move(text);
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, input.order.id, input.order.generation, std::move(attachment));
    }

    std::shared_ptr<RingRegistry> rings_;
    std::shared_ptr<DeviceHost> host_;
    std::map<std::string, OpenInput, std::less<>> inputs_;
};

}  // namespace

void run_device_thread(Receiver<DeviceCommand> commands, std::shared_ptr<AudioShared>,
                       std::shared_ptr<MonitorErrors>, std::shared_ptr<RingRegistry> rings,
                       std::shared_ptr<DeviceHost> host) {
    DeviceThread thread(std::move(rings), std::move(host));
    for (;;) {
        auto command = commands.recv_timeout(std::chrono::milliseconds(250));
        if (!command) {
            if (command.error() == RecvError::Disconnected) {
                return;
            }
            thread.open_pending(Clock::now());
            continue;
        }
        if (DeviceInputs* inputs = std::get_if<DeviceInputs>(&*command)) {
            thread.take_inputs(std::move(inputs->orders));
        } else if (std::holds_alternative<DefaultDevicesChanged>(*command)) {
            thread.open_pending(Clock::now());
        }
    }
}

}  // namespace tandra::audio

#include "audio/devices/null_host.h"

#include <algorithm>

namespace tandra::audio {

class NullHost::Stream final : public InputStream {
  public:
    Stream(NullHost& host, std::string id, std::shared_ptr<InputSink> sink)
        : host_(host), id_(std::move(id)), sink_(std::move(sink)) {}
    ~Stream() override {
        std::lock_guard lock(host_.mutex_);
        auto [from, to] = host_.open_.equal_range(id_);
        for (auto it = from; it != to; ++it) {
            if (it->second == sink_) {
                host_.open_.erase(it);
                break;
            }
        }
    }

  private:
    NullHost& host_;
    std::string id_;
    std::shared_ptr<InputSink> sink_;
};

class NullHost::Playback final : public OutputStream {
  public:
    Playback(NullHost& host, std::string id, std::shared_ptr<OutputSink> sink)
        : host_(host), id_(std::move(id)), sink_(std::move(sink)) {}
    ~Playback() override {
        std::lock_guard lock(host_.mutex_);
        auto [from, to] = host_.playing_.equal_range(id_);
        for (auto it = from; it != to; ++it) {
            if (it->second == sink_) {
                host_.playing_.erase(it);
                break;
            }
        }
    }

  private:
    NullHost& host_;
    std::string id_;
    std::shared_ptr<OutputSink> sink_;
};

void NullHost::add_device(AudioDevice device) {
    std::lock_guard lock(mutex_);
    devices_.push_back(std::move(device));
    ++changes_;
}

void NullHost::remove_device(std::string_view id) {
    std::lock_guard lock(mutex_);
    std::erase_if(devices_, [&](const AudioDevice& device) { return device.id == id; });
    // As with a real device pulled out, its open streams break.
    auto [from, to] = open_.equal_range(id);
    for (auto it = from; it != to; ++it) {
        it->second->failed = true;
    }
    auto [out_from, out_to] = playing_.equal_range(id);
    for (auto it = out_from; it != out_to; ++it) {
        it->second->failed = true;
    }
    ++changes_;
}

void NullHost::set_default_output(std::string_view id) {
    std::lock_guard lock(mutex_);
    for (AudioDevice& device : devices_) {
        device.is_default_output = device.is_output && device.id == id;
    }
    ++changes_;
}

void NullHost::set_default_input(std::string_view id) {
    std::lock_guard lock(mutex_);
    for (AudioDevice& device : devices_) {
        device.is_default = device.is_input && device.id == id;
    }
    ++changes_;
}

std::vector<AudioDevice> NullHost::list_devices() {
    std::lock_guard lock(mutex_);
    return devices_;
}

std::expected<std::unique_ptr<InputStream>, Error> NullHost::open_input(
    const AudioDevice& device, const DeviceFormat&, std::shared_ptr<InputSink> sink) {
    std::lock_guard lock(mutex_);
    if (std::none_of(devices_.begin(), devices_.end(),
                     [&](const AudioDevice& d) { return d.id == device.id; })) {
        return fail("the device isn't connected");
    }
    open_.emplace(device.id, sink);
    return std::make_unique<Stream>(*this, device.id, std::move(sink));
}

std::expected<std::unique_ptr<OutputStream>, Error> NullHost::open_output(
    const AudioDevice& device, const DeviceFormat&, std::shared_ptr<OutputSink> sink) {
    std::lock_guard lock(mutex_);
    if (std::none_of(devices_.begin(), devices_.end(),
                     [&](const AudioDevice& d) { return d.id == device.id; })) {
        return fail("the monitoring device isn't connected");
    }
    playing_.emplace(device.id, sink);
    return std::make_unique<Playback>(*this, device.id, std::move(sink));
}

bool NullHost::is_playing(std::string_view id) {
    std::lock_guard lock(mutex_);
    return playing_.find(id) != playing_.end();
}

bool NullHost::pull(std::string_view id, std::span<float> buffer) {
    std::shared_ptr<OutputSink> sink;
    {
        std::lock_guard lock(mutex_);
        auto found = playing_.find(id);
        if (found == playing_.end()) {
            return false;
        }
        sink = found->second;
    }
    play_monitor_output(*sink, buffer);
    return true;
}

bool NullHost::pull_bytes(std::string_view id, std::span<std::byte> buffer) {
    std::shared_ptr<OutputSink> sink;
    {
        std::lock_guard lock(mutex_);
        auto found = playing_.find(id);
        if (found == playing_.end()) {
            return false;
        }
        sink = found->second;
    }
    fill_monitor_buffer(*sink, buffer);
    return true;
}

bool NullHost::is_open(std::string_view id) {
    std::lock_guard lock(mutex_);
    return open_.find(id) != open_.end();
}

std::vector<std::shared_ptr<InputSink>> NullHost::open_sinks(std::string_view id) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<InputSink>> sinks;
    auto [from, to] = open_.equal_range(id);
    for (auto it = from; it != to; ++it) {
        sinks.push_back(it->second);
    }
    return sinks;
}

uint64_t NullHost::deliver(std::string_view id, std::span<const float> samples) {
    // Every stream open on the device hears it; what a real device callback does: no lock, no
    // allocation.
    uint64_t taken = 0;
    for (const std::shared_ptr<InputSink>& sink : open_sinks(id)) {
        taken = std::max(taken, receive_input_samples(*sink, samples));
    }
    return taken;
}

}  // namespace tandra::audio

namespace tandra::audio {

uint64_t NullHost::deliver_bytes(std::string_view id, std::span<const std::byte> buffer) {
    uint64_t taken = 0;
    for (const std::shared_ptr<InputSink>& sink : open_sinks(id)) {
        taken = std::max(taken, push_capture_samples(*sink, buffer));
    }
    return taken;
}

}  // namespace tandra::audio

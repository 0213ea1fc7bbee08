#pragma once
// An in-process device host for tests: devices are added by hand and an open input stream is
// fed by calling `deliver`, which runs the stream's callback on the caller's thread, so a test
// drives the engine frame by frame.

#include <atomic>
#include <map>
#include <mutex>

#include "audio/devices/device_host.h"

namespace tandra::audio {

class NullHost final : public DeviceHost {
  public:
    void add_device(AudioDevice device);
    // Removes the device; its open streams are marked failed, as a pulled-out device's are.
    void remove_device(std::string_view id);
    uint64_t changes() override { return changes_.load(); }
    // Makes the output `id` the system's default output, as a user choosing it would.
    void set_default_output(std::string_view id);
    // Makes the input `id` the system's default input.
    void set_default_input(std::string_view id);

    std::vector<AudioDevice> list_devices() override;
    std::expected<std::unique_ptr<InputStream>, Error> open_input(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<InputSink> sink) override;

    std::expected<std::unique_ptr<OutputStream>, Error> open_output(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<OutputSink> sink) override;

    // Whether an output stream on the device is open now.
    bool is_playing(std::string_view id);
    // Runs the device's output callback into `buffer`; false when no stream is open.
    bool pull(std::string_view id, std::span<float> buffer);
    // The same with a buffer in the stream's own sample format.
    bool pull_bytes(std::string_view id, std::span<std::byte> buffer);

    // Whether an input stream on the device is open now.
    bool is_open(std::string_view id);
    // Runs the callback of every stream open on the device with `samples`; returns the most
    // samples a ring took, or 0 when no stream is open.
    uint64_t deliver(std::string_view id, std::span<const float> samples);
    // The same with a buffer in the stream's own sample format.
    uint64_t deliver_bytes(std::string_view id, std::span<const std::byte> buffer);

  private:
    class Stream;
    class Playback;
    std::vector<std::shared_ptr<InputSink>> open_sinks(std::string_view id);
    std::atomic<uint64_t> changes_{0};
    std::mutex mutex_;
    std::vector<AudioDevice> devices_;
    std::multimap<std::string, std::shared_ptr<InputSink>, std::less<>> open_;
    std::multimap<std::string, std::shared_ptr<OutputSink>, std::less<>> playing_;
};

}  // namespace tandra::audio

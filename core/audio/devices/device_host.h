#pragma once
// The engine's view of the system's audio devices: a host lists endpoints and opens input
// streams whose callbacks write into a sample ring. PipeWire serves it on the desktop; the null
// host serves the tests.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/identity.h"
#include "audio/engine/monitor_feed.h"
#include "audio/sample_formats/sample_format.h"
#include "audio/engine/sample_ring.h"
#include "base/error.h"

namespace tandra::audio {

// The numbers a device reports about itself, unchecked.
struct ReportedFormat {
    uint64_t rate = 48000;
    uint64_t channels = 2;
    uint64_t latency_frames = 480;
    SampleFormat sample_format = SampleFormat::F32;
};

// A format the engine may size buffers from.
struct DeviceFormat {
    uint32_t rate = 48000;
    uint16_t channels = 2;
    uint32_t latency_frames = 480;
    SampleFormat sample_format = SampleFormat::F32;
};

inline constexpr uint64_t min_device_rate = 8000;
inline constexpr uint64_t max_device_rate = 768000;
inline constexpr uint64_t max_device_channels = 64;
inline constexpr uint64_t max_device_latency_frames = 96000;

// Refuses a rate outside 8000..768000 Hz, a channel count outside 1..64 and a latency above
// 96000 frames, so that a device that reports nonsense is refused with a status instead of
// sizing a ring from it.
std::expected<DeviceFormat, Error> check_device_format(const ReportedFormat& reported);

struct AudioDevice {
    std::string id;  // "{host}:{endpoint}"
    std::string name;
    bool is_input = false;
    bool is_output = false;
    bool is_default = false;  // the system's default input
    bool is_default_output = false;
    // An input that records what an output plays (a sink's monitor). Silent whenever nothing
    // plays, so its silence says nothing about the device.
    bool is_loopback = false;
    DeviceIdentity identity;
    ReportedFormat format;
    std::optional<std::string> jack;
    std::optional<std::string> form_factor_text;  // only when the form factor is not a number
    std::optional<uint32_t> form_factor;
    std::optional<uint32_t> endpoint_order;  // the endpoint's place on its device
};

// The listed entries a lower-cased (full Unicode lower case) reference names: an input (or, unless
// `inputs_only`, an output) whose lower-cased id contains the reference or whose lower-cased name
// equals it.
std::vector<const AudioDevice*> select_matching_audio_devices(
    const std::vector<AudioDevice>& devices, bool inputs_only, std::string_view reference);

// Where an input stream's callback writes. Shared by the device thread and the callback.
struct InputSink {
    RingWriter writer;
    uint16_t channels = 2;
    SampleFormat format = SampleFormat::F32;  // what the device delivers
    std::atomic<uint64_t> activity{0};        // samples received
    std::atomic<bool> failed{false};          // raised when the stream broke or its device left
    std::atomic<float> peak{0.0f};  // the largest magnitude since the device thread last took it
};

// Writes as many whole frames of `samples` as the ring has room for and drops the rest. Takes
// no lock and allocates nothing: it runs in device callbacks. Returns the samples written.
uint64_t write_whole_frames(RingWriter& writer, std::span<const float> samples, uint16_t channels);

// What an input callback does with what the device delivered: counts it, raises the peak with
// the samples written and writes whole frames into the ring. No lock, no allocation, no system
// call. Returns the samples written.
uint64_t receive_input_samples(InputSink& sink, std::span<const float> samples);
// The same for a buffer in the sink's own format, converted to floats on the way into the ring.
uint64_t push_capture_samples(InputSink& sink, std::span<const std::byte> buffer);

class InputStream {
  public:
    virtual ~InputStream() = default;
};

// The float buffer an integer output plays through, sized once when the stream opens: 8 channels
// of 4096 frames. A longer device buffer is played in pieces; the callback never allocates.
inline constexpr std::size_t monitor_scratch_samples = 8 * 4096;

// What an output stream's callback plays: a monitor bus through its feed.
struct OutputSink {
    explicit OutputSink(uint32_t device_rate, SampleFormat device_format = SampleFormat::F32);
    MonitorFeed feed;
    RingReader reader;
    uint16_t channels = 2;
    SampleFormat format = SampleFormat::F32;
    std::vector<float> scratch;  // only for integer formats
    std::shared_ptr<MonitorCounters> counters;
    std::atomic<uint64_t> activity{0};  // callbacks run
    std::atomic<bool> failed{false};    // raised when the stream broke or its device left
};

// The output callback: fills the device buffer from the bus. No lock, no allocation.
void play_monitor_output(OutputSink& sink, std::span<float> buffer);
// The same for a device buffer in the sink's own format. Every byte of `buffer` is written: a
// last piece shorter than a frame plays silence.
void fill_monitor_buffer(OutputSink& sink, std::span<std::byte> buffer);

using OutputStream = InputStream;

class DeviceHost {
  public:
    virtual ~DeviceHost() = default;
    virtual std::vector<AudioDevice> list_devices() = 0;
    // The system's default devices; by default read from the listing's flags.
    virtual std::optional<std::string> default_input_id();
    virtual std::optional<std::string> default_output_id();
    // Grows whenever a device comes or goes or a default device changes, so that a caller can
    // tell when to list again. A host that never changes by itself stays at 0.
    virtual uint64_t changes() { return 0; }
    // Opens `device` for capture; the stream's callback writes into `sink`.
    virtual std::expected<std::unique_ptr<InputStream>, Error> open_input(
        const AudioDevice& device, const DeviceFormat& format, std::shared_ptr<InputSink> sink) = 0;
    // Opens `device` for playback; the stream's callback plays `sink`.
    virtual std::expected<std::unique_ptr<OutputStream>, Error> open_output(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<OutputSink> sink) = 0;
};

}  // namespace tandra::audio

#include "audio/devices/pipewire_host.h"

#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "audio/devices/device_reference.h"
#include "audio/devices/pipewire_connection.h"

namespace tandra::audio {

namespace {

constexpr std::string_view monitor_suffix = ".monitor";

std::string id_text(std::string_view node_name) {
    return fmt::format("{}:{}", pipewire_host_word, node_name);
}

std::string node_name(const PipewireNode& node) {
    auto it = node.properties.find(PW_KEY_NODE_NAME);
    return it == node.properties.end() ? std::string() : it->second;
}

// The daemon converts to whatever a stream asks for, but for unsigned 16-bit samples, which it
// accepts and then never plays or records.
bool daemon_converts(SampleFormat format) {
    return format != SampleFormat::U16;
}

// The engine asks for the device format's samples.
spa_audio_format spa_format(SampleFormat format) {
    switch (format) {
        case SampleFormat::S8:
            return SPA_AUDIO_FORMAT_S8;
        case SampleFormat::U8:
            return SPA_AUDIO_FORMAT_U8;
        case SampleFormat::S16:
            return SPA_AUDIO_FORMAT_S16;
        case SampleFormat::U16:
            return SPA_AUDIO_FORMAT_U16;
        case SampleFormat::S32:
            return SPA_AUDIO_FORMAT_S32;
        case SampleFormat::F32:
            return SPA_AUDIO_FORMAT_F32;
        case SampleFormat::F64:
            return SPA_AUDIO_FORMAT_F64;
    }
    return SPA_AUDIO_FORMAT_F32;
}

// How a stream's error lines name its device.
std::string device_label_of(const AudioDevice& device) {
    return device.name.empty() ? device.id : device.name;
}

std::string media_class(const PipewireNode& node) {
    auto it = node.properties.find(PW_KEY_MEDIA_CLASS);
    return it == node.properties.end() ? std::string() : it->second;
}

// One stream: its PipeWire object, the sink its callback serves, and the mark that lets the
// connection raise its failure flag when the device leaves. Made and destroyed under the loop
// lock; the callbacks run on PipeWire's data thread.
class PipewireStream final : public InputStream {
  public:
    PipewireStream(std::shared_ptr<PipewireConnection> connection, std::string target,
                   std::string label, std::shared_ptr<InputSink> input,
                   std::shared_ptr<OutputSink> output)
        : connection_(std::move(connection)),
          label_(std::move(label)),
          input_(std::move(input)),
          output_(std::move(output)) {
        mark_.node_name = std::move(target);
        mark_.failed = input_ ? &input_->failed : &output_->failed;
        mark_.say = [this](const char* error) { say_error(error); };
    }

    ~PipewireStream() override {
        connection_->lock();
        connection_->remove_stream(&mark_);
        // A close of our own is no lost device: the state change it brings says nothing.
        closing_ = true;
        if (stream_) {
            pw_stream_destroy(stream_);  // waits for a callback that is running
        }
        connection_->unlock();
    }

    // Runs with the loop locked; waits up to two seconds for the daemon to take the stream.
    std::optional<std::string> connect(const DeviceFormat& format, bool monitor) {
        const bool capture = input_ != nullptr;
        // 10 ms for inputs, 20 ms for outputs, at the device's own rate.
        const uint32_t quantum = capture ? format.rate / 100 : format.rate / 50;
        pw_properties* properties = pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, capture ? "Capture" : "Playback",
            PW_KEY_MEDIA_ROLE, "Production", PW_KEY_TARGET_OBJECT, mark_.node_name.c_str(),
            // A stream belongs to one device: when it leaves, the engine decides what follows.
            PW_KEY_NODE_DONT_RECONNECT, "true", nullptr);
        pw_properties_setf(properties, PW_KEY_NODE_LATENCY, "%u/%u", quantum, format.rate);
        if (monitor) {
            pw_properties_set(properties, PW_KEY_STREAM_CAPTURE_SINK, "true");
        }
        const std::string name = capture ? "Tandra Studio capture" : "Tandra Studio monitor";
        stream_ = pw_stream_new(connection_->core(), name.c_str(), properties);
        if (!stream_) {
            return fmt::format("PipeWire couldn't make a stream: {}", std::strerror(errno));
        }
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &PipewireStream::on_state_changed;
            e.process = &PipewireStream::on_process;
            return e;
        }();
        pw_stream_add_listener(stream_, &listener_, &events, this);

        uint8_t room[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof room);
        spa_audio_info_raw info{};
        info.format = spa_format(format.sample_format);
        info.rate = format.rate;
        info.channels = format.channels;
        if (format.channels == 2) {
            info.position[0] = SPA_AUDIO_CHANNEL_FL;
            info.position[1] = SPA_AUDIO_CHANNEL_FR;
        } else if (format.channels == 1) {
            info.position[0] = SPA_AUDIO_CHANNEL_MONO;
        } else {
            info.flags = SPA_AUDIO_FLAG_UNPOSITIONED;
        }
        const spa_pod* params[1] = {
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        const int result =
            pw_stream_connect(stream_, capture ? PW_DIRECTION_INPUT : PW_DIRECTION_OUTPUT,
                              PW_ID_ANY, flags, params, 1);
        if (result < 0) {
            return fmt::format("PipeWire couldn't start the stream: {}", std::strerror(-result));
        }
        connection_->add_stream(&mark_);
        for (int waited = 0; waited < 2 && !settled_; ++waited) {
            connection_->wait(1);
        }
        if (!error_.empty()) {
            return error_;
        }
        return std::nullopt;
    }

  private:
    static void on_state_changed(void* data, pw_stream_state, pw_stream_state state,
                                 const char* error) {
        auto* self = static_cast<PipewireStream*>(data);
        if (self->closing_) {
            return;
        }
        if (state == PW_STREAM_STATE_ERROR) {
            self->error_ = fmt::format("PipeWire stream failed: {}", error ? error : "no reason");
            // A stream that failed while opening says so through the open's answer instead.
            if (self->settled_) {
                self->say_error(error ? error : "a generic error");
            }
            self->mark_.failed->store(true, std::memory_order_release);
        } else if (state == PW_STREAM_STATE_UNCONNECTED && self->settled_) {
            self->say_error("the device is not available (may have been disconnected)");
            self->mark_.failed->store(true, std::memory_order_release);
        }
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING ||
            state == PW_STREAM_STATE_ERROR) {
            self->settled_ = true;
            self->connection_->signal();
        }
    }

    // Runs on the loop thread, never the real-time one.
    // Once per stream: a device that leaves is seen by the connection and by the stream.
    void say_error(const char* error) {
        if (std::exchange(said_, true)) {
            return;
        }
        std::fprintf(
            stderr, "%s\n",
            fmt::format("{} {}: {}", input_ ? "audio capture" : "audio monitoring", label_, error)
                .c_str());
    }

    // The real-time callback: no lock, no allocation, no system call.
    static void on_process(void* data) {
        auto* self = static_cast<PipewireStream*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
        if (!buffer) {
            return;
        }
        spa_data& block = buffer->buffer->datas[0];
        if (block.data) {
            if (self->input_) {
                InputSink& sink = *self->input_;
                const uint32_t offset =
                    block.chunk ? std::min(block.chunk->offset, block.maxsize) : 0;
                const uint32_t size =
                    block.chunk ? std::min(block.chunk->size, block.maxsize - offset) : 0;
                push_capture_samples(
                    sink,
                    std::span<const std::byte>(
                        static_cast<const std::byte*>(SPA_PTROFF(block.data, offset, void)), size));
            } else {
                OutputSink& sink = *self->output_;
                const uint32_t stride = static_cast<uint32_t>(sample_bytes(sink.format)) *
                                        std::max<uint16_t>(sink.channels, 1);
                uint64_t frames = block.maxsize / stride;
                if (buffer->requested > 0) {
                    frames = std::min<uint64_t>(frames, buffer->requested);
                }
                fill_monitor_buffer(sink, std::span<std::byte>(static_cast<std::byte*>(block.data),
                                                               frames * stride));
                block.chunk->offset = 0;
                block.chunk->stride = static_cast<int32_t>(stride);
                block.chunk->size = static_cast<uint32_t>(frames * stride);
            }
        }
        pw_stream_queue_buffer(self->stream_, buffer);
    }

    std::shared_ptr<PipewireConnection> connection_;
    std::string label_;  // the device's name, for error lines
    std::shared_ptr<InputSink> input_;
    std::shared_ptr<OutputSink> output_;
    PipewireStreamMark mark_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    bool settled_ = false;  // loop thread, read under the loop lock
    bool said_ = false;     // loop thread
    bool closing_ = false;  // set under the loop lock as the stream is destroyed
    std::string error_;
};

// A daemon that went away is looked for again after this long at the earliest.
constexpr auto reconnect_after = std::chrono::seconds(3);

class PipewireHost final : public DeviceHost {
  public:
    explicit PipewireHost(std::shared_ptr<PipewireConnection> connection)
        : connection_(std::move(connection)) {}

    std::vector<AudioDevice> list_devices() override {
        const std::shared_ptr<PipewireConnection> connection = current();
        const std::vector<PipewireNode> nodes = connection->audio_nodes();
        const std::map<uint32_t, PipewireProperties> devices = connection->devices();
        const std::optional<std::string> default_input = default_input_id();
        const std::optional<std::string> default_output = default_output_id();
        std::vector<AudioDevice> listed;
        for (const PipewireNode& node : nodes) {
            const std::string name = node_name(node);
            if (name.empty()) {
                continue;
            }
            const PipewireProperties* device = nullptr;
            if (auto id = node.properties.find(PW_KEY_DEVICE_ID); id != node.properties.end()) {
                auto found = devices.find(static_cast<uint32_t>(std::atoi(id->second.c_str())));
                device = found == devices.end() ? nullptr : &found->second;
            }
            DeviceDescription description = describe_pipewire_node(node.properties, device);
            const ReportedFormat format = pipewire_node_format(node.properties);
            if (media_class(node) == "Audio/Sink") {
                AudioDevice output =
                    listed_audio_device(id_text(name), &description, false, default_input);
                output.is_default_output = default_output && *default_output == output.id;
                output.format = format;
                listed.push_back(std::move(output));
                // The sink's monitor: what it plays, as an input.
                DeviceDescription monitor = description;
                monitor.name = "Monitor of " + description.name;
                AudioDevice input = listed_audio_device(id_text(name + std::string(monitor_suffix)),
                                                        &monitor, true, default_input);
                input.format = format;
                input.is_loopback = true;
                listed.push_back(std::move(input));
            } else {
                AudioDevice input =
                    listed_audio_device(id_text(name), &description, true, default_input);
                input.format = format;
                listed.push_back(std::move(input));
            }
        }
        return listed;
    }

    std::optional<std::string> default_input_id() override {
        const std::shared_ptr<PipewireConnection> connection = current();
        const std::string source = connection->default_source();
        if (source.empty()) {
            return std::nullopt;
        }
        // A sink named as the default source is recorded through its monitor.
        for (const PipewireNode& node : connection->audio_nodes()) {
            if (node_name(node) == source) {
                return media_class(node) == "Audio/Sink"
                           ? id_text(source + std::string(monitor_suffix))
                           : id_text(source);
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> default_output_id() override {
        const std::shared_ptr<PipewireConnection> connection = current();
        const std::string sink = connection->default_sink();
        if (sink.empty()) {
            return std::nullopt;
        }
        for (const PipewireNode& node : connection->audio_nodes()) {
            if (node_name(node) == sink && media_class(node) == "Audio/Sink") {
                return id_text(sink);
            }
        }
        return std::nullopt;
    }

    uint64_t changes() override {
        const std::shared_ptr<PipewireConnection> connection = current();
        std::lock_guard lock(mutex_);
        return earlier_changes_ + connection->changes();
    }

    std::expected<std::unique_ptr<InputStream>, Error> open_input(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<InputSink> sink) override {
        if (!daemon_converts(format.sample_format)) {
            return fail(unsupported_input_format(format.sample_format));
        }
        std::string target = endpoint(device.id);
        // A device that only plays is recorded through its monitor.
        const bool monitor =
            target.ends_with(monitor_suffix) || (device.is_output && !device.is_input);
        if (target.ends_with(monitor_suffix)) {
            target.resize(target.size() - monitor_suffix.size());
        }
        const std::shared_ptr<PipewireConnection> connection = current();
        auto node = find_node(*connection, target);
        if (!node) {
            return fail("the device isn't connected");
        }
        auto stream = std::make_unique<PipewireStream>(connection, target, device_label_of(device),
                                                       std::move(sink), nullptr);
        connection->lock();
        std::optional<std::string> problem = stream->connect(format, monitor);
        connection->unlock();
        if (problem) {
            return fail(std::move(*problem));
        }
        return stream;
    }

    std::expected<std::unique_ptr<OutputStream>, Error> open_output(
        const AudioDevice& device, const DeviceFormat& format,
        std::shared_ptr<OutputSink> sink) override {
        if (!daemon_converts(format.sample_format)) {
            return fail(unsupported_output_format(format.sample_format));
        }
        const std::string target = endpoint(device.id);
        const std::shared_ptr<PipewireConnection> connection = current();
        auto node = find_node(*connection, target);
        if (!node || media_class(*node) != "Audio/Sink") {
            return fail("the monitoring device isn't connected");
        }
        auto stream = std::make_unique<PipewireStream>(connection, target, device_label_of(device),
                                                       nullptr, std::move(sink));
        connection->lock();
        std::optional<std::string> problem = stream->connect(format, false);
        connection->unlock();
        if (problem) {
            return fail(std::move(*problem));
        }
        return stream;
    }

  private:
    static std::string endpoint(std::string_view id) {
        const size_t colon = id.find(':');
        return std::string(colon == std::string_view::npos ? id : id.substr(colon + 1));
    }

    // The connection to use: the one there is, or, once the daemon went away, a new one when
    // the daemon is back (tried every 3 seconds at most). Streams keep the connection they were
    // made on; a broken one lists nothing, so its streams' devices wait until then.
    std::shared_ptr<PipewireConnection> current() {
        std::lock_guard lock(mutex_);
        if (!connection_->broken()) {
            return connection_;
        }
        const auto now = std::chrono::steady_clock::now();
        if (tried_at_ && now - *tried_at_ < reconnect_after) {
            return connection_;
        }
        tried_at_ = now;
        auto fresh = std::make_shared<PipewireConnection>();
        if (fresh->start()) {
            return connection_;
        }
        // Counted on from where the old connection stopped, so the count only grows.
        earlier_changes_ += connection_->changes() + 1;
        connection_ = std::move(fresh);
        tried_at_.reset();
        return connection_;
    }

    static std::optional<PipewireNode> find_node(PipewireConnection& connection,
                                                 std::string_view name) {
        for (PipewireNode& node : connection.audio_nodes()) {
            if (node_name(node) == name) {
                return std::move(node);
            }
        }
        return std::nullopt;
    }

    std::mutex mutex_;  // the current connection
    std::shared_ptr<PipewireConnection> connection_;
    std::optional<std::chrono::steady_clock::time_point> tried_at_;
    uint64_t earlier_changes_ = 0;
};

}  // namespace

std::expected<std::shared_ptr<DeviceHost>, Error> make_pipewire_host() {
    auto connection = std::make_shared<PipewireConnection>();
    if (std::optional<std::string> problem = connection->start()) {
        return fail(std::move(*problem));
    }
    return std::make_shared<PipewireHost>(std::move(connection));
}

}  // namespace tandra::audio

#include "audio/application/native/pipewire_process_capture.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "audio/application/native/feed.h"

namespace tandra::audio {

uint32_t instance_key_pid(uint64_t key) {
    return static_cast<uint32_t>(key & 0x3fffff);
}

namespace {

// Half a second of 48000 Hz stereo.
constexpr uint64_t capture_ring_samples = 48000;

class PipewireProcessCapture final : public ProcessCapture {
  public:
    PipewireProcessCapture(std::shared_ptr<PipewireGraph> graph, FeedWriter writer)
        : graph_(std::move(graph)), writer_(std::move(writer)) {}

    ~PipewireProcessCapture() override {
        graph_->lock();
        for (auto& [node, proxies] : links_) {
            for (pw_proxy* proxy : proxies) {
                graph_->destroy_link(proxy);
            }
        }
        links_.clear();
        if (stream_) {
            spa_hook_remove(&listener_);
            pw_stream_destroy(stream_);  // waits for a callback that is running
        }
        graph_->unlock();
        if (writer_.feed) {
            release_feed(*writer_.feed, writer_.id);
        }
    }

    // Makes the capture stream and waits (up to 2 s) until its ports are in the graph.
    std::optional<std::string> connect() {
        graph_->lock();
        pw_properties* props = pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
            "Production", PW_KEY_NODE_NAME, "tandra-application-capture", PW_KEY_NODE_DESCRIPTION,
            "Tandra Studio application capture",
            // Only the links this capture makes feed it: no session manager connects it.
            PW_KEY_NODE_AUTOCONNECT, "false", PW_KEY_NODE_DONT_RECONNECT, "true", nullptr);
        stream_ = pw_stream_new(graph_->core(), "Tandra Studio application capture", props);
        if (!stream_) {
            graph_->unlock();
            return fmt::format("PipeWire couldn't make a stream: {}", std::strerror(errno));
        }
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &PipewireProcessCapture::on_state_changed;
            e.process = &PipewireProcessCapture::on_process;
            return e;
        }();
        pw_stream_add_listener(stream_, &listener_, &events, this);
        uint8_t room[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof room);
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = 48000;
        info.channels = 2;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        const spa_pod* params[1] = {
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        const auto flags =
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        const int result =
            pw_stream_connect(stream_, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1);
        if (result < 0) {
            graph_->unlock();
            return fmt::format("PipeWire couldn't start the stream: {}", std::strerror(-result));
        }
        for (int waited = 0; waited < 2 && !settled_; ++waited) {
            graph_->wait(1);
        }
        node_ = pw_stream_get_node_id(stream_);
        graph_->unlock();
        if (!error_.empty()) {
            return error_;
        }
        // The ports come a little after the stream settles: wait up to two seconds for them.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (own_ports().size() < 2 && std::chrono::steady_clock::now() < deadline) {
            graph_->sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            graph_->lock();
            node_ = pw_stream_get_node_id(stream_);
            graph_->unlock();
        }
        if (own_ports().size() < 2) {
            return std::string("PipeWire didn't give the capture its ports");
        }
        return std::nullopt;
    }

    void set_processes(const std::vector<uint64_t>& keys) override {
        pids_.clear();
        for (uint64_t key : keys) {
            pids_.insert(instance_key_pid(key));
        }
        relink();
    }

    // Also keeps the links in step with the graph: a chosen process that opens another stream
    // is heard from it too.
    bool has_stopped() override {
        if (graph_->changes() != seen_changes_) {
            relink();
        }
        return failed_.load(std::memory_order_acquire);
    }

  private:
    std::map<std::string, uint32_t> own_ports() {
        std::map<std::string, uint32_t> ports;
        for (const GraphPort& port : graph_->ports()) {
            if (port.node == node_ && !port.output && !port.monitor) {
                ports.insert_or_assign(port.channel, port.id);
            }
        }
        return ports;
    }

    void relink() {
        seen_changes_ = graph_->changes();
        const std::map<std::string, uint32_t> inputs = own_ports();
        std::set<uint32_t> wanted;
        for (const GraphNode& node : graph_->nodes()) {
            if (node.media_class == "Stream/Output/Audio" && node.pid &&
                pids_.contains(*node.pid)) {
                wanted.insert(node.id);
            }
        }
        const std::vector<GraphPort> ports = graph_->ports();
        graph_->lock();
        for (auto it = links_.begin(); it != links_.end();) {
            if (!wanted.contains(it->first)) {
                for (pw_proxy* proxy : it->second) {
                    graph_->destroy_link(proxy);
                }
                it = links_.erase(it);
            } else {
                ++it;
            }
        }
        for (uint32_t node : wanted) {
            if (links_.contains(node)) {
                continue;
            }
            std::vector<pw_proxy*>& made = links_[node];
            std::vector<const GraphPort*> outputs;
            for (const GraphPort& port : ports) {
                if (port.node == node && port.output && !port.monitor) {
                    outputs.push_back(&port);
                }
            }
            for (const GraphPort* port : outputs) {
                // A mono stream is heard on both sides; other channels by their names, and an
                // unnamed one by its place.
                std::vector<std::string> to;
                if (port->channel == "MONO" || outputs.size() == 1) {
                    to = {"FL", "FR"};
                } else if (inputs.contains(port->channel)) {
                    to = {port->channel};
                } else {
                    to = {port == outputs.front() ? "FL" : "FR"};
                }
                for (const std::string& channel : to) {
                    auto input = inputs.find(channel);
                    if (input == inputs.end()) {
                        continue;
                    }
                    if (pw_proxy* link =
                            graph_->create_link(node, port->id, node_, input->second)) {
                        made.push_back(link);
                    }
                }
            }
            if (made.empty()) {
                links_.erase(node);  // its ports are not there yet: tried again on a change
            }
        }
        graph_->unlock();
    }

    static void on_state_changed(void* data, pw_stream_state, pw_stream_state state,
                                 const char* error) {
        auto* self = static_cast<PipewireProcessCapture*>(data);
        if (state == PW_STREAM_STATE_ERROR) {
            self->error_ = fmt::format("PipeWire stream failed: {}", error ? error : "no reason");
            self->failed_.store(true, std::memory_order_release);
        } else if (state == PW_STREAM_STATE_UNCONNECTED && self->settled_) {
            self->failed_.store(true, std::memory_order_release);
        }
        if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING ||
            state == PW_STREAM_STATE_ERROR) {
            self->settled_ = true;
            self->graph_->signal();
        }
    }

    // The real-time callback: no allocation, no system call; the feed's lock only.
    static void on_process(void* data) {
        auto* self = static_cast<PipewireProcessCapture*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_);
        if (!buffer) {
            return;
        }
        spa_data& block = buffer->buffer->datas[0];
        if (block.data && block.chunk) {
            const uint32_t offset = std::min(block.chunk->offset, block.maxsize);
            const uint32_t size = std::min(block.chunk->size, block.maxsize - offset);
            std::span<const float> samples(
                static_cast<const float*>(SPA_PTROFF(block.data, offset, void)),
                size / sizeof(float));
            write_application_samples(self->writer_, samples,
                                      static_cast<uint32_t>(samples.size() / 2), 48000);
        }
        pw_stream_queue_buffer(self->stream_, buffer);
    }

    std::shared_ptr<PipewireGraph> graph_;
    FeedWriter writer_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    uint32_t node_ = 0;
    bool settled_ = false;  // loop thread, read under the loop lock
    std::string error_;
    std::atomic<bool> failed_{false};
    std::set<uint32_t> pids_;
    std::map<uint32_t, std::vector<pw_proxy*>> links_;  // by the application stream's node
    uint64_t seen_changes_ = 0;
};

}  // namespace

std::expected<StartedCapture, Error> PipewireCaptureStarter::start(
    const CaptureStartArgument& argument) {
    RingEnds ends = make_sample_ring(capture_ring_samples);
    auto feed = new_application_feed(std::move(ends.writer));
    auto capture = std::make_unique<PipewireProcessCapture>(graph_, claim_feed(feed));
    if (std::optional<std::string> problem = capture->connect()) {
        return fail(std::move(*problem));
    }
    RingAttachment attachment;
    attachment.reader = std::move(ends.reader);
    attachment.rate = 48000;
    attachment.channels = 2;
    {
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, argument.input_id, argument.generation, std::move(attachment));
    }
    return StartedCapture{std::move(capture), CaptureStream{48000, 2}};
}

}  // namespace tandra::audio

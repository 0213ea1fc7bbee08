#include "audio/application/native/pipewire_process_capture.h"

#include <pipewire/filter.h>
#include <pipewire/pipewire.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "audio/application/native/feed.h"
#include "audio/application/processes/process_entry.h"
#include "audio/application/volume_compensation.h"

namespace tandra::audio {

uint32_t instance_key_pid(uint64_t key) {
    return process_identity_pid(key);
}

namespace {

// Half a second of 48000 Hz stereo.
constexpr uint64_t capture_ring_samples = 48000;
// The most frames one graph cycle hands over; the mix scratch is sized for it at open.
constexpr uint32_t max_cycle_frames = 8192;
constexpr const char* slot_sides[2] = {"FL", "FR"};

// One application stream's way in: a pair of input ports with a gain of their own, so that each
// captured application's own volume can be undone apart from the others'.
struct StreamSlot {
    void* ports[2] = {nullptr, nullptr};  // the filter's port data, fixed once connected
    std::atomic<bool> used{false};
    std::atomic<uint64_t> generation{0};  // grows when the slot is given another stream
    std::atomic<float> requested{1.0f};   // the gain the control side asks for
    // The capture thread's own.
    GainSmoother gain;
    uint64_t seen_generation = 0;
};

std::string slot_port_name(std::size_t slot, std::size_t side) {
    return fmt::format("slot{}_{}", slot, slot_sides[side]);
}

class PipewireProcessCapture final : public ProcessCapture {
  public:
    PipewireProcessCapture(std::shared_ptr<PipewireGraph> graph, FeedWriter writer)
        : graph_(std::move(graph)), writer_(std::move(writer)), mix_(2 * max_cycle_frames) {}

    ~PipewireProcessCapture() override {
        graph_->lock();
        for (auto& [node, linked] : links_) {
            for (pw_proxy* proxy : linked.proxies) {
                graph_->destroy_link(proxy);
            }
        }
        links_.clear();
        if (filter_) {
            spa_hook_remove(&listener_);
            pw_filter_destroy(filter_);  // waits for a callback that is running
        }
        graph_->unlock();
        if (writer_.feed) {
            release_feed(*writer_.feed, writer_.id);
        }
    }

    // Makes the capture node with its slots' ports and waits (up to 2 s each) until it runs
    // and its ports are in the graph.
    std::optional<std::string> connect() {
        graph_->lock();
        pw_properties* props = pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
            "Production", PW_KEY_NODE_NAME, "tandra-application-capture", PW_KEY_NODE_DESCRIPTION,
            "Tandra Studio application capture",
            // Only the links this capture makes feed it: no session manager connects it.
            PW_KEY_NODE_AUTOCONNECT, "false", PW_KEY_NODE_DONT_RECONNECT, "true", nullptr);
        filter_ = pw_filter_new(graph_->core(), "Tandra Studio application capture", props);
        if (!filter_) {
            graph_->unlock();
            return fmt::format("PipeWire couldn't make a capture node: {}", std::strerror(errno));
        }
        static const pw_filter_events events = [] {
            pw_filter_events e{};
            e.version = PW_VERSION_FILTER_EVENTS;
            e.state_changed = &PipewireProcessCapture::on_state_changed;
            e.process = &PipewireProcessCapture::on_process;
            return e;
        }();
        pw_filter_add_listener(filter_, &listener_, &events, this);
        for (std::size_t slot = 0; slot < max_application_streams; ++slot) {
            for (std::size_t side = 0; side < 2; ++side) {
                pw_properties* port_props =
                    pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio",
                                      PW_KEY_AUDIO_CHANNEL, slot_sides[side], PW_KEY_PORT_NAME,
                                      slot_port_name(slot, side).c_str(), nullptr);
                slots_[slot].ports[side] =
                    pw_filter_add_port(filter_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS,
                                       0, port_props, nullptr, 0);
                if (!slots_[slot].ports[side]) {
                    graph_->unlock();
                    return std::string("PipeWire couldn't give the capture its ports");
                }
            }
        }
        const int result = pw_filter_connect(filter_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0);
        if (result < 0) {
            graph_->unlock();
            return fmt::format("PipeWire couldn't start the capture: {}", std::strerror(-result));
        }
        for (int waited = 0; waited < 2 && !settled_; ++waited) {
            graph_->wait(1);
        }
        node_ = pw_filter_get_node_id(filter_);
        graph_->unlock();
        if (!error_.empty()) {
            return error_;
        }
        // The ports come a little after the node settles.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (own_ports().size() < 2 * max_application_streams &&
               std::chrono::steady_clock::now() < deadline) {
            graph_->sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            graph_->lock();
            node_ = pw_filter_get_node_id(filter_);
            graph_->unlock();
        }
        if (own_ports().size() < 2 * max_application_streams) {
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

    // Each slot asks for the gain that undoes its application's level: the loudest unmuted
    // active stream of the processes it hears, as the graph shows them now.
    void follow_volumes(bool ignore_app_volume) override {
        std::map<uint32_t, const GraphNode*> by_id;
        const std::vector<GraphNode> nodes =
            ignore_app_volume ? graph_->nodes() : std::vector<GraphNode>{};
        for (const GraphNode& node : nodes) {
            by_id.emplace(node.id, &node);
        }
        std::vector<std::set<uint32_t>> slot_pids(max_application_streams);
        for (const auto& [node, linked] : links_) {
            if (auto found = by_id.find(node); found != by_id.end() && found->second->pid) {
                slot_pids[linked.slot].insert(*found->second->pid);
            }
        }
        for (std::size_t slot = 0; slot < max_application_streams; ++slot) {
            float level = -1.0f;
            if (ignore_app_volume && !slot_pids[slot].empty()) {
                std::vector<AppStreamLevel> streams;
                for (const GraphNode& node : nodes) {
                    if (node.media_class == "Stream/Output/Audio" && node.pid &&
                        slot_pids[slot].contains(*node.pid)) {
                        streams.push_back(AppStreamLevel{
                            node.muted,
                            node.volumes.empty() ? std::optional<float>(1.0f)
                                                 : std::optional<float>(node.volumes.front()),
                            node.running});
                    }
                }
                level = target_app_level(streams);
            }
            slots_[slot].requested.store(compensation_gain(ignore_app_volume, level),
                                         std::memory_order_relaxed);
        }
    }

    const std::shared_ptr<std::atomic<uint32_t>>& rate() const { return rate_; }

  private:
    struct LinkedStream {
        std::size_t slot = 0;
        std::vector<pw_proxy*> proxies;
    };

    // The capture's input ports by their names.
    std::map<std::string, uint32_t> own_ports() {
        std::map<std::string, uint32_t> ports;
        for (const GraphPort& port : graph_->ports()) {
            if (port.node == node_ && !port.output && !port.monitor) {
                ports.insert_or_assign(port.name, port.id);
            }
        }
        return ports;
    }

    // A slot no stream uses, or, with every slot taken, the one shared by the fewest.
    std::size_t free_slot() const {
        std::array<std::size_t, max_application_streams> users{};
        for (const auto& [node, linked] : links_) {
            ++users[linked.slot];
        }
        return static_cast<std::size_t>(std::min_element(users.begin(), users.end()) -
                                        users.begin());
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
                for (pw_proxy* proxy : it->second.proxies) {
                    graph_->destroy_link(proxy);
                }
                release_slot(it->second.slot, it->first);
                it = links_.erase(it);
            } else {
                ++it;
            }
        }
        for (uint32_t node : wanted) {
            if (links_.contains(node)) {
                continue;
            }
            const std::size_t slot = free_slot();
            std::vector<pw_proxy*> made;
            std::vector<const GraphPort*> outputs;
            for (const GraphPort& port : ports) {
                if (port.node == node && port.output && !port.monitor) {
                    outputs.push_back(&port);
                }
            }
            for (const GraphPort* port : outputs) {
                // A mono stream is heard on both sides; other channels by their names, and an
                // unnamed one by its place.
                std::vector<std::size_t> to;
                if (port->channel == "MONO" || outputs.size() == 1) {
                    to = {0, 1};
                } else if (port->channel == "FL" || port->channel == "FR") {
                    to = {port->channel == "FL" ? std::size_t{0} : std::size_t{1}};
                } else {
                    to = {port == outputs.front() ? std::size_t{0} : std::size_t{1}};
                }
                for (std::size_t side : to) {
                    auto input = inputs.find(slot_port_name(slot, side));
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
                continue;  // its ports are not there yet: tried again on a change
            }
            if (!slots_[slot].used.load(std::memory_order_relaxed)) {
                // A slot taken afresh starts again at unity gain.
                slots_[slot].requested.store(1.0f, std::memory_order_relaxed);
                slots_[slot].generation.fetch_add(1, std::memory_order_release);
                slots_[slot].used.store(true, std::memory_order_release);
            }
            links_.emplace(node, LinkedStream{slot, std::move(made)});
        }
        graph_->unlock();
    }

    // The slot stops mixing once no linked stream is left in it.
    void release_slot(std::size_t slot, uint32_t leaving) {
        for (const auto& [node, linked] : links_) {
            if (node != leaving && linked.slot == slot) {
                return;
            }
        }
        slots_[slot].used.store(false, std::memory_order_release);
    }

    static void on_state_changed(void* data, pw_filter_state, pw_filter_state state,
                                 const char* error) {
        auto* self = static_cast<PipewireProcessCapture*>(data);
        if (state == PW_FILTER_STATE_ERROR) {
            self->error_ = fmt::format("PipeWire stream failed: {}", error ? error : "no reason");
            self->failed_.store(true, std::memory_order_release);
        } else if (state == PW_FILTER_STATE_UNCONNECTED && self->settled_) {
            self->failed_.store(true, std::memory_order_release);
        }
        if (state == PW_FILTER_STATE_PAUSED || state == PW_FILTER_STATE_STREAMING ||
            state == PW_FILTER_STATE_ERROR) {
            self->settled_ = true;
            self->graph_->signal();
        }
    }

    // The real-time callback: no allocation, no system call; the feed's lock only. Every slot
    // in use adds its pair of ports to the mix through its own gain, frame by frame.
    static void on_process(void* data, spa_io_position* position) {
        auto* self = static_cast<PipewireProcessCapture*>(data);
        if (!position) {
            return;
        }
        const uint32_t frames =
            std::min<uint32_t>(static_cast<uint32_t>(position->clock.duration), max_cycle_frames);
        const uint32_t rate = position->clock.rate.denom != 0 ? position->clock.rate.denom : 48000;
        if (frames == 0) {
            return;
        }
        float* mix = self->mix_.data();
        std::fill(mix, mix + 2 * frames, 0.0f);
        for (StreamSlot& slot : self->slots_) {
            if (!slot.used.load(std::memory_order_acquire)) {
                continue;
            }
            const uint64_t generation = slot.generation.load(std::memory_order_acquire);
            if (generation != slot.seen_generation) {
                slot.gain = GainSmoother{};
                slot.seen_generation = generation;
            }
            slot.gain.request(slot.requested.load(std::memory_order_relaxed));
            const auto* left =
                static_cast<const float*>(pw_filter_get_dsp_buffer(slot.ports[0], frames));
            const auto* right =
                static_cast<const float*>(pw_filter_get_dsp_buffer(slot.ports[1], frames));
            for (uint32_t i = 0; i < frames; ++i) {
                const float gain = slot.gain.next();
                if (left) {
                    mix[2 * i] += gain * left[i];
                }
                if (right) {
                    mix[2 * i + 1] += gain * right[i];
                }
            }
        }
        self->rate_->store(rate, std::memory_order_relaxed);
        write_application_samples(self->writer_, std::span<const float>(mix, 2 * frames), frames,
                                  rate);
    }

    std::shared_ptr<PipewireGraph> graph_;
    FeedWriter writer_;
    std::vector<float> mix_;  // sized at open for the longest cycle
    // The graph's rate: the capture takes the sound as the graph runs, unresampled.
    std::shared_ptr<std::atomic<uint32_t>> rate_ = std::make_shared<std::atomic<uint32_t>>(48000);
    pw_filter* filter_ = nullptr;
    spa_hook listener_{};
    uint32_t node_ = 0;
    bool settled_ = false;  // loop thread, read under the loop lock
    std::string error_;
    std::atomic<bool> failed_{false};
    std::array<StreamSlot, max_application_streams> slots_;
    std::set<uint32_t> pids_;
    std::map<uint32_t, LinkedStream> links_;  // by the application stream's node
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
    attachment.rate_cell = capture->rate();
    attachment.channels = 2;
    {
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, argument.input_id, argument.generation, std::move(attachment));
    }
    return StartedCapture{std::move(capture), CaptureStream{48000, 2}};
}

}  // namespace tandra::audio

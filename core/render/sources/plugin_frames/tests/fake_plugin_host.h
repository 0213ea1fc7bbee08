#pragma once
// A plug-in manager and a layer picture in main memory, for the tests of the renderer's side of
// plug-in frames.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/sources/plugin_frames/plugin_manager.h"
#include "render/sources/plugin_frames/plugin_picture.h"

namespace tandra::render::plugin_frames::testing {

// A plug-in manager that answers from fields a test sets, and records what it was told.
class FakeManager final : public PluginManager {
  public:
    std::optional<InstanceStatus> status;
    std::optional<uint32_t> transports;
    std::vector<FrameNotice> notices;
    std::optional<uint64_t> pending_request;
    bool accept_requests = true;
    std::vector<float> queued_sound;

    std::vector<uint32_t> offered_generations;
    std::vector<FrameSize> offered_sizes;
    const PluginSlots* last_slots = nullptr;
    std::vector<RenderRequest> requests;
    int frames_taken = 0;
    int late_requests = 0;

    std::vector<uint64_t> status_asked;  // the handles the pump asked about
    std::optional<InstanceStatus> instance_status(uint64_t instance) override {
        status_asked.push_back(instance);
        return status;
    }
    std::optional<uint32_t> host_transports(uint64_t) override { return transports; }
    bool instance_known(uint64_t) override { return status.has_value(); }
    void offer_slots(uint64_t, const PluginSlots& slots) override {
        offered_generations.push_back(slots.generation);
        offered_sizes.push_back({slots.width, slots.height});
    }
    std::vector<FrameNotice> take_frame_notices(uint64_t) override {
        return std::exchange(notices, {});
    }
    void note_frame_taken(uint64_t, FrameLatency, uint32_t) override { ++frames_taken; }
    void note_late_request(uint64_t) override { ++late_requests; }
    std::optional<uint64_t> request_pending(uint64_t) override { return pending_request; }
    bool send_render_request(uint64_t, const RenderRequest& request) override {
        requests.push_back(request);
        return accept_requests;
    }
    bool take_sound(uint64_t, std::vector<float>& buffer) override {
        buffer = std::exchange(queued_sound, {});
        return !buffer.empty();
    }
    void tell_transports(uint32_t capabilities, std::span<const uint8_t> luid) override {
        told.push_back(capabilities);
        told_luid.assign(luid.begin(), luid.end());
    }
    std::vector<uint32_t> told;
    std::vector<uint8_t> told_luid;

    // The instance operations: each call is recorded; the handle is `next_handle`.
    struct Ensured {
        std::string plugin_id;
        std::string kind;
        std::string key;
        std::string values;
        friend bool operator==(const Ensured&, const Ensured&) = default;
    };
    uint64_t next_handle = 7;
    std::vector<Ensured> ensured;
    std::vector<std::pair<uint64_t, bool>> shown_told;
    std::vector<std::string> feed_calls;  // "+kind:name@handle" or "-kind:name@handle"
    uint64_t ensure_plugin_instance(std::string_view plugin_id, std::string_view kind,
                                    std::string_view key, std::string_view values) override {
        ensured.push_back(
            {std::string(plugin_id), std::string(kind), std::string(key), std::string(values)});
        return next_handle;
    }
    void set_plugin_instance_shown(uint64_t instance, bool shown) override {
        shown_told.emplace_back(instance, shown);
    }
    void add_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) override {
        feed_calls.push_back("+" + node.kind + ":" + node.name + "@" + std::to_string(instance));
    }
    void drop_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) override {
        feed_calls.push_back("-" + node.kind + ":" + node.name + "@" + std::to_string(instance));
    }
};

// The layer's picture in main memory.
class FakePicture final : public PluginPicture {
  public:
    std::optional<FrameSize> shown_size;
    std::vector<uint8_t> pixels;
    int draws = 0;
    std::optional<std::string> status;

    std::optional<FrameSize> size() const override { return shown_size; }
    Result<void> show(FrameSize size, std::span<const uint8_t> bytes, uint32_t stride) override {
        shown_size = size;
        pixels.clear();
        for (uint32_t y = 0; y < size.height; ++y) {
            auto row = bytes.subspan(size_t{y} * stride, size_t{size.width} * 4);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
        ++draws;
        return {};
    }
    void set_status(std::optional<std::string> text) override { status = std::move(text); }
};

}  // namespace tandra::render::plugin_frames::testing

#pragma once
// A plug-in manager and a layer picture in main memory, for the tests of the renderer's side of
// plug-in frames.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "render/plugin_frames/plugin_manager.h"
#include "render/plugin_frames/plugin_picture.h"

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

    std::optional<InstanceStatus> instance_status(uint64_t) override { return status; }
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

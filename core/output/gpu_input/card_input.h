#pragma once
// An encode's pictures on the graphics card: the current picture uploaded once from memory, the
// lower qualities ("rungs") scaled from it on the card, and the state of the checks that compare
// them with what was sent. The encode thread alone uses it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"
#include "output/gpu_input/card_device.h"

struct AVFrame;

namespace tandra::output {

struct RungSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const RungSize&, const RungSize&) = default;
};

struct CardInput {
    std::vector<RungSize> rung_sizes;  // in rung order
    // Declared before the picture, so the picture is released first and then the device.
    std::unique_ptr<CardDevice> path;
    FramePtr picture;  // the current card picture; none before the first upload
    size_t main_pool = 0;
    std::vector<size_t> rung_scalers;  // per rung, the device's scaler
    std::vector<size_t> rung_pools;    // per rung, the pool its scaled pictures come from
    std::string label = "VA-API surfaces";
    uint64_t pictures = 0;     // kept by the output engine
    uint64_t check_calls = 0;  // calls of the check so far
    bool trusted = false;      // a check passed on a picture with content

    // How it says where its pictures are, for the log.
    std::string description() const { return label; }
};

// The main picture's pool and a scaler per rung on a device opened on the card's render node.
// Odd sizes fail before any device is opened: "an odd size can't be NV12" for the main size,
// "{w}x{h} is an odd size, which can't be NV12" for a rung (what was made is released).
Result<CardInput> open_card_input(const CardDeviceOpener& open_device,
                                  const std::optional<std::string>& render_node, uint32_t width,
                                  uint32_t height, const std::vector<RungSize>& rungs);

// Uploads the picture; on success it replaces the current card picture, on a failure the
// previous one stays.
Result<void> card_input_upload(CardInput& input, const AVFrame& picture);

// The current card picture scaled to rung `rung`'s size: "no picture on the card yet" before the
// first upload, "no such rung" for a rung the input doesn't have.
Result<FramePtr> card_input_scale(CardInput& input, size_t rung);

}  // namespace tandra::output

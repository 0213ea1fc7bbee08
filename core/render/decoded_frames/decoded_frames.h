#pragma once
// A decoded frame of a live source shown on the card: one that lives on the card goes to the
// video upload, any other is a memory picture put into the source's texture, its automatic key
// refreshed on the way.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "gpu/device.h"
#include "model/records/filter.h"
#include "model/state/model_state.h"
#include "render/decoded_frames/auto_key_sampling.h"
#include "render/health/gpu_health.h"
#include "render/textures/cpu_picture_upload.h"
#include "render/textures/texture_maker.h"

namespace tandra::render {

// The media layer's frames that are converted on the card; its fourth pixel layout is drawn
// from memory after all, so such a frame never counts as a GPU frame.
inline constexpr uint32_t memory_drawn_layout = 3;

struct CardFrame {
    std::shared_ptr<const void> frame;
    uint32_t pixel_layout = 0;
};
struct MemoryRgbaFrame {
    std::shared_ptr<const std::vector<uint8_t>> rgba;  // rows of width x 4 bytes
};
using DecodedFrame = std::variant<CardFrame, MemoryRgbaFrame>;

// What a live source keeps of its decoded frames.
struct DecodedFrameState {
    LivePicture picture;
    AutoKeySample auto_key;
    bool shows_gpu_frame = false;
};

// The upload of a frame that lives on the card (with its own key sampling).
using CardFrameUpload = std::function<void(const CardFrame&, uint32_t width, uint32_t height)>;

struct FrameCard {
    gpu::Device& device;
    GpuHealth& health;
    const TextureLimits& limits;
};

// The memory upload with its automatic key: analysed first (at most once a second), then put on
// the card. False when nothing was put on the card.
bool upload_keyed_cpu_picture(FrameCard& card, const std::vector<Filter>& filters,
                              DecodedFrameState& state, uint32_t width, uint32_t height, bool rgba,
                              std::shared_ptr<const std::vector<uint8_t>> pixels,
                              std::chrono::steady_clock::time_point now);

void show_decoded_frame(FrameCard& card, const std::vector<Filter>& filters,
                        DecodedFrameState& state, uint32_t width, uint32_t height,
                        const DecodedFrame& frame, const CardFrameUpload& card_upload,
                        std::chrono::steady_clock::time_point now);

// What the program clock reads of a source's automatic key: a live source's last analysis, or
// the key found with the decoded picture a picture source shows now (by its file's path).
std::optional<AutoKey> auto_key_of_source(
    const ModelState& snapshot, const Uuid& source,
    const std::function<const AutoKeySample*(const Uuid&)>& live_key,
    const std::map<std::string, AutoKey, std::less<>>& picture_keys,
    const std::function<bool(const Source&)>& is_live,
    const std::function<std::optional<std::string>(const Source&)>& pick_image_file);

}  // namespace tandra::render

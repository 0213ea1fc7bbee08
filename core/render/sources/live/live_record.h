#pragma once
// What the renderer keeps for each source whose picture arrives continuously (cameras, captures,
// media, shared-texture inputs, plug-ins, web pages): its picture on the card, whatever made it,
// and what it is showing now.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

inline constexpr std::string_view live_picture_label = "live source";

// Another process's writer of shared slot textures: how many frames it has written so far.
class SlotProducer {
  public:
    virtual ~SlotProducer() = default;
    virtual uint64_t frames_written() const = 0;
};

using SharedTexture = std::shared_ptr<gpu::Owned<WGPUTexture>>;

struct LiveSlots {
    std::vector<SharedTexture> textures;
    std::shared_ptr<const SlotProducer> producer;
    size_t due = 0;          // the slot to copy next
    uint64_t due_after = 0;  // the written count its frame needs
    uint32_t width = 0;
    uint32_t height = 0;
    bool rgba = true;     // else BGRA
    bool copied = false;  // the due slot has been copied
};

struct LivePictureOnCard {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;
    GpuPicture texture;
    gpu::Owned<WGPUBindGroup> bind_group;
};

struct MemoryFrame {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    bool bgra = false;
    uint32_t width = 0;
    uint32_t height = 0;
};
struct VideoFrameRef {
    std::shared_ptr<const void> frame;
};
using CurrentFrame = std::variant<MemoryFrame, VideoFrameRef, std::monostate>;

struct LiveRecord {
    std::optional<std::string> status;
    bool fed_by_video = false;  // the YUV upload holds state of its own for the source
    std::optional<LiveSlots> slots;
    std::optional<LivePictureOnCard> picture;
    CurrentFrame current = std::monostate{};
    uint64_t generation = 0;  // one more for every new picture content
    bool changed = false;
    uint8_t alpha_mode = 0;  // straight, premultiplied, opaque
    // The key colour found in the border of its frames, for its filters that key on "auto";
    // none before the first analysis.
    std::optional<AutoKey> auto_key;
};

}  // namespace tandra::render

#pragma once
// Small animated previews of a transition: the transition played between the two built-in
// pictures and read back as a strip of straight-alpha RGBA frames.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "render/card/shaders/builtin_pipelines.h"

namespace tandra::render::previews {

enum class ThumbnailKind { cut, stinger, move, other };

// The transition's state at a moment: which picture goes out.
struct TransitionMoment {
    bool a_outgoing = true;
};

// The transition under preview, as the transition renderer serves it.
class ThumbnailTransition {
  public:
    virtual ~ThumbnailTransition() = default;
    virtual ThumbnailKind kind() const = 0;
    virtual uint64_t duration_ms() const = 0;
    // A stinger's cut point in milliseconds.
    virtual double stinger_cut_ms() const { return 0; }
    virtual TransitionMoment state_at(uint64_t time_ms) = 0;
    // Moves and every other kind: records the frame at `time_ms` into `target` from the outgoing
    // and incoming pictures (groups against "tex"). A Move draws its preview scene instead.
    virtual Result<void> encode_frame(WGPUCommandEncoder encoder, WGPUTextureView target,
                                      WGPUBindGroup outgoing, WGPUBindGroup incoming,
                                      uint64_t time_ms) = 0;
};

// A stinger's frames decoded at the preview size (straight alpha, RGBA) and its length.
struct ThumbnailStinger {
    std::vector<std::vector<uint8_t>> frames;
    double length_ms = 0;
};

// Sizes clamped to 8 ... 1024 and frames to 2 ... 64; every frame is recorded into one encoder
// labelled "thumbnails" and read back together.
Result<std::vector<std::vector<uint8_t>>> render_transition_thumbnails(
    gpu::Device& device, const BuiltinPipelines& pipelines, ThumbnailTransition& transition,
    uint32_t width, uint32_t height, uint32_t frames,
    const std::optional<ThumbnailStinger>& stinger);

}  // namespace tandra::render::previews

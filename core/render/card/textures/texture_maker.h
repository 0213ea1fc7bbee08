#pragma once
// The one maker of the frame road's textures: a texture too large for the card, over the memory
// budget or refused by the card becomes a notice in the health record and no picture, never a
// crash or a failed frame.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/gpu_picture.h"

namespace tandra::render {

struct TextureLimits {
    std::optional<uint32_t> max_texture_side;  // replaces the card's largest side when set
    std::optional<uint64_t> budget_bytes;      // none: no budget
    std::optional<std::string> failing_label;  // tests: the label of a texture that must fail
};

// The card's largest side, or the override clamped to 16 ... the card's.
uint32_t largest_texture_side(uint32_t device_side, const TextureLimits& limits);

// width x height x layers x bytes per texel (4 for formats the core does not read); none past
// 64 bits.
std::optional<uint64_t> texture_byte_size(const TextureSpec& spec);

// "the graphics card is out of memory: <label> (<w> x <h>, <MiB with one decimal> MB) didn't fit"
std::string out_of_memory_notice(const std::string& label, uint32_t width, uint32_t height,
                                 std::optional<uint64_t> bytes);

enum class TextureFailure : uint8_t { OutOfMemory = 0, TooBig = 1, Refused = 2 };

// A notice and the failure's kind when a side passes the largest, the budget is passed, the label
// is the failing one, or the card refuses the texture or runs out of memory.
std::expected<GpuPicture, TextureFailure> make_texture_checked(gpu::Device& device,
                                                               GpuHealth& health,
                                                               const TextureLimits& limits,
                                                               const TextureSpec& spec);

// The same, no picture standing for every failure.
GpuPicture make_texture_with_limits(gpu::Device& device, GpuHealth& health,
                                    const TextureLimits& limits, const TextureSpec& spec);

// For the test setting that makes a label fail: asks the card for a texture one texel wider than
// it takes, so the library itself refuses it, and posts "the graphics card refused <label>
// (<side + 1> x 1): <its text>". Out of memory when the card says so, else refused.
TextureFailure probe_forced_texture_failure(gpu::Device& device, GpuHealth& health,
                                            const std::string& label);

// The texture and its default view, without any check beyond the card's own.
Result<GpuPicture> make_texture_directly(gpu::Device& device, const TextureSpec& spec);

}  // namespace tandra::render

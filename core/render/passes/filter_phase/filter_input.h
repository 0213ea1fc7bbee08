#pragma once
// What a source's filter chain reads, and what the filter phase keeps of its result.

#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "render/card/textures/gpu_picture.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

enum class InputPicture : uint8_t { live, filter_result, layer, generated, picture };

struct ChainInput {
    InputPicture picture = InputPicture::layer;
    Uuid source;       // whose live record, filter result, layer or generated texture
    std::string path;  // a picture file
    std::string key;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t alpha_mode = 0;  // 0 straight, 1 premultiplied, 2 opaque
    std::optional<AutoKey> auto_key;
};

// The chain's output picture with its size.
struct ChainOutput {
    GpuPicture picture;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct FilterResult {
    std::string key;
    ChainInput input;
    std::optional<ChainOutput> output;  // none: passed through, the input shown as it is
};

// A state item a chain run hands back (a freeze filter's held picture); none holds no state.
struct FilterStateItem {
    Uuid filter;
    std::optional<GpuPicture> state;
};

}  // namespace tandra::render

#pragma once
// The picture a reference names, found among the renderer's pictures, and how its texture holds
// alpha (the numbers the filter program reads: 0 straight, 1 premultiplied, 2 opaque; 3 missing).
// A missing picture is an ordinary answer: the layer code gives its list up as not ready.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "render/images/picture_lookup/picture_ref.h"
#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

inline constexpr uint8_t alpha_straight = 0;
inline constexpr uint8_t alpha_premultiplied = 1;
inline constexpr uint8_t alpha_opaque = 2;
inline constexpr uint8_t alpha_missing = 3;

struct SizedBindGroup {
    WGPUBindGroup group = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct AlphaPicture {
    SizedBindGroup picture;
    uint8_t alpha = alpha_straight;
};

// A layer's effects result: its picture once ready, and what it is made from meanwhile.
struct EffectsResultPicture {
    bool ready = false;
    SizedBindGroup result;
    std::optional<AlphaPicture> input;  // none: the input is missing
    std::optional<Uuid> timed_input;    // an input whose last use is recorded
};

struct LiveSourcePicture {
    std::optional<SizedBindGroup> frame;  // none: no frame yet
    uint8_t alpha = alpha_straight;
};

// The renderer's pictures as the look-up reads them; a look-up left empty finds nothing.
struct PictureCaches {
    SizedBindGroup placeholder;
    std::function<std::optional<SizedBindGroup>(std::string_view path)> file;
    std::function<bool(std::string_view path)> without_alpha;
    std::function<std::optional<SizedBindGroup>(std::string_view key)> text;
    std::function<std::optional<EffectsResultPicture>(const Uuid&)> effects;
    std::function<std::optional<LiveSourcePicture>(const Uuid&)> source;
    std::function<std::optional<SizedBindGroup>(const Uuid&, std::string_view path)> slideshow;
    std::function<std::optional<SizedBindGroup>(const Uuid& wall, uint32_t cell)> wall_cell;
    // Last-use and last-shown times: the render thread records them now.
    std::function<void(const Uuid&)> effects_input_used;
    std::function<void(const Uuid&)> source_shown;
    bool leave_out = false;
    std::set<Uuid> left_out;  // sources whose shown time is not recorded while leave_out is on
};

// This frame's pictures by id (premultiplied).
using DrawnPictures = std::map<Uuid, SizedBindGroup>;

struct FoundTexture {
    WGPUBindGroup group = nullptr;  // null when missing
    uint8_t alpha = alpha_missing;
};

FoundTexture picture_texture(const PictureCaches& caches, const PictureRef& ref,
                             const DrawnPictures& frame);

// Where a copy came from, passed back with it: the flag and id are filled here.
struct PictureOrigin {
    bool from_source = false;
    Uuid id;
    uint64_t value = 0;  // the caller's, unchanged
};

struct PictureCopy {
    PassOutput output;
    PictureOrigin origin;
};

// The picture resolved with its size and copied through the filter pass, so the copy is
// premultiplied whatever the picture held. None when it is missing.
std::optional<PictureCopy> premultiplied_picture_copy(PassRenderer& renderer,
                                                      WGPUCommandEncoder encoder,
                                                      const PictureCaches& caches,
                                                      const PictureRef& ref, PictureOrigin origin,
                                                      const DrawnPictures& for_sources,
                                                      const DrawnPictures& others);

}  // namespace tandra::render

#pragma once
// The pictures of text and timer layers, one per layer and per reference height, brought up to
// date once a tick: a layer whose laid-out text and revealed part did not change keeps its
// picture; pictures no layer asks for any more go in the same tick.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "gpu/device.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/picture_texture.h"
#include "render/lettering/text/oversize_notice.h"
#include "render/lettering/text/text_job.h"

namespace tandra::render {

struct TextBitmap {
    std::shared_ptr<const std::vector<uint8_t>> pixels;  // RGBA
    uint32_t width = 0;
    uint32_t height = 0;
    TextSize asked;  // the size it would have had without the card's limit
};

// What text layers read of the text layout and the rasterizer.
struct TextServices {
    // The layer's text laid out against a reference height.
    std::function<TextJob(const ModelState&, const Source&, uint32_t reference_height)> lay_out;
    // The revealed part at the frame's time.
    std::function<TextJob(const ModelState&, const Source&, TextJob)> reveal;
    std::function<TextBitmap(const TextJob&, uint32_t largest_side)> rasterize;
    // Paints the job's effects (its `effects_key`) into the drawn letters before upload; none
    // leaves them as drawn.
    std::function<void(const Source&, const TextJob&, TextBitmap&)> paint_effects;
    std::function<void(std::string_view)> log;
    // For the memory report: the byte length of each glyph picture the rasteriser keeps (none
    // for a glyph without one) and of each text picture it keeps drawn; none: it keeps none.
    std::function<void(std::vector<std::optional<uint64_t>>& glyphs,
                       std::vector<uint64_t>& text_pictures)>
        kept_memory;
};

// A text or timer layer's text as it shows at the frame's time: `laid_out` is the whole text at
// the reference height (it names the layer's picture), `shown` the same with the part its reveal
// has come to (the whole text without a reveal step). Needs `services.lay_out`.
struct TextWithReveal {
    TextJob laid_out;
    TextJob shown;
};
TextWithReveal text_style_with_reveal(const TextServices& services, const ModelState& snapshot,
                                      const Source& source, uint32_t reference_height);

struct TextPictures {
    std::map<std::pair<Uuid, uint32_t>, TextJob> requests;        // (source, reference height)
    std::map<TextJob, std::shared_ptr<PictureTexture>> textures;  // by laid-out job
    std::map<TextJob, TextJob> drawn_from;                        // laid-out -> revealed
    std::set<Uuid> oversize_warned;
    uint64_t drawn = 0;  // pictures made, for the statistics
};

// The reference heights texts are laid out for: the main canvas's (1080 without one), the
// second output's canvas's, the frame's named canvas's; each once.
std::vector<uint32_t> text_reference_heights(const ModelState& snapshot,
                                             std::optional<Uuid> second_output_canvas,
                                             std::optional<Uuid> named_canvas);

struct TextPictureContext {
    gpu::Device& device;
    GpuHealth& health;
    const TextureLimits& limits;
    PictureBinding binding;
};

void update_text_pictures(const TextPictureContext& context, TextPictures& pictures,
                          const ModelState& snapshot, const std::vector<uint32_t>& heights,
                          const TextServices& services);

}  // namespace tandra::render

#pragma once
// The program's neon signs: every text, timer or picture source wearing the neon sign look is
// drawn once a tick as lit glass tubes (its letters found in its own picture, each lit to its
// level of the moment and tinted by the sign's animation) over a tight halo and a wide spill, and
// the layers showing it are drawn from that picture, grown by the glow's margin on every side.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/device.h"
#include "gpu/owned.h"
#include "model/neon/neon_settings.h"
#include "model/state/model_state.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/picture_texture.h"
#include "render/composition/layout_groups/filtered_layer_pictures.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/generated/neon_inputs/neon_inputs.h"
#include "render/generated/neon_lettering/neon_lettering_worker.h"
#include "render/generated/neon_pipelines/neon_pipelines.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/lettering/text/text_pictures.h"
#include "render/passes/filter_passes/pass_target.h"

namespace tandra::clock {

// A sign's drawn picture: premultiplied linear light in an sRGB texture, the artwork with
// `margin` pixels of glow room on every side.
struct DrawnNeonSign {
    std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;  // against "tex"
    render::GpuPicture picture;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t margin = 0;
    uint64_t frame_hash = 0;
    size_t letters = 0;
    // A text's colour, painted into the sign's picture: its layer is not tinted with it again.
    std::optional<std::array<float, 4>> colour;
};

class NeonSignFrames {
  public:
    struct Kit {
        gpu::Device& device;
        render::GpuHealth& health;
        const render::TextureLimits& limits;
        render::PictureBinding binding;
        // Makes the output like every pass target and learns when the card refused a target.
        render::PassRenderer& passes;
    };
    explicit NeonSignFrames(Kit kit) : kit_(kit) {}

    // Draws the snapshot's signs at `time_ms`; signs gone from the snapshot are let go.
    void draw(const ModelState& snapshot, const render::TextServices& text,
              const render::PictureStores* stores, int64_t time_ms);
    // The layers showing a drawn sign show the sign instead of their own picture, or the sign
    // through their source's filters where `filtered` has that picture.
    using FilteredSign = std::function<const render::FilteredLayerPicture*(const Uuid& source)>;
    void put_on(render::CanvasLayout& layout, const ModelState& snapshot,
                const FilteredSign& filtered = {}) const;

    const DrawnNeonSign* drawn(const Uuid& source) const;
    // Why signs could not be drawn on the last frames; taking empties the list.
    std::vector<std::string> take_failures() { return std::exchange(failures_, {}); }
    // Some sign drawn this tick changes with time (it flickers, lights up or powers down).
    bool animating() const { return animating_; }
    // Some sign still waits for the letters its job is finding.
    bool letters_due() const;

  private:
    struct Targets {
        render::NeonGlowSizes sizes;
        std::array<render::GpuPicture, 5> textures;  // light, halo x2, spill x2, with views
        // Some were refused and made in their stead: they are made again on the next draw.
        bool refused = false;
        gpu::Owned<WGPUTexture> output;
        gpu::Owned<WGPUTextureView> output_view;
        render::GpuPicture output_picture;
        std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;
    };
    struct Sign {
        std::string artwork_key;
        std::optional<uint64_t> last_hash;
        render::PictureTexture text_artwork;  // text and timer signs
        std::optional<render::NeonLetterMap> letters;
        gpu::Owned<WGPUTexture> letter_map;
        gpu::Owned<WGPUTextureView> letter_map_view;
        // A picture sign's place on the lettering worker; let go when the sign goes or
        // becomes a text, which drops its waiting request and any answer still coming.
        std::shared_ptr<render::NeonLetteringSlot> lettering;
        bool letters_asked = false;  // its latest request is not answered yet
        std::optional<Targets> targets;
        gpu::Owned<WGPUBuffer> passes;  // six blocks, 256 bytes apart
        gpu::Owned<WGPUBuffer> levels;
        gpu::Owned<WGPUBuffer> tints;
        std::optional<DrawnNeonSign> drawn;
    };

    // The artwork's texture and size, or none while it cannot be drawn yet.
    struct Artwork {
        WGPUTexture texture = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        std::optional<std::array<float, 4>> background;
        std::optional<std::array<float, 4>> colour;  // a text's colour
    };
    std::optional<Artwork> text_artwork(const ModelState& snapshot, const Source& source,
                                        const render::TextServices& text, Sign& sign);
    std::optional<Artwork> picture_artwork(const Source& source, const NeonSettings& settings,
                                           const render::PictureStores* stores, Sign& sign);
    void take_letters(Sign& sign, render::NeonLetterMap letters);
    Result<void> draw_sign(Sign& sign, const Artwork& artwork, const render::NeonSignLook& look,
                           const render::NeonGlowSizes& sizes, std::span<const float> levels,
                           std::span<const std::array<float, 4>> tints, WGPUCommandEncoder encoder);
    Result<void> make_targets(Sign& sign, const render::NeonGlowSizes& sizes);

    Kit kit_;
    // One thread letters every picture sign, each sign's latest request waiting its turn; it
    // is joined when the renderer goes.
    render::NeonLetteringWorker lettering_;
    std::optional<render::NeonSignPipelines> pipelines_;
    std::unordered_map<Uuid, Sign, render::UuidHash> signs_;
    std::vector<std::string> failures_;
    bool animating_ = false;
};

// The glow room around a sign's artwork: none without glow, else the glow's size rounded up,
// at most 255 pixels.
uint32_t neon_sign_margin(double glow, double glow_size);

}  // namespace tandra::clock

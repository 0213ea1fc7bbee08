#pragma once
// Layers frozen on air: a layer whose `freeze_on_air` is set shows, for as long as it stays on
// air, the picture it showed when it came on air, while its source stays live everywhere else.
// Kept per canvas by layer id: what the layer measured then (frozen_layouts.h), and for a picture
// the renderer draws again in place (text, a colour's painted fill, a live source's frame, a
// filtered picture) a copy of it on the card, shown by a path of its own. A canvas's layers are
// on air while they are laid out in its program scene or a side of its running transition; one
// no longer laid out there lets go of its picture, and freezes anew when it comes back.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "model/state/model_state.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/layout_spine/frozen_layouts.h"
#include "render/composition/quads/quad_batches.h"

namespace tandra::render {

// The paths frozen copies are shown by start so.
inline constexpr std::string_view frozen_picture_prefix = "tandra-frozen:";

// A picture copied when its layer came on air: linear colour in 16-bit floats, alpha as it was.
struct FrozenPicture {
    GpuPicture texture;
    gpu::Owned<WGPUBindGroup> group;  // against "tex"
    uint32_t alpha_mode = 0;
};

class FrozenLayers {
  public:
    // Draws the picture `from` samples (a group against "tex", `layout`) into a new `width` x
    // `height` picture (held to the card's largest side), sampled with `sampler`, in a
    // submission of its own. The program it draws with is made on first use, on `device`: one
    // table serves one device.
    Result<FrozenPicture> copy_picture(gpu::Device& device, WGPUBindGroupLayout layout,
                                       WGPUSampler sampler, const EntryPicture& from,
                                       uint32_t width, uint32_t height);

    // The canvas's table while `scene` is on air there (its program scene in `state`, or a side
    // of its running transition); none otherwise.
    FrozenLayouts* on_air(const ModelState& state, const Uuid& canvas, const Uuid& scene);
    // The scenes of the canvas's running transition (none: it runs none).
    void set_transition_sides(const Uuid& canvas, std::vector<Uuid> sides);

    // After a layout on air: the layers it measured for freezing are held from now on. A picture
    // drawn again in place is copied before the next layout on air (copy_due_pictures), once
    // the frame that showed it has gone to the card: until then the layer shows it live.
    void hold_measured(const Uuid& canvas);
    // A copy of the picture a layer measured with `measured` showed; none: the layer is held as
    // it measured.
    using CopyPicture = std::function<std::optional<FrozenPicture>(const MeasuredLayer& measured)>;
    // Before a layout on air: the copies due are made and shown by paths of their own.
    void copy_due_pictures(const Uuid& canvas, const CopyPicture& copy);
    // A frozen copy by its path; none for any other path.
    const FrozenPicture* picture(std::string_view path) const;

    // Around every layout of the canvas's program scene (with its transition's sides): the
    // canvas's frozen layers that none of them laid out are let go.
    void begin_on_air_layout(const Uuid& canvas);
    void end_on_air_layout(const Uuid& canvas);

    size_t held_count() const;
    // The copies on the card, every canvas's: the sizes of their textures.
    std::vector<std::pair<uint32_t, uint32_t>> picture_sizes() const;

  private:
    struct Canvas {
        FrozenLayouts layouts;
        std::map<Uuid, FrozenPicture> pictures;  // by layer id
        std::set<Uuid> copies_due;
        std::vector<Uuid> sides;
    };
    std::map<Uuid, Canvas> canvases_;
    gpu::Owned<WGPUShaderModule> copy_module_;
    gpu::Owned<WGPUPipelineLayout> copy_layout_;
    gpu::Owned<WGPURenderPipeline> copy_pipeline_;
};

// The changes-in-place contents: text, a source's drawn picture and a live frame.
bool drawn_again_in_place(const QuadContent& content);

// "tandra-frozen:" and the canvas and layer ids.
std::string frozen_picture_path(const Uuid& canvas, const Uuid& layer);

}  // namespace tandra::render

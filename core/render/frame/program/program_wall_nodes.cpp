// What the scenes and sources swapped into clip walls' tiles show, for the walls' card pass.

#include <algorithm>
#include <cmath>
#include <memory>

#include "render/frame/program/program_filters.h"
#include "render/frame/program/program_phases.h"
#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/card/textures/texture_maker.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/sources/clip_walls_on_air/wall_picture.h"

namespace tandra::clock {
namespace {

// A scene's picture drawn for a wall, and its binding, kept until the card has drawn from them.
struct WallScenePicture {
    render::GpuPicture picture;
    gpu::Owned<WGPUBindGroup> group;
};

}  // namespace

std::optional<render::WallNodePicture> ProgramPhases::wall_node_picture(
    const ModelState& snapshot, const Uuid& node, uint32_t height, WGPUCommandEncoder encoder) {
    const Canvas* main = main_canvas(snapshot);
    if (main == nullptr) {
        return std::nullopt;
    }
    if (snapshot.scenes.find(node) != nullptr) {
        // Drawn as the program draws a nested scene, at the tile's height in its own shape.
        std::optional<render::CanvasLayout> laid =
            lay_out_for_drawing(snapshot, main->id, node, frame_time_ms_);
        std::optional<render::SceneGroups> groups =
            laid ? render::scene_groups(*laid, node, node) : std::nullopt;
        if (!groups || encoder == nullptr) {
            return std::nullopt;
        }
        const double aspect = groups->top.layout.aspect();
        const double side = std::min<double>(
            render::largest_texture_side(renderer_.device.limits().maxTextureDimension2D, limits_),
            render::wall_picture_longest_side);
        const double tall = std::clamp<double>(height, 1, side);
        const double wide =
            std::isfinite(aspect) ? std::clamp(std::round(tall * aspect), 1.0, side) : tall;
        groups->plain = false;
        render::CanvasLayerState& kept = wall_scene_records_[node];
        render::CanvasLayerState before = kept;
        render::DrawContext apart;
        const render::SceneDrawOptions options{main->id, render::SceneDrawMode::Program, &kept,
                                               nullptr};
        render::RenderResult<render::GpuPicture> picture = render::draw_scene_picture(
            pass_road_, wall_covers_, encoder, std::move(*groups), static_cast<uint32_t>(wide),
            static_cast<uint32_t>(tall), apart, options);
        if (!picture || !*picture || !(*picture)->view) {
            kept = std::move(before);
            return std::nullopt;
        }
        render::keep_seen_items(kept, main->id, apart.seen_items);
        auto group =
            render::create_texture_group(renderer_.device, renderer_.pipelines.tex.get(),
                                         (*picture)->view.get(), renderer_.pipelines.linear.get());
        if (!group) {
            return std::nullopt;
        }
        auto held = std::make_shared<WallScenePicture>(std::move(*picture), std::move(*group));
        render::WallNodePicture shown;
        shown.group = held->group.get();
        shown.alpha_mode = 1;  // scene pictures hold premultiplied colour
        shown.aspect = wide / tall;
        shown.keep = std::move(held);
        return shown;
    }
    const Shared<Source>* source = snapshot.sources.find(node);
    if (source == nullptr || *source == nullptr) {
        return std::nullopt;
    }
    const render::PictureStores* stores =
        renderer_.pictures ? &renderer_.pictures->phase().stores : nullptr;
    if (const std::optional<ProgramAmbient::Picture> picture =
            ambient_picture(snapshot, node, held_pictures(), stores)) {
        render::WallNodePicture shown;
        shown.group = picture->group;
        shown.alpha_mode = static_cast<uint32_t>(std::lround(picture->colour_mode));
        shown.aspect = double(picture->width) / std::max<uint32_t>(picture->height, 1);
        return shown;
    }
    // A plain colour source is its colour over the whole tile.
    if ((*source)->type_id == "tandra.color" && solid_group_) {
        render::WallNodePicture shown;
        shown.group = solid_group_.get();
        shown.alpha_mode = 2;
        if (const std::optional<Rgba> colour = color_property((*source)->props, "color")) {
            shown.tint = {colour->r, colour->g, colour->b, colour->a};
        }
        return shown;
    }
    return std::nullopt;
}

}  // namespace tandra::clock

#include "render/layout_groups/still_picture_layout.h"

#include <cmath>

#include "model/state/model_queries.h"
#include "render/images_phase/still_pictures.h"
#include "render/layout_groups/canvas_layout_groups.h"
#include "render/layout_groups/layer_borders.h"
#include "render/picture_wants/shown_pictures.h"
#include "render/text/text_effects.h"

namespace tandra::render {
namespace {

// The picture of a text layer at a reference height, once the text pass has drawn it.
const PictureTexture* text_picture(const TextPictures* texts, const Uuid& source, double height) {
    if (texts == nullptr || !std::isfinite(height) || height < 1 || height > 4294967295.0)
        return nullptr;
    const auto request = texts->requests.find({source, static_cast<uint32_t>(height)});
    if (request == texts->requests.end())
        return nullptr;
    const auto texture = texts->textures.find(request->second);
    if (texture == texts->textures.end() || !texture->second)
        return nullptr;
    return texture->second.get();
}

// Every layer of the laid-out scenes whose item has a look gets it drawn at the frame's time.
void put_looks(CanvasLayout& layout, const ModelState& state, double unit, int64_t time_ms,
               const BorderReactions* borders) {
    std::unordered_map<Uuid, const Item*, UuidHash> looked;
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, scene_layout] : scene->layouts) {
            for (const Item& item : scene_layout.items) {
                if (item.look) {
                    looked.emplace(item.id, &item);
                }
            }
        }
    }
    if (looked.empty())
        return;
    auto put = [&](SceneGroup& group) {
        for (const ItemSpan& span : group.item_spans) {
            const auto item = looked.find(span.item);
            if (item == looked.end())
                continue;
            const BorderReaction* reaction = nullptr;
            if (borders != nullptr) {
                const auto found = borders->reactions.find(span.item);
                reaction = found != borders->reactions.end() ? &found->second : nullptr;
            }
            for (uint64_t i = span.first; i < span.end && i < group.layout.layers.size(); ++i)
                apply_layer_look(group.layout.layers[i], span.item, *item->second->look, unit,
                                 time_ms, reaction);
        }
    };
    for (auto& [id, groups] : layout.scenes) {
        put(groups.top);
        for (SceneGroup& nested : groups.nested)
            put(nested);
    }
}

// Each scene group carries its scene's own filter list.
void put_scene_filters(CanvasLayout& layout, const ModelState& state) {
    auto put = [&](SceneGroup& group) {
        const Shared<Scene>* scene = state.scenes.find(group.scene);
        if (scene == nullptr || *scene == nullptr)
            return;
        group.filters.clear();
        for (const Filter& filter : (*scene)->filters)
            group.filters.push_back(SceneFilter{filter.type_id, filter.enabled});
    };
    for (auto& [id, groups] : layout.scenes) {
        put(groups.top);
        for (SceneGroup& nested : groups.nested)
            put(nested);
    }
}

}  // namespace

std::optional<CanvasLayout> lay_out_with_pictures(GpuRenderer& renderer,
                                                  const HeldLayerPictures& held,
                                                  const ModelState& state, const Uuid& canvas,
                                                  const Uuid& scene, int64_t time_ms) {
    if (!renderer.pictures)
        return CanvasLayout{};
    const PictureStores& stores = renderer.pictures->phase().stores;
    const Canvas* main = main_canvas(state);
    const Shared<Canvas>* target = state.canvases.find(canvas);
    if (main == nullptr || target == nullptr || *target == nullptr)
        return CanvasLayout{};

    LayoutMeasures measures;
    measures.image_file = shown_image_file;  // its random pick when on
    measures.image_size = [&](const std::string& path) -> std::optional<MeasuredPixels> {
        auto it = stores.stills.find(path);
        if (it == stores.stills.end() || !it->second)
            return std::nullopt;
        return MeasuredPixels{double(it->second->width), double(it->second->height)};
    };
    measures.text_size = [&](const Source& source, double height) -> std::optional<MeasuredPixels> {
        const PictureTexture* picture = text_picture(held.texts, source.id, height);
        if (picture == nullptr)
            return std::nullopt;
        return MeasuredPixels{double(picture->width), double(picture->height)};
    };
    // A live source is laid out at its picture's size once its first picture is on the card; an
    // input overlay at the size of the picture the filter phase drew of it.
    measures.picture_size = [&](const Uuid& source) -> std::optional<MeasuredPixels> {
        const auto live = stores.live.find(source);
        if (live != stores.live.end() && live->second.picture)
            return MeasuredPixels{double(live->second.picture->width),
                                  double(live->second.picture->height)};
        const Shared<Source>* shown = state.sources.find(source);
        if (held.filtered == nullptr || shown == nullptr || *shown == nullptr ||
            (*shown)->type_id != "tandra.input_overlay")
            return std::nullopt;
        const auto drawn = held.filtered->find(source);
        if (drawn == held.filtered->end())
            return std::nullopt;
        return MeasuredPixels{double(drawn->second.width), double(drawn->second.height)};
    };
    measures.text_painted = [&](const Source& source, double height) {
        return !text_effects_key(source.props, height).empty();
    };
    measures.has_fill = [&](const Source& source) {
        return held.fills != nullptr && source_fill(source.props).has_value();
    };
    // Text, colour and visualizer layers with filters show their source's filtered picture.
    measures.needs_pass = [&](const Source& source) {
        return held.filtered != nullptr && layer_shows_filtered(source);
    };
    const LayoutCanvas drawn = layout_canvas(**target);
    const LayoutContext context{state, measures, drawn, drawn, layout_canvas(*main), time_ms};
    const CanvasFramePlan plan = plan_canvas_frame(context, scene);

    // A still the reader marked opaque is drawn as such; text and gradient pictures hold
    // straight alpha; a plain colour layer is the white picture under its colour.
    auto find = [&](const QuadContent& content) -> std::optional<FoundPicture> {
        if (std::holds_alternative<quad_contents::Solid>(content)) {
            if (held.solid == nullptr)
                return std::nullopt;
            return FoundPicture{EntryPicture{held.solid, 1u}, std::nullopt};
        }
        if (const auto* text = std::get_if<quad_contents::Text>(&content)) {
            const PictureTexture* picture =
                text_picture(held.texts, text->source, text->reference_height);
            if (picture == nullptr || !picture->bind_group)
                return std::nullopt;
            return FoundPicture{EntryPicture{picture->bind_group.get(), 0u}, std::nullopt};
        }
        if (const auto* filled = std::get_if<quad_contents::SourcePicture>(&content)) {
            const Shared<Source>* source = state.sources.find(filled->source);
            if (held.filtered != nullptr && source != nullptr && *source != nullptr &&
                layer_shows_filtered(**source)) {
                // Until the filter phase has its picture the layer is left out.
                const auto picture = held.filtered->find(filled->source);
                if (picture == held.filtered->end() || !picture->second.group)
                    return std::nullopt;
                return FoundPicture{
                    EntryPicture{picture->second.group->get(), picture->second.alpha_mode},
                    std::nullopt};
            }
            if (held.visualizers != nullptr && source != nullptr && *source != nullptr &&
                (*source)->type_id == "tandra.visualizer") {
                // The visualizer's pass writes premultiplied colour.
                WGPUBindGroup group =
                    visualizer_picture(*held.visualizers, filled->source,
                                       visualizer_pixels(**source, drawn.reference_height));
                if (group == nullptr)
                    return std::nullopt;
                return FoundPicture{EntryPicture{group, 1u}, std::nullopt};
            }
            if (held.fills == nullptr || source == nullptr || *source == nullptr ||
                (*source)->type_id != "tandra.color")
                return std::nullopt;
            const PictureTexture* picture = colour_fill_picture(
                *held.fills, filled->source,
                colour_fill_pixels(**source, drawn.aspect, drawn.reference_height));
            if (picture == nullptr || !picture->bind_group)
                return std::nullopt;
            return FoundPicture{EntryPicture{picture->bind_group.get(), 0u}, std::nullopt};
        }
        if (const auto* live = std::get_if<quad_contents::LiveFrame>(&content)) {
            const auto found = stores.live.find(live->source);
            if (found == stores.live.end() || !found->second.picture ||
                !found->second.picture->bind_group)
                return std::nullopt;
            return FoundPicture{
                EntryPicture{found->second.picture->bind_group.get(), found->second.alpha_mode},
                std::nullopt};
        }
        const auto* file = std::get_if<quad_contents::ImageFile>(&content);
        if (file == nullptr)
            return std::nullopt;
        auto it = stores.stills.find(file->path);
        if (it == stores.stills.end() || !it->second)
            return std::nullopt;
        const uint32_t alpha = stores.opaque_stills.contains(file->path) ? 2u : 1u;
        return FoundPicture{EntryPicture{it->second->bind_group.get(), alpha}, std::nullopt};
    };
    CanvasLayout layout = canvas_layout_groups(plan, find);
    put_looks(layout, state, drawn.reference_height, time_ms, held.borders);
    put_scene_filters(layout, state);
    return layout;
}

std::optional<CanvasLayout> lay_out_with_stills(GpuRenderer& renderer, const ModelState& state,
                                                const Uuid& canvas, const Uuid& scene,
                                                int64_t time_ms) {
    return lay_out_with_pictures(renderer, {}, state, canvas, scene, time_ms);
}

}  // namespace tandra::render

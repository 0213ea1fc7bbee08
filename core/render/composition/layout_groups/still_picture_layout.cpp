#include "render/composition/layout_groups/still_picture_layout.h"

#include <cmath>

#include "model/state/model_queries.h"
#include "render/composition/layout_groups/canvas_layout_groups.h"
#include "render/composition/layout_groups/layer_borders.h"
#include "render/composition/layout_groups/look_halos.h"
#include "render/composition/layout_spine/layer_quads.h"
#include "render/composition/scenes/scene_filters.h"
#include "render/images/images_phase/still_pictures.h"
#include "render/images/picture_wants/shown_pictures.h"
#include "render/images/picture_wants/shown_slideshows.h"
#include "render/lettering/text/text_effects.h"
#include "render/passes/layer_crops/crop_filter_steps.h"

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

// The pixels of the picture a layer shows, in which its source's filters measure their offsets
// and softness: the filtered picture, else the source's own, else the layer's frame.
std::array<double, 2> shown_picture_pixels(const SceneGroup& group, uint64_t layer,
                                           const Uuid& source,
                                           const FilteredLayerPictures* filtered,
                                           const std::array<float, 2>& frame) {
    if (filtered != nullptr) {
        const auto found = filtered->find(source);
        // Inside the room its filters were given around it.
        const double room = found != filtered->end() ? 2.0 * found->second.border : 0.0;
        if (found != filtered->end() && found->second.width > room && found->second.height > room)
            return {double(found->second.width) - room, double(found->second.height) - room};
    }
    if (layer < group.layer_sources.size() && group.layer_sources[layer] &&
        group.layer_sources[layer]->width > 0 && group.layer_sources[layer]->height > 0) {
        return {double(group.layer_sources[layer]->width),
                double(group.layer_sources[layer]->height)};
    }
    return {frame[0], frame[1]};
}

// A layer with a look also draws its source's outer glows and shadows around the look's shape:
// cut to that shape, the filtered picture would lose them.
void put_look_halos(PlacedLayer& layer, const SceneGroup& group, uint64_t index, const Item& item,
                    const ModelState& state, const FilteredLayerPictures* filtered) {
    const auto* shown = std::get_if<item_contents::Source>(&item.content);
    if (shown == nullptr || !layer.look)
        return;
    const Shared<Source>* source = state.sources.find(shown->source);
    if (source == nullptr || *source == nullptr)
        return;
    const std::array<float, 2> frame = layer.look->size;
    fill_look_halos(*layer.look, **source, {frame[0], frame[1]},
                    shown_picture_pixels(group, index, shown->source, filtered, frame));
}

// Every layer of the laid-out scenes whose item has a look gets it drawn at the frame's time.
void put_looks(CanvasLayout& layout, const ModelState& state, double unit, int64_t time_ms,
               const BorderReactions* borders, const FilteredLayerPictures* filtered) {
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
            for (uint64_t i = span.first; i < span.end && i < group.layout.layers.size(); ++i) {
                PlacedLayer& layer = group.layout.layers[i];
                // Cut to its look's shape, grown or not, the layer casts its source's glows and
                // shadows from that shape: its filtered picture's own are cut away with it.
                apply_layer_look(layer, span.item, *item->second->look, unit, time_ms, reaction);
                put_look_halos(layer, group, i, *item->second, state, filtered);
            }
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

// An enabled filter of the slideshow draws a pass: its slides are filtered one by one.
bool slideshow_filtered(const Source& source) {
    for (const Filter& filter : source.filters)
        if (filter.enabled && filter_kind_has_pass(filter.type_id))
            return true;
    return false;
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
    // A slideshow stands on another picture while its current one is being read; its
    // slides are drawn through its filters while the filter phase is connected.
    measures.slideshow = [&](const Source& source) -> std::optional<ShownSlideshow> {
        std::shared_ptr<const SlideshowPlan> plan = shown_slideshow(source);
        if (!plan)
            return std::nullopt;
        // The picture it showed last, else its first one, as the picture index takes them.
        ShownSlideshow shown{plan, plan->files.front(), false};
        const auto& last = renderer.pictures->phase().slideshow_last_shown;
        if (const auto found = last.find(source.id);
            found != last.end() && stores.stills.contains(found->second))
            shown.fallback = found->second;
        shown.filtered = held.slides != nullptr && slideshow_filtered(source);
        return shown;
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
    // Layers drawn through their sources' filters are the size their crops leave.
    if (held.filtered != nullptr)
        measures.filtered_size = [](const Source& source, MeasuredPixels px) {
            const auto whole = whole_pixels({px[0], px[1]}, 1);
            const std::vector<CropStep> crops =
                crop_filter_steps(source.filters, whole[0], whole[1]);
            return crops.empty()
                       ? px
                       : MeasuredPixels{double(crops.back().width), double(crops.back().height)};
        };
    // A live source cut by crop filters alone is cut by its layer's crop, with no pass.
    if (held.filtered != nullptr)
        measures.filters_crop = [](const Source& source, MeasuredPixels px) {
            const auto whole = whole_pixels({px[0], px[1]}, 1);
            return filters_as_layer_crop(source, whole[0], whole[1]);
        };
    const LayoutCanvas drawn = layout_canvas(**target);
    // A scene on air on the canvas lays its freezing layers out frozen.
    FrozenLayouts* frozen = held.frozen ? held.frozen->on_air(state, canvas, scene) : nullptr;
    const LayoutContext context{state, measures, drawn, drawn, layout_canvas(*main), time_ms,
                                frozen};

    // A still the reader marked opaque is drawn as such; text and gradient pictures hold
    // straight alpha; a plain colour layer is the white picture under its colour.
    auto find = [&](const QuadContent& content) -> std::optional<FoundPicture> {
        // A blur box shows the backdrop the layer list draws for it, nothing of its own.
        if (std::holds_alternative<quad_contents::BlurBox>(content))
            return FoundPicture{EntryPicture{nullptr, alpha_nothing}, std::nullopt};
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
            return FoundPicture{
                EntryPicture{picture->bind_group.get(), 0u, texels_of(picture->texture)},
                std::nullopt};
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
            return FoundPicture{EntryPicture{found->second.picture->bind_group.get(),
                                             found->second.alpha_mode,
                                             texels_of(found->second.picture->texture)},
                                std::nullopt};
        }
        const auto* file = std::get_if<quad_contents::ImageFile>(&content);
        if (file == nullptr)
            return std::nullopt;
        if (held.frozen != nullptr) {
            if (const FrozenPicture* copy = held.frozen->picture(file->path))
                return FoundPicture{EntryPicture{copy->group.get(), copy->alpha_mode},
                                    std::nullopt};
        }
        // A filtered slide whose filters have not run yet shows the plain picture.
        if (file->slide_of && held.slides != nullptr) {
            const auto slide = held.slides->find({*file->slide_of, file->path});
            if (slide != held.slides->end() && slide->second.group)
                return FoundPicture{
                    EntryPicture{slide->second.group->get(), slide->second.alpha_mode},
                    std::nullopt};
        }
        auto it = stores.stills.find(file->path);
        if (it == stores.stills.end() || !it->second)
            return std::nullopt;
        const uint32_t alpha = stores.opaque_stills.contains(file->path) ? 2u : 1u;
        return FoundPicture{
            EntryPicture{it->second->bind_group.get(), alpha, texels_of(it->second->texture)},
            std::nullopt};
    };
    if (frozen != nullptr) {
        // Pictures drawn again in place are copied as the frame that showed them left them, at
        // their own size.
        held.frozen->copy_due_pictures(canvas, [&](const MeasuredLayer& measured)
                                                   -> std::optional<FrozenPicture> {
            const std::optional<FoundPicture> found = find(measured.content);
            if (!found)
                return std::nullopt;
            std::array<uint32_t, 2> size = whole_pixels(measured.natural_size,
                                                        drawn.reference_height);
            if (const auto* shown = std::get_if<quad_contents::SourcePicture>(&measured.content);
                shown != nullptr && held.filtered != nullptr) {
                if (const auto picture = held.filtered->find(shown->source);
                    picture != held.filtered->end() && picture->second.group &&
                    found->picture.group == picture->second.group->get())
                    size = {picture->second.width, picture->second.height};
            }
            Result<FrozenPicture> copy = held.frozen->copy_picture(
                renderer.device, renderer.pipelines.tex.get(), renderer.pipelines.linear.get(),
                found->picture, size[0], size[1]);
            if (!copy)
                return std::nullopt;
            return std::move(*copy);
        });
    }
    const CanvasFramePlan plan = plan_canvas_frame(context, scene);
    if (frozen != nullptr)
        held.frozen->hold_measured(canvas);
    CanvasLayout layout = canvas_layout_groups(plan, find);
    put_looks(layout, state, drawn.reference_height, time_ms, held.borders, held.filtered);
    put_scene_filters(layout, state);
    return layout;
}

std::optional<CanvasLayout> lay_out_with_stills(GpuRenderer& renderer, const ModelState& state,
                                                const Uuid& canvas, const Uuid& scene,
                                                int64_t time_ms) {
    return lay_out_with_pictures(renderer, {}, state, canvas, scene, time_ms);
}

}  // namespace tandra::render

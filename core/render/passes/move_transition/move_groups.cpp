#include "render/passes/move_transition/move_groups.h"

#include <utility>

namespace tandra::render {
namespace {

using U128 = unsigned __int128;

constexpr uint64_t golden = 0x9e3779b97f4a7c15;

U128 tag_value(GroupTag tag) {
    return (U128{tag.high} << 64) | tag.low;
}

GroupTag mixed_with_counter(GroupTag tag, U128 counter) {
    const U128 value = tag_value(tag) ^ (counter * golden);
    return {static_cast<uint64_t>(value), static_cast<uint64_t>(value >> 64)};
}

GroupTag tag_plus(uint64_t tag, size_t k) {
    const U128 value = U128{tag} + k;
    return {static_cast<uint64_t>(value), static_cast<uint64_t>(value >> 64)};
}

// The template with everything a synthetic layer must not carry over taken away.
Item bare_copy(const Item& template_layer) {
    Item out = template_layer;
    out.label.reset();
    out.visible = true;
    out.crop = CropPx{};
    out.blend = BlendMode::normal;
    out.framings.clear();
    out.motion.reset();
    out.look.reset();
    out.linked_item.reset();
    out.freeze_on_air = false;
    out.clip = Clip{};
    out.transitions = LayerTransitions{};
    out.reveal.reset();
    out.opacity = 1;
    return out;
}

const ClipRegion* region_at(const MoveOutputLayer& layer, size_t depth) {
    return depth < layer.regions.size() ? &layer.regions[depth] : nullptr;
}

bool single_unclipped(const std::vector<Item>& list) {
    return list.size() == 1 && !list.front().clip.to_below;
}

}  // namespace

Item make_group_scene(MoveGroupNesting& nesting, const Uuid& region, const Item& template_layer,
                      GroupTag tag, std::vector<Item> layers, std::vector<Filter> filters) {
    const GroupTag mixed = mixed_with_counter(tag, nesting.counter);
    Scene scene;
    scene.id = derive_id(region, mixed.low, mixed.high);
    scene.name = *parse_name("Move transition (group)");
    scene.no_audio = true;
    scene.filters = std::move(filters);
    SceneLayout layout;
    layout.canvas = nesting.canvas;
    layout.frame = nesting.frame;
    layout.items = std::move(layers);
    scene.layouts.emplace(nesting.canvas, std::move(layout));
    scene.next_item_id = 1;
    const Uuid scene_id = scene.id;
    nesting.model.scenes = std::move(nesting.model.scenes).set(scene_id, share(std::move(scene)));

    Item out = bare_copy(template_layer);
    out.id = derive_id(region, mixed.low ^ group_layer_tag, mixed.high);
    out.content = item_contents::Scene{scene_id};
    out.placement = Free{Transform{}};
    return out;
}

Item make_clip_layer(const LayerShape& shape, const Uuid& clip_id, const Item& template_layer) {
    Item out = bare_copy(template_layer);
    out.id = clip_id;
    out.content = item_contents::Source{move_clip_source_id};
    Transform transform;
    transform.pos = {shape.corner[0], shape.corner[1]};
    transform.rotation = shape.angle * 57.29577951308232;
    Bounds bounds;
    bounds.kind = BoundsKind::stretch;
    bounds.size = {shape.width, shape.height};
    transform.bounds = bounds;
    out.placement = Free{transform};
    out.look = shape.rounding;
    out.clip = Clip{false, shape.keep_inside};
    return out;
}

void nest_clip_regions(std::vector<Item>& out, MoveGroupNesting& nesting,
                       std::span<const MoveOutputLayer> layers, size_t depth) {
    for (size_t start = 0; start < layers.size();) {
        const ClipRegion* region = region_at(layers[start], depth);
        if (region == nullptr) {
            out.push_back(layers[start].layer);
            ++start;
            continue;
        }
        size_t end = start + 1;
        while (end < layers.size() && region_at(layers[end], depth) != nullptr &&
               *region_at(layers[end], depth) == *region) {
            ++end;
        }
        const Item template_layer = layers[start].layer;
        std::vector<MoveOutputLayer> members(layers.begin() + static_cast<ptrdiff_t>(start),
                                             layers.begin() + static_cast<ptrdiff_t>(end));
        if (region->isolated) {
            // The group clips as its first member did; inside it, the members clip only to one
            // another.
            members.front().layer.clip.to_below = false;
        }
        std::vector<Item> list;
        nest_clip_regions(list, nesting, members, depth + 1);
        ++nesting.counter;
        if (region->with_filters) {
            std::vector<Filter> filters;
            if (const auto* scene = nesting.model.scenes.find(region->region);
                scene != nullptr && *scene) {
                filters = (*scene)->filters;
            }
            list = {make_group_scene(nesting, region->region, template_layer, {move_fx_tag, 0},
                                     std::move(list), std::move(filters))};
        }
        for (size_t k = region->shapes.size(); k-- > 0;) {
            const GroupTag clip = mixed_with_counter(tag_plus(mask_tag, k), nesting.counter);
            Item mask = make_clip_layer(
                region->shapes[k], derive_id(region->region, clip.low, clip.high), template_layer);
            nesting.opacity[mask.id] = clip_mask_only;
            Item wrapped = single_unclipped(list)
                               ? std::move(list.front())
                               : make_group_scene(nesting, region->region, template_layer,
                                                  tag_plus(cut_tag, k), std::move(list), {});
            list = {std::move(mask), std::move(wrapped)};
        }
        if (region->isolated) {
            Item alone = make_group_scene(nesting, region->region, template_layer, {alone_tag, 0},
                                          std::move(list), {});
            alone.clip = template_layer.clip;
            list = {std::move(alone)};
        }
        out.insert(out.end(), std::make_move_iterator(list.begin()),
                   std::make_move_iterator(list.end()));
        start = end;
    }
}

}  // namespace tandra::render

#include "render/passes/move_transition/move_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "model/records/values/easing.h"
#include "model/records/transitions/glide_path.h"
#include "model/records/layers/item_motion.h"
#include "model/records/values/new_id.h"
#include "render/passes/move_transition/layer_moment.h"
#include "render/passes/move_transition/move_motion.h"
#include "render/passes/move_transition/nested_opening.h"

namespace tandra::render {
namespace {

const SceneLayout* layout_for(const ModelState& model, const Uuid& scene, const Uuid& canvas) {
    const auto* found = model.scenes.find(scene);
    if (found == nullptr || !*found) {
        return nullptr;
    }
    const auto layout = (*found)->layouts.find(canvas);
    return layout != (*found)->layouts.end() ? &layout->second : nullptr;
}

double eased(const Easing& easing, double p) {
    return ease_progress(easing.mode, easing.curve, p);
}

bool is_divider(const Item& layer) {
    return std::holds_alternative<item_contents::Divider>(layer.content);
}

// Both free, and boxed alike: neither has a box, or both boxes are of one kind.
bool same_bounds_kind(const Placement& a, const Placement& b) {
    const auto& ta = std::get<Free>(a).transform;
    const auto& tb = std::get<Free>(b).transform;
    if (ta.bounds.has_value() != tb.bounds.has_value()) {
        return false;
    }
    return !ta.bounds || ta.bounds->kind == tb.bounds->kind;
}

// The layer's own show or hide animation, running from the transition's start.
Item with_layer_transition(const Item& layer, const LayerTransition& transition, bool showing,
                           int64_t start_ms) {
    Item out = layer;
    out.reveal = Reveal{showing, start_ms, transition};
    return out;
}

struct Builder {
    const LayoutContext& context;
    const MoveFrameRequest& request;
    const MoveSettings& settings;
    LayoutVec frame{};
    double aspect = 1;
    Easing easing;  // the default of every motion
    MoveOpacityOverrides opacity;
    std::vector<MoveOutputLayer> output;
    std::vector<MoveOutputLayer> pending;

    void push(MoveOutputLayer layer) {
        if (!layer.layer.clip.to_below || is_divider(layer.layer)) {
            for (MoveOutputLayer& waiting : pending) {
                output.push_back(std::move(waiting));
            }
            pending.clear();
        }
        output.push_back(std::move(layer));
    }

    Item along_edge(const Item& layer, const MoveEdge& edge, double amount) {
        const Item placed = layer_settled_at(layer, request.now_ms);
        const auto centre = layer_center(context, placed, frame, request.now_ms);
        const EdgePlacement moved = edge_placement(placed.placement, centre, edge, amount, aspect);
        Item out = placed;
        out.placement = Free{moved.transform};
        if (moved.opacity) {
            opacity[out.id] = *moved.opacity;
        }
        return out;
    }

    // The leaving side's layer, or none when it vanishes at once.
    std::optional<Item> leaving(const MoveLayer& entry) {
        const MoveItem* item = move_item_of(context.state, entry);
        if (item != nullptr && item->skip) {
            return std::nullopt;
        }
        if ((item == nullptr || !item->exit) && entry.layer.transitions.hide) {
            return with_layer_transition(entry.layer, *entry.layer.transitions.hide, false,
                                         request.start_ms);
        }
        const MoveEdge& edge = item != nullptr && item->exit ? *item->exit : settings.exit;
        return along_edge(entry.layer, edge, eased(edge.easing.value_or(easing), request.progress));
    }

    Item arriving(const MoveLayer& entry, const MoveItem* item) {
        if ((item == nullptr || !item->enter) && entry.layer.transitions.show) {
            return with_layer_transition(entry.layer, *entry.layer.transitions.show, true,
                                         request.start_ms);
        }
        const MoveEdge& edge = item != nullptr && item->enter ? *item->enter : settings.enter;
        return along_edge(entry.layer, edge,
                          1 - eased(edge.easing.value_or(easing), request.progress));
    }

    // A bound of one side: a shape of one of the layer's clip regions, or its clip base's.
    struct Bound {
        LayerShape shape;
        std::optional<std::pair<size_t, size_t>> region_shape;  // (region, shape) on the layer
    };

    std::vector<Bound> bounds_of(const MoveLayerList& list, size_t index, int64_t time_ms) {
        const MoveLayer& entry = list.entries[index];
        std::vector<Bound> out;
        for (size_t r = 0; r < entry.clip_regions.size(); ++r) {
            for (size_t k = 0; k < entry.clip_regions[r].shapes.size(); ++k) {
                out.push_back({entry.clip_regions[r].shapes[k], std::pair{r, k}});
            }
        }
        if (entry.layer.clip.to_below) {
            if (const std::optional<size_t> base = find_clip_base(list, index)) {
                const Item& layer = list.entries[*base].layer;
                if (auto shape = layer_shape_at(context, layer, frame, time_ms, layer.look,
                                                layer.clip.keep_inside)) {
                    out.push_back({*shape, std::nullopt});
                }
            }
        }
        // Smallest first, as they are paired.
        std::stable_sort(out.begin(), out.end(), [](const Bound& a, const Bound& b) {
            return a.shape.width * a.shape.height < b.shape.width * b.shape.height;
        });
        return out;
    }

    struct GlideBounds {
        std::vector<ClipRegion> regions;
        std::optional<Item> mask;  // drawn under the layer, which clips to it
        bool mask_from_surplus = false;
    };

    // The bounds of both sides paired from the smallest up and morphed at g; a layer's own
    // decorated outline stands in where its side runs out.
    GlideBounds glide_bounds(const MoveLayerList& outgoing_list, size_t o,
                             const MoveLayerList& incoming_list, size_t i, const Item& glided,
                             double g) {
        GlideBounds out{incoming_list.entries[i].clip_regions, std::nullopt, false};
        const std::vector<Bound> from = bounds_of(outgoing_list, o, request.start_ms);
        const std::vector<Bound> to = bounds_of(incoming_list, i, request.now_ms);
        const Item& o_layer = outgoing_list.entries[o].layer;
        const Item& i_layer = incoming_list.entries[i].layer;
        const auto from_own =
            decorated_layer_shape(context, o_layer, frame, request.start_ms,
                                  context.drawing.reference_height, request.has_pass_filter);
        const auto to_own =
            decorated_layer_shape(context, i_layer, frame, request.now_ms,
                                  context.drawing.reference_height, request.has_pass_filter);
        if ((from.empty() && to.empty()) || !from_own || !to_own) {
            return out;
        }
        const Uuid id = i_layer.id;
        const bool has_base =
            std::any_of(to.begin(), to.end(), [](const Bound& b) { return !b.region_shape; });
        std::vector<LayerShape> surplus;
        for (size_t k = 0; k < std::max(from.size(), to.size()); ++k) {
            const LayerShape& a = k < from.size() ? from[k].shape : *from_own;
            const LayerShape& b = k < to.size() ? to[k].shape : *to_own;
            const LayerShape morphed = interpolate_layer_shape(g, std::nullopt, a, b);
            if (k >= to.size()) {
                surplus.push_back(morphed);
            } else if (to[k].region_shape) {
                out.regions[to[k].region_shape->first].shapes[to[k].region_shape->second] = morphed;
            } else {
                out.mask = make_clip_layer(morphed, derive_id(id, 1, 0x636c697000000000), glided);
            }
        }
        if (surplus.size() == 1 && !has_base && !i_layer.clip.to_below) {
            out.mask =
                make_clip_layer(surplus.front(), derive_id(id, 1, 0x636c697000000000), glided);
            out.mask_from_surplus = true;
        } else if (!surplus.empty()) {
            out.regions.push_back(
                ClipRegion{std::move(surplus), derive_id(id, 0x616c6f6e65000001, 0), false, true});
        }
        return out;
    }

    // A gliding layer with its clip mask: at once when the mask is all it needs, else after the
    // layers clipped to the current base.
    void push_with_mask(MoveOutputLayer layer, Item mask, bool only_bound) {
        opacity[mask.id] = clip_mask_only;
        layer.layer.clip.to_below = true;
        MoveOutputLayer under{std::move(mask), layer.regions};
        if (only_bound && layer.regions.empty()) {
            push(std::move(under));
            output.push_back(std::move(layer));
            return;
        }
        pending.push_back(std::move(under));
        pending.push_back(std::move(layer));
    }

    Item glide(const MoveLayer& from_entry, const MoveLayer& to_entry, const MoveItem* item) {
        const double p = request.progress;
        const Easing glide_easing = item != nullptr && item->easing ? *item->easing : easing;
        const double g = eased(glide_easing, p);
        const Item from = layer_settled_at(from_entry.layer, request.start_ms);
        Item out = layer_settled_at(to_entry.layer, request.now_ms);
        Placement from_placement = from.placement;
        const bool both_whole = std::holds_alternative<FullCanvas>(from_placement) &&
                                std::holds_alternative<FullCanvas>(out.placement);
        if (!both_whole) {
            from_placement = whole_canvas_as_free(from_placement, frame);
            out.placement = whole_canvas_as_free(out.placement, frame);
        }
        if (!both_whole && !same_bounds_kind(from_placement, out.placement)) {
            // Boxes of different kinds can't blend: both as plain transforms, when they can be.
            auto a = equivalent_free_transform(context, from, from_placement, from.crop, frame);
            auto b = equivalent_free_transform(context, out, out.placement, out.crop, frame);
            if (a && b) {
                from_placement = Free{*a};
                out.placement = Free{*b};
            }
        }
        const Motion motion{from_placement,
                            from.crop,
                            from.opacity,
                            request.start_ms,
                            request.transition.duration_ms,
                            glide_easing};
        const Item target = out;
        ItemGeometry geometry =
            transition_state_at(motion, target.placement, target.crop, request.now_ms);
        out.placement = std::move(geometry.placement);
        out.crop = geometry.crop;
        out.opacity = item_opacity_at(motion, target.opacity, request.now_ms);
        out.look = interpolate_shape_rounding(from.look, target.look, g);

        auto* free = std::get_if<Free>(&out.placement);
        if (free == nullptr || !(p >= 0 && p < 1) || item == nullptr) {
            return out;
        }
        const GlideSettleState settle = item->settle == GlideSettle::soft
                                            ? glide_settle_at(p, request.transition.duration_ms)
                                            : GlideSettleState{};
        LayoutVec offset{0, 0};
        const auto from_centre = layer_center(context, from, frame, request.start_ms);
        const auto to_centre = layer_center(context, target, frame, request.now_ms);
        if (from_centre && to_centre) {
            const GlidePoint bow = glide_offset(item->path, {(*from_centre)[0], (*from_centre)[1]},
                                                {(*to_centre)[0], (*to_centre)[1]}, g);
            offset = {bow.x, bow.y};
        }
        if (!settle.active && offset == LayoutVec{0, 0}) {
            return out;
        }
        if (const auto centre = layer_center(context, out, frame, request.now_ms)) {
            free->transform = with_glide_extras(free->transform, *centre, offset, settle);
        }
        return out;
    }
};

}  // namespace

Source move_clip_source() {
    Source source;
    source.id = move_clip_source_id;
    source.name = *parse_name("Move transition clip");
    source.type_id = "tandra.color";
    source.props.values.emplace("size", Value(std::pair<double, double>{1.0, 1.0}));
    source.props.values.emplace("color", Value(Rgba{1, 1, 1, 1}));
    return source;
}

std::optional<MoveFrame> build_move_frame(const LayoutContext& context,
                                          const MoveFrameRequest& request) {
    const auto* settings = std::get_if<MoveSettings>(&request.transition.kind);
    if (settings == nullptr) {
        return std::nullopt;
    }
    const ModelState& model = context.state;
    const SceneLayout* outgoing_layout = layout_for(model, request.outgoing, request.canvas);
    const SceneLayout* incoming_layout = layout_for(model, request.incoming, request.canvas);
    if (outgoing_layout == nullptr || incoming_layout == nullptr) {
        return std::nullopt;
    }
    Builder b{context, request, *settings, {}, 1, {}, {}, {}, {}};
    b.frame = scene_frame_for_canvas(context, request.incoming).frame;
    b.aspect = b.frame[0] / std::max(b.frame[1], 1e-12);
    b.easing = request.transition.easing.value_or(settings->glide);

    MoveLayerList outgoing = outgoing_move_layers(*outgoing_layout, request.outgoing);
    MoveLayerList incoming = incoming_move_layers(*incoming_layout, request.incoming);
    const MoveMatching matching{model, settings->match_names,
                                [&](const MoveLayer& e) {
                                    return layer_center(context, e.layer, b.frame,
                                                        request.start_ms);
                                },
                                [&](const MoveLayer& e) {
                                    return layer_center(context, e.layer, b.frame, request.now_ms);
                                }};
    const std::map<Uuid, size_t> census =
        nesting_census(model, request.canvas, request.outgoing, request.incoming);
    const NestedOpening opening{context, request.canvas,          b.frame,
                                census,  request.filter_has_pass, request.filter_is_move_safe};
    match_move_sides(matching, opening, outgoing, incoming, request.start_ms, request.now_ms,
                     nested_opening_allowed(census, request.outgoing, request.incoming));

    const std::vector<size_t> outgoing_order = move_draw_order(outgoing);
    const std::vector<size_t> incoming_order = move_draw_order(incoming);
    std::map<size_t, size_t> incoming_position;
    for (size_t n = 0; n < incoming_order.size(); ++n) {
        incoming_position.emplace(incoming_order[n], n);
    }

    std::vector<MoveOutputLayer> leaving;
    std::vector<std::optional<size_t>> anchors;
    std::optional<size_t> anchor;
    for (size_t index : outgoing_order) {
        const MoveLayer& entry = outgoing.entries[index];
        if (entry.partner) {
            const auto position = incoming_position.find(*entry.partner);
            if (position != incoming_position.end()) {
                anchor = position->second;
            }
            continue;
        }
        if (std::optional<Item> layer = b.leaving(entry)) {
            // Its bounds go along with it.
            std::vector<ClipRegion> regions = reexpress_clip_regions(
                context, entry.clip_regions, entry.layer, *layer, b.frame, request.now_ms);
            leaving.push_back({std::move(*layer), std::move(regions)});
            anchors.push_back(anchor);
        }
    }
    const std::vector<size_t> leaving_order = leaving_layer_order(anchors);
    size_t next_leaving = 0;
    const auto leave_below = [&](std::optional<size_t> position) {
        while (next_leaving < leaving_order.size()) {
            const auto& a = anchors[leaving_order[next_leaving]];
            if (position && a && *a >= *position) {
                break;
            }
            b.push(std::move(leaving[leaving_order[next_leaving]]));
            ++next_leaving;
        }
    };
    // Layers without an anchor lie at the bottom.
    while (next_leaving < leaving_order.size() && !anchors[leaving_order[next_leaving]]) {
        b.push(std::move(leaving[leaving_order[next_leaving]]));
        ++next_leaving;
    }
    // Top-level layers emitted without regions and not clipped, by incoming index: bases that a
    // later layer may have to clip to directly.
    std::map<size_t, Item> plain_bases;
    std::optional<std::vector<ClipRegion>> previous_regions;
    for (size_t n = 0; n < incoming_order.size(); ++n) {
        const size_t index = incoming_order[n];
        const MoveLayer& entry = incoming.entries[index];
        if (!entry.layer.clip.to_below) {
            leave_below(n);
        }
        // After a layer bounded by a nested group, a clipped layer clips to its base's own
        // picture, not to the group the base's regions make.
        if (entry.layer.clip.to_below && entry.path.size() == 1 && previous_regions &&
            !previous_regions->empty() && !previous_regions->front().shapes.empty() &&
            !previous_regions->front().isolated) {
            if (const auto base = find_clip_base(incoming, index)) {
                if (const auto emitted = plain_bases.find(*base); emitted != plain_bases.end()) {
                    Item mask = emitted->second;
                    mask.id = derive_id(mask.id, 0x6261736500000001, 0);
                    b.opacity[mask.id] = clip_mask_only;
                    b.output.push_back({std::move(mask), {}});
                }
            }
        }
        const MoveItem* item = move_item_of(model, entry);
        Item layer;
        if (!entry.layer.visible || is_divider(entry.layer) || (item != nullptr && item->skip)) {
            layer = entry.layer;
        } else if (!entry.partner) {
            layer = b.arriving(entry, item);
        } else {
            const size_t o = *entry.partner;
            layer = b.glide(outgoing.entries[o], entry, item);
            const Easing glide_easing = item != nullptr && item->easing ? *item->easing : b.easing;
            Builder::GlideBounds bounds = b.glide_bounds(
                outgoing, o, incoming, incoming_order[n], layer,
                ease_progress(glide_easing.mode, glide_easing.curve, request.progress));
            previous_regions = bounds.regions;
            if (entry.path.size() == 1 && bounds.regions.empty() && !bounds.mask &&
                !layer.clip.to_below) {
                plain_bases.insert_or_assign(index, layer);
            }
            if (bounds.mask) {
                b.push_with_mask({std::move(layer), std::move(bounds.regions)},
                                 std::move(*bounds.mask), bounds.mask_from_surplus);
            } else {
                b.push({std::move(layer), std::move(bounds.regions)});
            }
            continue;
        }
        // An arriving layer's bounds go along with it.
        std::vector<ClipRegion> regions =
            entry.partner ? entry.clip_regions
                          : reexpress_clip_regions(context, entry.clip_regions, entry.layer, layer,
                                                   b.frame, request.now_ms);
        previous_regions = regions;
        if (entry.path.size() == 1 && regions.empty() && !layer.clip.to_below) {
            plain_bases.insert_or_assign(index, layer);
        }
        b.push({std::move(layer), std::move(regions)});
    }
    leave_below(std::nullopt);
    for (MoveOutputLayer& waiting : b.pending) {
        b.output.push_back(std::move(waiting));
    }

    MoveFrame out{model, new_id(), std::move(b.opacity)};
    const auto* incoming_scene = model.scenes.find(request.incoming);
    Scene scene;
    scene.id = out.scene;
    scene.name = *parse_name("Move transition");
    scene.filters = (*incoming_scene)->filters;
    scene.no_audio = (*incoming_scene)->no_audio;
    SceneLayout layout;
    layout.canvas = request.canvas;
    layout.frame = incoming_layout->frame;
    MoveGroupNesting nesting{out.model, request.canvas, incoming_layout->frame, 0, out.opacity};
    nest_clip_regions(layout.items, nesting, b.output, 0);
    scene.layouts.emplace(request.canvas, std::move(layout));
    out.model.scenes = std::move(out.model.scenes).set(out.scene, share(std::move(scene)));
    const bool masks = std::any_of(out.opacity.begin(), out.opacity.end(), [](const auto& entry) {
        return entry.second == clip_mask_only;
    });
    if (masks) {
        out.model.sources =
            std::move(out.model.sources).set(move_clip_source_id, share(move_clip_source()));
    }
    return out;
}

}  // namespace tandra::render

#include "model/edit/layers/layer_style.h"

#include <algorithm>
#include <utility>

#include "model/state/model_queries.h"

namespace tandra {

namespace {

bool listed(const std::vector<StylePart>& parts, StylePart part) {
    return std::ranges::find(parts, part) != parts.end();
}

// A layer of a source that only makes sound has no picture to style.
bool sound_only(const ModelState& state, const Item& item) {
    const auto* shown = std::get_if<item_contents::Source>(&item.content);
    if (shown == nullptr) {
        return false;
    }
    const Shared<Source>* source = state.sources.find(shown->source);
    return source != nullptr && (*source)->type_id.starts_with("tandra.audio_");
}

// The source or scene the layer shows; none for a divider.
std::optional<Uuid> content_node(const Item& item) {
    if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
        return source->source;
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        return scene->scene;
    }
    return std::nullopt;
}

const Transform* free_transform(const Item& item) {
    const auto* free = std::get_if<Free>(&item.placement);
    return free != nullptr ? &free->transform : nullptr;
}

StylePart border_part(const BorderCopy& border) {
    return border.with_colors ? StylePart::border : StylePart::border_shape;
}

bool square_corners(const Look& look) {
    if (look.radii) {
        return std::ranges::none_of(*look.radii, [](double r) { return r > 0; });
    }
    return !(look.radius > 0);
}

}  // namespace

std::vector<StylePart> style_parts(const Style& style) {
    std::vector<StylePart> parts;
    if (style.border) {
        parts.push_back(border_part(*style.border));
    }
    if (style.corners) {
        parts.push_back(StylePart::corners);
    }
    if (style.effects) {
        parts.push_back(StylePart::effects);
    }
    if (style.crop) {
        parts.push_back(StylePart::crop);
    }
    if (style.transform) {
        parts.push_back(StylePart::transform);
    }
    if (style.blend || style.opacity) {
        parts.push_back(StylePart::blend);
    }
    if (style.transitions) {
        parts.push_back(StylePart::transitions);
    }
    return parts;
}

Style restrict_style(const Style& style, const std::vector<StylePart>& parts) {
    Style kept{.version = style.version};
    if (style.border &&
        (listed(parts, StylePart::border) || listed(parts, StylePart::border_shape))) {
        kept.border = style.border;
        kept.border->with_colors = style.border->with_colors && listed(parts, StylePart::border);
    }
    if (listed(parts, StylePart::corners)) {
        kept.corners = style.corners;
    }
    if (listed(parts, StylePart::effects)) {
        kept.effects = style.effects;
    }
    if (listed(parts, StylePart::crop)) {
        kept.crop = style.crop;
    }
    if (listed(parts, StylePart::transform)) {
        kept.transform = style.transform;
    }
    if (listed(parts, StylePart::blend)) {
        kept.blend = style.blend;
        kept.opacity = style.opacity;
    }
    if (listed(parts, StylePart::transitions)) {
        kept.transitions = style.transitions;
    }
    return kept;
}

Result<Style> copy_layer_style(const ModelState& state, const Uuid& layer,
                               const std::vector<StylePart>& parts) {
    const auto found = scene_item_lookup(state, layer);
    if (!found) {
        return fail("there's no layer " + uuid_text(layer));
    }
    const Item& item = found->item;
    if (std::holds_alternative<item_contents::Divider>(item.content)) {
        return fail("a divider has no style to copy");
    }
    const bool visual = !sound_only(state, item);
    const Look look = item.look.value_or(Look{});
    Style style;
    if (visual && (listed(parts, StylePart::border) || listed(parts, StylePart::border_shape))) {
        style.border =
            BorderCopy{.border = look.border, .with_colors = listed(parts, StylePart::border)};
    }
    if (visual && listed(parts, StylePart::corners)) {
        style.corners = Corners{.shape = look.shape, .radius = look.radius, .radii = look.radii};
    }
    if (visual && listed(parts, StylePart::effects)) {
        const auto node = content_node(item);
        if (const std::vector<Filter>* filters = node ? filters_of(state, *node) : nullptr) {
            std::vector<EffectCopy>& effects = style.effects.emplace();
            for (const Filter& f : *filters) {
                effects.push_back({.name = f.name,
                                   .type_id = f.type_id,
                                   .enabled = f.enabled,
                                   .props = f.props});
            }
        }
    }
    if (const Transform* transform = free_transform(item)) {
        if (listed(parts, StylePart::crop)) {
            style.crop = item.crop;
        }
        if (listed(parts, StylePart::transform)) {
            style.transform = *transform;
        }
    }
    if (listed(parts, StylePart::blend)) {
        style.blend = item.blend;
        style.opacity = item.opacity;
    }
    if (listed(parts, StylePart::transitions)) {
        style.transitions = item.transitions;
    }
    if (style_parts(style).empty()) {
        return fail("nothing to copy: none of those parts apply to this layer");
    }
    return style;
}

std::optional<Look> merge_style_look(const std::optional<Look>& target, const Style& style) {
    Look look = target.value_or(Look{});
    if (style.corners) {
        look.shape = style.corners->shape;
        look.radius = style.corners->radius;
        look.radii = style.corners->radii;
    }
    if (style.border) {
        std::optional<Border> border = style.border->border;
        // Only the colour list belongs to the colours; every other member is the shape.
        if (!style.border->with_colors && border && look.border) {
            border->colors = look.border->colors;
        }
        look.border = std::move(border);
    }
    if (look.shape == Shape::rounded && square_corners(look) && !look.border) {
        return std::nullopt;
    }
    return look;
}

std::optional<Command> plan_effects_paste(const ModelState& state, const Uuid& node,
                                          const std::vector<EffectCopy>& effects) {
    const std::vector<Filter>* current = filters_of(state, node);
    if (current == nullptr) {
        return std::nullopt;
    }
    std::vector<Filter> merged = merge_copied_effects(*current, effects);
    if (merged == *current) {
        return std::nullopt;
    }
    return commands::SetFiltersRaw{.owner = node, .filters = std::move(merged)};
}

PastePlan paste_layer_style(const ModelState& state, const Style& style,
                            const std::vector<Uuid>& layers) {
    PastePlan plan;
    const std::vector<StylePart> carried = style_parts(style);
    const auto skip_all = [&](const Uuid& id, const char* reason) {
        for (StylePart part : carried) {
            plan.skipped.push_back({.item = id, .part = part, .reason = reason});
        }
    };
    std::vector<Uuid> seen;
    for (const Uuid& id : layers) {
        if (std::ranges::find(seen, id) != seen.end()) {
            continue;
        }
        seen.push_back(id);
        const auto found = scene_item_lookup(state, id);
        if (!found) {
            skip_all(id, "not found");
            continue;
        }
        const Item& item = found->item;
        if (std::holds_alternative<item_contents::Divider>(item.content)) {
            skip_all(id, "divider");
            continue;
        }
        if (sound_only(state, item)) {
            skip_all(id, "sound only");
            continue;
        }
        StyleApplied applied{.item = id, .parts = {}};

        if (style.border || style.corners) {
            std::optional<Look> merged = merge_style_look(item.look, style);
            if (merged != item.look) {
                plan.commands.emplace_back(
                    commands::SetItemLook{.item = id, .look = std::move(merged)});
            }
            if (style.border) {
                applied.parts.push_back(border_part(*style.border));
            }
            if (style.corners) {
                applied.parts.push_back(StylePart::corners);
            }
        }
        if (style.effects) {
            const auto node = content_node(item);
            if (!node || filters_of(state, *node) == nullptr) {
                plan.skipped.push_back(
                    {.item = id, .part = StylePart::effects, .reason = "no effects"});
            } else {
                if (auto command = plan_effects_paste(state, *node, *style.effects)) {
                    plan.commands.push_back(std::move(*command));
                }
                applied.parts.push_back(StylePart::effects);
            }
        }
        if (style.crop || style.transform) {
            if (const Transform* transform = free_transform(item)) {
                if (style.crop) {
                    if (*style.crop != item.crop) {
                        plan.commands.emplace_back(
                            commands::SetCrop{.item = id, .crop = *style.crop});
                    }
                    applied.parts.push_back(StylePart::crop);
                }
                if (style.transform) {
                    if (*style.transform != *transform) {
                        plan.commands.emplace_back(
                            commands::SetTransform{.item = id, .transform = *style.transform});
                    }
                    applied.parts.push_back(StylePart::transform);
                }
            } else {
                if (style.crop) {
                    plan.skipped.push_back(
                        {.item = id, .part = StylePart::crop, .reason = "fills the canvas"});
                }
                if (style.transform) {
                    plan.skipped.push_back(
                        {.item = id, .part = StylePart::transform, .reason = "fills the canvas"});
                }
            }
        }
        if (style.blend || style.opacity) {
            if (style.blend && *style.blend != item.blend) {
                plan.commands.emplace_back(commands::SetItemBlend{.item = id, .blend = *style.blend});
            }
            // Compared as numbers: a style opacity equal to the layer's sends nothing.
            if (style.opacity && !(*style.opacity == item.opacity)) {
                plan.commands.emplace_back(
                    commands::SetItemOpacity{.item = id, .opacity = *style.opacity});
            }
            applied.parts.push_back(StylePart::blend);
        }
        if (style.transitions) {
            if (style.transitions->show != item.transitions.show) {
                plan.commands.emplace_back(commands::SetItemTransition{
                    .item = id, .show = true, .transition = style.transitions->show});
            }
            if (style.transitions->hide != item.transitions.hide) {
                plan.commands.emplace_back(commands::SetItemTransition{
                    .item = id, .show = false, .transition = style.transitions->hide});
            }
            applied.parts.push_back(StylePart::transitions);
        }
        plan.applied.push_back(std::move(applied));
    }
    return plan;
}

}  // namespace tandra

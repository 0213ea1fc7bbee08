// The layer actions: show or hide a layer, clip it to the one below, freeze it when its scene
// comes on air, play its show again, set its opacity, move it to one of its framings and paste
// one layer's style onto another. Each reads one snapshot and sends at most one edit; an on/off
// request that changes nothing sends none and is answered as if it had.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "control/catalog/action_groups.h"
#include "control/codec/references.h"
#include "control/catalog/remote_edit.h"
#include "model/edit/layers/layer_style.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

struct FoundLayer {
    std::shared_ptr<const ModelState> state;
    Item item;
};

ActionError layer_not_found(std::string message) {
    return ActionError{.message = std::move(message), .code = action_code::not_found};
}

// The layer "layer" (with the optional "scene") names in a fresh snapshot.
std::expected<FoundLayer, ActionError> find_layer(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const json::Value* layer = call.params.find("layer");
    const std::optional<std::string> scene = param_text(call.params, "scene");
    const auto id = resolve_layer_ref(**state, layer != nullptr ? *layer : json::Value(),
                                      scene ? std::optional<std::string_view>(*scene)
                                            : std::nullopt);
    if (!id) {
        return std::unexpected(layer_not_found(id.error()));
    }
    std::optional<LocatedItem> located = scene_item_lookup(**state, *id);
    if (!located) {
        return std::unexpected(layer_not_found("that layer is gone"));
    }
    return FoundLayer{.state = *std::move(state), .item = std::move(located->item)};
}

json::Value layer_answer(const Uuid& layer, std::string_view flag_key, json::Value flag) {
    return json::Object{{"layer", uuid_text(layer)}, {std::string(flag_key), std::move(flag)}};
}

// The shape of the three on/off methods: the flag read, the wanted state from the mode word, one
// edit when they differ.
struct Switch {
    std::string_view answer_key;
    std::string_view on_label;
    std::string_view off_label;
    bool (*read)(const Item&);
    Command (*command)(const Item&, bool wanted, const json::Value& params);
};

ActionResult switch_layer(const ActionCall& call, const Switch& kind) {
    auto found = find_layer(call);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    const bool present = kind.read(found->item);
    const bool wanted = mode_wanted(call.mode, present);
    if (wanted != present) {
        auto sent = run_edit(call.context, call.caller,
                             std::string(wanted ? kind.on_label : kind.off_label),
                             {kind.command(found->item, wanted, call.params)});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return layer_answer(found->item.id, kind.answer_key, wanted);
}

ActionResult layer_visibility(const ActionCall& call) {
    return switch_layer(
        call, Switch{.answer_key = "visible",
                     .on_label = "Show layer",
                     .off_label = "Hide layer",
                     .read = [](const Item& item) { return item.visible; },
                     .command = [](const Item& item, bool wanted, const json::Value& params) {
                         const json::Value* animate = params.find("animate");
                         const bool animated = animate != nullptr &&
                                               animate->if_bool() != nullptr && *animate->if_bool();
                         return Command{commands::SetItemVisible{
                             .item = item.id, .visible = wanted, .animate = animated}};
                     }});
}

ActionResult layer_clip(const ActionCall& call) {
    return switch_layer(
        call, Switch{.answer_key = "clipped",
                     .on_label = "Clip to layer below",
                     .off_label = "Release clipping mask",
                     .read = [](const Item& item) { return item.clip.to_below; },
                     .command = [](const Item& item, bool wanted, const json::Value&) {
                         Clip clip = item.clip;
                         clip.to_below = wanted;
                         return Command{commands::SetItemClip{.item = item.id, .clip = clip}};
                     }});
}

ActionResult layer_freeze_on_air(const ActionCall& call) {
    return switch_layer(
        call, Switch{.answer_key = "freeze_on_air",
                     .on_label = "Freeze when the scene comes on air",
                     .off_label = "Don't freeze when the scene comes on air",
                     .read = [](const Item& item) { return item.freeze_on_air; },
                     .command = [](const Item& item, bool wanted, const json::Value&) {
                         return Command{commands::SetItemFreezeOnAir{.item = item.id,
                                                                     .freeze_on_air = wanted}};
                     }});
}

// A visible layer plays its show again; a hidden one is shown, animated.
ActionResult layer_restart(const ActionCall& call) {
    auto found = find_layer(call);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    const Uuid& id = found->item.id;
    Command command = found->item.visible
                          ? Command{commands::RestartItem{.item = id}}
                          : Command{commands::SetItemVisible{
                                .item = id, .visible = true, .animate = true}};
    auto sent = run_edit(call.context, call.caller, "Restart layer", {std::move(command)});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return layer_answer(id, "visible", true);
}

ActionResult layer_opacity(const ActionCall& call) {
    const std::optional<double> percent = param_number(call.params, "percent");
    const std::optional<double> step = param_number(call.params, "step");
    if (percent.has_value() == step.has_value()) {
        return invalid_params_error("give exactly one of percent or step");
    }
    auto found = find_layer(call);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    const double present = found->item.opacity;
    const double p = std::clamp(percent ? *percent : present * 100.0 + *step, 0.0, 100.0);
    const double wanted = p / 100.0;
    if (!(std::abs(wanted - present) <= 1e-9)) {
        auto sent =
            run_edit(call.context, call.caller, "Layer opacity",
                     {Command{commands::SetItemOpacity{.item = found->item.id, .opacity = wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return layer_answer(found->item.id, "opacity", p);
}

// How the layer glides when a Move transition carries it: only its path (with its bend), whether
// it glides and how it lands change. An entry back at the default is removed.
ActionResult layer_glide(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const json::Value* layer = call.params.find("layer");
    const std::optional<std::string> scene_text = param_text(call.params, "scene");
    const auto id = resolve_layer_ref(**state, layer != nullptr ? *layer : json::Value(),
                                      scene_text ? std::optional<std::string_view>(*scene_text)
                                                 : std::nullopt);
    if (!id) {
        return std::unexpected(layer_not_found(id.error()));
    }
    const std::optional<LocatedItem> located = scene_item_lookup(**state, *id);
    const Shared<Scene>* scene =
        located ? (*state)->scenes.find(located->location.scene) : nullptr;
    if (scene == nullptr) {
        return std::unexpected(layer_not_found("that layer is gone"));
    }
    const auto entry = (*scene)->move_items.find(*id);
    const std::optional<MoveItem> had =
        entry != (*scene)->move_items.end() ? std::optional<MoveItem>(entry->second) : std::nullopt;
    MoveItem wanted = had.value_or(MoveItem{});
    if (const json::Value* glide = call.params.find("glide"); glide && glide->if_bool()) {
        wanted.skip = !*glide->if_bool();
    }
    const std::optional<double> bend = param_number(call.params, "bend");
    if (bend && !(std::isfinite(*bend) && *bend >= -1.0 && *bend <= 1.0)) {
        return invalid_params_error("bend is a number from -1 to 1");
    }
    auto limited = [](double value) {
        return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
    };
    const std::optional<std::string> path = param_text(call.params, "path");
    if (path == "straight") {
        wanted.path = glide_paths::Straight{};
    } else if (path == "arc") {
        const auto* arc = std::get_if<glide_paths::Arc>(&wanted.path);
        wanted.path = glide_paths::Arc{.bend = bend ? *bend : arc ? limited(arc->bend) : 0.25};
    } else if (bend) {
        wanted.path = glide_paths::Arc{.bend = *bend};
    }
    if (const std::optional<std::string> settle = param_text(call.params, "settle")) {
        wanted.settle = *settle == "soft" ? GlideSettle::soft : GlideSettle::none;
    }
    const bool to_default = wanted == MoveItem{};
    const bool changed = to_default ? had.has_value() : had != wanted;
    if (changed) {
        auto sent = run_edit(call.context, call.caller, "Glide in Move transitions",
                             {Command{commands::SetMoveItem{
                                 .item = *id,
                                 .settings = to_default ? std::nullopt
                                                        : std::optional<MoveItem>(wanted)}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    const auto* arc = std::get_if<glide_paths::Arc>(&wanted.path);
    return json::Object{{"bend", arc ? limited(arc->bend) : 0.0},
                        {"glide", !wanted.skip},
                        {"layer", uuid_text(*id)},
                        {"path", std::string(arc ? "arc" : "straight")},
                        {"settle", std::string(wanted.settle == GlideSettle::soft ? "soft" : "none")}};
}

json::Value finite_number(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

// Moves the layer by pixels of the canvas, animated from wherever it is seen; answers where its
// anchor point ends up.
ActionResult layer_nudge(const ActionCall& call) {
    auto found = find_layer(call);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    if (std::holds_alternative<FullCanvas>(found->item.placement)) {
        return not_now_error("that layer fills the canvas: unlock its position in Studio to move it");
    }
    const std::optional<double> scale = layout_pixel_height(*found->state, found->item.id);
    if (!scale) {
        return not_now_error("that layer has no frame to move in");
    }
    const double dx = param_number(call.params, "dx").value_or(0.0);
    const double dy = param_number(call.params, "dy").value_or(0.0);
    uint32_t duration_ms = 150;
    if (const json::Value* given = call.params.find("duration_ms")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            duration_ms = static_cast<uint32_t>(std::min<uint64_t>(*whole, UINT32_MAX));
        }
    }
    if (dx != 0 || dy != 0) {
        auto sent = run_edit(call.context, call.caller, "Nudge layer",
                             {Command{commands::NudgeItem{
                                 .item = found->item.id,
                                 .dx = dx / *scale,
                                 .dy = dy / *scale,
                                 .duration_ms = duration_ms,
                                 .easing = Easing{.curve = Curve::cubic, .mode = EaseMode::in_out},
                                 .started_ms = std::nullopt}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    double x = 0;
    double y = 0;
    if (const std::optional<LocatedItem> moved = scene_item_lookup(**after, found->item.id)) {
        if (const auto* free = std::get_if<Free>(&moved->item.placement)) {
            x = free->transform.pos.first * *scale;
            y = free->transform.pos.second * *scale;
        }
    }
    return json::Object{{"layer", uuid_text(found->item.id)},
                        {"x", finite_number(x)},
                        {"y", finite_number(y)}};
}

// Sent even when the layer already sits in the framing: the move starts from wherever it is.
ActionResult layer_framing(const ActionCall& call) {
    auto found = find_layer(call);
    if (!found) {
        return std::unexpected(std::move(found.error()));
    }
    const auto framing =
        resolve_framing_ref(found->item, param_text(call.params, "framing").value_or(""));
    if (!framing) {
        return std::unexpected(layer_not_found(framing.error()));
    }
    auto sent = run_edit(call.context, call.caller, "Apply framing",
                         {Command{commands::MoveToFraming{
                             .item = found->item.id, .framing = *framing, .started_ms = {}}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"framing", uuid_text(*framing)}, {"layer", uuid_text(found->item.id)}};
}

constexpr std::pair<std::string_view, StylePart> style_part_words[] = {
    {"border", StylePart::border},       {"border_shape", StylePart::border_shape},
    {"corners", StylePart::corners},     {"effects", StylePart::effects},
    {"crop", StylePart::crop},           {"transform", StylePart::transform},
    {"blend", StylePart::blend},         {"transitions", StylePart::transitions},
};

std::string_view style_part_word(StylePart part) {
    for (const auto& [word, named] : style_part_words) {
        if (named == part) {
            return word;
        }
    }
    return "border";
}

// The listed words as parts, "all_style" standing for all but the border's shape and the size
// and place; "all_style" alone when the list is empty or missing.
std::vector<StylePart> style_parts_of(const json::Value& params) {
    std::vector<std::string> words;
    if (const json::Value* parts = params.find("parts"); parts && parts->if_array()) {
        for (const json::Value& word : *parts->if_array()) {
            if (word.if_string() != nullptr) {
                words.push_back(*word.if_string());
            }
        }
    }
    if (words.empty()) {
        words.push_back("all_style");
    }
    std::vector<StylePart> chosen;
    auto add = [&](StylePart part) {
        if (std::ranges::find(chosen, part) == chosen.end()) {
            chosen.push_back(part);
        }
    };
    for (const std::string& word : words) {
        if (word == "all_style") {
            for (StylePart part : {StylePart::border, StylePart::corners, StylePart::effects,
                                   StylePart::crop, StylePart::blend, StylePart::transitions}) {
                add(part);
            }
        }
        for (const auto& [name, part] : style_part_words) {
            if (name == word) {
                add(part);
            }
        }
    }
    return chosen;
}

std::expected<Uuid, ActionError> layer_named(const ModelState& state, const json::Value& params,
                                             std::string_view member) {
    const json::Value* layer = params.find(member);
    const std::optional<std::string> scene = param_text(params, "scene");
    const auto id = resolve_layer_ref(state, layer != nullptr ? *layer : json::Value(),
                                      scene ? std::optional<std::string_view>(*scene)
                                            : std::nullopt);
    if (!id) {
        return std::unexpected(layer_not_found(id.error()));
    }
    return *id;
}

// One paste of the chosen parts of one layer's style onto another, as one step.
ActionResult layer_copy_style(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const auto from = layer_named(**state, call.params, "from");
    if (!from) {
        return std::unexpected(from.error());
    }
    const auto to = layer_named(**state, call.params, "to");
    if (!to) {
        return std::unexpected(to.error());
    }
    const Result<Style> style = copy_layer_style(**state, *from, style_parts_of(call.params));
    if (!style) {
        return not_now_error(style.error().message);
    }
    PastePlan plan = paste_layer_style(**state, *style, {*to});
    if (!plan.commands.empty()) {
        auto sent = run_edit(call.context, call.caller, "Paste style", std::move(plan.commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    json::Array pasted;
    for (const StyleApplied& applied : plan.applied) {
        for (StylePart part : applied.parts) {
            pasted.push_back(std::string(style_part_word(part)));
        }
    }
    json::Array skipped;
    for (const StyleSkipped& left : plan.skipped) {
        skipped.push_back(json::Object{{"part", std::string(style_part_word(left.part))},
                                       {"reason", left.reason}});
    }
    return json::Object{{"from", uuid_text(*from)},
                        {"pasted", std::move(pasted)},
                        {"skipped", std::move(skipped)},
                        {"to", uuid_text(*to)}};
}

}  // namespace

ActionBody layer_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"layer.visibility", &layer_visibility},
        {"layer.clip", &layer_clip},
        {"layer.freeze_on_air", &layer_freeze_on_air},
        {"layer.restart", &layer_restart},
        {"layer.opacity", &layer_opacity},
        {"layer.framing", &layer_framing},
        {"layer.copy_style", &layer_copy_style},
        {"layer.glide", &layer_glide},
        {"layer.nudge", &layer_nudge},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control

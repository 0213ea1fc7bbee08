// The layers of one Meld scene or group placed as items of a scene of ours, last first, each
// its own transaction, with a note for what Meld does and the studio can't.

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <set>

#include "import-meld/import_context.h"
#include "import-meld/meld_values.h"
#include "model/records/values/new_id.h"

namespace tandra::meld {
namespace {

struct BlendRow {
    std::string_view name;
    std::optional<BlendMode> mode;  // none: blends normally, with a note
};
constexpr auto blend_rows = std::to_array<BlendRow>({
    {"Normal", BlendMode::normal},
    {"Darken", BlendMode::darken},
    {"Multiply", BlendMode::multiply},
    {"Color Burn", std::nullopt},
    {"Lighten", BlendMode::lighten},
    {"Screen", BlendMode::screen},
    {"Color Dodge", std::nullopt},
    {"Add", BlendMode::additive},
    {"Overlay", std::nullopt},
    {"Soft Light", std::nullopt},
    {"Hard Light", std::nullopt},
    {"Difference", std::nullopt},
    {"Exclusion", std::nullopt},
    {"Hue", std::nullopt},
    {"Saturation", std::nullopt},
    {"Color", std::nullopt},
    {"Luminosity", std::nullopt},
});

// Our blend mode, and the Meld mode's name when it needs a note.
std::pair<BlendMode, std::optional<std::string_view>> read_blend(const json::Value& layer) {
    const std::optional<int64_t> mode = whole_number(layer, "blendMode");
    if (!mode) {
        return {BlendMode::normal, std::nullopt};
    }
    if (*mode < 0 || *mode >= int64_t(blend_rows.size())) {
        return {BlendMode::normal, "an unknown mode"};
    }
    const BlendRow& row = blend_rows[size_t(*mode)];
    if (row.mode) {
        return {*row.mode, std::nullopt};
    }
    return {BlendMode::normal, row.name};
}

std::optional<Look> read_look(const MeldImportContext& context, const json::Value& layer,
                              const std::string& kind) {
    const json::Value* radii_member = member(layer, "radii");
    std::array<double, 4> radii{};
    const std::array<std::string_view, 4> corners{"topLeft", "topRight", "bottomRight", "bottomLeft"};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<double> radius =
            radii_member != nullptr ? finite_number(*radii_member, corners[i]) : std::nullopt;
        radii[i] = (radius && *radius > 0 ? *radius : 0) * context.look_scale;
    }
    std::optional<Border> border;
    if (kind == "Rectangle" && flag(layer, "borderColorEnabled") == true) {
        Border b;
        const std::optional<double> width = finite_number(layer, "borderWidth");
        b.width = (width ? std::max(*width, 0.0) : 1.0) * context.look_scale;
        b.colors = {parse_meld_color(text_or(layer, "borderColor", "")).value_or(Rgba{0, 0, 0, 1})};
        b.angle = 0;
        b.glow = 0;
        b.motion = BorderMotion::still;
        b.period_ms = 2000;
        b.align = BorderAlign::inside;
        b.ambient = 0;
        b.style = BorderStyle::flat;
        b.core = 0.7;
        b.thickness = 3.0;
        b.twin = false;
        b.flicker_on = false;
        b.idle_flicker = IdleFlicker::off;
        border = std::move(b);
    }
    const bool rounded = std::any_of(radii.begin(), radii.end(), [](double r) { return r != 0; });
    if (!border && !rounded) {
        return std::nullopt;
    }
    Look look;
    look.shape = Shape::rounded;
    look.radius = radii[0];
    look.border = std::move(border);
    const bool differ = std::any_of(radii.begin() + 1, radii.end(),
                                    [&](double r) { return std::abs(r - radii[0]) >= 1e-9; });
    if (differ) {
        look.radii = radii;
    }
    return look;
}

bool non_empty_object(const json::Value* value) {
    return value != nullptr && value->is_object() && !value->if_object()->empty();
}

// Whether the scene, or a scene its layers show however deep, is one of `path`: showing it
// there would make a scene that shows itself.
bool reaches_path(const ModelState& model, const Uuid& scene, const std::vector<Uuid>& path) {
    std::vector<Uuid> pending{scene};
    std::set<Uuid> walked;
    while (!pending.empty()) {
        const Uuid current = pending.back();
        pending.pop_back();
        if (std::find(path.begin(), path.end(), current) != path.end()) {
            return true;
        }
        if (!walked.insert(current).second) {
            continue;
        }
        const auto found = model.scenes.find(current);
        if (found == nullptr) {
            continue;
        }
        for (const auto& [canvas, layout] : (*found)->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                    pending.push_back(shown->scene);
                }
            }
        }
    }
    return false;
}

// A layer that would show a scene it is inside of becomes a placeholder source instead.
std::optional<ItemContent> placeholder_for_loop(MeldImportContext& context, const json::Value& layer,
                                                const std::string& kind, const std::string& name) {
    context.report.not_brought.push_back(fmt::format(
        "\"{}\": shows a scene it is itself inside of; kept as a placeholder", name));
    ConvertedSource converted = meld_placeholder_source(context, layer, kind, name);
    commands::CreateSource create;
    create.id = new_id();
    create.type_id = converted.type_id;
    create.name = context.unique_import_name("layer", name);
    create.props.values = std::move(converted.settings);
    const Uuid id = create.id;
    if (std::optional<std::string> refused = context.apply("Import layer source", std::move(create))) {
        context.report.problems.push_back(fmt::format("layer \"{}\": {}", name, *refused));
        return std::nullopt;
    }
    return item_contents::Source{id};
}

}  // namespace

void place_meld_layers(MeldImportContext& context, const Uuid& scene, const json::Value* items,
                       double origin_x, double origin_y,
                       const std::unordered_map<std::string, Uuid>& scene_ids,
                       std::vector<Uuid>& path) {
    if (items == nullptr || !items->is_array()) {
        return;
    }
    path.push_back(scene);
    const json::Array& layers = *items->if_array();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const json::Value& layer = *it;
        const std::string id = text_or(layer, "id", "");
        const std::string name = text_or(layer, "name", "Layer");
        const std::string kind = meld_object_kind(layer);

        std::optional<ItemContent> content;
        std::optional<Uuid> shown_scene;
        if (const auto node = context.layer_nodes.find(id); node != context.layer_nodes.end()) {
            if (node->second.scene) {
                content = item_contents::Scene{node->second.id};
                shown_scene = node->second.id;
            } else {
                content = item_contents::Source{node->second.id};
            }
        } else if (kind == "Duplicator") {
            const std::string item_target = text_or(layer, "sourceItemId", "");
            const auto by_item = context.layer_nodes.find(item_target);
            const auto by_scene = scene_ids.find(text_or(layer, "sourceSceneId", ""));
            if (by_item != context.layer_nodes.end() && by_item->second.scene) {
                shown_scene = by_item->second.id;
            } else if (member(layer, "sourceSceneId") != nullptr &&
                       text_member(layer, "sourceSceneId") != nullptr && by_scene != scene_ids.end()) {
                shown_scene = by_scene->second;
            } else {
                context.report.in_part.push_back(
                    fmt::format("\"{}\": duplicates a scene that isn't in the session", name));
                continue;
            }
            content = item_contents::Scene{*shown_scene};
            ++context.report.layer_kinds["Duplicator (scene)"];
        } else {
            continue;
        }
        if (shown_scene && reaches_path(context.model, *shown_scene, path)) {
            content = placeholder_for_loop(context, layer, kind, name);
            if (!content) {
                continue;
            }
        }

        const auto frame = context.frames.find(id);
        const LayerPlacement placed =
            place_layer(layer, origin_x, origin_y, context.meld_height, shape_kind_for(kind),
                        frame != context.frames.end() ? frame->second : SourceFrame{});
        if (placed.margin_dropped) {
            context.report.in_part.push_back(fmt::format(
                "\"{}\": zoomed out inside its crop in Meld; Studio shows it to its edge without "
                "the empty margin",
                name));
        }
        Item item;
        item.id = new_id();
        item.content = *content;
        item.placement = Free{placed.transform};
        item.crop = placed.crop;
        item.look = read_look(context, layer, kind);
        item.visible = flag(layer, "visible").value_or(true);
        item.locked = flag(layer, "isLocked").value_or(false);
        const auto [blend, unknown] = read_blend(layer);
        item.blend = blend;
        if (unknown) {
            context.report.in_part.push_back(fmt::format(
                "\"{}\": blend mode {} isn't in Studio; it blends normally", name, *unknown));
        }
        item.opacity = std::clamp(finite_number(layer, "opacity").value_or(1), 0.0, 1.0);
        item.keep_aspect = flag(layer, "keepAspectRatio");
        if (non_empty_object(member(layer, "transitionFrom")) ||
            non_empty_object(member(layer, "transitionTo"))) {
            context.report.in_part.push_back(fmt::format(
                "\"{}\": its own show and hide animation; set one in Studio's layer menu", name));
        }
        if (std::optional<std::string> refused = context.apply(
                "Import layer", commands::AddItem{scene, context.canvas, std::move(item), std::nullopt})) {
            context.report.problems.push_back(fmt::format("layer \"{}\": {}", name, *refused));
        } else {
            ++context.report.layers;
        }
        if (kind == "Group" && shown_scene && std::holds_alternative<item_contents::Scene>(*content)) {
            const LayerBox box = read_layer_box(layer);
            place_meld_layers(context, *shown_scene, member(layer, "childItems"), box.x, box.y,
                              scene_ids, path);
        }
    }
    path.pop_back();
}

}  // namespace tandra::meld

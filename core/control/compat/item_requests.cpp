#include "control/compat/item_requests.h"

#include <cmath>
#include <mutex>

#include "base/uuid.h"
#include "control/codec/references.h"
#include "control/compat/fields.h"
#include "control/compat/input_requests.h"
#include "control/compat/scene_requests.h"
#include "json/number_value.h"
#include "model/commands/commands_item_transform.h"
#include "model/devices/capture_settings_size.h"
#include "model/records/values/name.h"
#include "model/state/model_queries.h"

namespace tandra::control::compat {

namespace {

using Pair = std::pair<double, double>;

struct Extent {
    double width = 0;
    double height = 0;
    double ratio = 1;  // scale against the source's own size per unit of the item's scale
};

json::Value node_name(const ModelState& state, const Uuid& id) {
    if (std::optional<Name> name = obs_name(state, id)) {
        return json::Value(std::string(name->text()));
    }
    return json::Value();
}

std::optional<Uuid> shown_id(const Item& item) {
    if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
        return source->source;
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        return scene->scene;
    }
    return std::nullopt;
}

const SceneLayout* main_layout(const ModelState& state, const Uuid& scene_id) {
    const Canvas* main = main_canvas(state);
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (main == nullptr || scene == nullptr) {
        return nullptr;
    }
    const auto layout = (*scene)->layouts.find(main->id);
    return layout != (*scene)->layouts.end() ? &layout->second : nullptr;
}

std::optional<Pair> scene_extent(const ModelState& state, const Uuid& scene_id) {
    const Canvas* main = main_canvas(state);
    const SceneLayout* layout = main_layout(state, scene_id);
    if (main == nullptr || layout == nullptr) {
        return std::nullopt;
    }
    const double width = main->resolution.width;
    const double height = main->resolution.height;
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&layout->frame);
        custom != nullptr && custom->w > 0 && custom->h > 0) {
        return Pair{custom->w * height, custom->h * height};
    }
    return Pair{width, height};
}

std::expected<double, Failure> reference_height(const ModelState& state, const Item& item) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(Failure{207, "No canvas"});
    }
    if (auto located = scene_item_lookup(state, item.id)) {
        if (auto extent = scene_extent(state, located->location.scene)) {
            return extent->second;
        }
    }
    return static_cast<double>(main->resolution.height);
}

std::expected<Transform, Failure> free_transform(const ModelState& state, const Item& item) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(Failure{207, "No canvas"});
    }
    if (std::holds_alternative<FullCanvas>(item.placement)) {
        Transform full;
        Bounds bounds;
        bounds.size = {static_cast<double>(main->resolution.width) / main->resolution.height, 1.0};
        full.bounds = bounds;
        return full;
    }
    const Transform& transform = std::get<Free>(item.placement).transform;
    if (transform.skew != 0 || (transform.bounds && transform.bounds->stretch != Pair{1, 1})) {
        return std::unexpected(
            Failure{703, "Skew and stretched bounds have no lossless OBS transform equivalent"});
    }
    return transform;
}

double source_number_setting(const Source& source, std::string_view key, double fallback) {
    if (const auto* whole = property_if<ValueKind::int_>(source.props, key)) {
        return static_cast<double>(*whole);
    }
    if (const auto* kept = property_if<ValueKind::opaque>(source.props, "obs_settings")) {
        if (const json::Value* member = kept->value.find(key); member != nullptr && member->is_number()) {
            return json::number_value(member).value_or(fallback);
        }
    }
    return fallback;
}

std::expected<Extent, Failure> source_extent(const ModelState& state, const Item& item,
                                             const SourceSize& size) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(Failure{207, "No canvas"});
    }
    const std::optional<Uuid> shown = shown_id(item);
    if (!shown) {
        return std::unexpected(Failure{602, "Divider has no source"});
    }
    const double canvas_width = main->resolution.width;
    const double canvas_height = main->resolution.height;
    if (state.scenes.find(*shown) != nullptr) {
        const Pair extent = scene_extent(state, *shown).value_or(Pair{canvas_width, canvas_height});
        return Extent{extent.first, extent.second, 1};
    }
    const Shared<Source>* found = state.sources.find(*shown);
    if (found == nullptr) {
        return std::unexpected(Failure{600, "Source not found"});
    }
    const Source& source = **found;
    for (const Filter& filter : source.filters) {
        if (filter.enabled && filter.type_id == "tandra.filter.crop") {
            return std::unexpected(Failure{703, "Source crop-filter extent is unavailable to Control"});
        }
    }
    const double ratio = canvas_height / main->reference_height_px;
    Extent extent{0, 0, ratio};
    if (source.type_id == "tandra.color") {
        if (const auto* pair = property_if<ValueKind::vec2>(source.props, "size")) {
            extent = {pair->first * canvas_height, pair->second * canvas_height, 1};
        } else {
            extent = {canvas_width, canvas_height, 1};
        }
    } else if (source.type_id == "tandra.browser") {
        extent.width = source_number_setting(source, "width", 800);
        extent.height = source_number_setting(source, "height", 600);
    } else if (auto layout = source.type_id == "tandra.camera" ? camera_layout_size(source)
                                                                : capture_layout_size(source)) {
        extent.width = layout->width;
        extent.height = layout->height;
    } else if (const auto* hint = property_if<ValueKind::vec2>(source.props, "size_hint")) {
        extent.width = hint->first * main->reference_height_px;
        extent.height = hint->second * main->reference_height_px;
    } else if (auto known = size ? size(source.id) : std::nullopt) {
        extent.width = known->first;
        extent.height = known->second;
    } else {
        return std::unexpected(Failure{
            703, "Source extent is unavailable to the control model; transform cannot be translated losslessly"});
    }
    if (!std::isfinite(extent.width) || !std::isfinite(extent.height) || !(extent.width > 0) ||
        !(extent.height > 0)) {
        return std::unexpected(Failure{604, "Invalid source extent"});
    }
    return extent;
}

std::expected<uint64_t, Failure> alignment_bits(Pair anchor) {
    uint64_t bits = 0;
    const auto axis = [&](double value, uint64_t low, uint64_t high) {
        if (value == 0) {
            bits += low;
        } else if (value == 1) {
            bits += high;
        } else if (value != 0.5) {
            return false;
        }
        return true;
    };
    if (!axis(anchor.first, 1, 2) || !axis(anchor.second, 4, 8)) {
        return std::unexpected(Failure{703, "Fractional anchors have no OBS alignment equivalent"});
    }
    return bits;
}

std::expected<Pair, Failure> alignment_anchor(uint64_t bits) {
    if ((bits & 3) == 3 || (bits & 12) == 12) {
        return std::unexpected(Failure{400, "Invalid OBS alignment"});
    }
    return Pair{(bits & 1) ? 0.0 : (bits & 2) ? 1.0 : 0.5, (bits & 4) ? 0.0 : (bits & 8) ? 1.0 : 0.5};
}

// While there are no bounds the alignment describes the unmirrored box.
Pair mirrored(const Transform& transform, Pair anchor) {
    if (transform.bounds) {
        return anchor;
    }
    return {transform.scale.first < 0 ? 1 - anchor.first : anchor.first,
            transform.scale.second < 0 ? 1 - anchor.second : anchor.second};
}

constexpr std::pair<BoundsKind, std::string_view> bounds_names[] = {
    {BoundsKind::stretch, "OBS_BOUNDS_STRETCH"},
    {BoundsKind::fit, "OBS_BOUNDS_SCALE_INNER"},
    {BoundsKind::fill, "OBS_BOUNDS_SCALE_OUTER"},
    {BoundsKind::scale_to_width, "OBS_BOUNDS_SCALE_TO_WIDTH"},
    {BoundsKind::scale_to_height, "OBS_BOUNDS_SCALE_TO_HEIGHT"},
    {BoundsKind::max_only, "OBS_BOUNDS_MAX_ONLY"},
};

json::Value number(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

json::Value item_object(const ModelState& state, const Item& item, size_t index,
                        const SourceSize& size) {
    const Uuid shown = *shown_id(item);
    const Shared<Source>* source = state.sources.find(shown);
    Outcome transform = scene_item_transform(state, item, size);
    return json::Object{
        {"inputKind", source != nullptr ? json::Value(input_kind(**source)) : json::Value()},
        {"isGroup", source == nullptr && state.obs_groups.find(shown) != nullptr &&
                        state.scenes.find(shown) != nullptr},
        {"sceneItemEnabled", item.visible},
        {"sceneItemId", item.scene_item_id},
        {"sceneItemIndex", index},
        {"sceneItemLocked", item.locked},
        {"sceneItemTransform", transform ? std::move(*transform) : json::Value()},
        {"sourceName", node_name(state, shown)},
        {"sourceType", source != nullptr ? "OBS_SOURCE_TYPE_INPUT" : "OBS_SOURCE_TYPE_SCENE"},
        {"sourceUuid", uuid_text(shown)}};
}

// The layer named by the scene and "sceneItemId".
std::expected<const Item*, Failure> resolve_item(const ModelState& state, const json::Value& data) {
    auto scene = requested_scene(state, data);
    if (!scene) {
        return std::unexpected(scene.error());
    }
    auto number = field(data, "sceneItemId");
    if (!number) {
        return std::unexpected(number.error());
    }
    int64_t wanted = 0;
    if (const auto* whole = std::get_if<uint64_t>(&(*number)->data)) {
        if (*whole > uint64_t(INT64_MAX)) {
            return failed(401, "sceneItemId must be an integer");
        }
        wanted = static_cast<int64_t>(*whole);
    } else if (std::holds_alternative<int64_t>((*number)->data)) {
        return failed(402, "sceneItemId must be nonnegative");
    } else {
        return failed(401, "sceneItemId must be an integer");
    }
    const SceneLayout* layout = main_layout(state, *scene);
    if (main_canvas(state) == nullptr) {
        return failed(600, "no main canvas");
    }
    if (layout != nullptr) {
        for (const Item& item : layout->items) {
            if (item.scene_item_id == wanted && shown_id(item)) {
                return &item;
            }
        }
    }
    return failed(600, "no layer " + std::to_string(wanted) + " in that scene");
}

Outcome empty_when_ran(Outcome ran) {
    return ran ? Outcome(json::Value(json::Object{})) : ran;
}

Outcome item_list(const ModelState& state, std::string_view type, const json::Value& data,
                  const SourceSize& size) {
    auto scene = requested_scene(state, data);
    if (!scene) {
        return std::unexpected(scene.error());
    }
    if (type == "GetGroupSceneItemList" && state.obs_groups.find(*scene) == nullptr) {
        return failed(602, "The specified source is not a group. (Is scene)");
    }
    if (main_canvas(state) == nullptr) {
        return failed(207, "No canvas");
    }
    const SceneLayout* layout = main_layout(state, *scene);
    if (type != "GetSceneItemId") {
        json::Array items;
        for (size_t i = 0; layout != nullptr && i < layout->items.size(); ++i) {
            if (shown_id(layout->items[i])) {
                items.push_back(item_object(state, layout->items[i], i, size));
            }
        }
        return json::Value(json::Object{{"sceneItems", std::move(items)}});
    }
    const bool by_uuid = data.find("sourceUuid") != nullptr;
    auto selector = string_field(data, by_uuid ? "sourceUuid" : "sourceName");
    if (!selector) {
        return std::unexpected(selector.error());
    }
    Resolved ref = resolve_source_ref(state, *selector, true);
    int64_t offset = 0;
    if (data.find("searchOffset") != nullptr) {
        auto given = number_field(data, "searchOffset", -1, 2147483647);
        if (!given) {
            return std::unexpected(given.error());
        }
        if (std::floor(*given) != *given) {
            return failed(401, "searchOffset must be an integer");
        }
        offset = static_cast<int64_t>(*given);
    }
    std::vector<const Item*> matches;
    const auto collect = [&](const auto& wanted) {
        for (size_t i = 0; layout != nullptr && i < layout->items.size(); ++i) {
            if (auto shown = shown_id(layout->items[i]); shown && wanted(*shown)) {
                matches.push_back(&layout->items[i]);
            }
        }
    };
    if (ref) {
        collect([&](const Uuid& shown) { return shown == *ref; });
    }
    if (matches.empty()) {
        std::string name = *selector;
        if (by_uuid && ref) {
            if (json::Value known = node_name(state, *ref); known.is_string()) {
                name = *known.if_string();
            }
        }
        collect([&](const Uuid& shown) { return node_name(state, shown) == json::Value(name); });
        if (matches.empty()) {
            // Then by the name's comparison key, as names are told apart in the collection.
            const NameKey key = name_key(name);
            collect([&](const Uuid& shown) {
                const json::Value known = node_name(state, shown);
                return known.is_string() && name_key(*known.if_string()) == key;
            });
        }
        if (matches.empty() && !ref) {
            return failed(600, ref.error());
        }
    }
    const Item* picked = nullptr;
    if (offset == -1 && !matches.empty()) {
        picked = matches.back();
    } else if (offset >= 0 && static_cast<size_t>(offset) < matches.size()) {
        picked = matches[static_cast<size_t>(offset)];
    }
    if (picked == nullptr) {
        return failed(600, "No matching scene item");
    }
    return json::Value(json::Object{{"sceneItemId", picked->scene_item_id}});
}

// The scale ratio a client's scale is read against: 1 for a nested scene and for sources drawn
// in canvas units, the source's own for the sources that show another, else the canvas's.
std::expected<double, Failure> set_scale_ratio(const ModelState& state, const Item& item,
                                               const SourceSize& size) {
    const std::optional<Uuid> shown = shown_id(item);
    if (!shown) {
        return std::unexpected(Failure{602, "Divider has no transform"});
    }
    const Shared<Source>* found = state.sources.find(*shown);
    if (found == nullptr) {
        return 1.0;
    }
    const Source& source = **found;
    const std::string_view type = source.type_id;
    if (type == "tandra.switcher" || type == "tandra.dynamic" || type == "tandra.mirror") {
        auto extent = source_extent(state, item, size);
        if (!extent) {
            return std::unexpected(extent.error());
        }
        return extent->ratio;
    }
    const bool canvas_sized =
        type == "tandra.text" || type == "tandra.color" || type == "tandra.timer" ||
        type == "tandra.aurora" || type == "tandra.blur_box" || type == "tandra.clip_wall" ||
        (type == "tandra.slideshow" && find_property(source.props, "size") != nullptr);
    if (canvas_sized) {
        return 1.0;
    }
    const Canvas* main = main_canvas(state);
    return static_cast<double>(main->resolution.height) / main->reference_height_px;
}

// The checks of a transform a client sends, and whether it changes anything.
Outcome set_transform(const ModelState& state, const Item& item, const json::Value& data,
                      const SourceSize& size, const ApplyEdit& edit) {
    auto given = field(data, "sceneItemTransform");
    if (!given) {
        return std::unexpected(given.error());
    }
    const json::Value& object = **given;
    if (!object.is_object()) {
        return failed(401, "sceneItemTransform must be an object");
    }
    if (main_canvas(state) == nullptr) {
        return failed(207, "No canvas");
    }
    double ratio = 1;
    if (object.find("scaleX") != nullptr || object.find("scaleY") != nullptr) {
        auto scale_ratio = set_scale_ratio(state, item, size);
        if (!scale_ratio) {
            return std::unexpected(scale_ratio.error());
        }
        ratio = *scale_ratio;
    }
    auto current = free_transform(state, item);
    if (!current) {
        return std::unexpected(current.error());
    }
    auto height = reference_height(state, item);
    if (!height) {
        return std::unexpected(height.error());
    }
    Transform next = *current;
    CropPx crop = item.crop;
    const auto optional_number = [&](const char* name, double low, double high)
        -> std::expected<std::optional<double>, Failure> {
        if (object.find(name) == nullptr) {
            return std::nullopt;
        }
        auto value = number_field(object, name, low, high);
        if (!value) {
            return std::unexpected(value.error());
        }
        return *value;
    };
#define COMPAT_READ(name, low, high, target)                    \
    if (auto value = optional_number(name, low, high); !value) { \
        return std::unexpected(value.error());                   \
    } else if (*value) {                                         \
        target;                                                  \
    }
    COMPAT_READ("positionX", -1e9, 1e9, next.pos.first = **value / *height)
    COMPAT_READ("positionY", -1e9, 1e9, next.pos.second = **value / *height)
    COMPAT_READ("rotation", -1e9, 1e9, next.rotation = **value)
    Pair anchor = mirrored(*current, current->anchor);
    const auto floored = [&](double value) {
        const double least = ratio * 0.000001;
        return std::abs(value) < least ? std::copysign(least, value == 0 ? 1.0 : value) : value;
    };
    COMPAT_READ("scaleX", -10000, 10000, next.scale.first = floored(**value) / ratio)
    COMPAT_READ("scaleY", -10000, 10000, next.scale.second = floored(**value) / ratio)
    for (const auto& [name, side] : {std::pair<const char*, uint32_t*>{"cropLeft", &crop.left},
                                     {"cropRight", &crop.right},
                                     {"cropTop", &crop.top},
                                     {"cropBottom", &crop.bottom}}) {
        auto value = optional_number(name, 0, 100000);
        if (!value) {
            return std::unexpected(value.error());
        }
        if (*value) {
            if (std::floor(**value) != **value) {
                return failed(401, "Crop must be an integer");
            }
            *side = static_cast<uint32_t>(**value);
        }
    }
    const auto bits_of = [&](const char* name, const char* refusal) -> std::expected<std::optional<Pair>, Failure> {
        const json::Value* value = object.find(name);
        if (value == nullptr) {
            return std::nullopt;
        }
        const auto* whole = std::get_if<uint64_t>(&value->data);
        if (whole == nullptr || *whole > 15) {
            return std::unexpected(Failure{400, refusal});
        }
        auto pair = alignment_anchor(*whole);
        if (!pair) {
            return std::unexpected(pair.error());
        }
        return *pair;
    };
    if (auto alignment = bits_of("alignment", "Invalid alignment"); !alignment) {
        return std::unexpected(alignment.error());
    } else if (*alignment) {
        anchor = **alignment;
    }
    if (object.find("boundsType") != nullptr) {
        auto name = string_field(object, "boundsType");
        if (!name) {
            return std::unexpected(name.error());
        }
        if (*name == "OBS_BOUNDS_NONE") {
            next.bounds.reset();
        } else {
            const auto* found = std::find_if(std::begin(bounds_names), std::end(bounds_names),
                                             [&](const auto& entry) { return entry.second == *name; });
            if (found == std::end(bounds_names)) {
                return failed(400, "Invalid boundsType");
            }
            if (next.bounds) {
                next.bounds->kind = found->first;
            } else {
                Bounds made;
                made.kind = found->first;
                made.align = {0.5, 0.5};
                next.bounds = made;
            }
        }
    }
    if (!next.bounds) {
        anchor = mirrored(next, anchor);
    } else {
        COMPAT_READ("boundsWidth", 0, 1e9, next.bounds->size.first = **value / *height)
        COMPAT_READ("boundsHeight", 0, 1e9, next.bounds->size.second = **value / *height)
        if (auto align = bits_of("boundsAlignment", "Invalid boundsAlignment"); !align) {
            return std::unexpected(align.error());
        } else if (*align) {
            next.bounds->align = **align;
        }
        if (object.find("cropToBounds") != nullptr) {
            auto crop_to = bool_field(object, "cropToBounds");
            if (!crop_to) {
                return std::unexpected(crop_to.error());
            }
            next.bounds->crop_to_bounds = *crop_to;
        }
    }
#undef COMPAT_READ
    next.anchor = anchor;
    if (next == *current && crop == item.crop) {
        return json::Value(json::Object{});
    }
    std::vector<Command> commands;
    commands.emplace_back(commands::SetTransform{item.id, next});
    commands.emplace_back(commands::SetCrop{item.id, crop});
    return edit(std::move(commands));
}

}  // namespace

Outcome scene_item_transform(const ModelState& state, const Item& item, const SourceSize& size) {
    auto extent = source_extent(state, item, size);
    if (!extent) {
        return std::unexpected(extent.error());
    }
    auto height = reference_height(state, item);
    if (!height) {
        return std::unexpected(height.error());
    }
    auto transform = free_transform(state, item);
    if (!transform) {
        return std::unexpected(transform.error());
    }
    const Transform& t = *transform;
    auto alignment = alignment_bits(mirrored(t, t.anchor));
    if (!alignment) {
        return std::unexpected(alignment.error());
    }
    auto bounds_alignment = alignment_bits(t.bounds ? t.bounds->align : Pair{0, 0});
    if (!bounds_alignment) {
        return std::unexpected(bounds_alignment.error());
    }
    std::string_view bounds_type = "OBS_BOUNDS_NONE";
    if (t.bounds) {
        for (const auto& [kind, name] : bounds_names) {
            if (kind == t.bounds->kind) {
                bounds_type = name;
            }
        }
    }
    const double scale_x = extent->ratio * t.scale.first;
    const double scale_y = extent->ratio * t.scale.second;
    return json::Value(json::Object{
        {"alignment", *alignment},
        {"boundsAlignment", *bounds_alignment},
        {"boundsHeight", number(t.bounds ? t.bounds->size.second * *height : 0.0)},
        {"boundsType", bounds_type},
        {"boundsWidth", number(t.bounds ? t.bounds->size.first * *height : 0.0)},
        {"cropBottom", uint64_t{item.crop.bottom}},
        {"cropLeft", uint64_t{item.crop.left}},
        {"cropRight", uint64_t{item.crop.right}},
        {"cropToBounds", t.bounds && t.bounds->crop_to_bounds},
        {"cropTop", uint64_t{item.crop.top}},
        {"height", number(scale_y * extent->height)},
        {"positionX", number(t.pos.first * *height)},
        {"positionY", number(t.pos.second * *height)},
        {"rotation", number(t.rotation)},
        {"scaleX", number(scale_x)},
        {"scaleY", number(scale_y)},
        {"sourceHeight", number(extent->height)},
        {"sourceWidth", number(extent->width)},
        {"width", number(scale_x * extent->width)}});
}

std::optional<Outcome> item_request(const ModelState& state, std::string_view type,
                                    const json::Value& data, const RunNative& run,
                                    const SourceSize& size, const ApplyEdit& edit) {
    if (type == "GetSceneItemList" || type == "GetGroupSceneItemList" || type == "GetSceneItemId") {
        return item_list(state, type, data, size);
    }
    if (type != "GetSceneItemEnabled" && type != "SetSceneItemEnabled" &&
        type != "GetSceneItemTransform" && type != "SetSceneItemTransform") {
        return std::nullopt;
    }
    auto item = resolve_item(state, data);
    if (!item) {
        return std::unexpected(item.error());
    }
    if (type == "GetSceneItemEnabled") {
        return json::Value(json::Object{{"sceneItemEnabled", (*item)->visible}});
    }
    if (type == "SetSceneItemEnabled") {
        auto enabled = bool_field(data, "sceneItemEnabled");
        if (!enabled) {
            return std::unexpected(enabled.error());
        }
        return empty_when_ran(run("layer.visibility", json::Object{{"layer", uuid_text((*item)->id)},
                                                                   {"mode", *enabled ? "show" : "hide"}}));
    }
    if (type == "GetSceneItemTransform") {
        auto transform = scene_item_transform(state, **item, size);
        if (!transform) {
            return transform;
        }
        return json::Value(json::Object{{"sceneItemTransform", std::move(*transform)}});
    }
    // One transform change at a time over the whole process, so none reads what another is
    // about to change.
    static std::mutex transform_lock;
    std::lock_guard lock(transform_lock);
    return set_transform(state, **item, data, size, edit);
}

}  // namespace tandra::control::compat

#include "model/edit/sources/still_plan.h"

#include <algorithm>
#include <ranges>
#include <utility>
#include <variant>

#include "base/unicode.h"
#include "model/records/values/name.h"
#include "model/state/model_queries.h"
#include "model/records/values/new_id.h"
#include "base/unicode.h"

namespace tandra {
namespace {

constexpr std::string_view picture_type = "tandra.image";

Value path_value(std::string_view path) {
    return Value{PropertyPath{std::string(path)}};
}

// The name the shot gives a still: none for a node that is gone or has no name.
std::optional<std::string> base_name(const ModelState& state, const Shot& shot) {
    std::optional<Uuid> node;
    if (std::holds_alternative<ShotProgram>(shot)) {
        return "Program";
    }
    if (const auto* scene = std::get_if<ShotScene>(&shot)) {
        node = scene->scene;
    } else if (const auto* source = std::get_if<ShotSource>(&shot)) {
        node = source->source;
    }
    const std::optional<Name> name = node ? find_node(state, *node) : std::nullopt;
    if (!name || name->text().empty()) {
        return std::nullopt;
    }
    return std::string(name->text());
}

std::string layer_name(const ModelState& state, const Shot& shot,
                       const std::optional<std::string>& given) {
    if (given) {
        const std::string_view trimmed = trim_white_space(*given);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
    }
    const std::optional<std::string> base = base_name(state, shot);
    return base ? "Still of " + *base : std::string("Still");
}

// The first `count` characters (Unicode scalar values) of `text`.
std::string first_scalars(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t taken = 0; taken < count && decode_utf8_at(text, pos); ++taken) {
    }
    return std::string(text.substr(0, pos));
}

// A source name holds at most max_name_length characters: a long layer name is cut so that it
// fits with the number that makes it unique.
std::string fitted_unique_name(const ModelState& state, std::string_view wanted) {
    size_t room = max_name_length;
    for (;;) {
        std::string name = unique_name(state, namespaces::Inputs{}, first_scalars(wanted, room));
        const size_t length = count_scalars(name);
        if (length <= max_name_length || room == 1) {
            return name;
        }
        room -= std::min(room - 1, length - max_name_length);
    }
}

// The topmost source layer of the scene's layout on `canvas` that shows `source`, directly or
// through the source its "source" property names.
const Item* layer_showing(const ModelState& state, const Uuid& scene_id, const Uuid& canvas,
                          const Uuid& source) {
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (scene == nullptr) {
        return nullptr;
    }
    const auto layout = (*scene)->layouts.find(canvas);
    if (layout == (*scene)->layouts.end()) {
        return nullptr;
    }
    for (const Item& item : layout->second.items | std::views::reverse) {
        const auto* shown = std::get_if<item_contents::Source>(&item.content);
        if (shown != nullptr &&
            (shown->source == source || source_link_target(state, shown->source) == source)) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> check_ref_in_collection(const ModelState& state, const Shot& shot) {
    if (const auto* scene = std::get_if<ShotScene>(&shot)) {
        if (!state.scenes.contains(scene->scene)) {
            return "that scene isn't in the collection";
        }
    } else if (const auto* source = std::get_if<ShotSource>(&shot)) {
        if (!state.sources.contains(source->source)) {
            return "that source isn't in the collection";
        }
    } else if (std::holds_alternative<ShotCaptures>(shot)) {
        return "a still is taken of one source, a scene or what's on air";
    }
    return std::nullopt;
}

std::optional<std::string> check_still_into(const ModelState& state, const StillInto& into) {
    if (const auto* target = std::get_if<StillIntoSource>(&into)) {
        const Shared<Source>* source = state.sources.find(target->source);
        if (source == nullptr) {
            return "that picture source isn't in the collection";
        }
        if ((*source)->type_id != picture_type) {
            return "a still goes into a picture source";
        }
        return std::nullopt;
    }
    const auto& layer = std::get<StillIntoNewLayer>(into);
    if (layer.scene) {
        if (!state.scenes.contains(*layer.scene)) {
            return "the scene for the still isn't in the collection";
        }
        return std::nullopt;
    }
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return "no canvas";
    }
    if (!state.program.contains(main->id)) {
        return "nothing is on air to add the still to";
    }
    return std::nullopt;
}

std::expected<StillPlan, std::string> plan_still(const ModelState& state, const Shot& shot,
                                                 std::string_view path, const StillInto& into) {
    if (std::optional<std::string> refused = check_ref_in_collection(state, shot)) {
        return std::unexpected(*std::move(refused));
    }
    if (std::optional<std::string> refused = check_still_into(state, into)) {
        return std::unexpected(*std::move(refused));
    }
    if (const auto* target = std::get_if<StillIntoSource>(&into)) {
        return StillPlan{{commands::SetProperty{target->source, "file", path_value(path)}},
                         target->source};
    }
    const auto& layer = std::get<StillIntoNewLayer>(into);
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::unexpected(std::string("no canvas"));
    }
    const Uuid scene = layer.scene ? *layer.scene : *state.program.find(main->id);

    const Uuid source = new_id();
    PropertyBag props;
    props.values.insert_or_assign("file", path_value(path));

    Item item;
    item.id = new_id();
    item.content = item_contents::Source{source};
    item.visible = !layer.hidden;
    item.placement = FullCanvas{};
    if (const auto* shot_source = std::get_if<ShotSource>(&shot)) {
        item.placement = Free{};
        if (const Item* shown = layer_showing(state, scene, main->id, shot_source->source)) {
            item.placement = shown->placement;
            item.crop = shown->crop;
        }
    }

    std::vector<Command> commands;
    commands.emplace_back(commands::CreateSource{
        .id = source,
        .type_id = std::string(picture_type),
        .name = fitted_unique_name(state, layer_name(state, shot, layer.name)),
        .props = std::move(props),
        .audio = std::nullopt});
    commands.emplace_back(commands::AddItem{
        .scene = scene, .canvas = main->id, .item = std::move(item), .index = std::nullopt});
    return StillPlan{std::move(commands), source};
}

}  // namespace tandra

#include "import-touchportal/collection_lookups.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "model/state/model_queries.h"

namespace tandra::touchportal {
namespace {

template <typename Map>
std::optional<Uuid> find_by_name(const Map& nodes, std::string_view name) {
    std::optional<Uuid> loose;
    for (const auto& [id, node] : nodes) {
        if (node->name.text() == name) {
            return id;
        }
        if (!loose && loosely_equal(node->name.text(), name)) {
            loose = id;
        }
    }
    return loose;
}

}  // namespace

bool loosely_equal(std::string_view a, std::string_view b) {
    return equal_ignoring_ascii_case(trim_white_space(a), trim_white_space(b));
}

std::optional<Uuid> find_scene_by_name(const ModelState& model, std::string_view name) {
    return find_by_name(model.scenes, name);
}

std::optional<Uuid> find_source_by_name(const ModelState& model, std::string_view name) {
    return find_by_name(model.sources, name);
}

std::optional<Uuid> reference_canvas(const ModelState& model) {
    const Canvas* canvas = main_canvas(model);
    return canvas != nullptr ? std::optional<Uuid>(canvas->id) : std::nullopt;
}

const std::vector<Item>* layers_of_scene(const ModelState& model, const Uuid& scene,
                                         const std::optional<Uuid>& canvas) {
    const auto found = model.scenes.find(scene);
    if (found == nullptr) {
        return nullptr;
    }
    const auto& layouts = (*found)->layouts;
    if (canvas) {
        const auto layout = layouts.find(*canvas);
        return layout != layouts.end() ? &layout->second.items : nullptr;
    }
    return layouts.empty() ? nullptr : &layouts.begin()->second.items;
}

std::string_view layer_source_name(const ModelState& model, const Item& layer) {
    if (const auto* shown = std::get_if<item_contents::Source>(&layer.content)) {
        const auto source = model.sources.find(shown->source);
        return source != nullptr ? (*source)->name.text() : std::string_view();
    }
    if (const auto* shown = std::get_if<item_contents::Scene>(&layer.content)) {
        const auto scene = model.scenes.find(shown->scene);
        return scene != nullptr ? (*scene)->name.text() : std::string_view();
    }
    return {};
}

std::optional<Uuid> layer_scene(const Item& layer) {
    const auto* shown = std::get_if<item_contents::Scene>(&layer.content);
    return shown != nullptr ? std::optional<Uuid>(shown->scene) : std::nullopt;
}

}  // namespace tandra::touchportal

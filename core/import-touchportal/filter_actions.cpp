#include "import-touchportal/filter_actions.h"

#include <algorithm>
#include <set>
#include <vector>

#include "base/unicode.h"
#include "import-touchportal/action_conversion.h"
#include "import-touchportal/collection_lookups.h"
#include "import-touchportal/touch_portal_page.h"

namespace tandra::touchportal {
namespace {

std::string label_of(std::string_view filter, std::string_view source) {
    return "\"" + std::string(filter) + "\" on \"" + std::string(source) + "\"";
}

// The node's filter of that name: exact first, then loosely.
const Filter* named_filter(const std::vector<Filter>& filters, std::string_view name) {
    for (const Filter& filter : filters) {
        if (filter.name == name) {
            return &filter;
        }
    }
    for (const Filter& filter : filters) {
        if (loosely_equal(filter.name, name)) {
            return &filter;
        }
    }
    return nullptr;
}

const std::vector<Filter>* filters_named(const ModelState& model, std::string_view node) {
    if (std::optional<Uuid> source = find_source_by_name(model, node)) {
        return &(*model.sources.find(*source))->filters;
    }
    if (std::optional<Uuid> scene = find_scene_by_name(model, node)) {
        return &(*model.scenes.find(*scene))->filters;
    }
    return nullptr;
}

struct FoundFraming {
    Uuid layer;
    Uuid framing;
};

std::optional<FoundFraming> framing_in(const std::vector<Item>& layers, std::string_view filter,
                                       const std::function<bool(const Item&)>& counts) {
    for (const Item& layer : layers) {
        if (!counts(layer)) {
            continue;
        }
        for (const Framing& framing : layer.framings) {
            if (loosely_equal(framing.name, filter)) {
                return FoundFraming{layer.id, framing.id};
            }
        }
    }
    return std::nullopt;
}

std::optional<FoundFraming> find_framing(const ModelState& model, const std::optional<Uuid>& canvas,
                                         std::string_view source, std::string_view filter) {
    if (std::optional<Uuid> scene = find_scene_by_name(model, source)) {
        if (const std::vector<Item>* layers = layers_of_scene(model, *scene, canvas)) {
            if (auto found = framing_in(*layers, filter, [](const Item&) { return true; })) {
                return found;
            }
        }
    }
    for (const auto& [id, scene] : model.scenes) {
        if (const std::vector<Item>* layers = layers_of_scene(model, id, canvas)) {
            auto found = framing_in(*layers, filter, [&](const Item& layer) {
                return loosely_equal(layer_source_name(model, layer), source);
            });
            if (found) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// The scenes, quoted, sorted and joined, whose layer showing the source freezes on air.
std::string freezing_scenes(const ModelState& model, const std::optional<Uuid>& canvas,
                            std::string_view source) {
    std::set<std::string> names;
    for (const auto& [id, scene] : model.scenes) {
        const std::vector<Item>* layers = layers_of_scene(model, id, canvas);
        if (layers == nullptr) {
            continue;
        }
        const bool counts = std::ranges::any_of(*layers, [&](const Item& layer) {
            return layer.freeze_on_air && loosely_equal(layer_source_name(model, layer), source);
        });
        if (counts) {
            names.insert("\"" + std::string(scene->name.text()) + "\"");
        }
    }
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

}  // namespace

ActionOutcome resolve_filter_action(const ModelState& model, const std::optional<Uuid>& canvas,
                                    std::string_view source, std::string_view filter,
                                    Switch mode) {
    const std::string label = label_of(filter, source);
    if (const std::vector<Filter>* filters = filters_named(model, source)) {
        if (const Filter* found = named_filter(*filters, filter)) {
            if (mode == Switch::toggle) {
                return made(StepToggleFilter{found->id});
            }
            return made(StepSetFilterEnabled{found->id, mode == Switch::on});
        }
    }
    if (std::optional<FoundFraming> framing = find_framing(model, canvas, source, filter)) {
        switch (mode) {
            case Switch::on:
                return made(StepMoveToFraming{framing->layer, framing->framing});
            case Switch::off:
                return outcomes::Nothing{};
            case Switch::toggle:
                break;
        }
        return note(NoteKind::unsupported,
                    "Move filter " + label +
                        " toggled (a framing in Studio is applied, never turned off: turn it on "
                        "instead)");
    }
    if (std::optional<Uuid> rule = find_move_value_rule(model, source, filter)) {
        switch (mode) {
            case Switch::on:
                return outcomes::MoveValueRun{*rule, label};
            case Switch::off:
                return outcomes::Nothing{};
            case Switch::toggle:
                break;
        }
        return note(NoteKind::unsupported,
                    "Move Value " + label +
                        " toggled (Studio types its words when it runs: turn it on instead)");
    }
    if (to_lower(filter).find("freeze") != std::string::npos) {
        const std::string scenes = freezing_scenes(model, canvas, source);
        if (!scenes.empty()) {
            return outcomes::Covered{
                "Freeze filter " + label + " turned on or off: covered by freeze on air. Its layer in " +
                scenes +
                " has \"Freeze when this scene comes on air\" (from the OBS import), so it holds the "
                "picture from the moment that scene comes on air and is live everywhere else; "
                "nothing to bring over"};
        }
    }
    return unmapped("filter " + label);
}

ActionOutcome move_value_words(const ModelState& model, const json::Value& action) {
    const std::string source = plugin_text(action, "sources");
    const std::string filter = plugin_text(action, "filters");
    if (std::optional<Uuid> rule = find_move_value_rule(model, source, filter)) {
        return outcomes::MoveValueWords{
            *rule, convert_touch_portal_text(plugin_text(action, "value")), label_of(filter, source)};
    }
    return unmapped("Move Value \"" + filter + "\" on \"" + source + "\"");
}

std::optional<Uuid> find_move_value_rule(const ModelState& model, std::string_view source,
                                         std::string_view filter) {
    const std::string wanted =
        "OBS Move Value: " + std::string(filter) + " on " + std::string(source);
    for (const auto& [id, rule] : model.rules) {
        if (!rule->imported_from || !loosely_equal(*rule->imported_from, wanted)) {
            continue;
        }
        const bool types = std::ranges::any_of(rule->steps, [](const Step& step) {
            return std::holds_alternative<StepSetText>(step);
        });
        if (types) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::touchportal

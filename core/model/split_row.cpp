#include "model/split_row.h"

#include "model/property_bag.h"

namespace tandra {

namespace {

std::string text_or_empty(const PropertyBag& props, std::string_view key) {
    const auto* text = property_if<ValueKind::text>(props, key);
    return text != nullptr ? std::string(text->text) : std::string();
}

}  // namespace

std::optional<SplitRowSettings> split_row_settings(const Source& source) {
    if (source.type_id != "tandra.split_row" || !source.owner) {
        return std::nullopt;
    }
    const std::optional<Uuid> filter = parse_uuid_opt(text_or_empty(source.props, "filter"));
    if (!filter) {
        return std::nullopt;
    }
    return SplitRowSettings{.output = text_or_empty(source.props, "output"),
                            .when = text_or_empty(source.props, "when"),
                            .owner = *source.owner,
                            .filter = *filter};
}

bool split_row_live(const SplitRowSettings& settings, const ModelState& state) {
    const Shared<Source>* owner = state.sources.find(settings.owner);
    if (owner == nullptr) {
        return false;
    }
    for (const Filter& filter : (*owner)->filters) {
        if (filter.id != settings.filter) {
            continue;
        }
        if (!filter.enabled) {
            return false;
        }
        if (settings.when.empty()) {
            return true;
        }
        const bool* on = property_if<ValueKind::bool_>(filter.props, settings.when);
        return on != nullptr && *on;
    }
    return false;
}

}  // namespace tandra

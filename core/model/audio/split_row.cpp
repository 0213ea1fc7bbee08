#include "model/audio/split_row.h"

#include <algorithm>

#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

std::string text_setting(const PropertyBag& props, std::string_view key) {
    const auto* text = property_if<ValueKind::text>(props, key);
    return text != nullptr ? text->text : std::string();
}

}  // namespace

std::optional<SplitRowSettings> split_row_settings(const Source& source) {
    if (source.type_id != "tandra.split_row" || !source.owner) {
        return std::nullopt;
    }
    const std::optional<Uuid> filter = parse_uuid_opt(text_setting(source.props, "filter"));
    if (!filter) {
        return std::nullopt;
    }
    return SplitRowSettings{text_setting(source.props, "output"),
                            text_setting(source.props, "when"), *source.owner, *filter};
}

bool split_row_live(const SplitRowSettings& settings, const ModelState& state) {
    const auto owner = state.sources.find(settings.owner);
    if (owner == nullptr) {
        return false;
    }
    const std::vector<Filter>& filters = (*owner)->filters;
    const auto filter = std::ranges::find(filters, settings.filter, &Filter::id);
    if (filter == filters.end() || !filter->enabled) {
        return false;
    }
    if (settings.when.empty()) {
        return true;
    }
    const auto* on = property_if<ValueKind::bool_>(filter->props, settings.when);
    return on != nullptr && *on;
}

}  // namespace tandra

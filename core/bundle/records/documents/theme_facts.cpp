#include "bundle/records/documents/theme_facts.h"

#include "json/record_io.h"

namespace tandra::bundle {

std::expected<ThemeFacts, json::ReadError> read_theme_facts(std::string_view text) {
    return json::read_text<ThemeFacts>(text);
}

std::expected<BasedOn, json::ReadError> read_based_on(std::string_view text) {
    return json::read_text<BasedOn>(text);
}

// Written member by member, an absent author left out.
Result<json::Value> theme_facts_value(const ThemeFacts& facts) {
    json::Object out;
    out.emplace("id", facts.id);
    out.emplace("appearance", facts.appearance);
    out.emplace("built_in", facts.built_in);
    if (facts.based_on) {
        out.emplace("based_on", TRY(based_on_value(*facts.based_on)));
    }
    return json::Value(std::move(out));
}

Result<json::Value> based_on_value(const BasedOn& based_on) {
    json::Object out;
    out.emplace("id", based_on.id);
    out.emplace("name", based_on.name);
    if (based_on.author) {
        out.emplace("author", *based_on.author);
    }
    return json::Value(std::move(out));
}

}  // namespace tandra::bundle

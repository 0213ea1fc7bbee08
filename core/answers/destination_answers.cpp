#include "answers/destination_answers.h"

#include "base/unicode.h"

namespace tandra {

std::vector<std::string> duplicate_destination_names(std::span<const DestinationIdentity> ids,
                                                     const json::Array& destinations, size_t at) {
    std::vector<std::string> out;
    if (at >= ids.size() || !ids[at].key) {
        return out;
    }
    const DestinationIdentity& wanted = ids[at];
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == at || !ids[i].key || *ids[i].key != *wanted.key || ids[i].place != wanted.place) {
            continue;
        }
        const json::Value* name = i < destinations.size() ? destinations[i].find("name") : nullptr;
        const std::string* text = name != nullptr ? name->if_string() : nullptr;
        out.emplace_back(text != nullptr ? trim_white_space(*text) : std::string_view());
    }
    return out;
}

json::Value catalog_platform_entry(Result<json::Value> platform, Result<json::Value> best,
                                   std::span<const std::optional<json::Value>> ingests) {
    json::Value entry = platform ? std::move(*platform) : json::Value();
    if (!entry.is_object()) {
        entry = json::Value(json::Object{});
    }
    json::Object& object = *entry.if_object();
    object.insert_or_assign("best", best ? std::move(*best) : json::Value());
    json::Array list;
    for (const std::optional<json::Value>& ingest : ingests) {
        if (ingest) {
            list.push_back(*ingest);
        }
    }
    object.insert_or_assign("ingests", std::move(list));
    return entry;
}

}  // namespace tandra

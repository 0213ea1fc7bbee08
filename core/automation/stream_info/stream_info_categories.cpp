#include "automation/stream_info/stream_info_categories.h"

#include <algorithm>
#include <utility>

#include "automation/stream_info/stream_info_keys.h"

namespace tandra {
namespace {

bool has_field(const std::vector<std::string>& fields, std::string_view field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

}  // namespace

void remember_pick(StreamInfoBook& book, std::string_view name,
                   const std::optional<std::string>& slug, std::string_view platform, Pick pick) {
    const std::string key = fold_key(name);
    if (key.empty() || pick.id.empty()) {
        return;
    }
    auto [entry, inserted] = book.categories.try_emplace(key, Remembered{trimmed(name), {}, {}});
    Remembered& remembered = entry->second;
    if (slug && !slug->empty()) {
        remembered.slug = *slug;
    }
    const auto held = remembered.picks.find(std::string(platform));
    if (held != remembered.picks.end() && held->second == pick) {
        return;
    }
    remembered.picks.insert_or_assign(std::string(platform), std::move(pick));
    keep_category_choices(book);
}

std::optional<Pick> remembered_pick(const StreamInfoBook& book, std::string_view name,
                                    std::string_view platform) {
    const auto entry = book.categories.find(fold_key(name));
    if (entry == book.categories.end()) {
        return std::nullopt;
    }
    const auto pick = entry->second.picks.find(std::string(platform));
    if (pick == entry->second.picks.end()) {
        return std::nullopt;
    }
    return pick->second;
}

CategoryMatch match_pick_by_name(std::string_view name, const std::vector<Pick>& candidates) {
    const std::string key = fold_key(name);
    if (key.empty()) {
        return MatchNone{};
    }
    for (const Pick& candidate : candidates) {
        if (fold_key(candidate.name) == key) {
            return MatchFound{candidate};
        }
    }
    const size_t kept = std::min<size_t>(candidates.size(), 6);
    return MatchAsk{std::vector<Pick>(candidates.begin(), candidates.begin() + kept)};
}

json::Value pick_to_json(const Pick& pick) {
    json::Object object{{"id", json::Value(pick.id)}, {"name", json::Value(pick.name)}};
    if (pick.art) {
        object.emplace("art", json::Value(*pick.art));
    }
    return json::Value(std::move(object));
}

json::Value picks_to_json(const std::vector<Pick>& picks) {
    json::Array array;
    for (const Pick& pick : picks) {
        array.push_back(pick_to_json(pick));
    }
    return json::Value(std::move(array));
}

json::Value category_match_json(const CategoryMatch& match) {
    if (const auto* found = std::get_if<MatchFound>(&match)) {
        return json::Value(json::Object{{"found", pick_to_json(found->pick)}});
    }
    if (const auto* ask = std::get_if<MatchAsk>(&match)) {
        return json::Value(json::Object{{"ask", picks_to_json(ask->candidates)}});
    }
    return json::Value(json::Object{{"none", json::Value(true)}});
}

void apply_platform_info(StreamInfoBook& book, std::string_view platform,
                         const StreamInfoSeen& reading, const std::vector<std::string>& fields) {
    stream_automation::StreamInfo& record = book.record;
    if (has_field(fields, "title") && reading.title) {
        record.title = *reading.title;
    }
    if (has_field(fields, "category") && reading.category_name && !is_blank(*reading.category_name)) {
        const std::string& name = *reading.category_name;
        const Remembered* candidate = nullptr;
        if (reading.category_id) {
            for (const auto& [key, remembered] : book.categories) {
                const auto pick = remembered.picks.find(std::string(platform));
                if (pick != remembered.picks.end() && pick->second.id == *reading.category_id) {
                    candidate = &remembered;
                    break;
                }
            }
        }
        const std::string record_key = fold_key(record.category.name);
        if (candidate != nullptr) {
            if (fold_key(candidate->name) != record_key) {
                record.category = Category{candidate->name, candidate->slug, std::nullopt, false};
            }
        } else if (fold_key(name) != record_key) {
            std::optional<std::string> slug;
            if (platform == "orbisk" && reading.category_id) {
                slug = reading.category_id;
            }
            record.category = Category{name, std::move(slug), std::nullopt, false};
        }
        if (reading.category_id && platform != "orbisk") {
            const Category category = record.category;
            remember_pick(book, category.name, category.slug, platform,
                          Pick{*reading.category_id, name, std::nullopt});
        }
    }
    if (has_field(fields, "tags") && reading.tags) {
        record.tags = *reading.tags;
    }
}

}  // namespace tandra

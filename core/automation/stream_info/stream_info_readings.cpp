#include "automation/stream_info/stream_info_readings.h"

#include <algorithm>
#include <utility>

#include "automation/stream_info/stream_info_categories.h"
#include "automation/stream_info/stream_info_json.h"
#include "automation/stream_info/stream_info_keys.h"
#include "base/unicode.h"

namespace tandra {
namespace {

bool has(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Trimmed, lower case, blanks dropped, sorted without repeats: tags compare by what they say.
std::vector<std::string> normal_tags(const std::vector<std::string>& tags) {
    std::vector<std::string> normal;
    for (const std::string& tag : tags) {
        std::string form = to_lower(trim_white_space(tag));
        if (!form.empty()) {
            normal.push_back(std::move(form));
        }
    }
    std::sort(normal.begin(), normal.end());
    normal.erase(std::unique(normal.begin(), normal.end()), normal.end());
    return normal;
}

std::optional<std::string> unless_blank(const std::optional<std::string>& text) {
    if (!text || is_blank(*text)) {
        return std::nullopt;
    }
    return text;
}



}  // namespace

void merge_seen(StreamInfoSeen& stored, StreamInfoSeen update) {
    if (update.title) {
        stored.title = std::move(update.title);
    }
    if (update.category_id) {
        if (!update.category_name && stored.category_id != update.category_id) {
            stored.category_name.reset();
        }
        stored.category_id = std::move(update.category_id);
    }
    if (update.category_name) {
        stored.category_name = std::move(update.category_name);
    }
    if (update.tags) {
        stored.tags = std::move(update.tags);
    }
}

std::vector<std::string> diff_seen(const StreamInfoSeen& earlier, const StreamInfoSeen& later) {
    std::vector<std::string> fields;
    if (earlier.title && later.title &&
        trim_white_space(*earlier.title) != trim_white_space(*later.title)) {
        fields.emplace_back("title");
    }
    if (earlier.category_id && later.category_id) {
        if (*earlier.category_id != *later.category_id) {
            fields.emplace_back("category");
        }
    } else if (earlier.category_name && later.category_name &&
               fold_key(*earlier.category_name) != fold_key(*later.category_name)) {
        fields.emplace_back("category");
    }
    if (earlier.tags && later.tags && normal_tags(*earlier.tags) != normal_tags(*later.tags)) {
        fields.emplace_back("tags");
    }
    return fields;
}

std::optional<SeenChange> note_platform_reading(StreamInfoBook& book, std::string_view platform,
                                                StreamInfoSeen reading) {
    if (reading.title && is_blank(*reading.title)) {
        reading.title.reset();
        if (reading.tags && std::all_of(reading.tags->begin(), reading.tags->end(),
                                        [](const std::string& tag) { return is_blank(tag); })) {
            reading.tags.reset();
        }
    }
    const auto stored = book.platforms.find(std::string(platform));
    if (stored == book.platforms.end()) {
        const stream_automation::StreamInfo& record = book.record;
        if (is_blank(record.title) && is_blank(record.category.name) && record.tags.empty()) {
            apply_platform_info(book, platform, reading, {"title", "category", "tags"});
        }
        book.platforms.emplace(std::string(platform), std::move(reading));
        keep_stream_info(book);
        return std::nullopt;
    }
    std::vector<std::string> changed = diff_seen(stored->second, reading);
    merge_seen(stored->second, reading);
    if (changed.empty()) {
        keep_stream_info(book);
        return std::nullopt;
    }
    apply_platform_info(book, platform, reading, changed);
    keep_stream_info(book);
    book.change_counter += 1;
    SeenChange change{book.change_counter, std::string(platform), std::move(changed), {},
                      reading.title, reading.category_name};
    book.changes.push_back(change);
    return change;
}

void set_seen(StreamInfoBook& book, std::string_view platform, StreamInfoSeen update) {
    merge_seen(book.platforms[std::string(platform)], std::move(update));
    keep_stream_info(book);
}

const StreamInfoSeen* find_seen(const StreamInfoBook& book, std::string_view platform) {
    const auto found = book.platforms.find(std::string(platform));
    return found != book.platforms.end() ? &found->second : nullptr;
}

void mark_change_sent(StreamInfoBook& book, uint64_t seq, const std::vector<std::string>& platforms) {
    for (SeenChange& change : book.changes) {
        if (change.seq == seq) {
            change.sent_to = platforms;
            return;
        }
    }
}

std::vector<SeenChange> changes_after(const StreamInfoBook& book, uint64_t seq) {
    std::vector<SeenChange> later;
    for (const SeenChange& change : book.changes) {
        if (change.seq > seq) {
            later.push_back(change);
        }
    }
    return later;
}

void clear_changes(StreamInfoBook& book) {
    book.changes.clear();
}

std::optional<Disagreement> compare_platforms(const StreamInfoBook& book,
                                              const std::vector<std::string>& platforms) {
    const stream_automation::StreamInfo& record = book.record;
    const std::string record_title = trimmed(record.title);
    const std::string record_key = fold_key(record.category.name);
    bool title_differs = false;
    bool category_differs = false;
    Disagreement disagreement;
    for (const std::string& platform : in_platform_order(platforms)) {
        const StreamInfoSeen* seen = find_seen(book, platform);
        if (seen == nullptr) {
            continue;
        }
        if (seen->title && trimmed(*seen->title) != record_title) {
            title_differs = true;
        }
        const auto name_differs = [&] {
            return seen->category_name && !is_blank(*seen->category_name) &&
                   fold_key(*seen->category_name) != record_key;
        };
        if (platform != "orbisk") {
            const std::optional<Pick> pick = remembered_pick(book, record.category.name, platform);
            const bool agrees_by_pick = pick && seen->category_id && pick->id == *seen->category_id;
            if (!agrees_by_pick && name_differs()) {
                category_differs = true;
            }
        } else if (seen->category_id && record.category.slug && !record.category.slug->empty()) {
            if (*seen->category_id != *record.category.slug) {
                category_differs = true;
            }
        } else if (name_differs()) {
            category_differs = true;
        }
        disagreement.holdings.push_back(Holding{platform, unless_blank(seen->title),
                                                unless_blank(seen->category_id),
                                                unless_blank(seen->category_name)});
    }
    if (!title_differs && !category_differs) {
        return std::nullopt;
    }
    if (title_differs) {
        disagreement.fields.emplace_back("title");
    }
    if (category_differs) {
        disagreement.fields.emplace_back("category");
    }
    disagreement.holdings.push_back(Holding{"tandra", unless_blank(record.title),
                                            record.category.slug,
                                            unless_blank(record.category.name)});
    return disagreement;
}

json::Value disagreement_json(const Disagreement& disagreement) {
    json::Array holdings;
    for (const Holding& holding : disagreement.holdings) {
        json::Object object{{"platform", json::Value(holding.platform)}};
        if (holding.title)
            object.emplace("title", json::Value(*holding.title));
        if (holding.category_id)
            object.emplace("category_id", json::Value(*holding.category_id));
        if (holding.category)
            object.emplace("category", json::Value(*holding.category));
        holdings.emplace_back(std::move(object));
    }
    return json::Value(json::Object{{"fields", texts_json(disagreement.fields)},
                                    {"holdings", json::Value(std::move(holdings))}});
}

std::string disagreement_text(const Disagreement& disagreement) {
    std::vector<std::string> lines;
    for (const std::string& field : disagreement.fields) {
        std::vector<std::string> entries;
        for (const Holding& holding : disagreement.holdings) {
            const std::optional<std::string>& value =
                field == "title" ? holding.title : holding.category;
            if (value) {
                entries.push_back(platform_display_name(holding.platform) + ": " + *value);
            }
        }
        lines.push_back(field + ": " + join_texts(entries, " \u00b7 "));
    }
    return join_texts(lines, "; ");
}

json::Value change_to_json(const SeenChange& change) {
    json::Object object{{"seq", json::Value(change.seq)},
                        {"platform", json::Value(change.platform)},
                        {"fields", texts_json(change.fields)},
                        {"title", optional_text_json(change.title)},
                        {"category", optional_text_json(change.category)}};
    if (!change.sent_to.empty()) {
        object.emplace("sent_to", texts_json(change.sent_to));
    }
    return json::Value(std::move(object));
}

json::Value changes_to_json(const std::vector<SeenChange>& changes) {
    json::Array array;
    for (const SeenChange& change : changes) {
        array.push_back(change_to_json(change));
    }
    return json::Value(std::move(array));
}

Kept set_follow(StreamInfoBook& book, const std::optional<std::string>& platform) {
    const std::string key = collection_key(book);
    if (platform && !platform->empty()) {
        book.follow.insert_or_assign(key, *platform);
    } else {
        book.follow.erase(key);
    }
    return keep_stream_info(book);
}

std::optional<std::string> followed_platform(const StreamInfoBook& book) {
    const auto found = book.follow.find(collection_key(book));
    if (found == book.follow.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool apply_followed_platform(StreamInfoBook& book, const std::vector<std::string>& platforms) {
    const std::optional<std::string> followed = followed_platform(book);
    if (!followed || !has(platforms, *followed)) {
        return false;
    }
    const StreamInfoSeen* seen = find_seen(book, *followed);
    if (seen == nullptr) {
        return false;
    }
    const stream_automation::StreamInfo was = book.record;
    const StreamInfoSeen reading = *seen;
    apply_platform_info(book, *followed, reading, {"title", "category", "tags"});
    if (book.record == was) {
        return false;
    }
    keep_stream_info(book);
    return true;
}

std::optional<Disagreement> follow_and_compare(StreamInfoBook& book,
                                               const std::vector<std::string>& platforms) {
    apply_followed_platform(book, platforms);
    std::optional<Disagreement> disagreement = compare_platforms(book, platforms);
    book.disagreement = disagreement.has_value();
    return disagreement;
}

std::optional<FollowPlan> plan_follow_push(const StreamInfoBook& book, const SeenChange& change,
                                           const std::vector<std::string>& signed_in) {
    const std::optional<std::string> followed = followed_platform(book);
    if (!followed || change.platform != *followed || change.fields.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> targets;
    for (const std::string& platform : signed_in) {
        if (platform != *followed && !has(book.off, platform)) {
            targets.push_back(platform);
        }
    }
    targets = in_platform_order(std::move(targets));
    if (!has(change.fields, "title")) {
        std::erase(targets, std::string("owncast"));
    }
    if (targets.empty()) {
        return std::nullopt;
    }
    return FollowPlan{*followed, std::move(targets), change.fields, book.record};
}

}  // namespace tandra

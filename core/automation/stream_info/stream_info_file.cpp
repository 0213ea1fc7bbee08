#include "automation/stream_info/stream_info_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "json/record_io.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

// One member of an object being written: its key and its value's text at the member's depth.
using WrittenMember = std::pair<std::string_view, std::string>;

std::string indent(int depth) {
    return std::string(static_cast<size_t>(depth) * 2, ' ');
}

std::string json_quoted(std::string_view text) {
    std::string out;
    json::append_string(out, text);
    return out;
}

std::string pretty_object(const std::vector<WrittenMember>& members, int depth) {
    if (members.empty()) {
        return "{}";
    }
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i) {
        out += "\n" + indent(depth + 1) + json_quoted(members[i].first) + ": " + members[i].second;
        if (i + 1 < members.size()) {
            out += ",";
        }
    }
    return out + "\n" + indent(depth) + "}";
}

std::string pretty_texts(const std::vector<std::string>& texts, int depth) {
    if (texts.empty()) {
        return "[]";
    }
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) {
        out += "\n" + indent(depth + 1) + json_quoted(texts[i]);
        if (i + 1 < texts.size()) {
            out += ",";
        }
    }
    return out + "\n" + indent(depth) + "]";
}

std::string category_text(const Category& category, int depth) {
    std::vector<WrittenMember> members{{"name", json_quoted(category.name)}};
    if (category.slug)
        members.emplace_back("slug", json_quoted(*category.slug));
    if (category.art)
        members.emplace_back("art", json_quoted(*category.art));
    if (category.game)
        members.emplace_back("game", "true");
    return pretty_object(members, depth);
}

std::string record_text(const stream_automation::StreamInfo& record, int depth) {
    return pretty_object({{"title", json_quoted(record.title)},
                          {"category", category_text(record.category, depth + 1)},
                          {"tags", pretty_texts(record.tags, depth + 1)}},
                         depth);
}

std::string seen_text(const StreamInfoSeen& seen, int depth) {
    std::vector<WrittenMember> members;
    if (seen.title)
        members.emplace_back("title", json_quoted(*seen.title));
    if (seen.category_id)
        members.emplace_back("category_id", json_quoted(*seen.category_id));
    if (seen.category_name)
        members.emplace_back("category_name", json_quoted(*seen.category_name));
    if (seen.tags)
        members.emplace_back("tags", pretty_texts(*seen.tags, depth + 1));
    return pretty_object(members, depth);
}

std::string pick_text(const Pick& pick, int depth) {
    std::vector<WrittenMember> members{{"id", json_quoted(pick.id)},
                                       {"name", json_quoted(pick.name)}};
    if (pick.art)
        members.emplace_back("art", json_quoted(*pick.art));
    return pretty_object(members, depth);
}

std::string remembered_text(const Remembered& remembered, int depth) {
    std::vector<WrittenMember> members{{"name", json_quoted(remembered.name)}};
    if (remembered.slug)
        members.emplace_back("slug", json_quoted(*remembered.slug));
    std::vector<WrittenMember> picks;
    for (const auto& [platform, pick] : remembered.picks) {
        picks.emplace_back(platform, pick_text(pick, depth + 2));
    }
    members.emplace_back("picks", pretty_object(picks, depth + 1));
    return pretty_object(members, depth);
}

}  // namespace

std::expected<RememberedCategories, std::string> read_remembered_categories(std::string_view text) {
    auto categories = json::read_text<RememberedCategories>(text);
    if (!categories) {
        return std::unexpected(categories.error().text());
    }
    return std::move(*categories);
}

std::string remembered_categories_text(const RememberedCategories& categories) {
    std::vector<WrittenMember> members;
    for (const auto& [key, remembered] : categories) {
        members.emplace_back(key, remembered_text(remembered, 1));
    }
    return pretty_object(members, 0);
}

std::expected<SavedStreamInfo, std::string> read_saved_stream_info(std::string_view text) {
    auto saved = json::read_text<SavedStreamInfo>(text);
    if (!saved) {
        return std::unexpected(saved.error().text());
    }
    return std::move(*saved);
}

std::string saved_stream_info_text(const SavedStreamInfo& saved) {
    std::vector<WrittenMember> members{{"record", record_text(saved.record, 1)}};
    std::vector<WrittenMember> platforms;
    for (const auto& [key, seen] : saved.platforms) {
        platforms.emplace_back(key, seen_text(seen, 2));
    }
    members.emplace_back("platforms", pretty_object(platforms, 1));
    if (!saved.follow.empty()) {
        std::vector<WrittenMember> follow;
        for (const auto& [collection, platform] : saved.follow) {
            follow.emplace_back(collection, json_quoted(platform));
        }
        members.emplace_back("follow", pretty_object(follow, 1));
    }
    if (!saved.off.empty()) {
        members.emplace_back("off", pretty_texts(saved.off, 1));
    }
    return pretty_object(members, 0);
}

}  // namespace tandra

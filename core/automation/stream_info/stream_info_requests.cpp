#include "automation/stream_info/stream_info_requests.h"

#include <cstdio>
#include <utility>

#include "automation/stream_info/stream_info_categories.h"
#include "automation/stream_info/stream_info_json.h"
#include "automation/stream_info/stream_info_keys.h"
#include "automation/stream_info/stream_info_readings.h"
#include "automation/stream_info/stream_info_search.h"
#include "automation/stream_info/stream_info_sender.h"
#include "automation/stream_info/stream_info_watchers.h"
#include "json/record_io.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

json::Value parsed_or_empty(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    return parsed ? std::move(*parsed) : json::Value(json::Object{});
}





json::Value category_json(const Category& category) {
    json::Object object{{"name", json::Value(category.name)}};
    if (category.slug)
        object.emplace("slug", json::Value(*category.slug));
    if (category.art)
        object.emplace("art", json::Value(*category.art));
    if (category.game)
        object.emplace("game", json::Value(true));
    return json::Value(std::move(object));
}

json::Value stream_info_to_json(const stream_automation::StreamInfo& record) {
    return json::Value(json::Object{{"title", json::Value(record.title)},
                                    {"category", category_json(record.category)},
                                    {"tags", texts_json(record.tags)}});
}

json::Value twitch_channel_to_json(const TwitchChannel& channel) {
    json::Value category;
    if (channel.category) {
        category = json::Value(json::Object{{"id", json::Value(channel.category->id)},
                                            {"name", json::Value(channel.category->name)},
                                            {"box_art", json::Value(channel.category->box_art)}});
    }
    return json::Value(json::Object{{"login", json::Value(channel.login)},
                                    {"title", json::Value(channel.title)},
                                    {"category", std::move(category)},
                                    {"tags", texts_json(channel.tags)},
                                    {"live", json::Value(channel.live)},
                                    {"viewers", json::Value(channel.viewers)}});
}

std::optional<SeenChange> note_reading(std::string_view platform, StreamInfoSeen seen) {
    return visit_store([&](StreamInfoBook& book) {
        return note_platform_reading(book, platform, std::move(seen));
    });
}

// One platform of several accounts: only the first account's answer counts.
template <typename T, typename ToSeen, typename ToJson>
void read_first_account(PlatformRead& read, std::string_view key, AccountAnswers<T> answers,
                        ToSeen to_seen, ToJson to_json) {
    if (answers.empty() || !answers.front()) {
        return;
    }
    const std::expected<T, std::string>& first = *answers.front();
    if (!first) {
        read.members.insert_or_assign(std::string(key), error_value(first.error()));
        return;
    }
    if (auto change = note_reading(key, to_seen(*first))) {
        read.changes.push_back(std::move(*change));
    }
    read.read.emplace_back(key);
    read.members.insert_or_assign(std::string(key), to_json(*first));
}

// The platforms read, less those left alone, then the followed one's reading taken and the
// platforms compared; after the changes seen were followed.
std::optional<Disagreement> finish_stream_info_read(const StreamInfoPlatforms& platforms,
                                                    const PlatformRead& read) {
    for (const SeenChange& change : read.changes) {
        follow_change(platforms, change);
    }
    return visit_store([&](StreamInfoBook& book) {
        std::vector<std::string> keys;
        for (const std::string& key : read.read) {
            if (std::find(book.off.begin(), book.off.end(), key) == book.off.end()) {
                keys.push_back(key);
            }
        }
        return follow_and_compare(book, keys);
    });
}

// GET "/users/me/stream-info": the service's record, or why not.
std::expected<orbisk::StreamInfo, std::string> read_orbisk_stream_info(const StreamInfoPlatforms& platforms) {
    auto answer = platforms.orbisk_call("GET", "/users/me/stream-info", json::Value());
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto [status, body] = std::move(*answer);
    if (status < 200 || status > 299) {
        return std::unexpected("couldn't read the stream info (status " + std::to_string(status) + ")");
    }
    auto report = read_service_stream_info(body);
    if (!report || !body.is_object()) {
        return std::unexpected(std::string("couldn't read the stream info: the answer isn't stream info"));
    }
    return std::move(*report);
}

}  // namespace

StreamInfoSeen kick_reading(const KickChannelInfo& channel) {
    StreamInfoSeen seen;
    seen.title = channel.title;
    if (channel.category) {
        seen.category_id = std::to_string(channel.category->id);
        seen.category_name = channel.category->name;
    }
    seen.tags = channel.tags;
    return seen;
}

StreamInfoSeen youtube_report_to_seen(const YouTubeVideoInfo& video) {
    StreamInfoSeen seen;
    seen.title = video.title;
    if (!video.category_id.empty()) {
        seen.category_id = video.category_id;
    }
    seen.tags = video.tags;
    return seen;
}

StreamInfoSeen twitch_reading(const TwitchChannel& channel) {
    StreamInfoSeen seen;
    seen.title = channel.title;
    if (channel.category) {
        if (!channel.category->id.empty()) {
            seen.category_id = channel.category->id;
        }
        seen.category_name = channel.category->name;
    }
    seen.tags = channel.tags;
    return seen;
}

json::Value save_stream_info(const StreamInfoPlatforms& platforms, std::string_view request) {
    const json::Value parsed = parsed_or_empty(request);
    const json::Value& record_value = member_of(parsed, "record");
    auto record = read_automation_stream_info(record_value);
    if (!record) {
        return error_value("nothing to save");
    }
    const std::vector<std::string> keys = array_texts(&member_of(parsed, "platforms"));
    const json::Value& category = member_of(record_value, "category");
    const std::string* source = text_member(category, "source");
    const std::string* id = text_member(category, "id");
    if (source != nullptr && (*source == "twitch" || *source == "kick") && id != nullptr &&
        !id->empty()) {
        visit_store([&](StreamInfoBook& book) {
            remember_pick(book, record->category.name, std::nullopt, *source,
                          Pick{*id, record->category.name, record->category.art});
        });
    }
    if (const json::Object* choices = member_of(parsed, "choices").if_object()) {
        for (const auto& [platform, value] : *choices) {
            if (auto pick = read_category_pick(value)) {
                visit_store([&](StreamInfoBook& book) {
                    remember_pick(book, record->category.name, record->category.slug, platform,
                                  std::move(*pick));
                });
            }
        }
    }
    visit_store([&](StreamInfoBook& book) {
        replace_record(book, *record);
        clear_changes(book);
    });
    std::optional<json::Value> orbisk;
    if (parsed.is_object() && parsed.find("orbisk") != nullptr) {
        orbisk = *parsed.find("orbisk");
    }
    return send_stream_info(platforms, *record, keys, orbisk, true);
}

json::Value stream_info_record(uint64_t since) {
    json::Object answer = visit_store([&](StreamInfoBook& book) {
        return json::Object{{"record", stream_info_to_json(book.record)},
                            {"changes", changes_to_json(changes_after(book, since))},
                            {"seq", json::Value(book.change_counter)}};
    });
    if (const std::optional<orbisk::StreamInfo> held = held_orbisk_stream_info()) {
        answer.emplace("orbisk", orbisk_stream_info_to_json(*held));
    }
    return json::Value(std::move(answer));
}

json::Value set_off_platforms(std::string_view request) {
    auto off = json::read_text<std::vector<std::string>>(request);
    const Kept kept = keep_stream_info_off_list(off ? std::move(*off) : std::vector<std::string>{});
    if (!kept) {
        return error_value("couldn't keep the stream info: " + kept.error());
    }
    return json::Value(json::Object{{"ok", json::Value(true)}});
}

json::Value platform_status_list(const StreamInfoPlatforms& platforms) {
    json::Array list;
    const auto entry = [&](std::string_view key, bool signed_in) {
        json::Object object{{"id", json::Value(key)},
                            {"name", json::Value(platform_display_name(key))},
                            {"signed_in", json::Value(signed_in)}};
        if (key == "owncast") {
            object.emplace("title_only", json::Value(true));
        }
        list.emplace_back(std::move(object));
    };
    if (const std::optional<bool> orbisk =
            platforms.orbisk_signed_in ? platforms.orbisk_signed_in() : std::nullopt) {
        entry("orbisk", *orbisk);
    }
    const auto check = [](const std::function<bool()>& signed_in) {
        return signed_in && signed_in();
    };
    if (check(platforms.twitch_signed_in))
        entry("twitch", true);
    if (check(platforms.kick_signed_in))
        entry("kick", true);
    if (check(platforms.youtube_signed_in))
        entry("youtube", true);
    if (check(platforms.owncast_can_set_title))
        entry("owncast", true);
    return json::Value(std::move(list));
}

std::vector<std::string> signed_in_platform_ids(const json::Value& status_list) {
    std::vector<std::string> ids;
    if (const json::Array* list = status_list.if_array()) {
        for (const json::Value& element : *list) {
            const json::Value& signed_in = member_of(element, "signed_in");
            const std::string* id = text_member(element, "id");
            if (id != nullptr && signed_in.if_bool() != nullptr && *signed_in.if_bool()) {
                ids.push_back(*id);
            }
        }
    }
    return ids;
}

PlatformRead read_all_platforms(const StreamInfoPlatforms& platforms) {
    PlatformRead read;
    const std::optional<bool> orbisk =
        platforms.orbisk_signed_in ? platforms.orbisk_signed_in() : std::nullopt;
    if (orbisk && *orbisk && platforms.orbisk_call) {
        std::expected<orbisk::StreamInfo, std::string> info = read_orbisk_stream_info(platforms);
        if (!info) {
            read.members.insert_or_assign("orbisk", error_value(info.error()));
        } else {
            if (auto change = note_orbisk_stream_info(*info)) {
                read.changes.push_back(std::move(*change));
            }
            read.read.emplace_back("orbisk");
            read.members.insert_or_assign("orbisk", orbisk_stream_info_to_json(*info));
        }
    }
    if (platforms.read_twitch_channel) {
        AccountAnswers<TwitchChannel> twitch;
        twitch.push_back(platforms.read_twitch_channel());
        read_first_account(read, "twitch", std::move(twitch), twitch_reading, twitch_channel_to_json);
    }
    if (platforms.kick_channel_reports) {
        read_first_account(read, "kick", platforms.kick_channel_reports(), kick_reading,
                           kick_channel_info_to_json);
    }
    if (platforms.read_youtube_broadcasts) {
        read_first_account(read, "youtube", platforms.read_youtube_broadcasts(),
                           youtube_report_to_seen, youtube_video_info_to_json);
    }
    return read;
}

json::Value get_stream_info(const StreamInfoPlatforms& platforms) {
    PlatformRead read = read_all_platforms(platforms);
    json::Object answer = std::move(read.members);
    const std::optional<Disagreement> disagreement = finish_stream_info_read(platforms, read);
    if (disagreement) {
        std::fprintf(stderr,
                     "stream info: the platforms don't agree (%s); asking which to use before "
                     "anything is sent\n",
                     disagreement_text(*disagreement).c_str());
        answer.insert_or_assign("disagree", disagreement_json(*disagreement));
    }
    answer.insert_or_assign("read", texts_json(read.read));
    const std::optional<std::string> follow =
        visit_store([](StreamInfoBook& book) { return followed_platform(book); });
    answer.insert_or_assign("follow", follow ? json::Value(*follow) : json::Value());
    json::Value record = stream_info_record(0);
    for (const std::string_view key : {"record", "changes", "seq"}) {
        answer.insert_or_assign(std::string(key), member_of(record, key));
    }
    return json::Value(std::move(answer));
}

json::Value go_live_check(const StreamInfoPlatforms& platforms) {
    const PlatformRead read = read_all_platforms(platforms);
    const std::optional<Disagreement> disagreement = finish_stream_info_read(platforms, read);
    if (!disagreement) {
        return json::Value(json::Object{});
    }
    const std::string summary = disagreement_text(*disagreement);
    std::fprintf(stderr,
                 "stream info: going live without the window: the platforms don't agree (%s); "
                 "nothing sent, live with the platforms as they are\n",
                 summary.c_str());
    return json::Value(json::Object{
        {"disagree", disagreement_json(*disagreement)},
        {"notice", json::Value("Stream info left as it is on each platform: they don't agree (" +
                               summary + "). Pick one in Stream info.")}});
}

json::Value follow_request(std::string_view argument) {
    const std::string key = trimmed(argument);
    const Kept kept = visit_store([&](StreamInfoBook& book) {
        return set_follow(book, key.empty() ? std::nullopt : std::optional<std::string>(key));
    });
    std::fprintf(stderr, "stream info: follow %s\n",
                 key.empty() ? "none (set in Tandra)" : platform_display_name(key).c_str());
    const std::optional<std::string> follow =
        visit_store([](StreamInfoBook& book) { return followed_platform(book); });
    if (!kept) {
        return error_value("couldn't keep the stream info: " + kept.error());
    }
    return json::Value(json::Object{{"follow", follow ? json::Value(*follow) : json::Value()},
                                    {"ok", json::Value(true)}});
}

json::Value test_heard_request(std::string_view argument) {
    auto parsed = json::parse_json_value(argument);
    if (!parsed) {
        return error_value("not JSON");
    }
    const std::string* platform = text_member(*parsed, "platform");
    if (platform == nullptr) {
        return error_value("no platform");
    }
    const auto text = [&](std::string_view key) -> std::optional<std::string> {
        const std::string* member = text_member(*parsed, key);
        return member != nullptr ? std::optional<std::string>(*member) : std::nullopt;
    };
    const std::optional<SeenChange> change =
        note_reading(*platform, StreamInfoSeen{text("title"), text("category_id"),
                                               text("category_name"), std::nullopt});
    return json::Value(
        json::Object{{"change", change ? change_to_json(*change) : json::Value()}});
}

json::Value search_one_request(const StreamInfoPlatforms& platforms, std::string_view argument) {
    const json::Value request = parsed_or_empty(argument);
    const auto text = [&](std::string_view key, std::string_view otherwise) {
        const std::string* member = text_member(request, key);
        return member != nullptr ? *member : std::string(otherwise);
    };
    auto picks = search_categories(platforms, text("platform", ""), text("query", ""),
                                   text("region", "US"));
    if (!picks) {
        return error_value(picks.error());
    }
    return json::Value(json::Object{{"categories", picks_to_json(*picks)}});
}

json::Value match_request(const StreamInfoPlatforms& platforms, std::string_view argument) {
    const json::Value request = parsed_or_empty(argument);
    Category category;
    if (auto read = read_category(member_of(request, "category"))) {
        category = std::move(*read);
    }
    const std::string* region_text = text_member(request, "region");
    const std::string region = region_text != nullptr ? *region_text : "US";
    json::Object answer;
    if (const json::Array* keys = member_of(request, "platforms").if_array()) {
        for (const json::Value& element : *keys) {
            const std::string* key = element.if_string();
            if (key == nullptr || *key == "owncast") {
                continue;
            }
            answer.insert_or_assign(*key,
                                    match_category_on_platform(platforms, *key, category, region));
        }
    }
    return json::Value(std::move(answer));
}

YouTubeGoLiveInfo youtube_go_live_info(const StreamInfoPlatforms& platforms, bool keep) {
    struct FirstLook {
        bool dimmed = false;
        bool disagreement = false;
        std::string shown;
    };
    const FirstLook look = visit_store([](StreamInfoBook& book) {
        const StreamInfoSeen* seen = find_seen(book, "youtube");
        return FirstLook{std::find(book.off.begin(), book.off.end(), "youtube") != book.off.end(),
                         book.disagreement,
                         seen != nullptr && seen->title ? *seen->title : std::string()};
    });
    const char* reason = keep               ? "going live again: stream info not sent"
                         : look.dimmed      ? "YouTube's logo is dimmed: stream info not sent"
                         : look.disagreement ? "the platforms don't agree: stream info not sent"
                                             : nullptr;
    if (reason != nullptr) {
        return YouTubeGoLiveInfo{trimmed(look.shown), {reason}, std::nullopt, std::nullopt, true};
    }
    const stream_automation::StreamInfo record =
        visit_store([](StreamInfoBook& book) { return book.record; });
    CategoryLookup category = platform_category_for(platforms, "youtube", "YouTube", record.category);
    YouTubeGoLiveInfo info;
    info.title = trimmed(record.title);
    info.notes = std::move(category.notes);
    if (category.pick) {
        info.category_id = category.pick->id;
    }
    if (!record.tags.empty()) {
        info.tags = record.tags;
    }
    return info;
}

std::optional<json::Value> stream_info_request(const StreamInfoPlatforms& platforms,
                                               std::string_view operation,
                                               std::string_view argument) {
    if (operation == "set")
        return save_stream_info(platforms, argument);
    if (operation == "record") {
        return stream_info_record(read_decimal_u64(trimmed(argument)).value_or(0));
    }
    if (operation == "off")
        return set_off_platforms(argument);
    if (operation == "get")
        return get_stream_info(platforms);
    if (operation == "go_live_check")
        return go_live_check(platforms);
    if (operation == "search_one")
        return search_one_request(platforms, argument);
    if (operation == "match")
        return match_request(platforms, argument);
    if (operation == "platforms")
        return platform_status_list(platforms);
    if (operation == "follow")
        return follow_request(argument);
    return std::nullopt;
}

}  // namespace tandra

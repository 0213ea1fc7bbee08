#include "chat/youtube/youtube_broadcasts.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "base/ascii.h"
#include "base/percent_encoding.h"
#include "base/unicode.h"
#include "chat/workers/json_members.h"
#include "chat/youtube/youtube_stream_info.h"

namespace tandra::chat {

namespace {

using std::chrono::milliseconds;

const std::string* status_word(const json::Value& broadcast) {
    const json::Value* status = at_json_pointer(broadcast, "/status/lifeCycleStatus");
    return status != nullptr ? status->if_string() : nullptr;
}

bool status_is(const json::Value& broadcast, std::initializer_list<std::string_view> words) {
    const std::string* status = status_word(broadcast);
    return status != nullptr && std::find(words.begin(), words.end(), *status) != words.end();
}

std::string clean_title(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != '<' && c != '>') {
            kept += c;
        }
    }
    std::string_view trimmed = trim_white_space(kept);
    std::string first;
    size_t pos = 0;
    for (size_t n = 0; n < 100 && pos < trimmed.size(); ++n) {
        const size_t at = pos;
        if (!decode_utf8_at(trimmed, pos) || pos == at) {
            pos = at + 1;
        }
        first.append(trimmed.substr(at, pos - at));
    }
    return std::string(trim_white_space(first));
}

std::string path_id(const std::string& id) { return percent_encoded(id); }

// The video's category and tags, after the broadcast was chosen.
void set_category_and_tags(YouTubeClient& client, const BroadcastRequest& request,
                           PreparedBroadcast& prepared) {
    if (!request.category_id && !request.tags) {
        return;
    }
    prepared.units += 1;
    auto answer = request_json(client, "GET", "/youtube/v3/videos?part=snippet&id=" + path_id(prepared.id));
    const json::Value* snippet = answer ? at_json_pointer(*answer, "/items/0/snippet") : nullptr;
    if (snippet == nullptr) {
        prepared.notes.push_back("category and tags not set on YouTube (its video wasn't found)");
        return;
    }
    std::optional<std::vector<std::string>> kept;
    if (request.tags) {
        CleanedTags cleaned = clean_tags(*request.tags);
        prepared.notes.insert(prepared.notes.end(), cleaned.notes.begin(), cleaned.notes.end());
        kept = std::move(cleaned.kept);
    }
    json::Value merged = merge_snippet(*snippet, std::nullopt, std::nullopt, request.category_id, kept);
    auto member_or = [](const json::Value& object, std::string_view name, json::Value absent) {
        const json::Value* found = object.find(name);
        return found != nullptr ? *found : absent;
    };
    const json::Value absent(json::Object{{"absent", true}});
    const json::Value no_tags(json::Array{});
    if (member_or(merged, "categoryId", absent) == member_or(*snippet, "categoryId", absent) &&
        member_or(merged, "tags", no_tags) == member_or(*snippet, "tags", no_tags)) {
        return;
    }
    auto wrote = request_json(client, "PUT", "/youtube/v3/videos?part=snippet",
                              json::Value(json::Object{{"id", prepared.id}, {"snippet", std::move(merged)}}));
    if (wrote) {
        prepared.units += 50;
    } else {
        prepared.notes.push_back("category and tags not set on YouTube (" + wrote.error() + ")");
    }
}

}  // namespace

std::string_view privacy_word(Privacy privacy) {
    switch (privacy) {
        case Privacy::Unlisted:
            return "unlisted";
        case Privacy::Private:
            return "private";
        case Privacy::Public:
            break;
    }
    return "public";
}

Privacy parse_privacy(std::string_view text) {
    const std::string word = ascii_lowered(trim_white_space(text));
    if (word == "private") {
        return Privacy::Private;
    }
    if (word == "unlisted") {
        return Privacy::Unlisted;
    }
    return Privacy::Public;
}

void MadeBroadcasts::add(const std::string& id) {
    std::lock_guard hold(lock_);
    ids_.push_back(id);
}

bool MadeBroadcasts::contains(const std::string& id) const {
    std::lock_guard hold(lock_);
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

MadeBroadcasts& made_broadcasts() {
    static MadeBroadcasts made;
    return made;
}

WaitClock real_wait_clock() {
    return {std::chrono::steady_clock::now, [](milliseconds span, const std::atomic<bool>& cancel) {
                const auto deadline = std::chrono::steady_clock::now() + span;
                while (!cancel.load() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                        milliseconds(20), deadline - std::chrono::steady_clock::now()));
                }
            }};
}

std::optional<std::string> string_member(const json::Value& value, std::string_view name) {
    const std::string* text = value.is_object() ? filled_text_at(value, name) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<BroadcastRef> read_broadcast(const json::Value& broadcast) {
    return read_broadcast_item(broadcast);
}

std::expected<std::vector<json::Value>, std::string> list_broadcasts(YouTubeClient& client,
                                                                      std::string_view status) {
    const json::Value answer = TRY(request_json(
        client, "GET",
        "/youtube/v3/liveBroadcasts?part=id,snippet,contentDetails,status&broadcastStatus=" +
            std::string(status) + "&broadcastType=all&maxResults=50"));
    return array_at(answer, "items");
}

std::expected<std::optional<std::string>, std::string> fetch_broadcast_status(
    YouTubeClient& client, const std::string& id) {
    const json::Value answer = TRY(request_json(
        client, "GET", "/youtube/v3/liveBroadcasts?part=id,status&id=" + path_id(id)));
    const json::Value* status = at_json_pointer(answer, "/items/0/status/lifeCycleStatus");
    if (status == nullptr || status->if_string() == nullptr) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(*status->if_string());
}

std::expected<std::optional<BroadcastRef>, std::string> fetch_broadcast(YouTubeClient& client,
                                                                         const std::string& id) {
    const json::Value answer = TRY(request_json(
        client, "GET", "/youtube/v3/liveBroadcasts?part=id,snippet&id=" + path_id(id)));
    const json::Value* item = at_json_pointer(answer, "/items/0");
    return item != nullptr ? read_broadcast(*item) : std::nullopt;
}

bool belongs_to_stream(const BroadcastRequest& request, const json::Value& broadcast) {
    const json::Value* bound = at_json_pointer(broadcast, "/contentDetails/boundStreamId");
    const std::optional<std::string> id = string_member(broadcast, "id");
    return bound != nullptr && bound->if_string() != nullptr &&
           *bound->if_string() == request.stream_id && id &&
           std::find(request.ending.begin(), request.ending.end(), *id) == request.ending.end();
}

std::expected<PreparedBroadcast, std::string> prepare_broadcast(YouTubeClient& client,
                                                                const BroadcastRequest& request,
                                                                int64_t now_ms, MadeBroadcasts& made) {
    if (request.stream_id.empty()) {
        return std::unexpected(std::string("no stream to bind the broadcast to"));
    }
    const std::string privacy(privacy_word(request.privacy));
    PreparedBroadcast prepared;
    for (const json::Value& item : TRY(list_broadcasts(client, "active"))) {
        if (belongs_to_stream(request, item) &&
            status_is(item, {"live", "liveStarting", "testStarting", "testing"})) {
            return PreparedBroadcast{*string_member(item, "id"), {}, 1, true};
        }
    }
    const std::vector<json::Value> upcoming = TRY(list_broadcasts(client, "upcoming"));
    prepared.units = 2;
    auto reusable = [&](const json::Value& item) {
        return belongs_to_stream(request, item) && status_is(item, {"created", "ready"});
    };
    const auto first = std::find_if(upcoming.begin(), upcoming.end(), reusable);
    if (first != upcoming.end()) {
        prepared.id = *string_member(*first, "id");
        prepared.reused = true;
        for (auto later = first + 1; later != upcoming.end(); ++later) {
            if (!reusable(*later)) {
                continue;
            }
            // A duplicate the user scheduled themselves stays: only the studio's own are removed.
            const std::string id = *string_member(*later, "id");
            if (made.contains(id) &&
                request_json(client, "DELETE", "/youtube/v3/liveBroadcasts?id=" + path_id(id))) {
                prepared.units += 50;
            }
        }
        static const json::Value none;
        const json::Value* found_snippet = first->find("snippet");
        const json::Value& snippet = found_snippet != nullptr ? *found_snippet : none;
        const std::string title = string_member(snippet, "title").value_or("");
        const std::string description = string_member(snippet, "description").value_or("");
        const std::optional<std::string> start = string_member(snippet, "scheduledStartTime");
        const json::Value* privacy_found = at_json_pointer(*first, "/status/privacyStatus");
        const std::string present_privacy =
            privacy_found != nullptr && privacy_found->if_string() != nullptr ? *privacy_found->if_string() : "";
        std::string wanted_title = request.title;
        std::string wanted_description = request.description.value_or(description);
        if (request.keep_texts) {
            wanted_title = title.empty() ? request.title : title;
            wanted_description = description;
        }
        if (wanted_title != title || wanted_description != description || privacy != present_privacy) {
            json::Object status{{"privacyStatus", privacy}};
            if (const json::Value* kids = at_json_pointer(*first, "/status/selfDeclaredMadeForKids")) {
                status.emplace("selfDeclaredMadeForKids", *kids);
            }
            TRY(request_json(
                client, "PUT", "/youtube/v3/liveBroadcasts?part=id,snippet,status",
                json::Value(json::Object{
                    {"id", prepared.id},
                    {"snippet", json::Value(json::Object{
                                    {"title", wanted_title},
                                    {"description", wanted_description},
                                    {"scheduledStartTime", start.value_or(format_utc_time(now_ms))}})},
                    {"status", json::Value(std::move(status))}})));
            prepared.units += 50;
        }
    } else {
        const json::Value made_answer = TRY(request_json(
            client, "POST", "/youtube/v3/liveBroadcasts?part=id,snippet,status,contentDetails",
            json::Value(json::Object{
                {"snippet", json::Value(json::Object{
                                {"title", request.title},
                                {"description", request.description.value_or("")},
                                {"scheduledStartTime", format_utc_time(now_ms)}})},
                {"status", json::Value(json::Object{{"privacyStatus", privacy}})},
                {"contentDetails",
                 json::Value(json::Object{
                     {"enableAutoStart", true},
                     {"enableAutoStop", true},
                     {"monitorStream", json::Value(json::Object{{"enableMonitorStream", false}})}})}})));
        const std::optional<std::string> id = string_member(made_answer, "id");
        if (!id) {
            return std::unexpected(std::string("YouTube made the broadcast but didn't say its id"));
        }
        made.add(*id);
        auto bound = request_json(client, "POST",
                                  "/youtube/v3/liveBroadcasts/bind?id=" + path_id(*id) + "&streamId=" +
                                      path_id(request.stream_id) + "&part=id,contentDetails");
        if (!bound) {
            (void)request_json(client, "DELETE", "/youtube/v3/liveBroadcasts?id=" + path_id(*id));
            return std::unexpected(std::move(bound.error()));
        }
        prepared.id = *id;
        prepared.units = 102;
        prepared.reused = false;
    }
    set_category_and_tags(client, request, prepared);
    return prepared;
}

WithUnits<GoLiveOutcome> wait_until_live(YouTubeClient& client, const std::string& id,
                                         const std::string& stream, const std::atomic<bool>& cancel,
                                         milliseconds poll, milliseconds first_delay,
                                         milliseconds give_up, const WaitClock& clock) {
    constexpr uint32_t attempt_limit = 6;
    const auto start = clock.now();
    const auto spacing = 3 * poll;
    uint32_t units = 0;
    uint32_t attempts = 0;
    std::optional<std::chrono::steady_clock::time_point> last_attempt;
    while (true) {
        if (cancel.load()) {
            return {GoLiveOutcome::GaveUp, units};
        }
        auto status = fetch_broadcast_status(client, id);
        units += 1;
        if (status) {
            if (!*status || **status == "complete" || **status == "revoked") {
                return {GoLiveOutcome::Gone, units};
            }
            if (**status == "live" || **status == "liveStarting") {
                return {GoLiveOutcome::Live, units};
            }
            const auto now = clock.now();
            if (attempts < attempt_limit && now - start >= first_delay &&
                (!last_attempt || now - *last_attempt >= spacing) &&
                (**status == "ready" || **status == "testing")) {
                attempts += 1;
                last_attempt = now;
                auto moved = request_json(client, "POST",
                                          "/youtube/v3/liveBroadcasts/transition?broadcastStatus=live&id=" +
                                              path_id(id) + "&part=id,status");
                if (!moved) {
                    std::fprintf(stderr,
                                 "tandra: YouTube: broadcast %s: transition to live failed (attempt "
                                 "%u/%u, stream %s): %s\n",
                                 id.c_str(), attempts, attempt_limit, stream.c_str(),
                                 moved.error().c_str());
                } else {
                    attempts = attempt_limit;
                }
                units += 50;
            }
        }
        if (clock.now() - start >= give_up) {
            return {GoLiveOutcome::GaveUp, units};
        }
        clock.sleep(poll, cancel);
    }
}

WithUnits<std::expected<EndOutcome, std::string>> end_broadcast(YouTubeClient& client,
                                                                const std::string& id,
                                                                const MadeBroadcasts& made) {
    auto status = fetch_broadcast_status(client, id);
    if (!status) {
        return {std::unexpected(std::move(status.error())), 1};
    }
    if (!*status || **status == "complete" || **status == "revoked") {
        return {EndOutcome::NothingToDo, 1};
    }
    if (**status == "created" || **status == "ready") {
        // Never live: the studio removes its own; a user's own broadcast stays for them.
        if (!made.contains(id)) {
            return {EndOutcome::NothingToDo, 1};
        }
        auto deleted = request_json(client, "DELETE", "/youtube/v3/liveBroadcasts?id=" + path_id(id));
        if (!deleted) {
            return {std::unexpected(std::move(deleted.error())), 51};
        }
        return {EndOutcome::Deleted, 51};
    }
    auto ended = send_request(client, "POST",
                              "/youtube/v3/liveBroadcasts/transition?broadcastStatus=complete&id=" +
                                  path_id(id) + "&part=id,status");
    if (ended) {
        return {EndOutcome::Ended, 51};
    }
    const std::string text = youtube_error_text(ended.error());
    if (ended.error().kind == YouTubeErrorKind::NotAllowed &&
        (text.find("redundant") != std::string::npos ||
         text.find("invalidTransition") != std::string::npos ||
         text.find("already") != std::string::npos)) {
        return {EndOutcome::NothingToDo, 51};
    }
    return {std::unexpected(text), 51};
}

std::string broadcast_title(std::string_view primary, std::string_view fallback) {
    if (std::string cleaned = clean_title(primary); !cleaned.empty()) {
        return cleaned;
    }
    if (std::string cleaned = clean_title(fallback); !cleaned.empty()) {
        return cleaned;
    }
    return "Live";
}

std::string format_utc_time(int64_t ms) {
    int64_t seconds = ms / 1000;
    if (ms % 1000 != 0 && ms < 0) {
        seconds -= 1;
    }
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    // Civil date of a day count (proleptic Gregorian).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest % 3600 / 60), static_cast<long long>(rest % 60));
    return text;
}

}  // namespace tandra::chat

#include "chat/youtube/youtube_stream_keys.h"

#include <algorithm>

#include "base/percent_encoding.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

using std::chrono::milliseconds;

bool among(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string title_of(const json::Value& stream) {
    const json::Value* title = at_json_pointer(stream, "/snippet/title");
    return title != nullptr && title->if_string() != nullptr ? *title->if_string() : std::string();
}

bool stops_search(const YouTubeError& error) {
    return error.kind == YouTubeErrorKind::SignedOut || error.kind == YouTubeErrorKind::QuotaUsedUp ||
           error.kind == YouTubeErrorKind::NotAllowed;
}

}  // namespace

std::string youtube_stream_name(uint32_t number) {
    return number <= 1 ? std::string("Tandra Studio") : "Tandra Studio " + std::to_string(number);
}

std::optional<Ingestion> read_ingestion(const json::Value& stream) {
    const json::Value* info = at_json_pointer(stream, "/cdn/ingestionInfo");
    if (info == nullptr || !info->is_object()) {
        return std::nullopt;
    }
    const std::optional<std::string> name = string_member(*info, "streamName");
    if (!name) {
        return std::nullopt;
    }
    if (std::optional<std::string> rtmps = string_member(*info, "rtmpsIngestionAddress")) {
        std::string address = *rtmps;
        if (std::string_view(address).starts_with("rtmps://")) {
            const std::string rest = address.substr(8);
            const size_t slash = rest.find('/');
            const std::string host = rest.substr(0, slash);
            const std::string path = slash == std::string::npos ? "" : rest.substr(slash + 1);
            if (host.find(':') == std::string::npos) {
                address = "rtmps://" + host + ":443/" + path;
            }
        }
        return Ingestion{address, *name};
    }
    if (std::optional<std::string> plain = string_member(*info, "ingestionAddress")) {
        return Ingestion{*plain, *name};
    }
    return std::nullopt;
}

std::expected<YouTubeStream, std::string> ensure_stream(YouTubeClient& client,
                                                        const std::vector<std::string>& taken_ids,
                                                        const std::vector<std::string>& taken_keys) {
    const json::Value listed = TRY(request_json(
        client, "GET", "/youtube/v3/liveStreams?part=id,snippet,cdn,contentDetails&mine=true&maxResults=50"));
    const json::Array& streams = array_at(listed, "items");
    for (uint32_t n = 1; n <= 20; ++n) {
        const std::string name = youtube_stream_name(n);
        for (const json::Value& stream : streams) {
            const json::Value* reusable = at_json_pointer(stream, "/contentDetails/isReusable");
            const std::optional<std::string> id = string_member(stream, "id");
            if (title_of(stream) != name || (reusable != nullptr && *reusable == json::Value(false)) ||
                !id || among(taken_ids, *id)) {
                continue;
            }
            const std::optional<Ingestion> ingestion = read_ingestion(stream);
            if (!ingestion || among(taken_keys, ingestion->stream_name)) {
                continue;
            }
            return YouTubeStream{*id, name, *ingestion, 1, false};
        }
    }
    uint32_t number = 51;
    for (uint32_t n = 1; n <= 50; ++n) {
        const std::string name = youtube_stream_name(n);
        if (std::none_of(streams.begin(), streams.end(),
                         [&](const json::Value& stream) { return title_of(stream) == name; })) {
            number = n;
            break;
        }
    }
    const std::string name = youtube_stream_name(number);
    const json::Value made = TRY(request_json(
        client, "POST", "/youtube/v3/liveStreams?part=id,snippet,cdn,contentDetails",
        json::Value(json::Object{
            {"snippet", json::Value(json::Object{
                            {"title", name},
                            {"description", "Tandra Studio sends here when you go live from it."}})},
            {"cdn", json::Value(json::Object{{"ingestionType", "rtmp"},
                                             {"resolution", "variable"},
                                             {"frameRate", "variable"}})},
            {"contentDetails", json::Value(json::Object{{"isReusable", true}})}})));
    const std::optional<Ingestion> ingestion = read_ingestion(made);
    if (!ingestion) {
        return std::unexpected(std::string("YouTube made the stream but didn't say its address and key"));
    }
    return YouTubeStream{string_member(made, "id").value_or(""), name, *ingestion, 51, true};
}

OwnKeyResult find_own_key_broadcast(YouTubeClient& client, const std::string& stream_key,
                                    const std::string& destination, const ExclusionSource& excluded,
                                    const std::atomic<bool>& cancel, milliseconds first_interval,
                                    milliseconds longest_interval, milliseconds give_up,
                                    const WaitClock& clock) {
    const auto start = clock.now();
    OwnKeyResult result;
    std::optional<std::string> stream_id;
    uint32_t searches = 0;
    milliseconds interval = first_interval;
    while (true) {
        const auto passed = clock.now() - start;
        const auto left = passed >= give_up ? milliseconds(0)
                                            : std::chrono::duration_cast<milliseconds>(give_up - passed);
        clock.sleep(std::min(interval, left), cancel);
        if (cancel.load()) {
            return result;
        }
        bool pass_failed = false;
        if (!stream_id && searches < 3) {
            ++searches;
            std::optional<std::string> page_token;
            uint32_t pages = 0;
            for (uint32_t page = 0; page < 4; ++page) {
                std::string path = "/youtube/v3/liveStreams?part=id,cdn&mine=true&maxResults=50";
                if (page_token) {
                    path += "&pageToken=" + percent_encoded(*page_token);
                }
                auto answer = send_request(client, "GET", path);
                if (!answer) {
                    if (stops_search(answer.error())) {
                        result.found = youtube_error_text(answer.error());
                        return result;
                    }
                    pass_failed = true;
                    break;
                }
                ++pages;
                for (const json::Value& stream : array_at(*answer, "items")) {
                    const json::Value* name = at_json_pointer(stream, "/cdn/ingestionInfo/streamName");
                    const std::optional<std::string> id = string_member(stream, "id");
                    if (name != nullptr && name->if_string() != nullptr &&
                        *name->if_string() == stream_key && id) {
                        stream_id = id;
                        break;
                    }
                }
                const std::string* next = filled_text_at(*answer, "nextPageToken");
                if (stream_id || next == nullptr) {
                    break;
                }
                page_token = *next;
            }
            if (!pass_failed) {
                result.units += pages;
            }
        }
        if (!pass_failed) {
            auto answer = send_request(client, "GET",
                                       "/youtube/v3/liveBroadcasts?part=id,snippet,contentDetails&"
                                       "broadcastStatus=active&broadcastType=all&maxResults=50");
            if (!answer) {
                if (stops_search(answer.error())) {
                    result.found = youtube_error_text(answer.error());
                    return result;
                }
            } else {
                result.units += 1;
                const std::vector<std::string> skip = excluded ? excluded(destination)
                                                               : std::vector<std::string>();
                std::vector<std::pair<BroadcastRef, std::string>> candidates;
                for (const json::Value& item : array_at(*answer, "items")) {
                    std::optional<BroadcastRef> broadcast = read_broadcast(item);
                    if (!broadcast || among(skip, broadcast->id)) {
                        continue;
                    }
                    const json::Value* bound = at_json_pointer(item, "/contentDetails/boundStreamId");
                    candidates.emplace_back(std::move(*broadcast),
                                            bound != nullptr && bound->if_string() != nullptr
                                                ? *bound->if_string()
                                                : std::string());
                }
                if (stream_id) {
                    for (auto& [broadcast, bound] : candidates) {
                        if (bound == *stream_id) {
                            result.found = std::move(broadcast);
                            return result;
                        }
                    }
                } else if (candidates.size() == 1) {
                    result.found = std::move(candidates.front().first);
                    return result;
                }
            }
        }
        if (clock.now() - start >= give_up) {
            return result;
        }
        interval = std::min(std::chrono::duration_cast<milliseconds>(interval * 3 / 2), longest_interval);
    }
}

}  // namespace tandra::chat

#include <memory>
#include <utility>

#include "automation/stream_info/stream_info_platforms.h"
#include "automation/stream_info/stream_info_requests.h"
#include "services/requests/service_calls.h"
#include "services/requests/service_holder.h"
#include "services/stream_info_entry/category_searches.h"
#include "services/stream_info_entry/request_roads.h"

namespace tandra::stream_requests {
namespace {

// The streaming service through the process's holder; each call takes its own reference.
void fill_orbisk(StreamInfoPlatforms& platforms, const ServiceHolder& holder) {
    platforms.orbisk_signed_in = [&holder]() -> std::optional<bool> {
        const auto client = holder.get();
        if (!client) {
            return std::nullopt;
        }
        return client->current_session().has_value();
    };
    platforms.orbisk_get = [&holder](std::string_view path) -> std::expected<json::Value, std::string> {
        const auto client = holder.get();
        if (!client) {
            return std::unexpected(std::string("Sign in to Orbisk first"));
        }
        auto answer = service_get_json(*client, path);
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        return std::move(*answer);
    };
    platforms.orbisk_call = [&holder](std::string_view method, std::string_view path, json::Value body)
        -> std::expected<std::pair<uint16_t, json::Value>, std::string> {
        const auto client = holder.get();
        if (!client) {
            return std::unexpected(std::string("Sign in to Orbisk first"));
        }
        std::optional<json::Value> sent;
        if (!body.is_null()) {
            sent = std::move(body);
        }
        auto answer = client->call_service_api(method, path, std::move(sent));
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        return std::pair<uint16_t, json::Value>(answer->status, std::move(answer->body));
    };
}

}  // namespace

RequestRoads process_request_roads() {
    update_stream_info_platforms([](StreamInfoPlatforms& platforms) {
        fill_orbisk(platforms, service_holder());
    });
    RequestRoads roads;
    // The open connections' searches, as the chat control puts them in the platforms.
    roads.platforms.search_on_twitch = [](std::string_view query) {
        const auto platforms = stream_info_platforms();
        return platforms ? twitch_category_search(*platforms, query) : CategorySearch();
    };
    roads.platforms.search_on_kick = [](std::string_view query) {
        const auto platforms = stream_info_platforms();
        return platforms ? kick_category_search(*platforms, query) : CategorySearch();
    };
    StreamInfoRoads& s = roads.stream_info;
    s.request = [](std::string_view name, std::string_view argument) {
        const auto platforms = stream_info_platforms();
        return tandra::stream_info_request(*platforms, name, argument);
    };
    s.test_heard = [](std::string_view argument) { return test_heard_request(argument); };
    roads.viewers = process_viewer_count_sources();
    return roads;
}

}  // namespace tandra::stream_requests

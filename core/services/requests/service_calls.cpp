#include "services/requests/service_calls.h"

#include "net/service_calls/service_calls.h"

namespace tandra {

orbisk::ServiceResult<json::Value> service_get_json(orbisk::StreamingService& client,
                                                    std::string_view path) {
    orbisk::ServiceResult<orbisk::ServiceAnswer> answer =
        client.call_service_api("GET", path, std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (answer->status >= 200 && answer->status <= 299) {
        return std::move(answer->body);
    }
    return std::unexpected(orbisk::ServiceError{
        orbisk::ServiceError::Kind::message,
        "couldn't reach Orbisk: " + orbisk::service_error_message(answer->body)
                                        .value_or("status " + std::to_string(answer->status))});
}

orbisk::ServiceResult<orbisk::ServiceAnswer> service_request(orbisk::StreamingService& client,
                                                             std::string_view method,
                                                             std::string_view path,
                                                             std::optional<json::Value> body) {
    if (path.find("{channel}") != std::string_view::npos) {
        return orbisk::call_channel_path(client, method, path, std::move(body));
    }
    return client.call_service_api(method, path, std::move(body));
}

orbisk::ServiceResult<json::Value> service_recent_list(orbisk::StreamingService& client,
                                                       std::string_view name) {
    if (name != "recent-titles" && name != "recent-categories") {
        return std::unexpected(orbisk::ServiceError{orbisk::ServiceError::Kind::message,
                                                    "unknown list " + std::string(name)});
    }
    return service_get_json(client, "/users/me/" + std::string(name) + "?limit=8");
}

orbisk::ServiceResult<std::string> service_account_channel(orbisk::StreamingService& client) {
    return client.account_user_id();
}

std::string service_web_base(std::string_view api_address) {
    const size_t scheme_end = api_address.find("://");
    if (scheme_end == std::string_view::npos) {
        return std::string(api_address);
    }
    const std::string_view scheme = api_address.substr(0, scheme_end);
    std::string_view host = api_address.substr(scheme_end + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.starts_with("api.")) {
        host.remove_prefix(4);
    }
    return std::string(scheme) + "://" + std::string(host);
}

}  // namespace tandra

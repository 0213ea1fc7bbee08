#include "net/service_calls/service_calls.h"

#include <string>
#include <utility>

namespace tandra::orbisk {
namespace {

bool succeeded(const ServiceAnswer& answer) {
    return answer.status >= 200 && answer.status <= 299;
}

std::unexpected<ServiceError> message_error(std::string text) {
    return std::unexpected(ServiceError{ServiceError::Kind::message, std::move(text)});
}

std::string status_text(uint16_t status) {
    return std::to_string(status);
}

}  // namespace

std::optional<std::string> service_error_message(const json::Value& body) {
    const json::Value* message = body.find("message");
    if (message == nullptr) {
        return std::nullopt;
    }
    if (const std::string* text = message->if_string()) {
        return *text;
    }
    if (const json::Array* list = message->if_array(); list != nullptr && !list->empty()) {
        if (const std::string* first = list->front().if_string()) {
            return *first;
        }
    }
    return std::nullopt;
}

SavedSessionLoad load_saved_session(SecretStore& store) {
    Result<std::optional<std::string>> entry = store.get("session");
    if (!entry) {
        return saved_session_from_entry(std::unexpected(entry.error().message));
    }
    return saved_session_from_entry(std::move(*entry));
}

ServiceResult<void> stop_quillet_stream(ServiceClient& client) {
    ServiceResult<ServiceAnswer> answer =
        client.call_service_api("POST", "/streams/stop-quillet", json::Value(json::Object{}));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (succeeded(*answer)) {
        return {};
    }
    return message_error(
        service_error_message(answer->body).value_or("status " + status_text(answer->status)));
}

ServiceResult<bool> read_cutter_plus(ServiceClient& client) {
    ServiceResult<ServiceAnswer> answer = client.call_service_api("GET", "/auth/profile", {});
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (!succeeded(*answer)) {
        return message_error("couldn't read the profile (status " + status_text(answer->status) +
                             ")");
    }
    const json::Value* profile = &answer->body;
    if (const json::Value* user = answer->body.find("user"); user != nullptr && user->is_object()) {
        profile = user;
    }
    const json::Value* flag = profile->find("cutterPlus");
    return flag != nullptr && flag->if_bool() != nullptr && *flag->if_bool();
}

ServiceResult<StreamInfo> read_stream_info(ServiceClient& client) {
    ServiceResult<ServiceAnswer> answer =
        client.call_service_api("GET", "/users/me/stream-info", {});
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (!succeeded(*answer)) {
        return message_error(service_error_message(answer->body)
                                 .value_or("couldn't read the stream info (status " +
                                           status_text(answer->status) + ")"));
    }
    auto info = read_service_stream_info(answer->body);
    if (!info) {
        return message_error(info.error().text());
    }
    return std::move(*info);
}

ServiceResult<ServiceAnswer> call_channel_path(ServiceClient& client, std::string_view method,
                                               std::string_view path_template,
                                               std::optional<json::Value> body) {
    ServiceResult<std::string> user = client.account_user_id();
    if (!user) {
        return std::unexpected(std::move(user.error()));
    }
    constexpr std::string_view placeholder = "{channel}";
    std::string path;
    for (size_t from = 0;;) {
        const size_t at = path_template.find(placeholder, from);
        path.append(path_template.substr(from, at - from));
        if (at == std::string_view::npos) {
            break;
        }
        path.append(*user);
        from = at + placeholder.size();
    }
    return client.call_service_api(method, path, std::move(body));
}

}  // namespace tandra::orbisk

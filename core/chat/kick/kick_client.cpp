#include "chat/kick/kick_client.h"

#include <utility>

#include "chat/workers/json_members.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

bool SeenKickEvents::note(const std::string& id) {
    if (!held_.insert(id).second) {
        return false;
    }
    order_.push_back(id);
    while (order_.size() > limit) {
        held_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

KickHttpsClient::KickHttpsClient(std::string api_host, ApiRoad road, std::string access_token)
    : api_host_(std::move(api_host)), road_(std::move(road)), access_token_(std::move(access_token)) {}

std::string KickHttpsClient::kick_access_token() {
    std::lock_guard hold(tokens_lock_);
    return access_token_;
}

void KickHttpsClient::replace_access_token(std::string token) {
    std::lock_guard hold(tokens_lock_);
    access_token_ = std::move(token);
}

std::optional<std::string> KickHttpsClient::broadcaster_name() const {
    std::lock_guard hold(broadcaster_lock_);
    return name_;
}

std::expected<json::Value, std::string> KickHttpsClient::kick_api_json(
    std::string_view method, std::string_view path, const std::optional<json::Value>& body) {
    ApiRequest request;
    request.method = std::string(method);
    request.address = api_address(api_host_, path);
    request.headers = {{"Authorization", "Bearer " + kick_access_token()},
                       {"Accept", "application/json"}};
    if (body) {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = json::to_compact_text(*body);
    }
    auto answer = api_call(request, road_);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    auto value = json::parse_json_value(answer->body);
    if (answer->status < 200 || answer->status > 299) {
        std::string text = "Kick said " + std::to_string(answer->status);
        if (const std::string* message = value ? filled_text_at(*value, "message") : nullptr) {
            text += ": " + *message;
        }
        return std::unexpected(std::move(text));
    }
    return value ? std::move(*value) : json::Value();
}

std::expected<uint64_t, std::string> KickHttpsClient::kick_me() {
    {
        std::lock_guard hold(broadcaster_lock_);
        if (me_) {
            return *me_;
        }
    }
    auto answer = kick_api_json("GET", "/public/v1/users", std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const json::Value* id = at_json_pointer(*answer, "/data/0/user_id");
    const auto* number = id != nullptr ? std::get_if<uint64_t>(&id->data) : nullptr;
    if (number == nullptr) {
        return std::unexpected(std::string(kick_no_user_text));
    }
    const json::Value* name = at_json_pointer(*answer, "/data/0/name");
    std::lock_guard hold(broadcaster_lock_);
    me_ = *number;
    if (name != nullptr && name->if_string() != nullptr) {
        name_ = *name->if_string();
    }
    return *number;
}

}  // namespace tandra::chat

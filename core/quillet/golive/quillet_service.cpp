#include "quillet/golive/quillet_service.h"

#include <optional>
#include <utility>
#include <variant>

#include "net/service_calls/end_calls.h"

namespace tandra::quillet {
namespace {

bool refusal_status(uint16_t status) {
    return status == 401 || status == 403 || status == 409 || status == 422;
}

std::unexpected<orbisk::ServiceError> message_error(std::string text) {
    return std::unexpected(orbisk::ServiceError{orbisk::ServiceError::Kind::message, std::move(text)});
}

const std::string* admission_text(const json::Value& body, std::string_view key) {
    const json::Value* member = body.is_object() ? body.find(key) : nullptr;
    return member ? member->if_string() : nullptr;
}

// A 2xx answer whose "allowed" is false: its "reason", else its "message", when that member is a
// text; the refusal's own text when the member found is not one.
std::optional<std::string> not_allowed_text(const json::Value& body) {
    const json::Value* allowed = body.is_object() ? body.find("allowed") : nullptr;
    const bool* flag = allowed != nullptr ? std::get_if<bool>(&allowed->data) : nullptr;
    if (flag == nullptr || *flag) {
        return std::nullopt;
    }
    const json::Value* words = body.find("reason");
    if (words == nullptr) {
        words = body.find("message");
    }
    const std::string* text = words != nullptr ? words->if_string() : nullptr;
    return text != nullptr ? *text : std::string(admission_refused_text);
}

// POST `path` with {}: the answer's body when the service lets this account go live, else the
// refusal or failure as its text.
orbisk::ServiceResult<json::Value> admitted_body(orbisk::ServiceClient& client,
                                                 std::string_view path) {
    orbisk::ServiceResult<orbisk::ServiceAnswer> answer =
        client.call_service_api("POST", path, json::Value(json::Object{}));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (refusal_status(answer->status)) {
        return message_error(orbisk::service_error_message(answer->body).value_or(admission_refused_text));
    }
    if (answer->status < 200 || answer->status > 299) {
        return message_error(orbisk::service_error_message(answer->body)
                                 .value_or("couldn't reach Orbisk: status " +
                                           std::to_string(answer->status)));
    }
    if (std::optional<std::string> refused = not_allowed_text(answer->body)) {
        return message_error(std::move(*refused));
    }
    return std::move(answer->body);
}

}  // namespace

orbisk::ServiceResult<QuilletAdmission> request_quillet_admission(orbisk::ServiceClient& client) {
    orbisk::ServiceResult<json::Value> body = admitted_body(client, "/streams/admission-quillet");
    if (!body) {
        return std::unexpected(std::move(body.error()));
    }
    const std::string* url = admission_text(*body, "publishUrl");
    const std::string* path = admission_text(*body, "broadcastPath");
    if (url == nullptr || path == nullptr || url->empty() || path->empty()) {
        return message_error(no_publish_address_text);
    }
    QuilletAdmission admission{*url, *path};
    if (const std::string* origin = admission_text(*body, "ingestOrigin");
        origin != nullptr && !origin->empty()) {
        admission.ingest_origin = *origin;
    }
    return admission;
}

orbisk::ServiceResult<std::string> whip_admission(orbisk::ServiceClient& client) {
    orbisk::ServiceResult<json::Value> body = admitted_body(client, "/streams/admission-whip");
    if (!body) {
        return std::unexpected(std::move(body.error()));
    }
    const std::string* url = admission_text(*body, "whipUrl");
    if (url == nullptr || url->empty()) {
        return message_error(no_publish_address_text);
    }
    return *url;
}

orbisk::ServiceResult<void> set_stream_title(orbisk::ServiceClient& client, const StreamTitle& title) {
    orbisk::ServiceResult<orbisk::ServiceAnswer> answer = client.call_service_api(
        "PUT", "/users/me/stream-info",
        json::Value(json::Object{{"categorySlug", json::Value(title.category)},
                                 {"title", json::Value(title.title)}}));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (answer->status < 200 || answer->status > 299) {
        return message_error(orbisk::service_error_message(answer->body)
                                 .value_or("couldn't set the title (status " +
                                           std::to_string(answer->status) + ")"));
    }
    return {};
}

PublishTargetSource readmit_publish_target(std::shared_ptr<orbisk::ServiceClient> client) {
    return [client = std::move(client)]() -> std::expected<PublishTarget, TargetFailure> {
        orbisk::ServiceResult<QuilletAdmission> admission = request_quillet_admission(*client);
        if (!admission) {
            const bool refused = admission.error().kind == orbisk::ServiceError::Kind::message &&
                                 admission.error().text != no_publish_address_text;
            return std::unexpected(TargetFailure{static_cast<uint8_t>(refused ? 0 : 1),
                                                 admission.error().text});
        }
        return admission_target(admission->publish_url, admission->broadcast_path);
    };
}

json::Value fail_with_end_notice(const std::shared_ptr<orbisk::ServiceClient>& client,
                                 const std::string& message, PendingEndCalls& pending) {
    if (client) {
        (void)orbisk::start_end_call(orbisk::RealEndCall{client, true}, pending, {});
    }
    return json::Value(json::Object{{"error", json::Value(message)}});
}

}  // namespace tandra::quillet

#include "services/requests/reply_values.h"

namespace tandra {

json::Value request_error(std::string_view text) {
    return json::Value(json::Object{{"error", json::Value(text)}});
}

json::Value request_done() {
    return json::Value(json::Object{{"ok", json::Value(true)}});
}

json::Value service_error_value(const orbisk::ServiceError& error) {
    return request_error(error.text);
}

json::Value service_reply_value(const orbisk::ServiceResult<orbisk::ServiceAnswer>& answer) {
    if (!answer) {
        return service_error_value(answer.error());
    }
    if (answer->status >= 200 && answer->status <= 299) {
        return answer->body;
    }
    if (const json::Value* message = answer->body.is_object() ? answer->body.find("message")
                                                              : nullptr) {
        if (const std::string* text = message->if_string()) {
            return request_error(*text);
        }
        if (const json::Array* list = message->if_array()) {
            const std::string* first = list->empty() ? nullptr : list->front().if_string();
            return request_error(first != nullptr ? *first : std::string());
        }
    }
    return request_error("Orbisk said no (status " + std::to_string(answer->status) + ")");
}

json::Value tags_array_of(const json::Value& value) {
    const json::Value* tags = value.is_object() ? value.find("tags") : nullptr;
    return tags != nullptr && tags->is_array() ? *tags : json::Value(json::Array{});
}

}  // namespace tandra

#include "control/host/host_calls.h"

#include "ffi/tandra_core.h"
#include "json/text_reader.h"

namespace tandra::host_calls {

control::HostAnswer refuse(std::string text) {
    return std::unexpected(std::move(text));
}

json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

control::HostAnswer ask_window(json::Object request) {
    auto answer = ask_studio_window(json::Value(std::move(request)));
    if (!answer) {
        return std::unexpected(answer.error().message);
    }
    return std::move(*answer);
}

json::Value entry_answer(char* text) {
    if (text == nullptr) {
        return json::Value();
    }
    auto parsed = json::parse_json_value(text);
    core_free_string(text);
    return parsed ? std::move(*parsed) : json::Value();
}

control::HostAnswer entry_result(json::Value answer) {
    if (const json::Value* error = answer.find("error"); error && error->is_string()) {
        return std::unexpected(*error->if_string());
    }
    return answer;
}

std::string member_text(const json::Value& holder, std::string_view key) {
    const json::Value* member = holder.find(key);
    return member != nullptr && member->is_string() ? *member->if_string() : std::string();
}

}  // namespace tandra::host_calls

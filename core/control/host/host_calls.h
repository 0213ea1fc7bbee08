#pragma once
// What the studio host's operations share: the window request, the reading of a C entry's JSON
// answer, and the attached core and renderer, used while neither can be forgotten.

#include <optional>
#include <string>
#include <utility>

#include "control/controller/control_host.h"
#include "control/window_requests.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

namespace tandra::host_calls {

inline control::HostAnswer refuse(std::string text) {
    return std::unexpected(std::move(text));
}

inline json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

// Forwards the request to the window and waits for its answer, holding no lock.
inline control::HostAnswer ask_window(json::Object request) {
    auto answer = ask_studio_window(json::Value(std::move(request)));
    if (!answer) {
        return std::unexpected(answer.error().message);
    }
    return std::move(*answer);
}

// The JSON a C entry answered (null for none or a text that does not read); the text goes back
// to the core.
inline json::Value entry_answer(char* text) {
    if (text == nullptr) {
        return json::Value();
    }
    auto parsed = json::parse_json_value(text);
    core_free_string(text);
    return parsed ? std::move(*parsed) : json::Value();
}

// An entry's {"error": text} is the operation's error; anything else its value.
inline control::HostAnswer entry_result(json::Value answer) {
    if (const json::Value* error = answer.find("error"); error && error->is_string()) {
        return std::unexpected(*error->if_string());
    }
    return answer;
}

// `use(core, renderer)` with the attached core and renderer when both needs are met; the
// answer `without` otherwise. Neither can be forgotten while `use` runs, so `use` must not wait
// for the window.
template <typename Answer, typename Use>
Answer with_renderer(Answer without, Use&& use) {
    std::optional<Answer> answer;
    with_attached_core([&](const AttachedCore& attached) {
        if (attached.renderer != nullptr) {
            answer.emplace(use(attached.core, attached.renderer));
        }
    });
    return answer ? std::move(*answer) : std::move(without);
}

template <typename Answer, typename Use>
Answer with_core(Answer without, Use&& use) {
    std::optional<Answer> answer;
    with_attached_core([&](const AttachedCore& attached) {
        if (attached.core != nullptr) {
            answer.emplace(use(attached.core, attached.renderer));
        }
    });
    return answer ? std::move(*answer) : std::move(without);
}

inline std::string member_text(const json::Value& holder, std::string_view key) {
    const json::Value* member = holder.find(key);
    return member != nullptr && member->is_string() ? *member->if_string() : std::string();
}

}  // namespace tandra::host_calls

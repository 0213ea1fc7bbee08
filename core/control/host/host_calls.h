#pragma once
// What the studio host's operations share: the window request, the reading of a C entry's JSON
// answer, and the attached core and renderer, used while neither can be forgotten.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "control/controller/control_host.h"
#include "control/window_requests.h"

namespace tandra::host_calls {

// The operation's error text.
control::HostAnswer refuse(std::string text);

json::Value text_or_null(const std::optional<std::string>& text);

// Forwards the request to the window and waits for its answer, holding no lock.
control::HostAnswer ask_window(json::Object request);

// The JSON a C entry answered (null for none or a text that does not read); the text goes back
// to the core.
json::Value entry_answer(char* text);

// An entry's {"error": text} is the operation's error; anything else its value.
control::HostAnswer entry_result(json::Value answer);

// `use(core, renderer)` with the attached core and renderer while a renderer is attached (the
// core may be null); `without` otherwise. Neither can be forgotten while `use` runs, so `use`
// must not wait for the window.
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

// The same while a core is attached (the renderer may be null).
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

// The member's text; "" when it is absent or no text.
std::string member_text(const json::Value& holder, std::string_view key);

}  // namespace tandra::host_calls

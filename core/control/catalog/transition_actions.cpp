// The transition actions: the default transition, a scene's own transition (or the one a switch
// from one scene or section to it plays) and the wait for a transition on air to finish.

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/codec/references.h"
#include "control/catalog/remote_edit.h"
#include "control/catalog/transition_request.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

ActionError transition_not_found(std::string message) {
    return ActionError{.message = std::move(message), .code = action_code::not_found};
}

ActionResult transition_set(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const TransitionRequest request = read_transition_request(call.params);
    if (request.empty()) {
        return invalid_params_error("transition.set needs a transition, a duration_ms or reverse");
    }
    auto wanted = transition_from_request(**state, request, (*state)->transition);
    if (!wanted) {
        return std::unexpected(std::move(wanted.error()));
    }
    if (*wanted != (*state)->transition) {
        auto sent = run_edit(call.context, call.caller, "Set the transition",
                             {Command{commands::SetTransition{.transition = *wanted}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"transition", transition_summary_value(*wanted)}};
}

bool a_transition_plays(ControlHost& host) {
    const json::Object status = host.transition_status();
    const auto found = status.find("transitions");
    return found != status.end() && found->second.if_array() != nullptr &&
           !found->second.if_array()->empty();
}

// Waits while a transition plays; gives up after 150 ms when none started, and after a minute.
ActionResult transition_wait(const ActionCall& call) {
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    bool played = false;
    while (true) {
        const bool playing = call.context.host != nullptr && a_transition_plays(*call.context.host);
        played = played || playing;
        const auto waited = std::chrono::steady_clock::now() - start;
        if ((!playing && (played || waited >= 150ms)) || waited >= 60s) {
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return json::Object{{"played", played}, {"waited_ms", static_cast<uint64_t>(waited.count())}};
}

bool clears_override(std::string_view word) {
    const std::string_view trimmed = trim_white_space(word);
    auto same = [&](std::string_view other) {
        if (trimmed.size() != other.size()) {
            return false;
        }
        for (size_t i = 0; i < other.size(); ++i) {
            const char c = trimmed[i] >= 'A' && trimmed[i] <= 'Z'
                               ? static_cast<char>(trimmed[i] + 32)
                               : trimmed[i];
            if (c != other[i]) {
                return false;
            }
        }
        return true;
    };
    return same("default") || same("none");
}

ActionResult scene_transition_override(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const auto scene = resolve_scene_ref(now, param_text(call.params, "scene").value_or(""));
    if (!scene) {
        return std::unexpected(transition_not_found(scene.error()));
    }
    const TransitionRequest request = read_transition_request(call.params);
    std::optional<Uuid> from;
    if (const std::optional<std::string> from_text = param_text(call.params, "from");
        from_text && !trim_white_space(*from_text).empty()) {
        const auto found = resolve_scene_or_section_ref(now, *from_text);
        if (!found) {
            return std::unexpected(transition_not_found(found.error()));
        }
        if (*found == *scene) {
            return invalid_params_error("from: a scene doesn't switch to itself");
        }
        from = *found;
    }
    std::optional<Transition> current;
    if (from) {
        if (const Transition* pair = now.transition_pairs.find({*from, *scene})) {
            current = *pair;
        }
    } else if (const Shared<Scene>* record = now.scenes.find(*scene)) {
        current = (*record)->transition_in;
    }
    auto set_override = [&](std::optional<Transition> transition) -> Command {
        if (from) {
            return commands::SetPairTransition{
                .from = *from, .to = *scene, .transition = std::move(transition)};
        }
        return commands::SetSceneTransition{.scene = *scene, .transition = std::move(transition)};
    };
    json::Value summary;
    if (request.name && clears_override(*request.name)) {
        if (request.duration_ms || request.reverse) {
            return invalid_params_error(
                "\"default\" clears the scene's own transition; it takes no duration or reverse");
        }
        if (current) {
            auto sent = run_edit(call.context, call.caller, "Set the scene's transition",
                                 {set_override(std::nullopt)});
            if (!sent) {
                return std::unexpected(std::move(sent.error()));
            }
        }
    } else {
        if (request.empty()) {
            return invalid_params_error(
                "scene.transition_override needs a transition, a duration_ms or reverse");
        }
        const Transition base = current ? *current : scene_transition(now, *scene);
        auto wanted = transition_from_request(now, request, base);
        if (!wanted) {
            return std::unexpected(std::move(wanted.error()));
        }
        if (!current || *current != *wanted) {
            auto sent = run_edit(call.context, call.caller, "Set the scene's transition",
                                 {set_override(*wanted)});
            if (!sent) {
                return std::unexpected(std::move(sent.error()));
            }
        }
        summary = transition_summary_value(*wanted);
    }
    return json::Object{{"from", from ? json::Value(uuid_text(*from)) : json::Value()},
                        {"scene", uuid_text(*scene)},
                        {"transition", std::move(summary)}};
}

}  // namespace

ActionBody transition_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"transition.set", &transition_set},
        {"transition.wait", &transition_wait},
        {"scene.transition_override", &scene_transition_override},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control

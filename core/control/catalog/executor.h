#pragma once
// The one place where a request method of the catalog acts on the studio: the method is looked
// up, its params object checked against the catalog's parameters (in a fixed order, each failure
// with its own message and code), and the method handed to its action. The executor checks no
// scope: the server does that before calling it.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "control/controller/control_host.h"
#include "control/controller/publication.h"
#include "json/value.h"

namespace tandra::control {

struct ControllerCore;

// The error codes of the actions.
namespace action_code {
inline constexpr int32_t invalid_params = -32602;
inline constexpr int32_t unknown_action = -32010;
inline constexpr int32_t not_found = -32011;
inline constexpr int32_t needs_confirm = -32012;
inline constexpr int32_t rate_limited = -32013;
inline constexpr int32_t studio_refused = -32014;
inline constexpr int32_t not_now = -32015;
inline constexpr int32_t edit_rejected = -32016;
}  // namespace action_code

// One per remote-control service, shared by every caller: the studio host, and the controller
// whose "model" slot holds the open collection and whose topic cache and subscribers an action
// publishes to.
struct ActionContext {
    std::shared_ptr<ControlHost> host;
    std::shared_ptr<ControllerCore> controller;
    // How long a remote edit waits for the model thread before the request gives up.
    std::chrono::milliseconds edit_wait = std::chrono::seconds(30);
    // The clock the callers' chat budgets refill by.
    std::chrono::steady_clock::time_point (*now)() = &std::chrono::steady_clock::now;
};

// Who sent the request ("api:" and the client's name, "plugin " and a plug-in's id), with the
// caller's budget for chat messages.
struct CallerRecord {
    std::string label;
    SendBucket chat_budget = new_send_bucket(std::chrono::steady_clock::now());
};

struct ActionError {
    std::string message;
    std::optional<json::Value> data = std::nullopt;
    int32_t code = action_code::invalid_params;
    bool operator==(const ActionError&) const = default;
};

using ActionResult = std::expected<json::Value, ActionError>;

ActionResult action_error(int32_t code, std::string message);
ActionResult invalid_params_error(std::string message);
ActionResult not_now_error(std::string message);
// -32014 with the studio's text; -32015 when the text is the window's busy answer.
ActionResult refused_error(std::string message);
ActionResult no_canvas_error();
// The two fixed refusals of freezing a still: "a still of a scene needs scene" and "into
// picture needs picture".
ActionResult still_needs_scene_error();
ActionResult still_needs_picture_error();
// "\"<parameter>\" must be <what>".
ActionResult param_type_error(std::string_view parameter, std::string_view what);

// What an action is handed: the request's params (an object, or null for none) and the mode word
// ("mode" when it is a text, else "toggle").
struct ActionCall {
    ActionContext& context;
    CallerRecord& caller;
    std::string_view method;
    const json::Value& params;
    std::string_view mode;
};

using ActionBody = ActionResult (*)(const ActionCall& call);

// The action of a catalog method; none while its action is not built.
ActionBody action_of_method(std::string_view method);

// Looks the method up, checks its params and runs its action on the caller's thread.
ActionResult execute_action(ActionContext& context, CallerRecord& caller, std::string_view method,
                            const json::Value& params);

// The member's text; none when params is no object or the member is missing or not a text.
std::optional<std::string> param_text(const json::Value& params, std::string_view name);

}  // namespace tandra::control

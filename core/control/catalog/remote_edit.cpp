#include "control/catalog/remote_edit.h"

#include <utility>
#include <variant>

#include "control/controller/session/controller.h"
#include "model/collection/model_handle.h"
#include "model/commands/command_error.h"

namespace tandra::control {

namespace {

ActionError edit_not_now(std::string message) {
    return ActionError{.message = std::move(message), .code = action_code::not_now};
}

std::optional<ModelClient> attached_client(ActionContext& context) {
    if (context.controller == nullptr) {
        return std::nullopt;
    }
    return *context.controller->model_slot.lenient();
}

}  // namespace

ActionError action_failure(int32_t code, std::string message) {
    return ActionError{.message = std::move(message), .code = code};
}

std::expected<std::shared_ptr<const ModelState>, ActionError> open_snapshot(
    ActionContext& context) {
    std::shared_ptr<const ModelState> state =
        context.controller != nullptr ? current_model_snapshot(*context.controller) : nullptr;
    if (state == nullptr) {
        return std::unexpected(edit_not_now("no collection is open"));
    }
    return state;
}

Origin caller_origin(const CallerRecord& caller) {
    const std::string_view label = caller.label;
    if (label.starts_with("api:")) {
        return origins::Api{.client = std::string(label.substr(4))};
    }
    if (label.starts_with("plugin ")) {
        return origins::Plugin{.id = std::string(label.substr(7))};
    }
    return origins::Api{.client = std::string(label)};
}

std::expected<uint64_t, ActionError> run_edit(ActionContext& context, const CallerRecord& caller,
                                              std::string label, std::vector<Command> commands) {
    const std::optional<ModelClient> client = attached_client(context);
    if (!client) {
        return std::unexpected(edit_not_now("no collection is open"));
    }
    auto [answer_tx, answer_rx] = make_channel<TransactionResult>(1);
    Transaction transaction{.label = std::move(label),
                            .origin = caller_origin(caller),
                            .commands = std::move(commands),
                            .coalesce = std::nullopt};
    const std::string too_late = "Studio didn't answer in time (the change may still be made)";
    auto sent = client->requests.send_timeout(
        ModelRequest{model_requests::Apply{std::move(transaction), std::move(answer_tx)}},
        context.edit_wait);
    if (!sent) {
        return std::unexpected(edit_not_now(sent.error().kind == SendErrorKind::Closed
                                           ? "the collection is closing"
                                           : too_late));
    }
    auto answer = answer_rx.recv_timeout(context.edit_wait);
    if (!answer) {
        return std::unexpected(edit_not_now(answer.error() == RecvError::TimedOut
                                           ? too_late
                                           : "the collection is closing"));
    }
    if (const auto* refused = std::get_if<transaction_results::Rejected>(&*answer)) {
        return std::unexpected(ActionError{
            .message = command_error_text(refused->error),
            .data = json::Object{{"error", command_error_text(refused->error)},
                                 {"index", static_cast<uint64_t>(refused->index)}},
            .code = action_code::edit_rejected});
    }
    if (const auto* committed = std::get_if<transaction_results::Committed>(&*answer)) {
        refresh_model_topics(*context.controller);
        return committed->rev;
    }
    const std::shared_ptr<const ModelState> state = current_model_snapshot(*context.controller);
    return state != nullptr ? state->rev : 0;
}

bool mode_wanted(std::string_view mode, bool present) {
    if (mode == "on" || mode == "show" || mode == "mute" || mode == "start") {
        return true;
    }
    if (mode == "toggle") {
        return !present;
    }
    return false;
}

void refresh_all_topics(ActionContext& context) {
    if (context.controller == nullptr || context.controller->shared.host == nullptr) {
        return;
    }
    publish_status_topics(*context.controller, context.controller->shared.host->outputs_status());
}

std::expected<json::Value, ActionError> host_value(HostAnswer answer) {
    if (!answer) {
        return std::unexpected(refused_error(std::move(answer.error())).error());
    }
    if (const json::Value* error = answer->find("error");
        error != nullptr && error->if_string() != nullptr) {
        return std::unexpected(
            ActionError{.message = *error->if_string(), .code = action_code::studio_refused});
    }
    return *std::move(answer);
}

std::optional<double> param_number(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* positive = std::get_if<uint64_t>(&member->data)) {
        return static_cast<double>(*positive);
    }
    if (const auto* negative = std::get_if<int64_t>(&member->data)) {
        return static_cast<double>(*negative);
    }
    if (const auto* real = std::get_if<double>(&member->data)) {
        return *real;
    }
    return std::nullopt;
}

}  // namespace tandra::control

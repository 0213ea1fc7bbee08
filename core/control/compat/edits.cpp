#include "control/compat/edits.h"

#include "control/compat/session.h"
#include "model/commands/command_error.h"
#include "model/commands/origin.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra::control::compat {

Outcome apply_commands(const Session& session, std::vector<Command> commands) {
    ControllerCore* controller = session.studio ? session.studio->controller.get() : nullptr;
    std::optional<ModelClient> client;
    if (controller != nullptr) {
        client = *controller->model_slot.strict();
    }
    if (!client) {
        return failed(207, "No collection is open");
    }
    const TransactionResult result = submit_transaction(
        *client, Transaction{"WebSocket request", origins::Api{session.record->label},
                             std::move(commands), {}});
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&result)) {
        return failed(702, command_error_text(rejected->error));
    }
    return json::Value(json::Object{});
}

}  // namespace tandra::control::compat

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
        // What names nothing any more is "not found"; every other refusal failed the request.
        const bool gone = std::holds_alternative<command_errors::UnknownNode>(rejected->error);
        const bool out_of_range = std::holds_alternative<command_errors::ValueOutOfRange>(rejected->error);
        return failed(gone ? 600 : out_of_range ? 400 : 702, command_error_text(rejected->error));
    }
    return json::Value(json::Object{});
}

}  // namespace tandra::control::compat

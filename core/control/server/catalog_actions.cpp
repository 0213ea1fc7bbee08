#include "control/server/catalog_actions.h"

#include "control/catalog/catalog_document.h"
#include "control/catalog/method_entry.h"
#include "control/catalog/scopes.h"
#include "control/topics/catalog_settings.h"

namespace tandra::control {

CatalogActions::CatalogActions(std::shared_ptr<ControlHost> host,
                               std::shared_ptr<ControllerCore> controller)
    : context_{.host = std::move(host), .controller = std::move(controller)} {}

std::optional<ActionEntry> CatalogActions::find(std::string_view id) const {
    const std::optional<MethodEntry> entry = find_method(id);
    if (!entry) {
        return std::nullopt;
    }
    const std::optional<std::string_view> scope = scope_of_method(id);
    return ActionEntry{.title = std::string(entry->name),
                       .scope = scope ? std::optional<std::string>(*scope) : std::nullopt};
}

MethodOutcome CatalogActions::run(const std::string& caller, std::string_view id,
                                  const json::Value& params) {
    CallerRecord record{.label = caller};
    ActionResult result = execute_action(context_, record, id, params);
    if (!result) {
        return std::unexpected(RpcError{.message = std::move(result.error().message),
                                        .data = std::move(result.error().data),
                                        .code = result.error().code});
    }
    return std::move(*result);
}

std::optional<json::Value> CatalogActions::catalog() const {
    if (context_.host == nullptr) {
        return catalog_document();
    }
    return catalog_list_answer(catalog_document(), *context_.host);
}

}  // namespace tandra::control

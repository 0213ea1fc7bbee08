#pragma once
// The studio's actions as sessions call them: the method catalog's entries with the scope each
// needs, run through the action executor, and the catalog document with the running plug-ins'
// settings schemas.

#include <memory>

#include "control/catalog/executor.h"
#include "control/controller/control_host.h"
#include "control/server/session_methods.h"

namespace tandra::control {

class CatalogActions final : public ControlActions {
  public:
    CatalogActions(std::shared_ptr<ControlHost> host, std::shared_ptr<ControllerCore> controller);

    std::optional<ActionEntry> find(std::string_view id) const override;
    MethodOutcome run(const std::string& caller, std::string_view id,
                      const json::Value& params) override;
    std::optional<json::Value> catalog() const override;

  private:
    ActionContext context_;
};

}  // namespace tandra::control

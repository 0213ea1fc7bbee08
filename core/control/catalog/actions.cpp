#include "control/catalog/executor.h"

namespace tandra::control {

// The catalog methods whose actions are built, by method name; the executor answers every other
// catalog method "no action".
ActionBody action_of_method(std::string_view) {
    return nullptr;
}

}  // namespace tandra::control

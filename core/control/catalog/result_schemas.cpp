#include "control/catalog/result_schemas.h"

namespace tandra::control {

std::optional<json::Value> result_schema_of(std::string_view) {
    return std::nullopt;
}

}  // namespace tandra::control

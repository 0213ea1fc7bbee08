#include "model/edit/checks/library_value_check.h"

#include <string>

#include "json/record_io.h"
#include "model/dynamic/dynamic_validate.h"

namespace tandra {

std::expected<dynamic::Library, CommandError> library_error(const json::Value& value) {
    auto library = json::read_value<dynamic::Library>(value);
    if (!library) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"library: " + library.error().text()});
    }
    return std::move(*library);
}

std::expected<void, CommandError> check_library_value(const ModelState& state,
                                                      const Uuid& dynamic_id, const Value* value) {
    dynamic::Library library;
    if (value != nullptr) {
        const auto* opaque = value_if<ValueKind::opaque>(*value);
        if (opaque == nullptr) {
            return std::unexpected(command_errors::ValueOutOfRange{"a library is stored as JSON"});
        }
        library = TRY(library_error(opaque->value));
    }
    Result<void> checked = validate_library(state, dynamic_id, library);
    if (!checked) {
        return std::unexpected(command_errors::InLibrary{std::move(checked.error().message)});
    }
    return {};
}

}  // namespace tandra

#include "bundle/preset/preset_check.h"

#include <cstdint>

#include "bundle/records/documents/preset_doc.h"

namespace tandra::bundle {

std::expected<void, PackageError> check_preset_value(const json::Value& value) {
    const json::Value* schema = value.find("schema");
    if (!value.is_object() || schema == nullptr || schema->if_string() == nullptr ||
        *schema->if_string() != preset_schema) {
        return std::unexpected(package_fault(PackageFault::message, "This isn't a Tandra preset."));
    }
    if (const json::Value* version = value.find("schema_version")) {
        if (const auto* number = std::get_if<uint64_t>(&version->data)) {
            const auto low = static_cast<uint32_t>(*number);
            if (low > 1) {
                PackageError error = package_fault(PackageFault::too_new, "a newer Tandra Studio");
                error.format = low;
                return std::unexpected(std::move(error));
            }
        }
    }
    if (const json::Value* kind = value.find("kind");
        kind != nullptr && kind->if_string() != nullptr && *kind->if_string() == "transition") {
        return std::unexpected(package_fault(
            PackageFault::message,
            "This preset is a transition, which this version of Studio doesn't have yet."));
    }
    return {};
}

}  // namespace tandra::bundle

#include "model/devices/source_input_keys.h"

#include "model/devices/capture_keys.h"

namespace tandra {

std::vector<std::optional<std::string>> source_input_keys(const ModelState& state,
                                                          std::span<const Uuid> ids) {
    std::vector<std::optional<std::string>> keys;
    keys.reserve(ids.size());
    for (const Uuid& id : ids) {
        const Shared<Source>* source = state.sources.find(id);
        std::optional<std::string> identity = source ? capture_key(**source) : std::nullopt;
        keys.push_back(identity ? std::optional((*source)->type_id + "|" + *identity)
                                : std::nullopt);
    }
    return keys;
}

}  // namespace tandra

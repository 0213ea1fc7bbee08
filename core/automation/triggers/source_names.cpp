#include "automation/triggers/source_names.h"

#include "model/state/model_state.h"

namespace tandra {

std::string source_name_or_empty(const ModelState& snapshot, const Uuid& source) {
    const auto* found = snapshot.sources.find(source);
    return found ? std::string((*found)->name.text()) : std::string();
}

}  // namespace tandra

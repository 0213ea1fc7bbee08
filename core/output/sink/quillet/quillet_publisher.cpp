#include "output/sink/quillet/quillet_publisher.h"

#include <utility>

namespace tandra::output {

void MetaBoard::post(std::vector<MetadataRecord> records) {
    *records_.strict() = std::move(records);
}

std::optional<std::vector<MetadataRecord>> MetaBoard::take() {
    auto guard = records_.strict();
    std::optional<std::vector<MetadataRecord>> taken = std::move(*guard);
    guard->reset();
    return taken;
}

}  // namespace tandra::output

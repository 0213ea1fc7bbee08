#include "output/sink/quillet/quillet_publisher.h"

#include <utility>

#include "output/sink/quillet/quillet_status.h"

namespace tandra::output {

void QuilletPublisher::publish_status(const QuilletFigures& figures, SinkStatus& status) const {
    quillet_status_to_sink_status(figures, status);
}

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

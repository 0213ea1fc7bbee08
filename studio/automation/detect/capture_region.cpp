#include "automation/detect/capture_region.h"

#include <cstdint>

#include "ffi/tandra_core.h"

namespace tandra {

bool captureSourceRegion(TandraRenderer* renderer, const QString& sourceId, const QRectF& region,
                         const QString& path, int* frameHeight) {
    if (renderer == nullptr) {
        return false;
    }
    int32_t height = 0;
    const int32_t code = core_capture_source_region(
        renderer, sourceId.toUtf8().constData(), region.x(), region.y(), region.width(),
        region.height(), path.toUtf8().constData(), &height);
    if (code != 1) {
        return false;
    }
    if (frameHeight != nullptr) {
        *frameHeight = height;
    }
    return true;
}

}  // namespace tandra

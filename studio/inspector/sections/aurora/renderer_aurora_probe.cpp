#include "inspector/sections/aurora/renderer_aurora_probe.h"

#include <algorithm>
#include <array>

#include "ffi/tandra_core.h"

namespace tandra {

AuroraProbe rendererAuroraProbe(std::function<TandraRenderer*()> renderer) {
    return [renderer](const QString& sourceId, QList<std::pair<QColor, double>>* bands) -> int {
        TandraRenderer* drawing = renderer ? renderer() : nullptr;
        if (drawing == nullptr || bands == nullptr) {
            return -1;
        }
        constexpr uint32_t capacity = 64;
        std::array<float, capacity * 4> out{};
        int32_t count = 0;
        const int32_t flag = core_renderer_aurora_colors(drawing, sourceId.toUtf8().constData(),
                                                         out.data(), capacity, &count);
        if (flag < 0) {
            return -1;
        }
        const int shown = std::clamp<int32_t>(count, 0, capacity);
        for (int i = 0; i < shown; ++i) {
            const float* band = out.data() + 4 * i;
            bands->append(
                {QColor::fromRgbF(std::clamp(band[0], 0.0F, 1.0F), std::clamp(band[1], 0.0F, 1.0F),
                                  std::clamp(band[2], 0.0F, 1.0F)),
                 static_cast<double>(band[3])});
        }
        return flag;
    };
}

}  // namespace tandra

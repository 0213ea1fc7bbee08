#include "preview/presentation/source_looks.h"

#include <algorithm>
#include <array>

#include "ffi/tandra_core.h"

namespace tandra {
namespace {

constexpr uint32_t kPaletteEntries = 64;

QColor opaque(const float* channels) {
    return QColor::fromRgbF(std::clamp(channels[0], 0.0F, 1.0F), std::clamp(channels[1], 0.0F, 1.0F),
                            std::clamp(channels[2], 0.0F, 1.0F), 1.0F);
}

}  // namespace

bool sourceSceneColor(TandraRenderer* renderer, TandraCore* core, const QString& sourceId,
                      QColor* colour, double* figure) {
    if (renderer == nullptr) {
        return false;
    }
    std::array<float, 4> out{};
    if (core_renderer_scene_color(renderer, core, sourceId.toUtf8().constData(), out.data()) != 1) {
        return false;
    }
    if (colour != nullptr) {
        *colour = opaque(out.data());
    }
    if (figure != nullptr) {
        *figure = static_cast<double>(out[3]);
    }
    return true;
}

double suggestedKeyTolerance(double edgeShare) {
    return 0.4 + 0.4 * (1.0 - std::clamp(edgeShare, 0.0, 1.0));
}

int sourcePalette(TandraRenderer* renderer, const QString& sourceId, SourcePalette* palette) {
    if (renderer == nullptr) {
        return -1;
    }
    std::array<float, kPaletteEntries * 4> out{};
    int32_t count = 0;
    const int32_t code = core_renderer_source_palette(renderer, sourceId.toUtf8().constData(),
                                                      out.data(), kPaletteEntries, &count);
    if (code >= 0 && palette != nullptr) {
        palette->clear();
        const int kept = std::clamp<int32_t>(count, 0, kPaletteEntries);
        for (int i = 0; i < kept; ++i) {
            palette->append({opaque(out.data() + 4 * i), static_cast<double>(out[4 * i + 3])});
        }
    }
    return code;
}

bool saveSourceRegion(TandraRenderer* renderer, const QString& sourceId, const QRectF& region,
                      const QString& path, int* pictureHeight) {
    if (renderer == nullptr) {
        return false;
    }
    int32_t height = 0;
    const int32_t code = core_renderer_save_region(
        renderer, sourceId.toUtf8().constData(), region.x(), region.y(), region.width(),
        region.height(), path.toUtf8().constData(), &height);
    if (code != 1) {
        return false;
    }
    if (pictureHeight != nullptr) {
        *pictureHeight = height;
    }
    return true;
}

}  // namespace tandra

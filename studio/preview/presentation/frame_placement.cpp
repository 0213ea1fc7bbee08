#include "preview/presentation/frame_placement.h"

#include <algorithm>
#include <cmath>

namespace tandra {

QRectF framePlacement(const QRectF& canvas, QSize pixels, double ratio) {
    const double scale = std::max(ratio, 0.01);
    const QPointF corner(std::round(canvas.left() * scale) / scale,
                         std::round(canvas.top() * scale) / scale);
    return {corner, QSizeF(pixels.width() / scale, pixels.height() / scale)};
}

}  // namespace tandra

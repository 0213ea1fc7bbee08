#include "window/frame_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tandra {
namespace {

constexpr int kNoSizeLimit = 16777215;  // QWIDGETSIZE_MAX

double usableRatio(double ratio) {
    return ratio > 0 ? ratio : 1.0;
}

// Rounded up; a huge ratio saturates rather than overflowing.
int toPhysical(int logical, double ratio) {
    const double physical = std::ceil(static_cast<double>(logical) * ratio);
    return physical >= double(INT_MAX) ? INT_MAX : static_cast<int>(physical);
}

}  // namespace

QPoint toLogicalPoint(QPoint physical, double ratio) {
    const double r = usableRatio(ratio);
    return {static_cast<int>(std::floor((physical.x() + 0.5) / r)),
            static_cast<int>(std::floor((physical.y() + 0.5) / r))};
}

FrameHit frameHitZone(QPoint point, QSize size, int border) {
    const int x = point.x();
    const int y = point.y();
    const bool left = x < border;
    const bool right = x >= size.width() - border;
    const bool top = y < border;
    const bool bottom = y >= size.height() - border;
    if (top && left) {
        return FrameHit::TopLeft;
    }
    if (top && right) {
        return FrameHit::TopRight;
    }
    if (bottom && left) {
        return FrameHit::BottomLeft;
    }
    if (bottom && right) {
        return FrameHit::BottomRight;
    }
    if (!bottom && left) {
        return FrameHit::Left;
    }
    if (!bottom && right) {
        return FrameHit::Right;
    }
    if (top) {
        return FrameHit::Top;
    }
    return bottom ? FrameHit::Bottom : FrameHit::Client;
}

FrameHit captionHit(QPoint point, const QRect& titleBar, const QRect& maxButton,
                    const std::function<bool(QPoint)>& isCaption) {
    if (!titleBar.contains(point)) {
        return FrameHit::Client;
    }
    if (maxButton.isValid() && maxButton.contains(point)) {
        return FrameHit::MaxButton;
    }
    if (!isCaption) {
        return FrameHit::Client;
    }
    return isCaption(point - titleBar.topLeft()) ? FrameHit::Caption : FrameHit::Client;
}

TrackSizes trackSizes(QSize minimum, QSize maximum, double ratio, QSize workArea) {
    const double r = usableRatio(ratio);
    TrackSizes sizes;
    sizes.minimum = QSize(toPhysical(std::max(minimum.width(), 0), r),
                          toPhysical(std::max(minimum.height(), 0), r));
    if (workArea.isValid()) {
        sizes.minimum = sizes.minimum.boundedTo(workArea);
    }
    const bool unlimitedWidth = maximum.width() >= kNoSizeLimit;
    const bool unlimitedHeight = maximum.height() >= kNoSizeLimit;
    if (unlimitedWidth && unlimitedHeight) {
        return sizes;
    }
    const auto limit = [r](int logical, bool unlimited, int floor) {
        return unlimited ? 0 : std::max(toPhysical(logical, r), floor);
    };
    sizes.maximum = QSize(limit(maximum.width(), unlimitedWidth, sizes.minimum.width()),
                          limit(maximum.height(), unlimitedHeight, sizes.minimum.height()));
    return sizes;
}

}  // namespace tandra

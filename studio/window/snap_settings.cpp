#include "window/snap_settings.h"

#include <QSettings>

#include <algorithm>

#include "preview/editing/snapping.h"

namespace tandra::snap {

bool enabled() {
    return snapEnabled();
}

int distance() {
    return snapDistance();
}

void setEnabled(bool on) {
    QSettings().setValue(QStringLiteral("canvas/snap"), on);
}

void setDistance(int pixels) {
    QSettings().setValue(QStringLiteral("canvas/snapDistance"), std::clamp(pixels, 1, 30));
}

QList<int> distanceChoices() {
    return {2, 4, 6, 8, 10, 12, 16, 20, 30};
}

}  // namespace tandra::snap

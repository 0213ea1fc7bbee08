#include "core/gesture_keys.h"

namespace tandra {

quint64 nextGesture() {
    static quint64 last = 0;
    return ++last;
}

QString gestureKey(quint64 gesture, const QString& key) {
    if (gesture == 0 || key.isEmpty()) {
        return key;
    }
    return QStringLiteral("gesture:%1:").arg(gesture) + key;
}

}  // namespace tandra

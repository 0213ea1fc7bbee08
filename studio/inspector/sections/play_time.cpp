#include "inspector/sections/play_time.h"

#include <algorithm>

namespace tandra {

QString formatPlayTime(qint64 ms) {
    const qint64 t = std::max<qint64>(ms, 0) / 1000;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (t < 3600) {
        return QStringLiteral("%1:%2").arg(t / 60).arg(two(t % 60));
    }
    return QStringLiteral("%1:%2:%3").arg(t / 3600).arg(two((t / 60) % 60)).arg(two(t % 60));
}

}  // namespace tandra

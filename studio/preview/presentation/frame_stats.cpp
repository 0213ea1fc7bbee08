#include "preview/presentation/frame_stats.h"

#include <algorithm>

namespace tandra {

void FrameStats::note(std::uint64_t serial, double paintMs, std::int64_t nowMs,
                      double frameIntervalMs) {
    if (startMs < 0) {
        startMs = nowMs;
    }
    if (serial == 0) {
        return;
    }
    if (lastSerial == 0 || serial < lastSerial) {
        // The first picture, or the numbering started again (a new renderer).
        ++newFrames;
        lastNewMs = nowMs;
    } else if (serial == lastSerial) {
        ++repeats;
    } else {
        const std::uint64_t gap = serial - lastSerial;
        ++newFrames;
        skipped += gap - 1;
        if (frameIntervalMs > 0 && lastNewMs >= 0 &&
            static_cast<double>(nowMs - lastNewMs) >=
                static_cast<double>(gap) * frameIntervalMs + frameIntervalMs / 2) {
            ++late;
        }
        lastNewMs = nowMs;
    }
    lastSerial = serial;
    ++painted;
    paintMsSum += paintMs;
    paintMsWorst = std::max(paintMsWorst, paintMs);
}

bool FrameStats::due(std::int64_t nowMs) const {
    return startMs >= 0 && painted > 0 && nowMs - startMs > 59999;
}

QString FrameStats::summary(const QString& label, std::int64_t nowMs) {
    const double seconds = std::max(static_cast<double>(nowMs - startMs) / 1000.0, 0.001);
    const double total = static_cast<double>(skipped + newFrames);
    const QString line =
        QStringLiteral(
            "[preview] %1 drawn the compatible way: %2 frames painted (%3/s), %4 never painted "
            "(%5%), %6 late by half a frame or more, %7 painted again; paint %8 ms (worst %9)")
            .arg(label, QString::number(newFrames),
                 QString::number(static_cast<double>(newFrames) / seconds, 'f', 1),
                 QString::number(skipped),
                 QString::number(total > 0 ? 100.0 * static_cast<double>(skipped) / total : 0.0,
                                 'f', 1),
                 QString::number(late), QString::number(repeats),
                 QString::number(painted > 0 ? paintMsSum / static_cast<double>(painted) : 0.0, 'f',
                                 2),
                 QString::number(paintMsWorst, 'f', 1));
    newFrames = skipped = repeats = late = painted = 0;
    paintMsSum = paintMsWorst = 0;
    startMs = nowMs;
    return line;
}

}  // namespace tandra

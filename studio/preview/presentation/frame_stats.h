#pragma once
// Counters of the compatible preview path (frames copied back from the renderer and painted by
// the widget): how many new pictures were painted, how many the core made that were never
// painted, how many came late and how many were painted again, with the copy's cost. One line
// sums them up each minute.

#include <QString>

#include <cstdint>

namespace tandra {

struct FrameStats {
    std::uint64_t lastSerial = 0;
    std::int64_t startMs = -1;
    std::int64_t lastNewMs = -1;
    std::uint64_t newFrames = 0;
    std::uint64_t skipped = 0;
    std::uint64_t repeats = 0;
    std::uint64_t late = 0;
    std::uint64_t painted = 0;
    double paintMsSum = 0;
    double paintMsWorst = 0;

    // One paint of the picture numbered `serial` (0: the core gave no number), whose copy took
    // `paintMs`, at wall-clock `nowMs`, with pictures due every `frameIntervalMs` (0: unknown).
    void note(std::uint64_t serial, double paintMs, std::int64_t nowMs, double frameIntervalMs);
    // The summary line of the period so far; the counters start a new period at `nowMs`.
    QString summary(const QString& label, std::int64_t nowMs);
    // A minute or more since the period began, with something painted: time for the line.
    bool due(std::int64_t nowMs) const;
};

}  // namespace tandra

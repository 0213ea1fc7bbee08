#pragma once
// The program's measured frame rate: its frames (see program_frames.h) between two samples of
// the same renderer's counters.

#include <QtGlobal>

#include "diagnostics/program_frames.h"

namespace tandra {

struct FrameRateMeter {
    bool primed = false;
    qint64 ticks = 0;
    qint64 outputFrames = 0;
    qint64 at = 0;
    // Frames a second between the last two samples; -1 while unknown.
    double rate = -1;

    void reset() {
        primed = false;
        rate = -1;
    }

    // `now` in milliseconds. A counter that went back, or no time passed, makes the rate unknown
    // until the next sample.
    void sample(qint64 newTicks, qint64 newOutputFrames, qint64 now) {
        if (primed && now > at && newTicks >= ticks && newOutputFrames >= outputFrames) {
            const qint64 frames = programFrames(newTicks - ticks, newOutputFrames - outputFrames);
            rate = double(frames) / (double(now - at) / 1000.0);
        } else if (primed) {
            rate = -1;
        }
        ticks = newTicks;
        outputFrames = newOutputFrames;
        at = now;
        primed = true;
    }
};

}  // namespace tandra

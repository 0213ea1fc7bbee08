#pragma once
// The program's frames between two readings of a renderer's counters, as the status bar's rate
// and the session log's performance line both count them: the frames handed to the outputs, or,
// when none were, the clock's ticks. A tick is a frame whether it drew a picture, presented the
// preview straight into its window or found the preview's picture still current; the pictures
// drawn ("rendered") stand still in the last two cases, though the canvas runs at its rate.

#include <QtGlobal>

namespace tandra {

// The counters' increases between the two readings.
inline qint64 programFrames(qint64 ticks, qint64 outputFrames) {
    return outputFrames > 0 ? outputFrames : ticks;
}

}  // namespace tandra

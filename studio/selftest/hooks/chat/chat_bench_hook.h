#pragma once
// "--chat-bench <seconds>" after a replayed chat (with "--snapshot"): from the given time on, the
// paints of every chat dock's message lists are timed and the preview's frames counted, a 1 ms
// ticker notes the longest the UI thread left its event loop, and after the seconds (at least 1)
// one "chat-bench:" line says what it cost; then the main window's picture (0 written, 3 not; 0
// without a picture path).

#include <QList>
#include <QString>

#include "selftest/harness/hook_frame.h"

namespace tandra::selftest {

// What the bench measured, in the clock's nanoseconds.
struct BenchTotals {
    qint64 elapsedNs = 0;
    qint64 dockPaints = 0;
    qint64 dockPaintNs = 0;
    QList<qint64> previewFrameNs;  // the clock at each preview paint, in arrival order
    qint64 longestStallNs = 0;
    qint64 processCpuNs = 0;  // the process's CPU time over the same stretch
};

// "chat-bench: <s> s | dock repaints <n>/s, <ms>/s on the UI thread (<ms> each) | preview
// <n> frames/s, gap p50 <ms> p95 <ms> max <ms> | UI thread longest stall <ms> | process CPU <n>%".
QString benchLine(const BenchTotals& totals);

// Arms the bench `afterMs` after now.
void armChatBench(const HookFrame& frame, int afterMs);

}  // namespace tandra::selftest

#include "selftest/hooks/chat/chat_bench_hook.h"

#include <QListView>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <algorithm>

#include "chat/chat_dock.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/probes/event_probes.h"

namespace tandra::selftest {
namespace {

constexpr double kNsPerMs = 1e6;
constexpr double kNsPerS = 1e9;

qint64 processCpuNs() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) {
        return 0;
    }
    return qint64(used.tv_sec) * 1000000000 + used.tv_nsec;
}

QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

// The bench on the chat lists and previews of the window, its stall ticker running.
Bench* benchOn(QWidget* window) {
    auto* bench = new Bench;
    bench->clock.start();
    for (chat::ChatDock* dock : window->findChildren<chat::ChatDock*>()) {
        for (QListView* list : dock->findChildren<QListView*>()) {
            bench->timed.insert(list->viewport());
            list->viewport()->installEventFilter(bench);
        }
    }
    for (PreviewWidget* preview : window->findChildren<PreviewWidget*>()) {
        bench->counted.insert(preview);
        preview->installEventFilter(bench);
    }
    bench->startStallTicker();
    return bench;
}

}  // namespace

QString benchLine(const BenchTotals& totals) {
    const double seconds = std::max(1e-9, double(totals.elapsedNs) / kNsPerS);
    QList<qint64> gaps;
    for (qsizetype i = 1; i < totals.previewFrameNs.size(); ++i) {
        gaps.append(totals.previewFrameNs.at(i) - totals.previewFrameNs.at(i - 1));
    }
    const qint64 largestGap = gaps.isEmpty() ? 0 : *std::max_element(gaps.cbegin(), gaps.cend());
    const double msEach = totals.dockPaints > 0 ? double(totals.dockPaintNs) / kNsPerMs / double(totals.dockPaints) : 0.0;
    return QStringLiteral("chat-bench: %1 s | dock repaints %2/s, %3 ms/s on the UI thread (%4 ms each) | preview %5 "
                          "frames/s, gap p50 %6 ms p95 %7 ms max %8 ms | UI thread longest stall %9 ms | process CPU %10%")
        .arg(oneDecimal(seconds), oneDecimal(double(totals.dockPaints) / seconds),
             oneDecimal(double(totals.dockPaintNs) / kNsPerMs / seconds), QString::number(msEach, 'f', 2),
             oneDecimal(double(totals.previewFrameNs.size()) / seconds),
             oneDecimal(double(percentile(gaps, 0.5)) / kNsPerMs), oneDecimal(double(percentile(gaps, 0.95)) / kNsPerMs),
             oneDecimal(double(largestGap) / kNsPerMs), oneDecimal(double(totals.longestStallNs) / kNsPerMs))
        .arg(QString::number(100.0 * double(totals.processCpuNs) / kNsPerS / seconds, 'f', 0));
}

void armChatBench(const HookFrame& frame, int afterMs) {
    QWidget* window = frame.window;
    const int seconds = qMax(1, switchNumber(frame.arguments, QStringLiteral("--chat-bench")));
    const QString path = frame.picturePath;
    QTimer::singleShot(afterMs, window, [window, seconds, path] {
        Bench* bench = benchOn(window);
        const qint64 cpuAtStart = processCpuNs();
        QTimer::singleShot(seconds * 1000, window, [window, bench, cpuAtStart, path] {
            BenchTotals totals;
            totals.elapsedNs = bench->now();
            totals.dockPaints = bench->timedPaints;
            totals.dockPaintNs = bench->timedPaintNs;
            totals.previewFrameNs = bench->paintTimes;
            totals.longestStallNs = *bench->worstGap;
            totals.processCpuNs = processCpuNs() - cpuAtStart;
            delete bench;
            qInfo().noquote() << benchLine(totals);
            endRun(path.isEmpty() ? 0 : pictureOf(window, path));
        });
    });
}

}  // namespace tandra::selftest

#include "selftest/probes/drag_records.h"

#include "selftest/probes/event_probes.h"

namespace tandra::selftest {

int Run::stamp() {
    clock += 16;
    return clock;
}

void Run::pauseBeforeDrag() {
    clock += 1000;
}

QString Run::verdict(const QString& name) const {
    if (problems.isEmpty()) {
        return name + QStringLiteral(": ok");
    }
    QStringList once = problems;
    once.removeDuplicates();
    return name + QStringLiteral(": FAIL ") + once.join(QStringLiteral("; "));
}

QList<std::pair<int, int>> scrubSteps(bool rest) {
    QList<std::pair<int, int>> steps;
    for (int offset = 3; offset <= 36; offset += 3) {
        steps.append({offset, rest && offset == 36 ? 900 : 16});
    }
    for (int offset = 33; offset >= 12; offset -= 3) {
        steps.append({offset, 16});
    }
    return steps;
}

void Stats::add(qint64 wall, qint64 work) {
    wallTotal += wall;
    workTotal += work;
    wallWorst = std::max(wallWorst, wall);
    workWorst = std::max(workWorst, work);
    wallSamples.append(wall);
    workSamples.append(work);
}

TimeSummary summarize(qint64 total, qint64 worst, const QList<qint64>& samples) {
    TimeSummary summary;
    if (!samples.isEmpty()) {
        summary.averageMs = double(total) / double(samples.size()) / 1000.0;
    }
    summary.worstMs = double(worst) / 1000.0;
    summary.p95Ms = double(percentile(samples, 0.95)) / 1000.0;
    return summary;
}

}  // namespace tandra::selftest

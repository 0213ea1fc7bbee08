#pragma once
// The performance lines of the session log: every period one "[perf]" line of how the studio is
// doing (the program clock's frames and their time, the preview's pipelines, the GPU, detectors,
// plug-ins, audio underruns, going live, and the process's CPU, memory and busiest threads), a
// "Graphics:" line whenever the renderer's card text changes, and every tenth period a
// "[memory]" line with the renderer's memory report. A timer of the application runs it on the
// GUI thread; every figure but the process's own comes from the providers, which answer at once
// with what is known (the core never waits for the program clock there).

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>

#include "diagnostics/process_figures.h"

namespace tandra::sessionlog {

// Each may be empty: its lines are then left out.
struct PerfProviders {
    std::function<QJsonObject()> clockStats;     // running counters of the program clock
    std::function<QString()> gpuStatus;          // the renderer's card text
    std::function<QJsonObject()> audioStats;     // {"sources", "per": [{"id", "name", "underruns"}]}
    std::function<QJsonObject()> liveStatus;     // the going-live status, with "state"
    // The preview's pipelines over "secs" seconds; "known" false: not known yet.
    std::function<QJsonObject()> pipelineStats;
    std::function<QJsonArray()> detectorCosts;   // [{"name", "ms", "samples"}] since the last period
    std::function<QJsonObject()> memoryStats;    // the renderer's memory report
    std::function<QJsonArray()> pluginStats;     // per plug-in preview figures
    // The GPU's usage for the card that text names: {"gpu_supported", "gpu": {…}}.
    std::function<QJsonObject(const QString& graphics)> gpuUsage;
};

// What the sampler carries from one period to the next.
struct PerfLast {
    QJsonObject clock;
    double cpuSeconds = 0;
    std::int64_t atMs = 0;
    QHash<QString, std::int64_t> underruns;
    bool underrunsSeen = false;
    QString graphics;
    QHash<QString, double> threadCpu;
    std::int64_t ticks = 0;
};

// What a period measured of the process.
struct PerfMeasures {
    std::int64_t nowMs = 0;
    double cpuSeconds = 0;
    ProcessCounters counters;
    std::int64_t workingSet = 0;  // when the counters have none
    QHash<QString, double> threadCpu;
};

// The messages one period writes, each whole ("Graphics: …", "[perf] …", "[memory] …"); an empty
// one is not written.
struct PerfMessages {
    QString graphics;
    QString perf;
    QString memory;
};

PerfMessages sampleTick(const PerfProviders& providers, PerfLast& last, const PerfMeasures& measures);

// TANDRA_LOG_PERF_MS's value: 1000 ms or more as given, anything else 60000 ms.
int perfPeriodMs(const QByteArray& value);

// Starts the sampler on the calling (GUI) thread: the first period ends `periodMs` from now. The
// card text provider also describes the graphics in the head of a fresh log.
void startPerf(PerfProviders providers, int periodMs);

}  // namespace tandra::sessionlog

#pragma once
// The process's own figures for the performance lines: CPU time in all and per thread, memory,
// open files and threads, read from /proc; and the text of the renderer's memory report.

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace tandra::sessionlog {

// -1 for a figure that can't be read.
struct ProcessCounters {
    std::int64_t workingSet = -1;    // resident bytes
    std::int64_t privateBytes = -1;  // resident bytes no other process shares
    std::int64_t handles = -1;       // open file descriptors
    std::int64_t threads = -1;
};

// CPU seconds by thread name (threads named alike add up, unnamed ones under "unnamed"), and the
// direct child processes under "child processes".
QHash<QString, double> threadCpuTimes();
ProcessCounters processCounters();
// User plus system time of the process; 0 when unknown.
double processCpuSeconds();
// Resident bytes; 0 when unknown.
std::int64_t workingSetBytes();
// User plus system time of the calling thread in microseconds; 0 when unknown.
std::int64_t threadCpuMicros();
// The machine's load over the last minute; -1 when unknown.
double machineLoad();

// "renderer holds GPU %1, CPU %2: …" with the kinds of 1 MiB or more and, when the renderer has a
// GPU memory allocator, its use and first eight labels; empty when there is nothing to report.
QString rendererMemoryLine(const QJsonObject& report);

}  // namespace tandra::sessionlog

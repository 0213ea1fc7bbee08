#include "diagnostics/process_figures.h"

#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStringList>

#include "diagnostics/system_figures.h"

namespace tandra::sessionlog {

namespace {

constexpr double kOneMiB = 1048576.0;
constexpr int kMostLabels = 8;

// utime + stime of a /proc stat line, in seconds; the fields after the name's closing bracket.
double statCpuSeconds(const QByteArray& stat, qint64* parent = nullptr) {
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return 0;
    }
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name: state(0) ppid(1) … utime(11) stime(12).
    if (fields.size() < 13) {
        return 0;
    }
    if (parent != nullptr) {
        *parent = fields.at(1).toLongLong();
    }
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return ticks > 0 ? (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks : 0;
}

QByteArray readSmall(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

// A "Name:   value kB" field of /proc/self/status or smaps_rollup, in its own unit; -1 when absent.
std::int64_t statusField(const QByteArray& text, const QByteArray& name) {
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(name + ':')) {
            const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
            bool ok = false;
            const std::int64_t value = parts.value(0).toLongLong(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

QString kindEntry(const QJsonObject& kind) {
    const double gpu = kind.value("gpu").toDouble();
    const double cpu = kind.value("cpu").toDouble();
    QStringList parts;
    if (gpu > 0) {
        parts.append(QStringLiteral("GPU %1").arg(formatBytes(gpu)));
    }
    if (cpu > 0) {
        parts.append(QStringLiteral("CPU %1").arg(formatBytes(cpu)));
    }
    return QStringLiteral("%1 %2 (%3)")
        .arg(kind.value("name").toString(), QString::number(kind.value("count").toInteger()),
             parts.join(QStringLiteral(", ")));
}

}  // namespace

QHash<QString, double> threadCpuTimes() {
    QHash<QString, double> table;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = readSmall(tasks.filePath(task + QStringLiteral("/stat")));
        if (stat.isEmpty()) {
            continue;  // the thread ended meanwhile
        }
        QString name = QString::fromUtf8(readSmall(tasks.filePath(task + QStringLiteral("/comm")))).trimmed();
        if (name.isEmpty()) {
            name = QStringLiteral("unnamed");
        }
        table[name] += statCpuSeconds(stat);
    }
    const qint64 self = ::getpid();
    const QDir processes(QStringLiteral("/proc"));
    for (const QString& entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        qint64 parent = 0;
        const double seconds = statCpuSeconds(readSmall(processes.filePath(entry + QStringLiteral("/stat"))), &parent);
        if (parent == self) {
            table[QStringLiteral("child processes")] += seconds;
        }
    }
    return table;
}

ProcessCounters processCounters() {
    ProcessCounters counters;
    const QByteArray status = readSmall(QStringLiteral("/proc/self/status"));
    if (const std::int64_t rss = statusField(status, "VmRSS"); rss >= 0) {
        counters.workingSet = rss * 1024;
    }
    counters.threads = statusField(status, "Threads");
    const QByteArray rollup = readSmall(QStringLiteral("/proc/self/smaps_rollup"));
    const std::int64_t clean = statusField(rollup, "Private_Clean");
    const std::int64_t dirty = statusField(rollup, "Private_Dirty");
    if (clean >= 0 && dirty >= 0) {
        counters.privateBytes = (clean + dirty) * 1024;
    }
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    if (descriptors.exists()) {
        // The listing itself holds one descriptor open while it reads.
        counters.handles = std::max<std::int64_t>(0, descriptors.entryList(QDir::System | QDir::NoDotAndDotDot).size() - 1);
    }
    return counters;
}

double processCpuSeconds() {
    timespec spent{};
    return clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent) == 0 ? spent.tv_sec + spent.tv_nsec / 1e9 : 0;
}

std::int64_t workingSetBytes() {
    const std::int64_t rss = statusField(readSmall(QStringLiteral("/proc/self/status")), "VmRSS");
    return rss >= 0 ? rss * 1024 : 0;
}

std::int64_t threadCpuMicros() {
    timespec spent{};
    return clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent) == 0
               ? static_cast<std::int64_t>(spent.tv_sec) * 1000000 + spent.tv_nsec / 1000
               : 0;
}

double machineLoad() {
    double loads[1] = {0};
    return getloadavg(loads, 1) == 1 ? loads[0] : -1;
}

QString rendererMemoryLine(const QJsonObject& report) {
    const QJsonArray kinds = report.value("kinds").toArray();
    const bool allocator = !report.value("gpu_allocated").isNull() && !report.value("gpu_allocated").isUndefined();
    if (kinds.isEmpty() && !allocator) {
        return {};
    }
    double gpuTotal = 0;
    double cpuTotal = 0;
    QStringList entries;
    for (const QJsonValue& value : kinds) {
        const QJsonObject kind = value.toObject();
        const double gpu = kind.value("gpu").toDouble();
        const double cpu = kind.value("cpu").toDouble();
        gpuTotal += gpu;
        cpuTotal += cpu;
        if (gpu + cpu >= kOneMiB) {
            entries.append(kindEntry(kind));
        }
    }
    QString line = QStringLiteral("renderer holds GPU %1, CPU %2: %3")
                       .arg(formatBytes(gpuTotal), formatBytes(cpuTotal), entries.join(QStringLiteral(", ")));
    if (allocator) {
        QStringList labels;
        const QJsonArray given = report.value("gpu_labels").toArray();
        for (qsizetype i = 0; i < std::min<qsizetype>(given.size(), kMostLabels); ++i) {
            const QJsonArray label = given.at(i).toArray();
            const QString name = label.at(0).toString();
            labels.append(QStringLiteral("%1 %2 (%3)")
                              .arg(name.isEmpty() ? QStringLiteral("?") : name,
                                   QString::number(label.at(1).toInteger()), formatBytes(label.at(2).toDouble())));
        }
        line += QStringLiteral(" | GPU allocator %1 in use of %2 reserved, %3 blocks: %4")
                    .arg(formatBytes(report.value("gpu_allocated").toDouble()),
                         formatBytes(report.value("gpu_reserved").toDouble()),
                         QString::number(report.value("gpu_blocks").toInteger()), labels.join(QStringLiteral(", ")));
    }
    return line;
}

}  // namespace tandra::sessionlog

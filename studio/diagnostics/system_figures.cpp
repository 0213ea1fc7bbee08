#include "diagnostics/system_figures.h"

#include <unistd.h>

#include <QFile>

namespace tandra::sessionlog {

QString formatBytes(double bytes) {
    constexpr double kKb = 1024.0;
    constexpr double kMb = kKb * 1024.0;
    constexpr double kGb = kMb * 1024.0;
    if (bytes >= kGb) {
        return QStringLiteral("%1 GB").arg(bytes / kGb, 0, 'f', 1);
    }
    if (bytes >= kMb) {
        return QStringLiteral("%1 MB").arg(bytes / kMb, 0, 'f', 0);
    }
    return QStringLiteral("%1 KB").arg(bytes / kKb, 0, 'f', 0);
}

QString processorName() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        while (!info.atEnd()) {
            const QByteArray line = info.readLine();
            if (line.startsWith("model name")) {
                const qsizetype colon = line.indexOf(':');
                if (colon >= 0) {
                    return QString::fromUtf8(line.mid(colon + 1)).trimmed();
                }
            }
        }
    }
    return QStringLiteral("unknown");
}

double totalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<double>(pages) * static_cast<double>(pageSize);
}

}  // namespace tandra::sessionlog

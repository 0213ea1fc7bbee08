#include "diagnostics/driver_probe.h"

#include <QDir>
#include <QFileInfo>

namespace tandra::driverprobe {

namespace {

constexpr char kSelect[] = "VK_LOADER_DRIVERS_SELECT";

void addEach(QStringList& folders, const QByteArray& list, const char* unset) {
    const QString value = list.isNull() ? QString::fromLatin1(unset) : QString::fromLocal8Bit(list);
    for (const QString& base : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        addIcdFolder(folders, base);
    }
}

}  // namespace

void addIcdFolder(QStringList& folders, const QString& base) {
    if (!base.isEmpty()) {
        folders.append(base + QStringLiteral("/vulkan/icd.d"));
    }
}

QStringList vulkanIcdFolders() {
    QStringList folders;
    addIcdFolder(folders, qEnvironmentVariable("XDG_CONFIG_HOME"));
    addEach(folders, qgetenv("XDG_CONFIG_DIRS"), "/etc/xdg");
    addIcdFolder(folders, QStringLiteral("/etc"));
    addIcdFolder(folders, qEnvironmentVariable("XDG_DATA_HOME"));
    addEach(folders, qgetenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    addIcdFolder(folders, QStringLiteral("/usr/local/share"));
    addIcdFolder(folders, QStringLiteral("/usr/share"));
    folders.removeDuplicates();
    return folders;
}

QString nvidiaOnlyPattern(const QString& drmFolder, const QStringList& icdFolders) {
    const QDir drm(drmFolder);
    const QStringList nodes =
        drm.entryList({QStringLiteral("renderD*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (nodes.isEmpty()) {
        return {};
    }
    for (const QString& node : nodes) {
        const QFileInfo driver(drm.filePath(node + QStringLiteral("/device/driver")));
        if (!driver.isSymLink() || QFileInfo(driver.symLinkTarget()).fileName() != QLatin1String("nvidia")) {
            return {};
        }
    }
    for (const QString& folder : icdFolders) {
        const QDir manifests(folder);
        if (manifests.exists() &&
            !manifests.entryList({QStringLiteral("nvidia_icd*.json")}, QDir::Files | QDir::System, QDir::Unsorted).isEmpty()) {
            return QStringLiteral("*nvidia*");
        }
    }
    return {};
}

QString startupNote() {
    const QString pattern = nvidiaOnlyPattern(QStringLiteral("/sys/class/drm"), vulkanIcdFolders());
    if (pattern.isEmpty()) {
        return {};
    }
    if (const QByteArray chosen = qgetenv(kSelect); !chosen.isEmpty()) {
        return QStringLiteral("graphics: every render node runs on the NVIDIA driver; %1 stays as set (%2)")
            .arg(QLatin1String(kSelect), QString::fromLocal8Bit(chosen));
    }
    qputenv(kSelect, pattern.toLatin1());
    return QStringLiteral("graphics: every render node runs on the NVIDIA driver, so Vulkan loads only its driver "
                          "(%1=%2)")
        .arg(QLatin1String(kSelect), pattern);
}

}  // namespace tandra::driverprobe

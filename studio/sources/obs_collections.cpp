// Reading OBS Studio's scene collection files far enough to list them.

#include "sources/obs_collections.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>

namespace tandra {
namespace {

QString dot() {
    return QStringLiteral(" \u00b7 ");
}

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

struct OpenInObs {
    QString file{};
    QString name{};
};

OpenInObs openInObs(const QString& obsFolder) {
    for (const char* ini : {"user.ini", "global.ini"}) {
        const QString path = obsFolder + QLatin1Char('/') + QLatin1String(ini);
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        const QSettings settings(path, QSettings::IniFormat);
        OpenInObs open{settings.value(QStringLiteral("Basic/SceneCollectionFile")).toString(),
                       settings.value(QStringLiteral("Basic/SceneCollection")).toString()};
        if (!open.file.isEmpty() || !open.name.isEmpty()) {
            return open;
        }
    }
    return {};
}

bool isActive(const ObsCollectionEntry& entry, const OpenInObs& open) {
    if (!open.file.isEmpty()) {
        return QFileInfo(entry.path).completeBaseName().compare(open.file, Qt::CaseInsensitive) ==
               0;
    }
    return !open.name.isEmpty() && entry.name == open.name;
}

// The core reads no larger OBS collection file either.
constexpr qint64 kLargestCollectionFile = qint64{64} << 20;

}  // namespace

bool isObsCollection(const QJsonObject& root) {
    return root.value(QStringLiteral("sources")).isArray() &&
           root.value(QStringLiteral("schema")).toString() != QLatin1String("tandra.collection");
}

bool isObsCollectionFile(const QString& path) {
    QFile file(path);
    if (file.size() > kLargestCollectionFile || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return isObsCollection(QJsonDocument::fromJson(file.readAll()).object());
}

QString defaultObsScenesFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    const QString native = config + QStringLiteral("/obs-studio/basic/scenes");
    const QString flatpak = QDir::homePath() +
                            QStringLiteral("/.var/app/com.obsproject.Studio/config/obs-studio/"
                                           "basic/scenes");
    if (!QFileInfo(native).isDir() && QFileInfo(flatpak).isDir()) {
        return flatpak;
    }
    return native;
}

QList<ObsCollectionEntry> scanObsCollections(const QString& scenesFolder,
                                             const QString& obsFolder) {
    const OpenInObs open = openInObs(obsFolder);
    QList<ObsCollectionEntry> entries;
    const QFileInfoList files = QDir(scenesFolder).entryInfoList(
        {QStringLiteral("*.json")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QJsonObject root = QJsonDocument::fromJson(bytes).object();
        if (!isObsCollection(root)) {
            continue;
        }
        ObsCollectionEntry entry;
        entry.path = info.absoluteFilePath();
        const QJsonValue name = root.value(QStringLiteral("name"));
        entry.name = name.isString() ? name.toString() : info.completeBaseName();
        entry.fileName = info.fileName();
        entry.modified = info.lastModified();
        entry.sha256 = sha256Hex(bytes);
        for (const QJsonValue& source : root.value(QStringLiteral("sources")).toArray()) {
            const QString id = source.toObject().value(QStringLiteral("id")).toString();
            if (id == QLatin1String("scene")) {
                ++entry.sceneCount;
            } else if (id != QLatin1String("group")) {
                ++entry.sourceCount;
            }
        }
        entry.activeInObs = isActive(entry, open);
        entries << entry;
    }
    for (ObsCollectionEntry& entry : entries) {
        entry.nameShared = std::count_if(entries.cbegin(), entries.cend(),
                                         [&](const ObsCollectionEntry& other) {
                                             return other.name.compare(entry.name,
                                                                       Qt::CaseInsensitive) == 0;
                                         }) > 1;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ObsCollectionEntry& a, const ObsCollectionEntry& b) {
                         if (a.activeInObs != b.activeInObs) {
                             return a.activeInObs;
                         }
                         return a.modified > b.modified;
                     });
    return entries;
}

void markImportedBefore(QList<ObsCollectionEntry>& entries,
                        const QList<CollectionSummary>& summaries) {
    for (ObsCollectionEntry& entry : entries) {
        const auto found = findImportedCollection(summaries, entry.path, entry.sha256);
        if (found) {
            entry.studioName = found->name;
            entry.changedSinceImport = found->importedSha256 != entry.sha256;
        }
    }
}

QString obsCollectionRowText(const ObsCollectionEntry& entry, const QDateTime& now) {
    QString first = entry.name;
    if (entry.nameShared) {
        first += dot() + entry.fileName;
    }
    if (entry.activeInObs) {
        first += QStringLiteral("  ") + tr("(active in OBS)");
    }
    const QString scenes =
        entry.sceneCount == 1 ? tr("1 scene") : tr("%1 scenes").arg(entry.sceneCount);
    const QString sources =
        entry.sourceCount == 1 ? tr("1 source") : tr("%1 sources").arg(entry.sourceCount);
    QString second = scenes + dot() + sources;
    if (entry.modified.isValid()) {
        second += dot() + tr("Changed %1").arg(relativeChangeTime(entry.modified, now));
    }
    QStringList third;
    if (!entry.nameShared) {
        third << entry.fileName;
    }
    if (!entry.studioName.isEmpty()) {
        third << (entry.changedSinceImport
                      ? tr("Imported before as \"%1\", changed in OBS since").arg(entry.studioName)
                      : tr("Already in Studio as \"%1\"").arg(entry.studioName));
    }
    QString text = first + QLatin1Char('\n') + second;
    if (!third.isEmpty()) {
        text += QLatin1Char('\n') + third.join(dot());
    }
    return text;
}

}  // namespace tandra

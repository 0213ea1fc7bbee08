// How often single clips and the subfolders of the wall folder come up: the folder listing, the
// two choosers and the two sparse maps they write ("clip_often", "folder_often").

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include "core/core_client.h"
#include "inspector/sections/clip_wall/clip_wall_section.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/typed_values.h"

namespace tandra {

namespace {

constexpr qint64 kRescanMs = 3000;

const QStringList& videoPatterns() {
    static const QStringList patterns{"*.mp4", "*.m4v", "*.mov", "*.mkv",  "*.webm",
                                      "*.avi", "*.flv", "*.ts",  "*.mts",  "*.m2ts",
                                      "*.mpg", "*.mpeg", "*.wmv", "*.ogv"};
    return patterns;
}

struct Frequency {
    const char* key;
    const char* label;
};

constexpr Frequency kFrequencies[] = {
    {"always", QT_TRANSLATE_NOOP("tandra::ClipWallSection", "Always in rotation")},
    {"often", QT_TRANSLATE_NOOP("tandra::ClipWallSection", "Often")},
    {"sometimes", QT_TRANSLATE_NOOP("tandra::ClipWallSection", "Sometimes")},
    {"rarely", QT_TRANSLATE_NOOP("tandra::ClipWallSection", "Rarely")},
    {"very_rarely", QT_TRANSLATE_NOOP("tandra::ClipWallSection", "Very rarely")},
};

QJsonObject oftenMap(const QJsonObject& values, const char* key) {
    return values.value(key).toObject().value("v").toObject();
}

// What a clip's own entry says, else its folder's, else always.
QString clipFrequency(const QString& path, const QJsonObject& clips, const QJsonObject& folders) {
    QString often = clips.value(path).toString();
    if (often.isEmpty() && path.contains(QLatin1Char('/'))) {
        often = folders.value(path.section(QLatin1Char('/'), 0, 0)).toString();
    }
    return often.isEmpty() ? QStringLiteral("always") : often;
}

}  // namespace

std::function<qint64()>& ClipWallSection::clock() {
    static std::function<qint64()> now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return now;
}

QString ClipWallSection::frequencyLabel(const QString& key) {
    for (const Frequency& f : kFrequencies) {
        if (key == QLatin1String(f.key)) {
            return tr(f.label);
        }
    }
    return tr(kFrequencies[0].label);
}

QStringList ClipWallSection::videoFiles(const QString& folder) const {
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        videoPatterns(), QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.size() > 0) {
            names.append(entry.fileName());
        }
    }
    return names;
}

void ClipWallSection::fillRareClips() {
    const QString folder = valueText(sourceRecord(), QStringLiteral("folder"));
    const qint64 now = clock()();
    if (folder != cachedFolder_ || now - lastScanMs_ > kRescanMs) {
        cachedFolder_ = folder;
        lastScanMs_ = now;
        clipFiles_.clear();
        subfolders_.clear();
        if (!folder.trimmed().isEmpty()) {
            clipFiles_ = videoFiles(folder);
            subfolders_ = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                 QDir::Name | QDir::IgnoreCase);
        }
    }
    const QJsonObject v = values();
    const QJsonObject clips = oftenMap(v, "clip_often");
    const QJsonObject folders = oftenMap(v, "folder_often");
    const QString selected = rare_->currentData().toString();
    const QSignalBlocker a(rare_), b(often_);
    rare_->clear();
    for (const QString& name : subfolders_) {
        const QString often = folders.value(name).toString();
        rare_->addItem(tr("%1 folder · %2")
                           .arg(name, often.isEmpty() ? tr("Not on the wall") : frequencyLabel(often)),
                       QStringLiteral("folder:") + name);
    }
    QStringList clipPaths = clipFiles_;
    for (const QString& name : subfolders_) {
        if (!folders.contains(name)) {
            continue;
        }
        for (const QString& file : videoFiles(QDir(folder).filePath(name))) {
            clipPaths.append(name + QLatin1Char('/') + file);
        }
    }
    for (const QString& path : clipPaths) {
        rare_->addItem(tr("%1 · %2").arg(path, frequencyLabel(clipFrequency(path, clips, folders))),
                       QStringLiteral("clip:") + path);
    }
    if (rare_->count() == 0) {
        rare_->addItem(tr("No videos in the folder yet"), QString());
    }
    const int at =
        rare_->findData(selected, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    rare_->setCurrentIndex(at < 0 ? 0 : at);

    const QString entry = rare_->currentData().toString();
    often_->clear();
    const bool isFolder = entry.startsWith(QLatin1String("folder:"));
    if (isFolder) {
        often_->addItem(tr("Not on the wall"), QStringLiteral("off"));
    }
    for (const Frequency& f : kFrequencies) {
        often_->addItem(tr(f.label), QString::fromLatin1(f.key));
    }
    QString shown;
    if (isFolder) {
        shown = folders.value(entry.mid(7)).toString();
        if (shown.isEmpty()) {
            shown = QStringLiteral("off");
        }
    } else if (entry.startsWith(QLatin1String("clip:"))) {
        shown = clipFrequency(entry.mid(5), clips, folders);
    }
    const int oftenAt =
        often_->findData(shown, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    often_->setCurrentIndex(oftenAt < 0 ? 0 : oftenAt);
    rare_->setEnabled(!entry.isEmpty());
    often_->setEnabled(!entry.isEmpty());
}

void ClipWallSection::setFrequency(const QString& key) {
    const QString entry = rare_->currentData().toString();
    const QJsonObject v = values();
    if (entry.startsWith(QLatin1String("folder:"))) {
        QJsonObject folders = oftenMap(v, "folder_often");
        const QString name = entry.mid(7);
        if (key == QLatin1String("off")) {
            folders.remove(name);
        } else {
            folders.insert(name, key);
        }
        setProp("folder_often", typedOpaque(folders), tr("How often (folder)"), {});
    } else if (entry.startsWith(QLatin1String("clip:"))) {
        QJsonObject clips = oftenMap(v, "clip_often");
        const QString path = entry.mid(5);
        // The clip's folder decides unless the clip says otherwise.
        const QString inherited = clipFrequency(path, {}, oftenMap(v, "folder_often"));
        if (key == inherited) {
            clips.remove(path);
        } else {
            clips.insert(path, key);
        }
        setProp("clip_often", typedOpaque(clips), tr("How often"), {});
    }
}

}  // namespace tandra

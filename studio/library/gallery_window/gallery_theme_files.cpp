#include "library/gallery_window/gallery_theme_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/gallery/gallery_rules.h"

namespace tandra::gallery {

bool isPlainThemeId(const QString& id) {
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('\\')) &&
           !id.startsWith(QLatin1Char('.'));
}

QString themeFilePath(const QString& folder, const QString& id) {
    return folder + QLatin1Char('/') + id + QStringLiteral("/theme.json");
}

QString fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool canRemoveTheme(const QString& itemId, const QJsonObject& record, const QString& themeId,
                    const QString& folder, const QHash<QString, QString>& themeFiles,
                    const QHash<QString, QJsonObject>& records) {
    if (!isPlainThemeId(themeId)) {
        return false;
    }
    const QString path = themeFilePath(folder, themeId);
    const auto listed = themeFiles.constFind(themeId);
    if (listed == themeFiles.constEnd() ||
        QFileInfo(listed.value()).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        return false;
    }
    const QString expected = record.value("theme").toString() == themeId ? record.value("theme_sha256").toString()
                                                                         : QString();
    if (expected.isEmpty()) {
        return !themeClaimedElsewhere(itemId, themeId, records);
    }
    return fileSha256(path) == expected;
}

void removeThemeFiles(const QString& folder, const QString& themeId) {
    if (!isPlainThemeId(themeId)) {
        return;
    }
    QDir(folder + QLatin1Char('/') + themeId).removeRecursively();
    const QString previous = folder + QStringLiteral("/.previous/") + themeId;
    const QString flat = folder + QLatin1Char('/') + themeId + QStringLiteral(".json");
    if (!QFileInfo::exists(flat)) {
        if (QFileInfo::exists(previous + QStringLiteral("/.plain"))) {
            QFile::rename(previous + QStringLiteral("/theme.json"), flat);
        } else if (QFileInfo::exists(previous + QStringLiteral("/plain.json"))) {
            QFile::rename(previous + QStringLiteral("/plain.json"), flat);
        }
    }
    QDir(previous).removeRecursively();
}

}  // namespace tandra::gallery

#include "sources/collection_summaries.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>

#include "sources/collections.h"

namespace tandra {
namespace {

const QString kInfoFile = QStringLiteral("collection-info.json");

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

QList<CollectionSummary> readCollectionSummaries(const QStringList& folders) {
    QList<CollectionSummary> summaries;
    for (const QString& folder : folders) {
        CollectionSummary summary;
        summary.folder = folder;
        summary.name = collectionName(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("collection.json"));
        QFile collection(file);
        if (collection.open(QIODevice::ReadOnly)) {
            const QJsonObject root = QJsonDocument::fromJson(collection.readAll()).object();
            summary.sceneCount = qint32(root.value("scenes").toArray().size());
        }
        const QFileInfo info(file);
        if (info.exists()) {
            summary.changed = info.fileTime(QFileDevice::FileModificationTime);
        }
        const QJsonObject imported = readCollectionInfo(folder).value("imported_from").toObject();
        summary.importedPath = imported.value("path").toString();
        summary.importedSha256 = imported.value("sha256").toString();
        summaries.append(summary);
    }
    return summaries;
}

QJsonObject readCollectionInfo(const QString& folder) {
    QFile file(QDir(folder).filePath(kInfoFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeCollectionInfo(const QString& folder, const QJsonObject& info, QString* error) {
    QSaveFile file(QDir(folder).filePath(kInfoFile));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(info).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

bool recordCollectionImport(const QString& folder, const QString& importedFile, QString* error) {
    QJsonObject info = readCollectionInfo(folder);
    const QFileInfo file(importedFile);
    info.insert("imported_from",
                QJsonObject{{"path", file.absoluteFilePath()},
                            {"sha256", sha256OfFile(importedFile)},
                            {"file_changed", file.fileTime(QFileDevice::FileModificationTime)
                                                 .toUTC()
                                                 .toString(Qt::ISODate)},
                            {"imported_at",
                             QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    return writeCollectionInfo(folder, info, error);
}

std::optional<CollectionSummary> findImportedCollection(const QList<CollectionSummary>& summaries,
                                                        const QString& importedFile,
                                                        const QString& sha256) {
    if (!sha256.isEmpty()) {
        for (const CollectionSummary& summary : summaries) {
            if (summary.importedSha256 == sha256) {
                return summary;
            }
        }
    }
    const QString path = QFileInfo(importedFile).absoluteFilePath();
    std::optional<CollectionSummary> best;
    for (const CollectionSummary& summary : summaries) {
        if (!summary.importedPath.isEmpty() && summary.importedPath == path &&
            (!best || summary.changed > best->changed)) {
            best = summary;
        }
    }
    return best;
}

QString sha256OfFile(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString relativeChangeTime(const QDateTime& then, const QDateTime& now) {
    if (!then.isValid()) {
        return {};
    }
    const QLocale locale;
    const QString time = locale.toString(then.time(), QLocale::ShortFormat);
    const qint64 s = then.secsTo(now);
    if (s >= 0) {
        if (s < 60) {
            return tr("just now");
        }
        if (s < 3600) {
            const qint64 m = s / 60;
            return m == 1 ? tr("1 minute ago") : tr("%1 minutes ago").arg(m);
        }
        if (then.date() == now.date()) {
            return tr("today at %1").arg(time);
        }
        if (then.date() == now.date().addDays(-1)) {
            return tr("yesterday at %1").arg(time);
        }
    }
    return tr("%1, %2").arg(locale.toString(then.date(), QStringLiteral("MMM d, yyyy")), time);
}

}  // namespace tandra

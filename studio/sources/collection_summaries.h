#pragma once
// What the collection lists show of each folder, the sidecar's record of where an imported
// collection came from, and how long ago a collection changed.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tandra {

struct CollectionSummary {
    QString folder{};
    QString name{};
    // The size of "scenes" in "collection.json"; 0 when unreadable.
    qint32 sceneCount{0};
    // When "collection.json" last changed (local time); invalid when it is missing.
    QDateTime changed{};
    // "imported_from"'s "path" and "sha256" in the sidecar; empty when absent.
    QString importedPath{};
    QString importedSha256{};
};

QList<CollectionSummary> readCollectionSummaries(const QStringList& folders);

// The sidecar "collection-info.json" as an object; {} when missing or not an object.
QJsonObject readCollectionInfo(const QString& folder);
// Writes the whole sidecar, indented, through a save file: the old one stays on failure.
bool writeCollectionInfo(const QString& folder, const QJsonObject& info, QString* error);
// Records in the sidecar the file a collection was imported from: its path, SHA-256, change
// time and the moment of the import, replacing an earlier record.
bool recordCollectionImport(const QString& folder, const QString& importedFile, QString* error);
// The collection imported from that file before: by SHA-256 when given (the first listed), else
// by path (the one changed last).
std::optional<CollectionSummary> findImportedCollection(const QList<CollectionSummary>& summaries,
                                                        const QString& importedFile,
                                                        const QString& sha256);

// Lower-case hexadecimal SHA-256 of a file's bytes; empty when it can't be read.
QString sha256OfFile(const QString& path);
QString sha256Hex(const QByteArray& bytes);

// "just now", "5 minutes ago", "today at …", "yesterday at …" or the date and time; "" for an
// invalid time.
QString relativeChangeTime(const QDateTime& then, const QDateTime& now);

}  // namespace tandra

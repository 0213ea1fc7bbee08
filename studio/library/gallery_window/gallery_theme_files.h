#pragma once
// The files of themes installed from the gallery: each in its own folder of the user themes
// folder, with the copy the core set aside of a plain theme of the same id under ".previous".
// Only ids that name one folder are ever touched.

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace tandra::gallery {

// Not empty, no "/" or "\", not beginning with ".".
bool isPlainThemeId(const QString& id);
// <folder>/<id>/theme.json
QString themeFilePath(const QString& folder, const QString& id);
// Lower-case hexadecimal SHA-256 of the whole file; empty when it can't be read.
QString fileSha256(const QString& path);
// Whether the gallery may delete the theme's files: it is the listed folder theme, and either
// unchanged since its install (by the record's checksum) or, without one, named by no other record.
bool canRemoveTheme(const QString& itemId, const QJsonObject& record, const QString& themeId,
                    const QString& folder, const QHash<QString, QString>& themeFiles,
                    const QHash<QString, QJsonObject>& records);
// Deletes the theme's folder and puts a set-aside plain theme back as <folder>/<id>.json unless
// one is there already.
void removeThemeFiles(const QString& folder, const QString& themeId);

}  // namespace tandra::gallery

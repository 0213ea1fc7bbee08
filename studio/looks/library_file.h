#pragma once
// The files of the saved-looks libraries: one JSON array each in the user's configuration folder,
// outside every collection, read afresh by every operation and written whole through a save file.

#include <QJsonArray>
#include <QString>

namespace tandra::looks {

// What a library change came to: stored, refused (the name is taken or no look to keep), or not
// written because the file could not be saved (the old file stays).
enum class StoreResult { Stored, Refused, NotWritten };

// The path of `fileName` in the writable configuration folder, which is made when missing.
QString libraryPath(const QString& fileName);
// The array the file holds; empty for a missing, unreadable or malformed file.
QJsonArray readLibrary(const QString& path);
// Replaces the file with the indented array; false when it could not be written.
bool writeLibrary(const QString& path, const QJsonArray& entries);
// The translated words for a library file that could not be written (context "QObject").
QString notWrittenText(const QString& path);

}  // namespace tandra::looks

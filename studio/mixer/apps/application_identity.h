#pragma once
// An application a capture follows: {"executable", "bundle_id" (text or null), "name"}, and the
// helpers every chooser uses on it. None keeps state; all may run on any thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

// Equal bundle ids when both have one; else the executables (file names when either is bare),
// case ignored when either looks like a Windows path. The name never counts.
bool sameApplication(const QJsonObject& a, const QJsonObject& b);
// "b:" + bundle id, then "f:" + the lower-cased file name: candidates for `sameApplication`.
QStringList applicationMatchKeys(const QJsonObject& identity);
// A stable key: "b:" + bundle id, else "x:" + the executable with forward slashes (lower-cased
// for a Windows path).
QString applicationKey(const QJsonObject& identity);
bool looksLikeWindowsPath(const QString& text);
QString fileNamePart(const QString& path);
// A program file the user chose: a desktop entry names itself; any other file matches every
// program of that file name.
QJsonObject identityFromFile(const QString& path);
// "Voice chat", "Browser", or empty.
QString knownApplicationGroup(const QJsonObject& identity);

}  // namespace tandra

#include "looks/library_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace tandra::looks {

QString libraryPath(const QString& fileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

QJsonArray readLibrary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).array();
}

bool writeLibrary(const QString& path, const QJsonArray& entries) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray text = QJsonDocument(entries).toJson(QJsonDocument::Indented);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString notWrittenText(const QString& path) {
    return QCoreApplication::translate("QObject", "Couldn't save “%1”; it was left as it was.")
        .arg(QDir::toNativeSeparators(path));
}

}  // namespace tandra::looks

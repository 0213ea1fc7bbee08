#include "diagnostics/source_files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

namespace tandra {

QStringList sourceFilePaths(const QJsonObject& source) {
    const QJsonArray entries = source.value("props")
                                   .toObject()
                                   .value("values")
                                   .toObject()
                                   .value("files")
                                   .toObject()
                                   .value("v")
                                   .toArray();
    QStringList paths;
    for (const QJsonValue& entry : entries) {
        QString path;
        if (entry.isString()) {
            path = entry.toString();
        } else if (entry.isObject() && !entry.toObject().value("hidden").toBool()) {
            path = entry.toObject().value("value").toString();
        }
        if (!path.isEmpty()) {
            paths.append(path);
        }
    }
    return paths;
}

QStringList expandedSourceFiles(const QJsonObject& source, const QStringList& extensions) {
    QStringList files;
    for (const QString& path : sourceFilePaths(source)) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files.append(path);
            continue;
        }
        QStringList inFolder;
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files, QDir::Unsorted);
        for (const QFileInfo& file : entries) {
            if (extensions.contains(file.suffix().toLower())) {
                inFolder.append(file.absoluteFilePath());
            }
        }
        // Ordered as the user reads them, capitals and small letters alike.
        std::sort(inFolder.begin(), inFolder.end(), [](const QString& a, const QString& b) {
            return a.toLower() < b.toLower();
        });
        files.append(inFolder);
    }
    return files;
}

const QStringList& mediaExtensions() {
    static const QStringList list = {"mp4", "m4v",  "mov",  "mkv",  "webm", "avi", "flv", "ts",
                                     "mts", "m2ts", "mpg",  "mpeg", "wmv",  "gif", "mp3", "m4a",
                                     "aac", "wav",  "flac", "ogg",  "opus", "wma"};
    return list;
}

const QStringList& pictureExtensions() {
    static const QStringList list = {"png",  "jpg", "jpeg", "gif", "bmp",
                                     "webp", "tga", "tif",  "tiff"};
    return list;
}

}  // namespace tandra

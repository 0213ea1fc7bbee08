#include "shell/collection_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tandra::collectionfolder {

bool holdsCollection(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("collection.json"))).isFile();
}

QString defaultFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("collections/Default"));
}

Choice choose(const QString& commandLineFolder, const QString& environmentFolder,
              const QString& settingsFolder, const QString& defaultFolder) {
    QString named = commandLineFolder;
    if (named.isEmpty()) {
        named = environmentFolder;
    }
    if (named.isEmpty()) {
        named = settingsFolder;
    }
    if (named.isEmpty() || QDir::cleanPath(named) == QDir::cleanPath(defaultFolder)) {
        return {defaultFolder, {}, false};
    }
    if (holdsCollection(named)) {
        return {named, {}, false};
    }
    return {defaultFolder, named, true};
}

}  // namespace tandra::collectionfolder

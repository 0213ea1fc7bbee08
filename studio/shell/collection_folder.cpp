#include "shell/collection_folder.h"

#include <QDir>
#include <QFileInfo>

namespace tandra::collectionfolder {
namespace {
// Start-up options whose value is the next argument, not a folder.
const QStringList kOptionsWithValues{QStringLiteral("--workspace"), QStringLiteral("--wait-pid"),
                                     QStringLiteral("--crashed-at"), QStringLiteral("--select"),
                                     QStringLiteral("--dock")};
}  // namespace

bool holdsCollection(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("collection.json"))).isFile();
}

QString defaultFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("collections/Default"));
}

Choice choose(const QStringList& arguments, const QString& environmentFolder,
              const QString& settingsFolder, const QString& defaultFolder) {
    QString named;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--collection") && i + 1 < arguments.size()) {
            named = arguments.at(i + 1);
            break;
        }
        if (kOptionsWithValues.contains(argument)) {
            ++i;
            continue;
        }
        if (!argument.startsWith('-')) {
            named = argument;
            break;
        }
    }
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

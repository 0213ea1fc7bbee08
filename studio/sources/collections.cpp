#include "sources/collections.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

const QString kCollectionFile = QStringLiteral("collection.json");
const QString kInfoFile = QStringLiteral("collection-info.json");

// The collection folders directly inside `folder`, in name order ignoring case.
QStringList collectionsIn(const QString& folder) {
    QStringList found;
    if (folder.isEmpty()) {
        return found;
    }
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (QFileInfo(QDir(entry.absoluteFilePath()).filePath(kCollectionFile)).isFile()) {
            found << QDir::cleanPath(entry.absoluteFilePath());
        }
    }
    return found;
}

QJsonObject readInfo(const QString& folder) {
    QFile file(QDir(folder).filePath(kInfoFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

QString collectionsRoot() {
    const QString folder = QString::fromUtf8(takeCoreString(core_collection_folder("default")));
    return QDir::cleanPath(QFileInfo(folder).absolutePath());
}

QStringList listCollections(const QString& collectionsFolder, const QString& openFolder) {
    const QString open = openFolder.isEmpty()
                             ? QString()
                             : QDir::cleanPath(QFileInfo(openFolder).absoluteFilePath());
    QStringList folders = collectionsIn(collectionsFolder);
    if (!open.isEmpty()) {
        for (const QString& beside : collectionsIn(QFileInfo(open).absolutePath())) {
            if (!folders.contains(beside)) {
                folders << beside;
            }
        }
        if (!folders.contains(open)) {
            folders.prepend(open);
        }
    }
    return folders;
}

QString collectionName(const QString& folder) {
    const QString name = readInfo(folder).value("name").toString().trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    const QString own = QFileInfo(QDir::cleanPath(folder)).fileName();
    if (own == QLatin1String("default")) {
        return QCoreApplication::translate("Collections", "Default collection");
    }
    return own;
}

bool setCollectionName(const QString& folder, const QString& name, QString* error) {
    const QString simplified = name.simplified();
    if (simplified.isEmpty()) {
        if (error) {
            *error = QCoreApplication::translate("Collections", "A collection needs a name.");
        }
        return false;
    }
    QJsonObject info = readInfo(folder);
    info.insert("name", simplified);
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

QString newCollectionFolder(const QString& collectionsFolder, const QString& name) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9_-]+"));
    const QString slug = name.trimmed().toLower().replace(others, QStringLiteral("-"));
    const QDir root(collectionsFolder);
    QString folder = root.filePath(slug);
    for (int n = 2; QFileInfo::exists(folder); ++n) {
        folder = root.filePath(QStringLiteral("%1-%2").arg(slug).arg(n));
    }
    return folder;
}

}  // namespace tandra

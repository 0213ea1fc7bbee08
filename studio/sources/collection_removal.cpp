#include "sources/collection_removal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

// The free path for `name` in `parent`: the name, else "name-2", "name-3" … while taken.
QString freePath(const QString& parent, const QString& name) {
    QString path = parent + QLatin1Char('/') + name;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) {
        path = QStringLiteral("%1/%2-%3").arg(parent, name).arg(n);
    }
    return path;
}

// The user's trash, "Trash" in the data folder, with its "files" and "info" folders made, so the
// trash call has a home trash to use; false when there is no data folder or it can't be made.
bool prepareHomeTrash() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || QDir::isRelativePath(data)) {
        return false;
    }
    const QDir trash(data + QStringLiteral("/Trash"));
    return QDir().mkpath(trash.filePath("files")) && QDir().mkpath(trash.filePath("info"));
}

// A place inside a trash's "files" folder: the home trash ("…/Trash/files/x") or a volume's
// ("…/.Trash-1000/files/x", "…/.Trash/1000/files/x").
bool insideTrash(const QString& path) {
    static const QRegularExpression trashed(
        QStringLiteral("^/(.+/)?(Trash|\\.Trash-[0-9]+|\\.Trash/[0-9]+)/files/[^/]+$"));
    return !path.isEmpty() && QDir::isAbsolutePath(path) &&
           trashed.match(QDir::cleanPath(path)).hasMatch();
}

// The trash call put the folder somewhere that is not a trash: its "info" record beside that
// place's "files" folder is removed too, as the folder leaves.
void dropStrayTrashInfo(const QString& movedTo) {
    const QFileInfo moved(QDir::cleanPath(QFileInfo(movedTo).absoluteFilePath()));
    const QDir files = moved.dir();
    if (files.dirName() != QLatin1String("files")) {
        return;
    }
    const QString info = QDir(files.absolutePath() + QStringLiteral("/../info"))
                             .filePath(moved.fileName() + QStringLiteral(".trashinfo"));
    QFile::remove(QDir::cleanPath(info));
    QDir parent(QDir::cleanPath(files.absolutePath() + QStringLiteral("/..")));
    parent.rmdir(QStringLiteral("info"));
    parent.rmdir(QStringLiteral("files"));
}

}  // namespace

QString deletedCollectionsFolder(const QString& home) {
    const QString parent = QFileInfo(QFileInfo(home).absoluteFilePath()).absolutePath();
    return QDir::cleanPath(parent + QLatin1Char('/') + tr("Deleted collections"));
}

CollectionRemoval removeCollectionFolder(const QString& folder, const QString& home,
                                         const QString& current, bool useTrash) {
    CollectionRemoval result;
    const QString original = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path = original;
    if (!current.isEmpty() && QDir::cleanPath(QFileInfo(current).absoluteFilePath()) == path) {
        result.error = tr("That's the collection that's open. Open another one first.");
        return result;
    }
    if (!QFileInfo(QDir(path).filePath(QStringLiteral("collection.json"))).exists()) {
        result.error = tr("That folder isn't a Studio collection.");
        return result;
    }
    if (useTrash) {
        QString inTrash;
        if (prepareHomeTrash() && QFile::moveToTrash(path, &inTrash)) {
            if (insideTrash(inTrash)) {
                result.ok = true;
                result.trashed = true;
                result.movedTo = inTrash;
                return result;
            }
            // Reported as trashed but put elsewhere (a relative "files" folder, say): it is moved
            // on from there like a folder the trash refused.
            const QString stray = QDir::cleanPath(QFileInfo(inTrash).absoluteFilePath());
            if (!inTrash.isEmpty() && QFileInfo(stray).isDir()) {
                dropStrayTrashInfo(inTrash);
                path = stray;
            }
        }
        result.note = tr("The system trash couldn't take it, so it's in %1.")
                          .arg(QDir::toNativeSeparators(deletedCollectionsFolder(home)));
    }
    const QString deleted = deletedCollectionsFolder(home);
    if (!QDir().mkpath(deleted)) {
        result.error = tr("Couldn't make the folder %1.").arg(QDir::toNativeSeparators(deleted));
        result.note.clear();
        return result;
    }
    const QString destination = freePath(deleted, QFileInfo(folder).fileName());
    if (!QDir().rename(path, destination)) {
        if (path != original) {
            QDir().rename(path, original);
        }
        result.error = tr("Couldn't move it into %1.").arg(QDir::toNativeSeparators(deleted));
        result.note.clear();
        return result;
    }
    result.ok = true;
    result.movedTo = destination;
    return result;
}

}  // namespace tandra

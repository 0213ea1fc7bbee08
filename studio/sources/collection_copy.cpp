#include "sources/collection_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "sources/collections.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

void fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}

// `path` is `root` itself or lies inside it (both canonical).
bool within(const QString& path, const QString& root) {
    return !path.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

bool copyTree(const QString& source, const QString& destination, const QString& root,
              QString* error) {
    if (!QDir().mkpath(destination)) {
        fail(error, tr("Couldn't make the folder %1.").arg(QDir::toNativeSeparators(destination)));
        return false;
    }
    const QDir from(source);
    const QDir to(destination);
    const QDir::Filters all = QDir::Hidden | QDir::NoDotAndDotDot | QDir::System;
    for (const QFileInfo& entry : from.entryInfoList(QDir::Files | all, QDir::Unsorted)) {
        if (entry.isSymLink() && !within(entry.canonicalFilePath(), root)) {
            continue;  // Out of the collection, or pointing nowhere.
        }
        if (!entry.isFile()) {
            continue;  // Sockets, pipes and devices are no collection's files.
        }
        if (!QFile::copy(entry.absoluteFilePath(), to.filePath(entry.fileName()))) {
            fail(error, tr("Couldn't copy %1.").arg(entry.fileName()));
            return false;
        }
    }
    for (const QFileInfo& entry : from.entryInfoList(QDir::Dirs | all, QDir::Unsorted)) {
        if (entry.isSymLink()) {
            continue;  // Its target is copied where it lies in the tree, or is not the tree's.
        }
        if (!copyTree(entry.absoluteFilePath(), to.filePath(entry.fileName()), root, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString copyNameFor(const QString& name, const QStringList& taken) {
    QString proposal = tr("%1 copy").arg(name);
    for (int n = 2; taken.contains(proposal, Qt::CaseInsensitive); ++n) {
        proposal = tr("%1 copy %2").arg(name).arg(n);
    }
    return proposal;
}

bool copyFolderTree(const QString& source, const QString& destination, QString* error) {
    const QString root = QFileInfo(source).canonicalFilePath();
    return copyTree(source, destination, root.isEmpty() ? QDir::cleanPath(source) : root, error);
}

QString duplicateCollectionFolder(const QString& source, const QString& name, QString* error) {
    const QString simplified = name.simplified();
    if (simplified.isEmpty()) {
        fail(error, tr("A collection needs a name."));
        return {};
    }
    if (!QFileInfo(source).isDir()) {
        fail(error, tr("Couldn't copy %1.").arg(QFileInfo(source).fileName()));
        return {};
    }
    const QString parent = QFileInfo(QFileInfo(source).absoluteFilePath()).absolutePath();
    const QString target = newCollectionFolder(parent, simplified);
    const QString folderName = QFileInfo(target).fileName();
    QString temporary = QStringLiteral("%1/.%2-copying").arg(parent, folderName);
    for (int n = 2; QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink(); ++n) {
        temporary = QStringLiteral("%1/.%2-copying-%3").arg(parent, folderName).arg(n);
    }
    if (!copyFolderTree(source, temporary, error) ||
        !setCollectionName(temporary, simplified, error)) {
        QDir(temporary).removeRecursively();
        return {};
    }
    if (!QDir().rename(temporary, target)) {
        QDir(temporary).removeRecursively();
        fail(error, tr("Couldn't move it into %1.").arg(QDir::toNativeSeparators(target)));
        return {};
    }
    return target;
}

}  // namespace tandra

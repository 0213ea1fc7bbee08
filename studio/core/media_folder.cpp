#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

#include "core/core_client.h"

namespace tandra {
namespace {

const QString kMediaFolderKey = QStringLiteral("output/media_folder");

QString storedMediaFolder() {
    return QSettings().value(kMediaFolderKey).toString();
}

// A stored folder takes recordings only when it is an existing folder of this user's: a profile
// package may have written anything there.
bool ownFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isAbsolute() && info.isDir() && info.ownerId() == ::geteuid();
}

// The stored folder last told as not used, so that it is told once.
QString& toldRefusal() {
    static QString told;
    return told;
}

}  // namespace

QString CoreClient::defaultMediaFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (base.isEmpty()) {
        base = QDir::homePath();
    }
    return base + QStringLiteral("/Tandra");
}

QString CoreClient::mediaFolder() {
    const QString chosen = storedMediaFolder();
    return chosen.isEmpty() || !ownFolder(chosen) ? defaultMediaFolder() : QDir::cleanPath(chosen);
}

QString CoreClient::refusedMediaFolderNotice() {
    const QString chosen = storedMediaFolder();
    if (chosen.isEmpty() || ownFolder(chosen)) {
        return {};
    }
    return tr("%1 isn't a folder of yours on this computer, so recordings, replays and screenshots "
              "go to %2.")
        .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(defaultMediaFolder()));
}

void CoreClient::tellRefusedMediaFolder() {
    const QString text = refusedMediaFolderNotice();
    if (text.isEmpty() || toldRefusal() == storedMediaFolder()) {
        return;
    }
    toldRefusal() = storedMediaFolder();
    emit notice(text);
}

QString CoreClient::checkWritableFolder(const QString& folder) {
    if (folder.isEmpty() || QFileInfo(folder).isRelative()) {
        return tr("Choose a folder on this computer.");
    }
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QDir().mkpath(folder)) {
        return tr("Couldn't make %1. Choose a folder you can save files in.").arg(shown);
    }
    if (!ownFolder(folder)) {
        return tr("%1 belongs to someone else. Choose a folder of yours.").arg(shown);
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tandra-XXXXXX")));
    if (!probe.open()) {
        return tr("Studio can't save files in %1. Choose another folder.").arg(shown);
    }
    return {};
}

QString CoreClient::setMediaFolder(const QString& folder) {
    const QString before = mediaFolder();
    const QString wanted =
        folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (wanted.isEmpty() || wanted == QDir::cleanPath(defaultMediaFolder())) {
        QSettings().remove(kMediaFolderKey);
    } else if (QFileInfo(folder).isRelative()) {
        return tr("Choose a folder on this computer.");
    } else if (const QString error = checkWritableFolder(wanted); !error.isEmpty()) {
        return error;
    } else {
        QSettings().setValue(kMediaFolderKey, wanted);
    }
    if (mediaFolder() != before) {
        emit mediaFolderChanged(mediaFolder());
    }
    return {};
}

}  // namespace tandra

#include "diagnostics/file_watch/file_watch.h"

#include <QFileInfo>

namespace tandra {

FileWatch* FileWatch::instance() {
    static FileWatch* const watch = new FileWatch;
    return watch;
}

FileWatch::FileWatch() {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { onChanged(path); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& path) { onChanged(path); });
}

bool FileWatch::watch(QObject* owner, const QString& path, Callback callback) {
    if (owner == nullptr || path.isEmpty())
        return false;
    subscriptions_[path][owner] = std::move(callback);
    if (!owners_.contains(owner)) {
        owners_.insert(owner);
        connect(owner, &QObject::destroyed, this, [this, owner] { forgetOwner(owner); });
    }
    if (isWatched(path))
        return true;
    if (QFileInfo::exists(path))
        return watcher_.addPath(path);
    return false;
}

void FileWatch::unwatch(QObject* owner, const QString& path) {
    const QStringList paths = path.isEmpty() ? pathsOf(owner) : QStringList{path};
    for (const QString& each : paths) {
        const auto found = subscriptions_.find(each);
        if (found == subscriptions_.end())
            continue;
        found->remove(owner);
        if (found->isEmpty())
            dropPath(each);
    }
}

bool FileWatch::isWatched(const QString& path) const {
    return watcher_.files().contains(path) || watcher_.directories().contains(path);
}

void FileWatch::onChanged(const QString& path) {
    const auto found = subscriptions_.constFind(path);
    if (found == subscriptions_.constEnd())
        return;
    const QHash<QObject*, Callback> snapshot = *found;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        const auto live = subscriptions_.constFind(path);
        if (live == subscriptions_.constEnd() || !live->contains(it.key()) || !it.value())
            continue;
        it.value()(path);
    }
}

void FileWatch::forgetOwner(QObject* owner) {
    owners_.remove(owner);
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        it->remove(owner);
        if (it->isEmpty()) {
            watcher_.removePath(it.key());
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }
}

void FileWatch::dropPath(const QString& path) {
    subscriptions_.remove(path);
    watcher_.removePath(path);
}

QStringList FileWatch::pathsOf(QObject* owner) const {
    QStringList paths;
    for (auto it = subscriptions_.constBegin(); it != subscriptions_.constEnd(); ++it)
        if (it->contains(owner))
            paths.append(it.key());
    return paths;
}

}  // namespace tandra

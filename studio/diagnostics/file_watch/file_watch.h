#pragma once
// The front end's one file-system watcher: an object follows a file or a folder by path with a
// callback, and its subscriptions end by themselves when it is destroyed. A path is watched for
// as long as somebody follows it. Changes are delivered at once; merging bursts and watching a
// replaced file again are left to the followers.

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace tandra {

class FileWatch : public QObject {
public:
    using Callback = std::function<void(const QString&)>;

    static FileWatch* instance();

    // True when the path is watched afterwards. A path that does not exist yet stays recorded
    // without being watched until a later call finds it.
    bool watch(QObject* owner, const QString& path, Callback callback);
    // An empty path ends every subscription of the owner.
    void unwatch(QObject* owner, const QString& path);
    bool isWatched(const QString& path) const;

private:
    FileWatch();

    void onChanged(const QString& path);
    void forgetOwner(QObject* owner);
    void dropPath(const QString& path);
    QStringList pathsOf(QObject* owner) const;

    QFileSystemWatcher watcher_;
    QHash<QString, QHash<QObject*, Callback>> subscriptions_;
    QSet<QObject*> owners_;
};

}  // namespace tandra

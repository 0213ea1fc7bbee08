#pragma once
// The applications' icons for the choosers, found on a thread of their own ("app-audio icons"):
// a desktop entry's Icon= (a file, or a name looked up in the icon themes and pixmaps folders),
// an image file itself, or for a program the desktop entry that names it. Requests are served
// newest first; results come back to the GUI thread, where they are cached for good.

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QThread;

namespace tandra {

class IconLoader : public QObject {
    Q_OBJECT

  public:
    static IconLoader& instance();
    ~IconLoader() override;

    // A size × size pixmap of the icon of `path`, or null while it is not known yet (or none was
    // found); `widget` is repainted once it arrives.
    QPixmap pixmap(const QString& path, int size, QWidget* widget);
    // Whether the icon of `path` was looked for already (a null icon: none found).
    bool known(const QString& path) const { return icons_.contains(path); }

    // The image a path stands for, looked up in `dataFolders` (each holding "icons" and
    // "pixmaps"); null when there is none. Runs on any thread.
    static QImage loadImage(const QString& path, const QStringList& dataFolders);
    // The data folders searched: $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or
    // /usr/local/share and /usr/share).
    static QStringList dataFolders();

  signals:
    void iconArrived(QString path);

  private:
    explicit IconLoader(QObject* parent);
    Q_INVOKABLE void deliver(const QString& path, const QImage& image);
    void work();

    QHash<QString, QIcon> icons_;
    QHash<QString, QPixmap> pixmaps_;
    QSet<QString> pending_;
    QList<QPointer<QWidget>> waiting_;
    QMutex lock_;
    QStringList queue_;  // newest last; guarded by lock_
    QStringList folders_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
};

}  // namespace tandra

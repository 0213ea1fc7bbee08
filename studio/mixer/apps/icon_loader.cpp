#include "mixer/apps/icon_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPainter>
#include <QTextStream>
#include <QThread>
#include <QWidget>

namespace tandra {
namespace {

const char* const kImageSuffixes[] = {".png", ".svg", ".xpm"};

// The value of `key` in the [Desktop Entry] group of a desktop file; empty when it has none.
QString desktopValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream lines(&file);
    lines.setEncoding(QStringConverter::Utf8);
    bool inEntry = false;
    const QString prefix = key + QLatin1Char('=');
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed();
        }
    }
    return {};
}

QImage imageFile(const QString& path) {
    QImage image(path);
    return image;
}

// An icon name in the hicolor theme (largest bitmap size first, then scalable) or in pixmaps.
QImage themedImage(const QString& name, const QStringList& folders) {
    static const char* const sizes[] = {"256x256", "128x128", "96x96", "64x64", "48x48",
                                        "32x32",   "24x24",   "16x16", "scalable"};
    for (const QString& folder : folders) {
        for (const char* size : sizes) {
            for (const char* suffix : kImageSuffixes) {
                const QString candidate = QStringLiteral("%1/icons/hicolor/%2/apps/%3%4")
                                              .arg(folder, QLatin1String(size), name,
                                                   QLatin1String(suffix));
                if (QFileInfo::exists(candidate)) {
                    QImage image = imageFile(candidate);
                    if (!image.isNull()) {
                        return image;
                    }
                }
            }
        }
        for (const char* suffix : kImageSuffixes) {
            const QString candidate = folder + QStringLiteral("/pixmaps/") + name +
                                      QLatin1String(suffix);
            if (QFileInfo::exists(candidate)) {
                QImage image = imageFile(candidate);
                if (!image.isNull()) {
                    return image;
                }
            }
        }
    }
    return {};
}

QImage desktopIcon(const QString& desktopFile, const QStringList& folders) {
    const QString icon = desktopValue(desktopFile, QStringLiteral("Icon"));
    if (icon.isEmpty()) {
        return {};
    }
    if (QDir::isAbsolutePath(icon)) {
        return imageFile(icon);
    }
    return themedImage(icon, folders);
}

// The desktop entry whose Exec or TryExec names the program file (by path or by file name).
QString desktopFileOf(const QString& program, const QStringList& folders) {
    const QString name = QFileInfo(program).fileName();
    for (const QString& folder : folders) {
        QDirIterator entries(folder + QStringLiteral("/applications"), {QStringLiteral("*.desktop")},
                             QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            for (const QString& key : {QStringLiteral("TryExec"), QStringLiteral("Exec")}) {
                const QString command = desktopValue(entry, key).section(QLatin1Char(' '), 0, 0);
                if (!command.isEmpty() &&
                    (command == program || QFileInfo(command).fileName() == name)) {
                    return entry;
                }
            }
        }
    }
    return {};
}

}  // namespace

QStringList IconLoader::dataFolders() {
    QStringList folders;
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share")
                               : QString::fromLocal8Bit(home));
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    const QString list = dirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share")
                                        : QString::fromLocal8Bit(dirs);
    for (const QString& folder : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        folders << folder;
    }
    return folders;
}

QImage IconLoader::loadImage(const QString& path, const QStringList& dataFolders) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return {};
    }
    if (path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        return desktopIcon(path, dataFolders);
    }
    for (const char* suffix : kImageSuffixes) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            return imageFile(path);
        }
    }
    const QString entry = desktopFileOf(path, dataFolders);
    if (!entry.isEmpty()) {
        return desktopIcon(entry, dataFolders);
    }
    return themedImage(QFileInfo(path).fileName(), dataFolders);
}

IconLoader& IconLoader::instance() {
    static IconLoader* loader = new IconLoader(QCoreApplication::instance());
    return *loader;
}

IconLoader::IconLoader(QObject* parent) : QObject(parent), folders_(dataFolders()) {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("app-audio icons"));
    worker_ = new QObject;
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start(QThread::LowPriority);
}

IconLoader::~IconLoader() {
    {
        const QMutexLocker locked(&lock_);
        queue_.clear();
    }
    thread_->quit();
    thread_->wait();
    {
        const QMutexLocker locked(&lock_);
        queue_.clear();
    }
    delete thread_;
}

QPixmap IconLoader::pixmap(const QString& path, int size, QWidget* widget) {
    const QString key = path + QLatin1Char('@') + QString::number(size);
    const auto cached = pixmaps_.constFind(key);
    if (cached != pixmaps_.constEnd()) {
        return *cached;
    }
    const auto icon = icons_.constFind(path);
    if (icon != icons_.constEnd()) {
        const QPixmap drawn = icon->isNull() ? QPixmap() : icon->pixmap(size, size);
        pixmaps_.insert(key, drawn);
        return drawn;
    }
    if (widget != nullptr && !waiting_.contains(widget)) {
        waiting_.append(widget);
    }
    if (!pending_.contains(path)) {
        pending_.insert(path);
        {
            const QMutexLocker locked(&lock_);
            queue_.append(path);
        }
        QMetaObject::invokeMethod(worker_, [this] { work(); }, Qt::QueuedConnection);
    }
    return {};
}

void IconLoader::work() {
    QString path;
    {
        const QMutexLocker locked(&lock_);
        if (queue_.isEmpty()) {
            return;
        }
        path = queue_.takeLast();
    }
    const QImage image = loadImage(path, folders_);
    QMetaObject::invokeMethod(
        this, [this, path, image] { deliver(path, image); }, Qt::QueuedConnection);
}

void IconLoader::deliver(const QString& path, const QImage& image) {
    icons_.insert(path, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    pending_.remove(path);
    for (const QPointer<QWidget>& widget : waiting_) {
        if (widget) {
            widget->update();
        }
    }
    if (pending_.isEmpty()) {
        waiting_.clear();
    }
    emit iconArrived(path);
}

}  // namespace tandra

#include "preview/geometry/picture_cache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace tandra {
namespace {

constexpr qsizetype kPictureBytes = qsizetype{128} * 1024 * 1024;
constexpr qsizetype kSizeEntries = 4096;

struct CachedPicture {
    QDateTime modified;
    QImage picture;
};

struct CachedSize {
    QDateTime modified;
    QSize size;
};

struct PictureStore {
    QHash<QString, CachedPicture> pictures;
    qsizetype pictureBytes = 0;
    QHash<QString, CachedSize> sizes;
};

PictureStore& store() {
    static PictureStore kept;
    return kept;
}

}  // namespace

QImage pictureAt(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        return {};
    }
    const QDateTime modified = file.lastModified();
    PictureStore& kept = store();
    const auto found = kept.pictures.constFind(path);
    if (found != kept.pictures.constEnd() && found->modified == modified) {
        return found->picture;
    }
    if (found != kept.pictures.constEnd()) {
        kept.pictureBytes -= found->picture.sizeInBytes();
        kept.pictures.erase(found);
    }
    // A file that does not decode is kept as a null picture until it changes.
    const QImage picture = QImageReader(path).read();
    if (picture.sizeInBytes() + kept.pictureBytes > kPictureBytes) {
        kept.pictures.clear();
        kept.pictureBytes = 0;
    }
    kept.pictures.insert(path, {modified, picture});
    kept.pictureBytes += picture.sizeInBytes();
    return picture;
}

QSize pictureSize(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        return {};
    }
    const QDateTime modified = file.lastModified();
    PictureStore& kept = store();
    const auto found = kept.sizes.constFind(path);
    if (found != kept.sizes.constEnd() && found->modified == modified) {
        return found->size;
    }
    QSize size = QImageReader(path).size();
    if (!size.isValid()) {
        // Some formats tell their size only once decoded; a file that does not decode has none
        // (a null picture's size would read as a valid 0 x 0).
        const QImage whole = QImageReader(path).read();
        size = whole.isNull() ? QSize() : whole.size();
    }
    if (kept.sizes.size() >= kSizeEntries) {
        kept.sizes.clear();
    }
    kept.sizes.insert(path, {modified, size});
    return size;
}

}  // namespace tandra

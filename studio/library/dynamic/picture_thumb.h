#pragma once
// The one process-wide cache of the pictures the library windows draw: each file read once per
// modification time, decoded at most 720 pixels on its long side, with how much of it is dark and
// a strong colour that stands for it. Files are read off the window thread, and only regular
// files: a named pipe or a device among the pictures never holds the window.

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tandra::dynlib {

struct PictureThumb {
    QImage picture;        // premultiplied ARGB32, at most 720 × 720; null when unreadable
    double darkShare = 0;  // of the opaque pixels, the share that is dark
    QColor tint;           // invalid when the picture has too little colour
};

// Says when a file's entry has been read; views that drew it empty draw again.
class PictureThumbs : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
  signals:
    void ready(const QString& path);
};
// Lives on the window thread; made on first use there.
PictureThumbs& pictureThumbs();

// The entry for the file: the shared empty entry for an empty path, for what isn't a regular
// file, and while the file is still being read (`ready` follows). Read it at once: a later
// look-up may move it.
const PictureThumb& pictureThumb(const QString& path);
// A glow, shadow or outline filter that is on (one without "enabled" counts as on).
bool hasLookEffect(const QJsonObject& source);
// A still picture that is mostly dark and has no look effect to lift it off the scene.
bool darkHint(const QJsonObject& source);

}  // namespace tandra::dynlib

#pragma once
// Picture files the preview and the geometry ask about again and again while the user drags:
// each file is read once per modification time, on the GUI thread only.

#include <QImage>
#include <QSize>
#include <QString>

namespace tandra {

// The decoded picture; null when the file does not exist or cannot be decoded. The cache holds
// at most 128 MiB of pictures and is emptied whole when a new one would pass that.
QImage pictureAt(const QString& path);
// The picture's pixel size, from the file's header when it tells; invalid when the file does not
// exist or cannot be read.
QSize pictureSize(const QString& path);

}  // namespace tandra

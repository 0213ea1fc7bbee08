#pragma once
// The few colours a picture is made of and how much of it each covers, found the same way every
// time; and the reading of a user's picture for it, small and bounded.

#include <QImage>
#include <QList>
#include <QString>

#include "theme/engine/accent_family.h"

namespace tandra::palette {

// At most `count` colours, largest share first; empty for a null picture, a count below 1 or a
// picture without a pixel of alpha 128 or more.
QList<MainColor> mainColors(const QImage& picture, int count);

// The largest picture file read for its colours.
inline constexpr qint64 kLargestPictureFile = 20LL * 1024 * 1024;
// The picture at `path` decoded straight to at most 160 pixels a side; a null picture with one
// message in `error` when the file is missing, larger than 20 MiB or no picture.
QImage readPictureForColours(const QString& path, QString& error);

}  // namespace tandra::palette

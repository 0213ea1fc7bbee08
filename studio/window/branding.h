#pragma once
// The studio's title picture in the header bar: the wordmark, or the mark alone when the bar is
// narrow, in the version that reads on the theme's window colour.

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

namespace tandra {

// The resource path of the title picture for that window colour.
QString brandingPath(bool compact, const QColor& window);
// The picture for the current theme.
QIcon brandingIcon(bool compact);
QSize brandingSize(bool compact);
// The alpha-weighted mean colour of a picture, magenta when it cannot be read; kept for the
// process once worked out.
QColor meanPictureColor(const QString& path);

}  // namespace tandra

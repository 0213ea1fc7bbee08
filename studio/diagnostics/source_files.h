#pragma once
// The files a source's settings name ("files" entries of slideshows and playlists), read from
// the state snapshot's source objects.

#include <QJsonObject>
#include <QStringList>

namespace tandra {

// The source's "files" entries: a string is a path, an object gives its "value" unless it is
// "hidden"; empty paths dropped.
QStringList sourceFilePaths(const QJsonObject& source);
// The same paths with each folder replaced by the files directly in it whose lower-case suffix is
// one of the extensions (sorted, absolute).
QStringList expandedSourceFiles(const QJsonObject& source, const QStringList& extensions);
// The video and sound extensions the media source accepts (lower case, no dot).
const QStringList& mediaExtensions();
// The picture extensions a slideshow accepts.
const QStringList& pictureExtensions();

}  // namespace tandra

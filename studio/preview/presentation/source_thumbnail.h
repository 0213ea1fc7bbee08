#pragma once
// A source's picture alone, drawn by the renderer into memory of ours: the thumbnails panels
// show of a source, among them an effect's preview (the override adds or leaves out a filter).

#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>

struct TandraCore;
struct TandraRenderer;

namespace tandra {

// Fitted into `size` and centred on transparent black; a null image without a renderer, for an
// empty size, or when the renderer cannot draw it. An empty override draws the source as it is.
QImage sourceThumbnail(TandraRenderer* renderer, TandraCore* core, const QString& sourceId,
                       const QJsonObject& override, QSize size);

}  // namespace tandra

#include "preview/presentation/source_thumbnail.h"

#include <QJsonDocument>

#include "ffi/tandra_core.h"

namespace tandra {

QImage sourceThumbnail(TandraRenderer* renderer, TandraCore* core, const QString& sourceId,
                       const QJsonObject& override, QSize size) {
    if (!renderer || !core || size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_RGBA8888);
    const QByteArray id = sourceId.toUtf8();
    const QByteArray overrideText =
        override.isEmpty() ? QByteArray() : QJsonDocument(override).toJson(QJsonDocument::Compact);
    const int32_t rc = core_renderer_source_picture(
        renderer, core, id.constData(), override.isEmpty() ? nullptr : overrideText.constData(),
        static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()), image.bits(),
        static_cast<uint64_t>(image.sizeInBytes()));
    return rc == 0 ? image : QImage();
}

}  // namespace tandra

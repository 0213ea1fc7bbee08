#include "web/core_page_handlers.h"

#include <QJsonDocument>

#include <vector>

#include "ffi/tandra_core.h"

namespace tandra::webinteract {

Handlers rendererHandlers(std::function<TandraRenderer*()> renderer) {
    const auto drawing = [renderer] { return renderer ? renderer() : nullptr; };
    Handlers handlers;
    handlers.setInteracting = [drawing](const QString& sourceId, bool on) {
        TandraRenderer* r = drawing();
        return r != nullptr &&
               core_web_page_interacting(r, sourceId.toUtf8().constData(), on ? 1 : 0) == 1;
    };
    handlers.sendInput = [drawing](const QString& sourceId, const QJsonObject& message) {
        TandraRenderer* r = drawing();
        return r != nullptr &&
               core_web_input(r, sourceId.toUtf8().constData(),
                              QJsonDocument(message).toJson(QJsonDocument::Compact).constData()) ==
                   1;
    };
    handlers.picture = [drawing](const QString& sourceId, quint64 since, quint64* frame) -> QImage {
        TandraRenderer* r = drawing();
        if (r == nullptr) {
            return {};
        }
        const QByteArray id = sourceId.toUtf8();
        uint32_t width = 0;
        uint32_t height = 0;
        uint64_t stamp = 0;
        // The size first, then the copy; a page resized between the two is asked again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QImage picture;
            if (width > 0 && height > 0) {
                picture = QImage(static_cast<int>(width), static_cast<int>(height),
                                 QImage::Format_ARGB32_Premultiplied);
            }
            const uint64_t capacity = picture.isNull() ? 0 : static_cast<uint64_t>(picture.sizeInBytes());
            const int32_t answer = core_web_frame(r, id.constData(), since,
                                                  picture.isNull() ? nullptr : picture.bits(),
                                                  capacity, &width, &height, &stamp);
            if (answer == 1 && !picture.isNull() &&
                picture.size() == QSize(static_cast<int>(width), static_cast<int>(height))) {
                if (frame != nullptr) {
                    *frame = stamp;
                }
                return picture;
            }
            if (answer != -1 || width == 0 || height == 0) {
                return {};
            }
        }
        return {};
    };
    handlers.cursor = [drawing](const QString& sourceId) {
        TandraRenderer* r = drawing();
        return r == nullptr ? -1 : core_web_cursor(r, sourceId.toUtf8().constData());
    };
    handlers.clearLogins = [drawing](const QString& sourceId, const QString& pageAddress) {
        TandraRenderer* r = drawing();
        return r != nullptr &&
               core_web_clear_logins(r, sourceId.toUtf8().constData(),
                                     pageAddress.toUtf8().constData()) == 1;
    };
    return handlers;
}

}  // namespace tandra::webinteract

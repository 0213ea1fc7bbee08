#include "inspector/sections/renderer_media_hooks.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "ffi/tandra_core.h"

namespace tandra {

namespace {

// The object of a text the core gave (released here); {} for anything else.
QJsonObject taken(char* text) {
    if (text == nullptr) {
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    core_free_string(text);
    return document.isObject() ? document.object() : QJsonObject();
}

}  // namespace

MediaHooks rendererMediaHooks(std::function<TandraRenderer*()> renderer, TandraCore* core) {
    MediaHooks hooks;
    hooks.status = [renderer](const QString& sourceId) -> QJsonObject {
        TandraRenderer* drawing = renderer ? renderer() : nullptr;
        if (drawing == nullptr) {
            return {};
        }
        return taken(core_renderer_media_status(drawing, sourceId.toUtf8().constData()));
    };
    hooks.action = [renderer, core](const QString& sourceId,
                                    const QJsonObject& request) -> QJsonObject {
        TandraRenderer* drawing = renderer ? renderer() : nullptr;
        if (drawing == nullptr) {
            return {{"error", QCoreApplication::translate("tandra::MediaControls",
                                                          "Media controls need the GPU preview")}};
        }
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        const QJsonObject answer = taken(
            core_media_control(drawing, core, sourceId.toUtf8().constData(), json.constData()));
        return answer;
    };
    return hooks;
}

}  // namespace tandra

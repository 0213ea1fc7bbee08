#include "core/core_string.h"

#include <QJsonDocument>

#include "ffi/tandra_core.h"

namespace tandra {

QByteArray takeCoreString(char* text) {
    if (text == nullptr) {
        return {};
    }
    QByteArray copy(text);
    core_free_string(text);
    return copy;
}

QJsonObject parseObject(const QByteArray& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isObject() ? document.object() : QJsonObject();
}

}  // namespace tandra

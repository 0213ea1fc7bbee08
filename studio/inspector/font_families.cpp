#include "inspector/font_families.h"

#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {

bool isTextLike(const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    return type == "tandra.text" || type == "tandra.timer";
}

QJsonArray fontFamilies() {
    // The engine makes its list once per process; the panel keeps its copy.
    static const QJsonArray families =
        QJsonDocument::fromJson(takeCoreString(core_text_font_families())).array();
    return families;
}

}  // namespace tandra

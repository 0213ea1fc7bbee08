#include "preview/shown_text.h"

#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/scene_geometry.h"

namespace tandra {
namespace {

// The seam for the core's placeholder expansion ("{time}" and the like): the one call that
// fills the variables in goes here, its answer read as UTF-8 and released. Until the core
// offers that entry, a text with braces shows as stored.
QString expandPlaceholders(const QString& text) {
    return text;
}

}  // namespace

QJsonObject timerState(const QJsonObject& source) {
    const QByteArray text = QJsonDocument(source).toJson(QJsonDocument::Compact);
    const QJsonObject answer = parseObject(takeCoreString(core_timer_state(text.constData())));
    return answer.contains("error") ? QJsonObject() : answer;
}

QString sourceDisplayText(const QJsonObject& source) {
    if (source.value("type_id").toString() == QLatin1String("tandra.timer")) {
        return timerState(source).value("text").toString();
    }
    const QString text = valueText(source, "text");
    if (text.contains('{') || text.contains('}')) {
        return expandPlaceholders(text);
    }
    return text;
}

}  // namespace tandra

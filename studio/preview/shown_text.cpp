#include "preview/shown_text.h"

#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/scene_geometry.h"

namespace tandra {
namespace {

// What a text with placeholders ("{time}", "{var:score}") reads now. The answer is plain text;
// a value holding a NUL byte makes the core answer its error object instead, and the text then
// shows as stored.
QString expandPlaceholders(const QString& text) {
    const QByteArray answer = takeCoreString(core_text_expand(text.toUtf8().constData()));
    if (answer == R"({"error":"nul"})") {
        return text;
    }
    return QString::fromUtf8(answer);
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

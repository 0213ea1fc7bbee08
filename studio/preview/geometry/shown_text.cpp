#include "preview/geometry/shown_text.h"

#include <QHash>
#include <QJsonDocument>

#include <utility>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/scene_geometry.h"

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

bool fitTextBox(const QJsonObject& source, double pixelScale, double* outSize, QString* outText) {
    if (sourceValues(source, "text_box").value("t").toString() != QLatin1String("vec2")) {
        return false;
    }
    static QHash<QByteArray, std::pair<double, QString>> fitted;
    const QByteArray record = QJsonDocument(source).toJson(QJsonDocument::Compact);
    const QString shown = sourceDisplayText(source);
    const QByteArray key =
        record + '|' + QByteArray::number(pixelScale, 'g', 6) + '|' + shown.toUtf8();
    auto found = fitted.constFind(key);
    if (found == fitted.constEnd()) {
        if (fitted.size() > 256) {
            fitted.clear();
        }
        const QJsonObject answer =
            parseObject(takeCoreString(core_text_fit(record.constData(), pixelScale)));
        const QJsonValue size = answer.value("size");
        const QJsonValue text = answer.value("text");
        found = fitted.insert(
            key, {size.isDouble() ? size.toDouble() : valueFloat(source, "size", 0.06) * pixelScale,
                  text.isString() ? text.toString() : shown});
    }
    if (outSize != nullptr) {
        *outSize = found->first;
    }
    if (outText != nullptr) {
        *outText = found->second;
    }
    return true;
}

}  // namespace tandra

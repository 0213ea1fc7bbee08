#include "preview/geometry/shown_text.h"

#include <QHash>
#include <QJsonArray>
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

// The answers kept per source record, scale and shown text (a timer's record stays as its
// text moves on); at most 256, the whole cache dropped past that.
template <typename Answer>
class AnswerCache {
  public:
    template <typename Ask>
    const Answer& find(const QJsonObject& source, double pixelScale, Ask ask) {
        const QByteArray record = QJsonDocument(source).toJson(QJsonDocument::Compact);
        const QByteArray key = record + '|' + QByteArray::number(pixelScale, 'g', 6) + '|' +
                               sourceDisplayText(source).toUtf8();
        auto found = answers_.constFind(key);
        if (found == answers_.constEnd()) {
            if (answers_.size() > 256) {
                answers_.clear();
            }
            found = answers_.insert(key, ask(record));
        }
        return *found;
    }

  private:
    QHash<QByteArray, Answer> answers_;
};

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
    static AnswerCache<std::pair<double, QString>> fitted;
    const auto& [size, text] = fitted.find(source, pixelScale, [&](const QByteArray& record) {
        const QJsonObject answer =
            parseObject(takeCoreString(core_text_fit(record.constData(), pixelScale)));
        const QJsonValue size = answer.value("size");
        const QJsonValue text = answer.value("text");
        return std::pair{
            size.isDouble() ? size.toDouble() : valueFloat(source, "size", 0.06) * pixelScale,
            text.isString() ? text.toString() : sourceDisplayText(source)};
    });
    if (outSize != nullptr) {
        *outSize = size;
    }
    if (outText != nullptr) {
        *outText = text;
    }
    return true;
}

QSizeF textPictureSize(const QJsonObject& source, double pixelScale) {
    static AnswerCache<QSizeF> measured;
    return measured.find(source, pixelScale, [&](const QByteArray& record) {
        const QJsonArray size =
            parseObject(takeCoreString(core_text_size(record.constData(), pixelScale)))
                .value("size")
                .toArray();
        return size.size() == 2 ? QSizeF(size.at(0).toDouble(), size.at(1).toDouble()) : QSizeF();
    });
}

}  // namespace tandra

#include "mixer/newsource/capture_sound.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "mixer/newsource/new_source_audio.h"

namespace tandra {

bool setCaptureSound(CoreClient& client, const QString& sourceId, bool on, const QString& label) {
    if (sourceId.isEmpty()) {
        return false;
    }
    const QJsonObject source = client.readers().source(sourceId);
    if (source.isEmpty() || source.value(QStringLiteral("audio")).isObject() == on) {
        return false;
    }
    if (on) {
        newSourceAudio().note(sourceId);
    }
    return client.transact(
        label,
        QJsonArray{QJsonObject{{"cmd", "set_capture_sound"}, {"source", sourceId}, {"on", on}}});
}

}  // namespace tandra

#include "inspector/capture_targets.h"

#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "inspector/capture_form.h"

namespace tandra {

QJsonArray captureTargetList(const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    char* text = nullptr;
    if (type == "tandra.display_capture") {
        text = core_list_displays();
    } else {
        const QByteArray stored =
            followsFrontGame(source) ? QByteArray() : captureTarget(source).toUtf8();
        const char* saved = stored.isEmpty() ? nullptr : stored.constData();
        text = type == "tandra.game_capture"
                   ? core_capture_window_list(saved, capturePriority(source))
                   : core_window_list(saved, capturePriority(source));
    }
    return QJsonDocument::fromJson(takeCoreString(text)).array();
}

}  // namespace tandra

#include "inspector/capture_targets.h"

namespace tandra {

QJsonArray captureTargetList(const QJsonObject& source, const capture::Lists& lists) {
    if (source.value("type_id").toString() == "tandra.display_capture") {
        return lists.displays;
    }
    if (lists.windows.isEmpty()) {
        // Nothing listed yet: the stored window stays the chosen one.
        return {};
    }
    const QJsonObject picker = capture::targetsFor(
        QJsonObject{{"type_id", source.value("type_id")}, {"props", source.value("props")}}, lists);
    QJsonArray out;
    for (const QJsonValue& value : picker.value("targets").toArray()) {
        const QJsonObject target = value.toObject();
        const QString id = target.value("id").toString();
        // The form offers the game in front itself; a saved window that is not open it keeps
        // as its own entry.
        if (id.startsWith(QLatin1Char('@')) || !target.contains("title")) {
            continue;
        }
        out.append(QJsonObject{{"window", id},
                               {"title", target.value("title")},
                               {"exe", target.value("exe")},
                               {"label", target.value("name")},
                               {"matched", target.value("current").toBool()},
                               {"game", target.value("game")}});
    }
    return out;
}

}  // namespace tandra

#include "mixer/newsource/sound_source_icon.h"

namespace tandra {

QString soundSourceIconName(const QString& typeId) {
    if (typeId == QLatin1String("tandra.audio_input")) {
        return QStringLiteral("mic");
    }
    if (typeId == QLatin1String("tandra.audio_output")) {
        return QStringLiteral("volume-2");
    }
    if (typeId.contains(QLatin1String("application"))) {
        return QStringLiteral("app-window");
    }
    if (typeId.contains(QLatin1String("media"))) {
        return QStringLiteral("film");
    }
    return QStringLiteral("audio-lines");
}

}  // namespace tandra

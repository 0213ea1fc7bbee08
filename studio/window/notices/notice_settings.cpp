#include "window/notices/notice_settings.h"

#include <QObject>
#include <QSettings>

#include <iterator>

namespace tandra::notices {

QStringList corners() {
    return {QStringLiteral("top_right"), QStringLiteral("top_left"), QStringLiteral("bottom_right"),
            QStringLiteral("bottom_left")};
}

QStringList eventKeys() {
    return {QStringLiteral("scene"),     QStringLiteral("stream"),  QStringLiteral("destination"),
            QStringLiteral("recording"), QStringLiteral("replay"),  QStringLiteral("mic"),
            QStringLiteral("health"),    QStringLiteral("capture"), QStringLiteral("sound")};
}

QString eventKey(int event) {
    static const char* const keys[] = {"scene",     "stream",  "stream", "destination", "recording",
                                       "recording", "replay",  "mic",    "mic",         "health",
                                       "health",    "capture", "sound"};
    if (event < 0 || event >= int(std::size(keys))) {
        return {};
    }
    return QString::fromLatin1(keys[event]);
}

QString eventLabel(const QString& key) {
    if (key == QLatin1String("scene"))
        return QObject::tr("Scene changed");
    if (key == QLatin1String("stream"))
        return QObject::tr("Stream started or ended");
    if (key == QLatin1String("destination"))
        return QObject::tr("A destination stopped");
    if (key == QLatin1String("recording"))
        return QObject::tr("Recording started or saved");
    if (key == QLatin1String("replay"))
        return QObject::tr("Replay saved");
    if (key == QLatin1String("mic"))
        return QObject::tr("Mic muted or unmuted");
    if (key == QLatin1String("health"))
        return QObject::tr("Dropped frames or a slow connection");
    if (key == QLatin1String("capture"))
        return QObject::tr("A capture can't keep up");
    if (key == QLatin1String("sound"))
        return QObject::tr("Nothing playing in the stream's sound");
    return key;
}

Settings Settings::load() {
    QSettings store;
    Settings settings;
    settings.enabled = store.value("notices/enabled", false).toBool();
    settings.corner = store.value("notices/corner", QStringLiteral("top_right")).toString();
    if (!corners().contains(settings.corner)) {
        settings.corner = QStringLiteral("top_right");
    }
    settings.screen = store.value("notices/screen").toString();
    settings.off = store.value("notices/off").toStringList();
    return settings;
}

void Settings::save() const {
    QSettings store;
    store.setValue("notices/enabled", enabled);
    store.setValue("notices/corner", corner);
    store.setValue("notices/screen", screen);
    store.setValue("notices/off", off);
}

bool Settings::allows(int event) const {
    return enabled && !off.contains(eventKey(event), Qt::CaseSensitive);
}

}  // namespace tandra::notices

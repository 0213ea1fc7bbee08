#include "panels/input_overlay_prompt.h"

#include <QCoreApplication>
#include <QStringList>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("LayersPanel", text);
}

}  // namespace

QString inputOverlayPermissionText(const QJsonObject& layout, const QJsonObject& status) {
    QStringList devices;
    if (layout.value("keys").toDouble(0) > 0) {
        devices << QStringLiteral("keyboard");
    }
    if (layout.value("mouse").toBool(false)) {
        devices << QStringLiteral("mouse");
    }
    bool asked = false;
    QStringList notes;
    for (const QString& device : devices) {
        const QString state = status.value(device).toString();
        if (state == QLatin1String("needs_permission")) {
            asked = true;
        } else if (state == QLatin1String("unavailable")) {
            const QString note = status.value(device + QStringLiteral("_note")).toString();
            if (!note.isEmpty() && !notes.contains(note)) {
                notes << note;
            }
        }
    }
    if (asked) {
        return tr(
            "This overlay shows the keys and the mouse you use in every app, and this "
            "system doesn't let the studio read them yet. Give your user access to the "
            "input devices (on most systems: add it to the \"input\" group, then sign in "
            "again). Until then the overlay shows no presses.");
    }
    if (!notes.isEmpty()) {
        return tr("This overlay shows the keys and the mouse you use in every app, but the "
                  "studio can't read them here: %1")
            .arg(notes.join(QStringLiteral("; ")));
    }
    return {};
}

}  // namespace tandra

#include "sources/packages/settings_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <cmath>

namespace tandra {

const QStringList& packageSettingsGroups() {
    static const QStringList groups = {
        "addToScenes", "audio",       "canvas",         "graphics", "inspector",
        "mixer",       "notices",     "output",         "performance", "preview",
        "previewDrawing", "recording", "replay",        "stream",   "video"};
    return groups;
}

bool packageMayWrite(const QString& key) {
    const int slash = key.indexOf('/');
    return slash > 0 && !key.contains(QLatin1String("..")) &&
           packageSettingsGroups().contains(key.left(slash));
}

QStringList applySettingsJson(const QJsonObject& settings) {
    QSettings store;
    QStringList leftOut;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (!packageMayWrite(it.key())) {
            leftOut.append(it.key());
            continue;
        }
        const QJsonValue value = it.value();
        switch (value.type()) {
        case QJsonValue::Bool:
            store.setValue(it.key(), value.toBool());
            break;
        case QJsonValue::Double: {
            const double number = value.toDouble();
            if (number == std::trunc(number) && std::abs(number) < 9.2e18) {
                store.setValue(it.key(), static_cast<qint64>(number));
            } else {
                store.setValue(it.key(), number);
            }
            break;
        }
        case QJsonValue::Array: {
            QStringList list;
            for (const QJsonValue& element : value.toArray()) {
                list.append(element.toString());
            }
            store.setValue(it.key(), list);
            break;
        }
        case QJsonValue::Object:
            store.setValue(it.key(), QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
            break;
        case QJsonValue::String:
            store.setValue(it.key(), value.toString());
            break;
        default:
            break;
        }
    }
    store.sync();
    return leftOut;
}

}  // namespace tandra
